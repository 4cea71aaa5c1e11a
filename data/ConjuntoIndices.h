#pragma once
#include <string>
#include <vector>

// The product table's per-machine index set: 23 NTX files named by suffix.
struct DefinicaoIndice {
    std::string sufixo;    // "ed", "1" .. "22"
    std::string chave;     // key expression, as the files store it
    std::string condicao;  // FOR condition, as the files store it
};

// The whole set for an edition (indexes 20 and 21 name the edition in their conditions),
// "ed" first and then 1 to 22.
std::vector<DefinicaoIndice> definicoesIndices(int numeroEdicao);

// The file name of one index: prefix + suffix + "ed.NTX", "1.NTX" or "N.ntx".
std::string nomeArquivoIndice(const std::string& prefixoIndice, const std::string& sufixo);
