#pragma once
#include <string>

// Which product table an index set was built from: the table file's size, time and identity,
// kept in a small file beside the set. A catalogue copied over another of the same edition keeps
// the index names but not this record, so its set is built again instead of pointing into
// records of the table it was not made from.

// The record's file for an index prefix, inside the data folder.
std::string caminhoOrigemIndices(const std::string& pastaDados, const std::string& prefixoIndice);

// True when the record exists and names the table as it is now.
bool origemIndicesConfere(const std::string& caminhoOrigem, const std::string& caminhoTabela);

// Records the table as it is now (written whole, never half). Throws std::runtime_error.
void gravarOrigemIndices(const std::string& caminhoOrigem, const std::string& caminhoTabela);
