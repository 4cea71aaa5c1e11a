#pragma once
#include <cstdint>
#include <string>

#include "importacao/TabelasCatalogo.h"

// Writes a complete demo catalogue into a folder: products, ingredients, laboratories, the
// edition record, the configuration table, the calculator's two templates, and the pictures and
// manual the program reads from its folder (those already in the folder stay).
struct OpcoesGeracao {
    std::string pasta;
    int produtos = 20000;
    int edicao = 338;
    uint32_t semente = 1;
};

// Throws std::runtime_error (or xbase::Error) with a message naming what failed.
void gerarCatalogo(const OpcoesGeracao& opcoes);
