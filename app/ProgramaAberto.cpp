#include "app/ProgramaAberto.h"

#include <QDir>
#include <QUuid>

namespace {

// One file per program: several may have the folder open at once, from several computers.
const QString kPrefixoMarca = QStringLiteral(".programa-aberto-");

}  // namespace

MarcaProgramaAberto::MarcaProgramaAberto(const QString& pasta)
    : trava_(QDir(pasta).filePath(kPrefixoMarca + QUuid::createUuid().toString(QUuid::WithoutBraces))) {
    trava_.tryLock(0);
}

bool programaAbertoNaPasta(const QString& pasta) {
    const QDir dir(pasta);
    for (const QString& nome : dir.entryList({kPrefixoMarca + '*'}, QDir::Files | QDir::Hidden | QDir::System)) {
        QLockFile marca(dir.filePath(nome));
        if (!marca.tryLock(0)) {
            if (marca.error() == QLockFile::LockFailedError) return true;
            continue;
        }
        // The program that left it is gone: taking the lock removed its file, and unlocking
        // removes ours.
        marca.unlock();
    }
    return false;
}
