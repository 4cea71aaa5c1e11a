#pragma once
#include <QString>
#include <memory>

#include "app/UnitPrincipal.h"
#include "data/UnitDMZovBalanco.h"

class QTranslator;

// Installs Qt's own Brazilian Portuguese texts, so that standard buttons read "Sim", "Não" and
// "OK"; false when the translation file is missing.
bool carregarTraducaoQt(QTranslator& tradutor);

// The program's main window and data module, created in that order.
struct Programa {
    std::unique_ptr<TFormPrincipal> principal;
    std::unique_ptr<TDataModuleZovBalanco> dados;
};

// Creates the main window (hidden), then the data module on `pastaDados`, then shows the window
// and runs its start-up steps. False when the end of the program was requested meanwhile: the
// program then ends without entering its event loop, whatever the exit confirmation answered.
bool IniciarPrograma(Programa& programa, const QString& pastaDados);
