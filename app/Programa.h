#pragma once
#include <QString>
#include <QTranslator>
#include <functional>
#include <memory>

#include "app/MensagensJanelas.h"
#include "app/ProgramaAberto.h"
#include "app/TrocaEdicao.h"
#include "app/UnitPrincipal.h"
#include "app/UnitSplash.h"
#include "data/UnitDMZovBalanco.h"

// Installs Qt's own Brazilian Portuguese texts, so that standard buttons read "Sim", "Não" and
// "OK"; false when the translation file is missing.
bool carregarTraducaoQt(QTranslator& tradutor);

// What the program runs in: Qt's Portuguese texts, the message service with real dialogs and the
// wait window, installed while it lives. REQUIRES: a QApplication exists.
class AmbientePrograma {
public:
    AmbientePrograma();
    ~AmbientePrograma();
    AmbientePrograma(const AmbientePrograma&) = delete;
    AmbientePrograma& operator=(const AmbientePrograma&) = delete;

    MensagensJanelas& servico() { return servico_; }
    // The wait window asks `pesquisaCodBar` whether a barcode search is running.
    void acompanharPesquisaCodBar(PesquisaCodBarEmCurso pesquisaCodBar) {
        aguarde_.definirPesquisaCodBar(std::move(pesquisaCodBar));
    }
    // The wait window's picture is read from `pasta` (the catalogue folder) from now on.
    void definirPastaCatalogo(const QString& pasta) { aguarde_.definirPasta(pasta); }

private:
    QTranslator traducao_;
    MensagensJanelas servico_;
    AguardeJanela aguarde_;
};

// The program's main window and data module, created in that order, then what follows the folder
// while the program runs.
struct Programa {
    std::unique_ptr<TFormPrincipal> principal;
    std::unique_ptr<TDataModuleZovBalanco> dados;
    // Tells an import run beside the program that the folder is open.
    std::unique_ptr<MarcaProgramaAberto> marca;
    // Opens a new edition imported while the program runs.
    std::unique_ptr<TrocaEdicao> trocaEdicao;
    // Handed to the data module as its AposConstruirIndices before its start-up.
    std::function<void()> aposConstruirIndices;
};

// Shows a message for each refused address setting, then creates the main window (hidden), then
// the data module on `pastaDados` and the switch to a new edition, then shows the window and runs
// its start-up steps. False when the end of the program was requested meanwhile: the
// program then ends without entering its event loop, whatever the exit confirmation answered.
bool IniciarPrograma(Programa& programa, const QString& pastaDados);
