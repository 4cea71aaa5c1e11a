#include "data/Instantaneos.h"

#include <QDir>
#include <QFile>
#include <QTime>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <utility>

#include "xbase/platform/files.h"
#include "xbase/platform/folders.h"
#include "xbase/platform/processes.h"

namespace plataforma = xbase::platform;

namespace {

// The byte our programs lock while they use a snapshot. Earlier builds locked the whole file,
// which conflicts with a lock on any byte, so both kinds keep out of each other's way.
constexpr uint64_t kByteEmUso = 0;

enum class Exclusao { Excluido, EmUso, Falhou, Inalcancavel };

// Windows refuses to delete a file that another program has open; here we honour the locks that
// our own programs hold on a snapshot they use. The lock is kept while the name is removed, and
// the name must still be the file locked, so that a snapshot created meanwhile is never deleted.
Exclusao excluirSeLivre(const QString& caminho) {
    const std::string nome = caminho.toStdString();
    const int fd = plataforma::openFile(nome, plataforma::OpenMode::ReadWrite);
    if (fd < 0 && errno == ENOENT) {
        // Gone meanwhile, or a link to nowhere: nothing to delete, and nothing can be made there.
        std::error_code erro;
        const bool link = std::filesystem::is_symlink(plataforma::pathFromUtf8(nome), erro);
        return link ? Exclusao::Inalcancavel : Exclusao::Excluido;
    }
    if (fd < 0) return QFile::remove(caminho) ? Exclusao::Excluido : Exclusao::Falhou;
    Exclusao resultado = Exclusao::EmUso;
    plataforma::FileStatus travado, atual;
    if (plataforma::tryLockByte(fd, kByteEmUso)) {
        const bool mesmo = plataforma::fileStatus(fd, travado) && plataforma::pathStatus(nome, atual) &&
                           travado.device == atual.device && travado.inode == atual.inode;
        resultado = mesmo && plataforma::removeFile(nome) ? Exclusao::Excluido : Exclusao::Falhou;
    }
    plataforma::closeFile(fd);
    return resultado;
}

// Creates `caminho` already locked: the file is made and locked under a name of this process
// alone, then linked to its own name, which fails when that name exists. No other process ever
// sees the file unlocked. Returns the descriptor, or -1 with errno set.
int criarTravado(const QString& caminho) {
    const std::string nome = caminho.toStdString();
    const std::string provisorio = nome + ".tmp" + std::to_string(plataforma::currentProcessId());
    const int fd = plataforma::openFile(provisorio, plataforma::OpenMode::CreateNew);
    if (fd < 0) return -1;
    int erro = 0;
    if (!plataforma::tryLockByte(fd, kByteEmUso)) {
        erro = errno;
    } else if (!plataforma::linkFile(provisorio, nome)) {
        erro = errno;
        // A folder without hard links (some network shares): created by name, locked at once.
        if (erro == EPERM) {
            plataforma::removeFile(provisorio);
            plataforma::closeFile(fd);
            const int direto = plataforma::openFile(nome, plataforma::OpenMode::CreateNew);
            if (direto >= 0 && !plataforma::tryLockByte(direto, kByteEmUso)) {
                erro = errno;
                plataforma::closeFile(direto);
                plataforma::removeFile(nome);
                errno = erro;
                return -1;
            }
            return direto;
        }
    }
    plataforma::removeFile(provisorio);
    if (erro == 0) return fd;
    plataforma::closeFile(fd);
    errno = erro;
    return -1;
}

}  // namespace

void excluirInstantaneos(const QString& pastaDados, const QString& prefixoMaquina,
                         const std::function<void(const QString& caminho)>& naoExcluido) {
    QDir pasta(pastaDados);
    if (!pasta.exists()) throw std::runtime_error("Pasta inexistente: " + pastaDados.toStdString());
    const QString inicio = prefixoMaquina + "PRECOS";
    pasta.setFilter(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& nome : pasta.entryList()) {
        // Compared by hand: the prefix may hold characters that a wildcard pattern would read.
        if (!nome.startsWith(inicio, Qt::CaseInsensitive) || !nome.endsWith(".DBF", Qt::CaseInsensitive)) continue;
        const QString caminho = pasta.filePath(nome);
        Exclusao e = excluirSeLivre(caminho);
        // A link to nowhere is no snapshot in use: the link itself goes.
        if (e == Exclusao::Inalcancavel) e = QFile::remove(caminho) ? Exclusao::Excluido : Exclusao::Falhou;
        if (e != Exclusao::Excluido) naoExcluido(caminho);
    }
}

QString nomeInstantaneo(const QString& prefixoMaquina, int horas, int minutos, int segundos) {
    return prefixoMaquina + "PRECOS" + QString::asprintf("%02d%02d%02d", horas, minutos, segundos) + ".DBF";
}

ReservaInstantaneo::ReservaInstantaneo(ReservaInstantaneo&& outra) noexcept
    : caminho_(std::move(outra.caminho_)), descritor_(std::exchange(outra.descritor_, -1)) {}

ReservaInstantaneo& ReservaInstantaneo::operator=(ReservaInstantaneo&& outra) noexcept {
    if (this != &outra) {
        liberar();
        caminho_ = std::move(outra.caminho_);
        descritor_ = std::exchange(outra.descritor_, -1);
    }
    return *this;
}

ReservaInstantaneo::~ReservaInstantaneo() { liberar(); }

void ReservaInstantaneo::liberar() {
    if (descritor_ >= 0) plataforma::closeFile(std::exchange(descritor_, -1));
}

ReservaInstantaneo reservarInstantaneo(const QString& pastaDados, const QString& prefixoMaquina, const QTime& instante) {
    const QDir pasta(pastaDados);
    // A day's seconds bound the search; in practice the first or the next name is free.
    constexpr int kSegundosDoDia = 24 * 60 * 60;
    for (int s = 0; s < kSegundosDoDia; ++s) {
        const QTime t = instante.addSecs(s);
        const QString caminho = pasta.filePath(nomeInstantaneo(prefixoMaquina, t.hour(), t.minute(), t.second()));
        // A name freed by deleting its old file is tried once more; a process that keeps taking
        // it back leaves it to that process.
        for (int tentativa = 0; tentativa < 2; ++tentativa) {
            const int fd = criarTravado(caminho);
            if (fd >= 0) return ReservaInstantaneo(caminho, fd);
            const int erro = errno;
            const Exclusao e = erro == EEXIST ? excluirSeLivre(caminho) : Exclusao::Inalcancavel;
            if (e == Exclusao::Inalcancavel)
                throw std::runtime_error("Não foi possível criar " + caminho.toStdString() + ": " +
                                         std::strerror(erro == EEXIST ? ENOENT : erro));
            if (e == Exclusao::Falhou)
                throw InstantaneoNaoExcluido("Não foi possível excluir " + caminho.toStdString());
            if (e == Exclusao::EmUso) break;
        }
    }
    throw std::runtime_error("Nenhum nome livre para o instantâneo do relatório em " + pastaDados.toStdString());
}
