#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>

// What this machine's index set was made from, kept in a small file beside the set: the product
// table's identity (size, times, device and inode), its highest edition, and the identity of each
// index file when it was last found sound. A catalogue copied over another of the same edition
// keeps the index names but not this record, so its set is built again instead of pointing into
// records of the table it was not made from. A later start of an unchanged table takes the
// edition and the soundness of every unchanged index file from here instead of reading them again.
struct OrigemIndices {
    std::string tabela;                          // identity of the product table
    std::optional<int64_t> maiorEdicao;          // its highest EDICAO
    std::map<std::string, std::string> indices;  // index file name → identity when found sound

    bool operator==(const OrigemIndices&) const = default;
};

// The record's file for an index prefix, inside the data folder.
std::string caminhoOrigemIndices(const std::string& pastaDados, const std::string& prefixoIndice);

// A file's identity as one line of text. Any write to the file changes it (its change time moves
// even when its modification time is put back). Throws std::runtime_error when it is missing.
std::string identidadeArquivo(const std::string& caminho);

// The record as stored; empty when there is none, it cannot be read or its checksum does not
// match (any damage, or a record of a build that wrote none), so the worst a damaged record
// costs is the full checks and the set built again.
OrigemIndices lerOrigemIndices(const std::string& caminhoOrigem);

// Stores the record (written whole, never half). Throws std::runtime_error.
void gravarOrigemIndices(const std::string& caminhoOrigem, const OrigemIndices& origem);
