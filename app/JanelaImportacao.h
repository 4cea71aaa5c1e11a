#pragma once
#include <QDialog>
#include <QString>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

// Imports this month's official price list into the catalogue folder: the person picks the
// downloaded workbook or CSV, a progress bar runs while the import works on a thread of its own,
// then the window shows the summary, or why the list was refused (the catalogue then stays as it
// was). Once a list is imported, "Abrir o programa" accepts the window.
class JanelaImportacao : public QDialog {
    Q_OBJECT
public:
    explicit JanelaImportacao(const QString& pastaCatalogo, QWidget* parent = nullptr);
    // Waits for an import under way: its tables are moved in whole or not at all.
    ~JanelaImportacao() override;

    // True once a list was imported into the folder.
    bool importou() const { return importou_; }
    bool importando() const;

    // Nothing while the import runs.
    void reject() override;

    QLabel* LabelPasta;
    // Shown when the program is open on the folder: what the import does to it.
    QLabel* LabelProgramaAberto;
    QLineEdit* EditLista;
    QPushButton* BotaoEscolher;
    // Shown once a list was refused for withdrawing too many products: the next import takes it.
    QCheckBox* CaixaAceitarRetiradas;
    QPushButton* BotaoImportar;
    QProgressBar* BarraProgresso;
    QPlainTextEdit* TextoResultado;
    QPushButton* BotaoAbrirPrograma;
    QPushButton* BotaoFechar;

signals:
    // The import ended, with its summary or its refusal on screen.
    void importacaoConcluida();

protected:
    void showEvent(QShowEvent* evento) override;

private:
    struct Execucao;

    void escolherLista();
    void importar();
    void concluir();
    void emAndamento(bool andamento);
    // A list is named, no import runs, and it is not the list just imported: importing that one
    // again would make an edition that changes nothing.
    bool podeImportar() const;

    QString pasta_;
    std::unique_ptr<Execucao> execucao_;
    bool importou_ = false;
    QString listaImportada_;
};
