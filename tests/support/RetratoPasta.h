#pragma once
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

// The bytes of a file.
inline std::string conteudoArquivo(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Every entry of a folder with its bytes ("<pasta>" for a folder): two snapshots are equal when
// nothing in it was written, added or removed.
inline std::map<std::string, std::string> retratoPasta(const std::filesystem::path& pasta) {
    std::map<std::string, std::string> r;
    for (const auto& e : std::filesystem::directory_iterator(pasta))
        r[e.path().filename().string()] = e.is_regular_file() ? conteudoArquivo(e.path()) : "<pasta>";
    return r;
}
