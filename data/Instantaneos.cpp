#include "data/Instantaneos.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTime>
#include <cerrno>
#include <cstring>
#include <utility>

namespace {

// A whole-file write lock held by the open file description, so that it conflicts with any lock
// another descriptor takes, in this process or another, and survives the closing of other ones.
bool travar(int fd) {
    struct flock trava {};
    trava.l_type = F_WRLCK;
    trava.l_whence = SEEK_SET;
    return fcntl(fd, F_OFD_SETLK, &trava) == 0;
}

enum class Exclusao { Excluido, EmUso, Falhou, Inalcancavel };

// Windows refuses to delete a file that another program has open; here we honour the locks that
// our own programs hold on a snapshot they use. The lock is kept while the name is removed, and
// the name must still be the file locked, so that a snapshot created meanwhile is never deleted.
Exclusao excluirSeLivre(const QString& caminho) {
    const QByteArray nome = QFile::encodeName(caminho);
    const int fd = ::open(nome.constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
        // Gone meanwhile, or a link to nowhere: nothing to delete, and nothing can be made there.
        struct stat st {};
        return ::lstat(nome.constData(), &st) == 0 ? Exclusao::Inalcancavel : Exclusao::Excluido;
    }
    if (fd < 0) return QFile::remove(caminho) ? Exclusao::Excluido : Exclusao::Falhou;
    Exclusao resultado = Exclusao::EmUso;
    struct stat travado {}, atual {};
    if (travar(fd)) {
        const bool mesmo = fstat(fd, &travado) == 0 && ::stat(nome.constData(), &atual) == 0 &&
                           travado.st_dev == atual.st_dev && travado.st_ino == atual.st_ino;
        resultado = mesmo && ::unlink(nome.constData()) == 0 ? Exclusao::Excluido : Exclusao::Falhou;
    }
    ::close(fd);
    return resultado;
}

// Creates `caminho` already locked: the file is made and locked under a name of this process
// alone, then linked to its own name, which fails when that name exists. No other process ever
// sees the file unlocked. Returns the descriptor, or -1 with errno set.
int criarTravado(const QString& caminho) {
    const QByteArray nome = QFile::encodeName(caminho);
    const QByteArray provisorio = nome + ".tmp" + QByteArray::number(::getpid());
    const int fd = ::open(provisorio.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return -1;
    int erro = 0;
    if (!travar(fd)) {
        erro = errno;
    } else if (::link(provisorio.constData(), nome.constData()) != 0) {
        erro = errno;
        // A folder without hard links (some network shares): created by name, locked at once.
        if (erro == EPERM || erro == EOPNOTSUPP || erro == ENOSYS) {
            ::unlink(provisorio.constData());
            ::close(fd);
            const int direto = ::open(nome.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (direto >= 0 && !travar(direto)) {
                erro = errno;
                ::close(direto);
                ::unlink(nome.constData());
                errno = erro;
                return -1;
            }
            return direto;
        }
    }
    ::unlink(provisorio.constData());
    if (erro == 0) return fd;
    ::close(fd);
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
    if (descritor_ >= 0) ::close(std::exchange(descritor_, -1));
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
