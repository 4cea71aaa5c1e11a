#pragma once
#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;

// Shown when the catalogue folder holds no catalogue yet, or one that lacks some of its tables:
// it says so (naming those tables) and offers the two ways to get one, importing this month's official price list into that folder, or opening a folder that
// holds a catalogue. Accepted with the folder the program then opens.
class JanelaPrimeiroInicio : public QDialog {
    Q_OBJECT
public:
    explicit JanelaPrimeiroInicio(const QString& pastaCatalogo, QWidget* parent = nullptr);

    // The folder to open once accepted.
    const QString& pastaEscolhida() const { return pastaEscolhida_; }

    QLabel* LabelAviso;
    QPushButton* BotaoImportar;
    QPushButton* BotaoAbrirPasta;
    QPushButton* BotaoSair;

protected:
    void showEvent(QShowEvent* evento) override;

private:
    // The import window on the folder; its "Abrir o programa" accepts this window too, and closing
    // it after an import closes this one, whose notice no longer holds.
    void importar();
    // A folder picker; a folder without the product table, or without one of its companions, is
    // refused with a message.
    void abrirPasta();

    QString pasta_;
    QString pastaEscolhida_;
};
