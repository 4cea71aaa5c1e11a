#pragma once
#include <QLabel>
#include <QLineEdit>

// A search box: typed letters become upper case, and entering it by the keyboard, the mouse, a
// function key or a label is reported. Focus that only follows the window's activation (a message
// box that closes, another window) is not an entry.
class CaixaPesquisa : public QLineEdit {
    Q_OBJECT
public:
    CaixaPesquisa(const QString& nome, int comprimentoMaximo, QWidget* parent = nullptr);

    // Focus given by a function key, a label or a tab: an entry also while the window is not
    // active yet (its focus events come later, as a mere activation). Nothing when it has the focus.
    void entrar();

signals:
    void entrou();

protected:
    void focusInEvent(QFocusEvent* evento) override;
};

// A label that acts on a click, like the function key it names.
class RotuloClicavel : public QLabel {
    Q_OBJECT
public:
    RotuloClicavel(const QString& nome, const QString& texto, QWidget* parent = nullptr);

signals:
    void clicado();

protected:
    void mouseReleaseEvent(QMouseEvent* evento) override;
};
