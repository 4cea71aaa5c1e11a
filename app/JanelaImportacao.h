#pragma once
#include <QDialog>
#include <QString>
#include <functional>
#include <memory>

#include "importacao/ImportadorCatalogo.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTimer;

// Imports this month's official price list into the catalogue folder: the person picks the
// downloaded workbook or CSV, a progress bar runs while the import works on a thread of its own,
// then the window shows the summary, or why the list was refused (the catalogue then stays as it
// was). "Cancelar", Escape and the close stop an import under way, the catalogue left as it was.
// Once a list is imported, "Abrir o programa" accepts the window.
class JanelaImportacao : public QDialog {
    Q_OBJECT
public:
    // What runs the import on the window's thread of work: importarLista, or a stand-in in tests.
    using Importador = std::function<ResumoImportacao(const OpcoesImportacao&)>;

    explicit JanelaImportacao(const QString& pastaCatalogo, QWidget* parent = nullptr,
                              Importador importador = importarLista);
    // Waits for an import under way: its tables are moved in whole or not at all.
    ~JanelaImportacao() override;

    // True once a list was imported into the folder.
    bool importou() const { return importou_; }
    bool importando() const;

    // While the import runs: stops it, then closes the window once it has stopped.
    void reject() override;

    QLabel* LabelOndeBaixar;
    QLabel* LabelPasta;
    // Shown when the program is open on the folder: what the import does to it.
    QLabel* LabelProgramaAberto;
    QLineEdit* EditLista;
    QPushButton* BotaoEscolher;
    // Shown once a list was refused for withdrawing too many products: the next import takes it.
    QCheckBox* CaixaAceitarRetiradas;
    // Shown once a list was refused as older than the catalogue or already imported: the next
    // import takes it.
    QCheckBox* CaixaAceitarAnterior;
    QPushButton* BotaoImportar;
    QProgressBar* BarraProgresso;
    // The rows of the list read so far, beside the bar while the import runs.
    QLabel* LabelLinhasLidas;
    // Shown while the import runs.
    QPushButton* BotaoCancelar;
    QPlainTextEdit* TextoResultado;
    QPushButton* BotaoAbrirPrograma;
    QPushButton* BotaoFechar;

signals:
    // The import ended, with its summary or its refusal on screen.
    void importacaoConcluida();

protected:
    void showEvent(QShowEvent* evento) override;

private:
    void criarAvisos();
    void criarControles();
    void dispor();
    void ligar();
    struct Execucao;

    void escolherLista();
    void importar();
    // Asks the import to stop; it does at its next check, before any table is replaced.
    void cancelar();
    void mostrarLinhasLidas();
    void concluir();
    void emAndamento(bool andamento);
    // A list is named, no import runs, and it is not the list just imported: importing that one
    // again would make an edition that changes nothing.
    bool podeImportar() const;

    QString pasta_;
    Importador importador_;
    std::unique_ptr<Execucao> execucao_;
    QTimer* relogioAndamento_;
    // The import was stopped by Escape or the close: the window closes once it has stopped.
    bool fecharAoParar_ = false;
    bool importou_ = false;
    QString listaImportada_;
};
