#pragma once
#include <QLabel>
#include <QLineEdit>

// A search box: typed letters become upper case, and entering or leaving it by the keyboard or
// the mouse is reported. Focus that only follows the window's activation (a message box that
// closes, another window) is not an entry or an exit.
class CaixaPesquisa : public QLineEdit {
    Q_OBJECT
public:
    CaixaPesquisa(const QString& nome, int comprimentoMaximo, QWidget* parent = nullptr);

signals:
    void entrou();
    void saiu();

protected:
    void focusInEvent(QFocusEvent* evento) override;
    void focusOutEvent(QFocusEvent* evento) override;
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
