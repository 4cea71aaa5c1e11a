#include "importacao/PastaProvisoria.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <system_error>

#include "xbase/file_path.h"

namespace fs = std::filesystem;

namespace {

const std::string kPrefixo = ".importacao-";

std::string nomeMaquina() {
    char nome[256] = {};
    gethostname(nome, sizeof nome - 1);
    std::string s = nome;
    for (char& c : s)
        if (c == '/' || c == ' ') c = '_';
    return s;
}

// Flushes a file or folder to the disk. Throws naming it.
void descarregar(const fs::path& caminho) {
    int fd = open(caminho.c_str(), O_RDONLY | O_CLOEXEC);
    bool ok = fd >= 0 && fsync(fd) == 0;
    const int erro = errno;
    if (fd >= 0) close(fd);
    if (!ok) throw std::runtime_error("não foi possível gravar no disco " + caminho.string() + ": " + std::strerror(erro));
}

// ".importacao-MAQUINA-PID-XXXXXX" of this machine whose process no longer runs.
bool abandonada(const std::string& nome, const std::string& maquina) {
    if (nome.rfind(kPrefixo + maquina + "-", 0) != 0) return false;
    const std::string resto = nome.substr(kPrefixo.size() + maquina.size() + 1);
    const size_t traco = resto.find('-');
    if (traco == 0 || traco == std::string::npos || resto.find_first_not_of("0123456789") != traco) return false;
    const long pid = std::strtol(resto.c_str(), nullptr, 10);
    return pid > 0 && kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}

// A table moved into the catalogue folder, and what it replaced.
struct Movido {
    std::string destino;
    fs::path guardado;  // empty: the table did not exist
};

// Puts back what the moves replaced, the last first; as much as can be.
void desfazer(const std::vector<Movido>& movidos, const fs::path& pasta) {
    for (auto m = movidos.rbegin(); m != movidos.rend(); ++m) {
        if (m->guardado.empty())
            unlink(m->destino.c_str());
        else
            std::rename(m->guardado.c_str(), m->destino.c_str());
    }
    try {
        descarregar(pasta);
    } catch (const std::exception&) {
        // The failure that led here is the one to report.
    }
}

}  // namespace

PastaProvisoria::PastaProvisoria(const fs::path& pasta) : pasta_(pasta) {
    const std::string maquina = nomeMaquina();
    std::error_code ignorado;
    for (const fs::directory_entry& e : fs::directory_iterator(pasta, ignorado))
        if (e.is_directory(ignorado) && abandonada(e.path().filename().string(), maquina))
            fs::remove_all(e.path(), ignorado);
    std::string modelo = (pasta / (kPrefixo + maquina + "-" + std::to_string(getpid()) + "-XXXXXX")).string();
    if (mkdtemp(modelo.data()) == nullptr)
        throw std::runtime_error("não foi possível gravar na pasta " + pasta.string() + ": " + std::strerror(errno));
    provisoria_ = modelo;
}

PastaProvisoria::~PastaProvisoria() {
    std::error_code ignorado;
    fs::remove_all(provisoria_, ignorado);
}

void PastaProvisoria::confirmar(const std::vector<std::string>& nomes) {
    for (const std::string& nome : nomes) descarregar(arquivo(nome));
    // What each move replaces, kept under another name in this folder until all have moved.
    const fs::path guardados = provisoria_ / "anteriores";
    fs::create_directory(guardados);
    std::vector<Movido> movidos;
    try {
        for (const std::string& nome : nomes) {
            Movido m{xbase::resolvePath(pasta_.string(), nome), {}};
            std::error_code erro;
            if (fs::exists(m.destino)) {
                m.guardado = guardados / nome;
                // A hard link keeps the old table in place until the move; a folder without
                // them (a network share) gets a copy.
                if (link(m.destino.c_str(), m.guardado.c_str()) != 0) fs::copy_file(m.destino, m.guardado, erro);
            }
            if (!erro && std::rename(arquivo(nome).c_str(), m.destino.c_str()) != 0)
                erro = std::error_code(errno, std::generic_category());
            if (erro) throw std::runtime_error("não foi possível substituir " + m.destino + ": " + erro.message());
            movidos.push_back(std::move(m));
        }
        descarregar(pasta_);
    } catch (...) {
        desfazer(movidos, pasta_);
        throw;
    }
}
