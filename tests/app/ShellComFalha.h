#pragma once
#include <stdexcept>

#include "tests/support/MensagensCapturadas.h"

// A captured message service whose shell cannot hand the address over.
struct ShellComFalha : MensagensCapturadas {
    void abrir(const QString& endereco) override {
        MensagensCapturadas::abrir(endereco);
        throw std::runtime_error("sem navegador");
    }
};
