#include "data/Instantaneos.h"

#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <stdexcept>

namespace {

// Windows refuses to delete a file that another program has open; here we honour the locks
// that our own programs take on a snapshot they are reading.
bool bloqueadoPorOutro(const QString& caminho) {
    int fd = ::open(QFile::encodeName(caminho).constData(), O_RDWR);
    if (fd < 0) return false;
    struct flock trava {};
    trava.l_type = F_WRLCK;
    trava.l_whence = SEEK_SET;
    bool bloqueado = fcntl(fd, F_OFD_SETLK, &trava) != 0;
    ::close(fd);
    return bloqueado;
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
        QString caminho = pasta.filePath(nome);
        if (bloqueadoPorOutro(caminho) || !QFile::remove(caminho)) naoExcluido(caminho);
    }
}

QString nomeInstantaneo(const QString& prefixoMaquina, int horas, int minutos, int segundos) {
    return prefixoMaquina + "PRECOS" + QString::asprintf("%02d%02d%02d", horas, minutos, segundos) + ".DBF";
}
