#include "importacao/DiarioTroca.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "xbase/file_path.h"
#include "xbase/platform/files.h"
#include "xbase/platform/folders.h"

namespace fs = std::filesystem;
using xbase::platform::utf8FromPath;

namespace {

const char* const kDiario = "troca.txt";
const std::string kGuardadas = "catalogo-incompleto";

// "edicao N", then "avancar" or "desfazer", "guardar" when asked, then one line per table
// ("tabela = NOME DESTINO", '+' for a table that was not there) and per file to remove
// ("remover NOME", the name running to the end of the line).
std::string textoDiario(const DiarioTroca& d) {
    std::ostringstream s;
    s << "edicao " << d.edicao << '\n' << (d.desfazer ? "desfazer" : "avancar") << '\n';
    if (d.guardarSubstituidas) s << "guardar\n";
    for (const TabelaTroca& t : d.tabelas)
        s << "tabela " << (t.substitui ? '=' : '+') << ' ' << t.nome << ' ' << t.destino << '\n';
    for (const std::string& nome : d.remover) s << "remover " << nome << '\n';
    return s.str();
}

bool existe(const fs::path& p) {
    std::error_code erro;
    return fs::exists(fs::symlink_status(p, erro));
}

void renomear(const fs::path& de, const fs::path& para) {
    if (!xbase::platform::replaceFile(utf8FromPath(de), utf8FromPath(para)))
        throw std::runtime_error("não foi possível substituir " + utf8FromPath(para) + ": " + std::strerror(errno));
}

void avancar(const fs::path& pasta, const fs::path& provisoria, const DiarioTroca& d) {
    for (const TabelaTroca& t : d.tabelas)
        if (existe(provisoria / t.nome)) renomear(provisoria / t.nome, pasta / t.destino);
    descarregarNoDisco(pasta);
}

void desfazer(const fs::path& pasta, const fs::path& provisoria, const DiarioTroca& d) {
    for (auto t = d.tabelas.rbegin(); t != d.tabelas.rend(); ++t) {
        const fs::path guardada = substituidasDaTroca(provisoria) / t->nome;
        if (t->substitui && existe(guardada)) {
            renomear(guardada, pasta / t->destino);
        } else if (!t->substitui && !existe(provisoria / t->nome)) {
            // Moved in where there was none: ours to take away.
            std::error_code erro;
            fs::remove(pasta / t->destino, erro);
            if (erro)
                throw std::runtime_error("não foi possível remover " + utf8FromPath(pasta / t->destino) + ": " +
                                         erro.message());
        }
    }
    descarregarNoDisco(pasta);
}

// The journal first: a folder left half-removed then holds no swap to carry on. On Windows the old
// tables that a running program still maps stay until a later start clears the folder.
void removerProvisoria(const fs::path& provisoria) {
    std::error_code erro;
    fs::remove(provisoria / kDiario, erro);
    xbase::platform::removeTree(utf8FromPath(provisoria));
}

// The first of "catalogo-incompleto", "catalogo-incompleto-2", ... that the folder lacks.
std::string nomeLivre(const fs::path& pasta) {
    std::string nome = kGuardadas;
    for (int n = 2; existe(pasta / nome); ++n) nome = kGuardadas + "-" + std::to_string(n);
    return nome;
}

// The swap went through: what it replaced is kept or goes, and so do the old edition's files.
std::string concluir(const fs::path& pasta, const fs::path& provisoria, const DiarioTroca& d) {
    std::string guardadas;
    if (d.guardarSubstituidas && existe(substituidasDaTroca(provisoria))) {
        guardadas = nomeLivre(pasta);
        renomear(substituidasDaTroca(provisoria), pasta / guardadas);
    }
    // Only files of the names given, and never one the new edition uses.
    for (const std::string& nome : d.remover) xbase::platform::removeFile(xbase::resolvePath(utf8FromPath(pasta), nome));
    removerProvisoria(provisoria);
    return guardadas;
}

}  // namespace

fs::path substituidasDaTroca(const fs::path& provisoria) { return provisoria / "anteriores"; }

void descarregarNoDisco(const fs::path& caminho) {
    if (!xbase::platform::syncToDisk(utf8FromPath(caminho)))
        throw std::runtime_error("não foi possível gravar no disco " + utf8FromPath(caminho) + ": " + std::strerror(errno));
}

std::optional<DiarioTroca> lerDiarioTroca(const fs::path& provisoria) {
    const fs::path arquivo = provisoria / kDiario;
    if (!existe(arquivo)) return std::nullopt;
    std::ifstream entrada(arquivo, std::ios::binary);
    auto ilegivel = [&] {
        return std::runtime_error("o registro da troca de edição " + utf8FromPath(arquivo) + " está ilegível");
    };
    DiarioTroca d;
    std::string linha, sentido;
    if (!std::getline(entrada, linha) || std::sscanf(linha.c_str(), "edicao %d", &d.edicao) != 1) throw ilegivel();
    if (!std::getline(entrada, sentido) || (sentido != "avancar" && sentido != "desfazer")) throw ilegivel();
    d.desfazer = sentido == "desfazer";
    while (std::getline(entrada, linha)) {
        std::istringstream campos(linha);
        std::string tipo, marca;
        campos >> tipo;
        if (tipo == "guardar") {
            d.guardarSubstituidas = true;
        } else if (tipo == "remover" && linha.size() > 8) {
            d.remover.push_back(linha.substr(8));
        } else if (TabelaTroca t;
                   tipo == "tabela" && campos >> marca >> t.nome >> t.destino && (marca == "=" || marca == "+")) {
            t.substitui = marca == "=";
            d.tabelas.push_back(std::move(t));
        } else {
            throw ilegivel();
        }
    }
    if (entrada.bad() || d.tabelas.empty()) throw ilegivel();
    return d;
}

void gravarDiarioTroca(const fs::path& provisoria, const DiarioTroca& diario) {
    const fs::path arquivo = provisoria / kDiario, novo = provisoria / (std::string(kDiario) + ".novo");
    {
        std::ofstream saida(novo, std::ios::binary | std::ios::trunc);
        saida << textoDiario(diario);
        saida.close();
        if (!saida) throw std::runtime_error("não foi possível gravar " + utf8FromPath(novo));
    }
    descarregarNoDisco(novo);
    if (!xbase::platform::replaceFile(utf8FromPath(novo), utf8FromPath(arquivo)))
        throw std::runtime_error("não foi possível gravar " + utf8FromPath(arquivo) + ": " + std::strerror(errno));
    descarregarNoDisco(provisoria);
}

std::string executarTroca(const fs::path& pasta, const fs::path& provisoria, DiarioTroca diario) {
    if (!diario.desfazer) {
        try {
            avancar(pasta, provisoria, diario);
        } catch (const std::exception& e) {
            diario.desfazer = true;
            gravarDiarioTroca(provisoria, diario);
            desfazer(pasta, provisoria, diario);
            removerProvisoria(provisoria);
            throw;
        }
        return concluir(pasta, provisoria, diario);
    }
    desfazer(pasta, provisoria, diario);
    removerProvisoria(provisoria);
    return {};
}
