#include "importacao/PastaProvisoria.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <system_error>

#include "importacao/DiarioTroca.h"
#include "xbase/file_path.h"
#include "xbase/platform/files.h"
#include "xbase/platform/folders.h"
#include "xbase/platform/processes.h"

namespace fs = std::filesystem;
using xbase::platform::utf8FromPath;

namespace {

const std::string kPrefixo = ".importacao-";

std::string nomeMaquina() {
    std::string s = xbase::platform::machineName();
    for (char& c : s)
        if (c == '/' || c == ' ') c = '_';
    return s;
}

}  // namespace

bool nomePastaProvisoria(const std::string& nome) { return nome.rfind(kPrefixo, 0) == 0; }

// ".importacao-MAQUINA-PID-N" of this machine whose process no longer runs.
bool pastaProvisoriaAbandonada(const std::string& nome) {
    const std::string maquina = nomeMaquina();
    if (nome.rfind(kPrefixo + maquina + "-", 0) != 0) return false;
    const std::string resto = nome.substr(kPrefixo.size() + maquina.size() + 1);
    const size_t traco = resto.find('-');
    if (traco == 0 || traco == std::string::npos || resto.find_first_not_of("0123456789") != traco) return false;
    const long pid = std::strtol(resto.c_str(), nullptr, 10);
    return pid > 0 && xbase::platform::processIsGone(int(pid));
}

PastaProvisoria::PastaProvisoria(const fs::path& pasta) : pasta_(pasta) {
    const std::string inicio = utf8FromPath(pasta / kPrefixo) + nomeMaquina() + "-" +
                               std::to_string(xbase::platform::currentProcessId()) + "-";
    // The process number makes the name this process's own; a counter tells its folders apart.
    static std::atomic<unsigned> contador{0};
    for (;;) {
        const std::string nome = inicio + std::to_string(contador++);
        if (xbase::platform::makeFolder(nome)) {
            provisoria_ = xbase::platform::pathFromUtf8(nome);
            return;
        }
        if (errno != EEXIST)
            throw std::runtime_error("não foi possível gravar na pasta " + utf8FromPath(pasta) + ": " +
                                     std::strerror(errno));
    }
}

PastaProvisoria::~PastaProvisoria() {
    try {
        if (lerDiarioTroca(provisoria_)) return;
    } catch (const std::exception&) {
        return;  // a journal is there: the swap is not ours to drop
    }
    xbase::platform::removeTree(xbase::platform::utf8FromPath(provisoria_));
}

std::string PastaProvisoria::confirmar(int edicao, const std::vector<std::string>& nomes,
                                       const std::vector<std::string>& remover, bool guardarSubstituidas) {
    DiarioTroca diario{edicao, false, {}, remover, guardarSubstituidas};
    // What each move replaces, kept under another name in this folder until all have moved.
    const fs::path substituidas = substituidasDaTroca(provisoria_);
    fs::create_directory(substituidas);
    for (const std::string& nome : nomes) {
        descarregarNoDisco(arquivo(nome));
        const fs::path destino = xbase::platform::pathFromUtf8(xbase::resolvePath(utf8FromPath(pasta_), nome));
        TabelaTroca t{nome, utf8FromPath(destino.filename()), fs::exists(destino)};
        if (t.substitui) {
            // A hard link keeps the old table in place until the move; a folder without them (a
            // network share) gets a copy.
            std::error_code erro;
            if (!xbase::platform::linkFile(utf8FromPath(destino), utf8FromPath(substituidas / nome))) {
                fs::copy_file(destino, substituidas / nome, erro);
                if (!erro) descarregarNoDisco(substituidas / nome);
            }
            if (erro)
                throw std::runtime_error("não foi possível substituir " + utf8FromPath(destino) + ": " + erro.message());
        }
        diario.tabelas.push_back(std::move(t));
    }
    descarregarNoDisco(substituidas);
    descarregarNoDisco(provisoria_);
    gravarDiarioTroca(provisoria_, diario);
    return executarTroca(pasta_, provisoria_, std::move(diario));
}
