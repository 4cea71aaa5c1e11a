#pragma once
// The catalogue a benchmark runs on: generated with a fixed seed the first time, reused afterwards
// so that repeated runs measure the same files.
#include <cstdio>
#include <filesystem>

#include "tools/GeradorCatalogo.h"

inline void garantirCatalogo(const std::filesystem::path& pasta, int produtos, int edicao = 338) {
    if (std::filesystem::exists(pasta / "ZOVPRECO.DBF")) return;
    std::printf("gerando %d produtos em %s...\n", produtos, pasta.c_str());
    std::filesystem::create_directories(pasta);
    gerarCatalogo(OpcoesGeracao{pasta.string(), produtos, edicao, 1});
}
