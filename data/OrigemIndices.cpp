#include "data/OrigemIndices.h"

#include <charconv>
#include <cstdio>
#include <iterator>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "xbase/atomic_file.h"
#include "xbase/file_path.h"
#include "xbase/platform/files.h"
#include "xbase/platform/folders.h"

namespace {

// The record's lines after the table's: "maior <edition>" and "ntx <identity> <file name>"
// (the name last: it may hold blanks).
constexpr std::string_view kMaior = "maior ";
constexpr std::string_view kIndice = "ntx ";
// The last line: a checksum of every byte before it, so that a record damaged anywhere (a digit of
// the edition changed, a line lost) reads as no record at all rather than as a wrong one.
constexpr std::string_view kSoma = "soma ";

// FNV-1a over the bytes: enough to tell a damaged record from a sound one.
uint64_t soma(std::string_view texto) {
    uint64_t h = 14695981039346656037ull;
    for (unsigned char c : texto) h = (h ^ c) * 1099511628211ull;
    return h;
}

std::string linhaSoma(std::string_view texto) {
    char hexa[17];
    std::snprintf(hexa, sizeof hexa, "%016llx", static_cast<unsigned long long>(soma(texto)));
    return std::string(kSoma) + hexa + '\n';
}

// The record's text without its checksum line; nothing when the checksum is missing or wrong.
std::optional<std::string> conteudoConferido(const std::string& texto) {
    if (texto.empty() || texto.back() != '\n') return std::nullopt;
    const size_t inicioUltima = texto.rfind('\n', texto.size() - 2);
    const size_t corte = inicioUltima == std::string::npos ? 0 : inicioUltima + 1;
    const std::string conteudo = texto.substr(0, corte);
    if (texto.compare(corte, std::string::npos, linhaSoma(conteudo)) != 0) return std::nullopt;
    return conteudo;
}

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
    xbase::platform::FileStatus st;
    if (!xbase::platform::pathStatus(caminho, st)) throw std::runtime_error("Arquivo não encontrado: " + caminho);
    std::ostringstream s;
    s << st.size << ' ' << st.modifiedNs << ' ' << st.changedNs << ' ' << st.device << ' ' << st.inode;
    return s.str();
}

OrigemIndices lerOrigemIndices(const std::string& caminhoOrigem) {
    // Anything but a regular file (a FIFO would block the read) is no record.
    xbase::platform::FileStatus st;
    // A few kilobytes when sound; anything far larger is not one.
    constexpr uint64_t kMaiorRegistro = 1 << 20;
    if (!xbase::platform::pathStatus(caminhoOrigem, st) || !st.regular || st.size > kMaiorRegistro) return {};
    std::ifstream entrada(xbase::platform::pathFromUtf8(caminhoOrigem), std::ios::binary);
    const std::string texto{std::istreambuf_iterator<char>(entrada), {}};
    const std::optional<std::string> conteudo = conteudoConferido(texto);
    if (!conteudo) return {};
    std::istringstream arquivo(*conteudo);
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
    const std::string texto = s.str() + linhaSoma(s.str());
    xbase::writeFileAtomically(caminhoOrigem, texto.data(), texto.size());
}
