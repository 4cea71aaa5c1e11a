#pragma once
#include <cstdint>
#include <string>

#include "tools/TabelasCatalogo.h"

// Writes a complete demo catalogue into a folder: products, ingredients, laboratories, the
// edition record, the configuration table and the calculator's two templates.
struct OpcoesGeracao {
    std::string pasta;
    int produtos = 20000;
    int edicao = 338;
    uint32_t semente = 1;
};

// Throws std::runtime_error (or xbase::Error) with a message naming what failed.
void gerarCatalogo(const OpcoesGeracao& opcoes);
