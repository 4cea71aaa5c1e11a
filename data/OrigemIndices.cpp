#include "data/OrigemIndices.h"

#include <sys/stat.h>

#include <charconv>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "xbase/atomic_file.h"
#include "xbase/file_path.h"

namespace {

// The record's lines after the table's: "maior <edition>" and "ntx <identity> <file name>"
// (the name last: it may hold blanks).
constexpr std::string_view kMaior = "maior ";
constexpr std::string_view kIndice = "ntx ";

// An identity has five numbers (size, modification and change time in nanoseconds, device,
// inode); it is followed by the file name on an index line.
constexpr int kNumerosIdentidade = 5;

bool comecaCom(const std::string& linha, std::string_view prefixo) { return linha.rfind(prefixo, 0) == 0; }

// Splits "<five numbers> <name>" at the blank after the fifth number.
bool separarIndice(const std::string& resto, std::string& identidade, std::string& nome) {
    size_t fim = 0;
    for (int i = 0; i < kNumerosIdentidade; ++i) {
        fim = resto.find(' ', fim);
        if (fim == std::string::npos) return false;
        ++fim;
    }
    identidade = resto.substr(0, fim - 1);
    nome = resto.substr(fim);
    return !nome.empty();
}

}  // namespace

std::string caminhoOrigemIndices(const std::string& pastaDados, const std::string& prefixoIndice) {
    return xbase::resolvePath(pastaDados, prefixoIndice + "ORIGEM.txt");
}

std::string identidadeArquivo(const std::string& caminho) {
    struct stat st {};
    if (::stat(caminho.c_str(), &st) != 0) throw std::runtime_error("Arquivo não encontrado: " + caminho);
    auto ns = [](const timespec& t) { return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec; };
    std::ostringstream s;
    s << st.st_size << ' ' << ns(st.st_mtim) << ' ' << ns(st.st_ctim) << ' ' << st.st_dev << ' ' << st.st_ino;
    return s.str();
}

OrigemIndices lerOrigemIndices(const std::string& caminhoOrigem) {
    // Anything but a regular file (a FIFO would block the read) is no record.
    struct stat st {};
    if (::stat(caminhoOrigem.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
    std::ifstream arquivo(caminhoOrigem);
    OrigemIndices origem;
    if (!std::getline(arquivo, origem.tabela)) return {};
    std::string linha;
    while (std::getline(arquivo, linha)) {
        if (comecaCom(linha, kMaior)) {
            int64_t valor = 0;
            const char* fim = linha.data() + linha.size();
            auto [resto, erro] = std::from_chars(linha.data() + kMaior.size(), fim, valor);
            if (erro == std::errc() && resto == fim) origem.maiorEdicao = valor;
        } else if (std::string identidade, nome; comecaCom(linha, kIndice) &&
                                                 separarIndice(linha.substr(kIndice.size()), identidade, nome)) {
            origem.indices[nome] = identidade;
        }
    }
    return origem;
}

void gravarOrigemIndices(const std::string& caminhoOrigem, const OrigemIndices& origem) {
    std::ostringstream s;
    s << origem.tabela << '\n';
    if (origem.maiorEdicao) s << kMaior << *origem.maiorEdicao << '\n';
    for (const auto& [nome, identidade] : origem.indices) s << kIndice << identidade << ' ' << nome << '\n';
    const std::string texto = s.str();
    xbase::writeFileAtomically(caminhoOrigem, texto.data(), texto.size());
}
