#pragma once
#include <QString>
#include <functional>
#include <stdexcept>

class QTime;

// Deletes the report snapshots that this machine left in the data folder (prefix + "PRECOS*.DBF",
// letters compared without regard to case). A file that another program holds locked, or that
// cannot be deleted, is reported through `naoExcluido` with its path and skipped.
// Throws std::runtime_error when the folder cannot be listed.
void excluirInstantaneos(const QString& pastaDados, const QString& prefixoMaquina,
                         const std::function<void(const QString& caminho)>& naoExcluido);

// The name of a new snapshot for this machine: prefix + "PRECOS" + six time digits + ".DBF".
QString nomeInstantaneo(const QString& prefixoMaquina, int horas, int minutos, int segundos);

// A snapshot file held by this process: created by it, and locked so that no other process
// (another report, a start-up's clean-up) deletes or reuses it until the reservation ends.
class ReservaInstantaneo {
public:
    ReservaInstantaneo() = default;
    ReservaInstantaneo(QString caminho, int descritor) : caminho_(std::move(caminho)), descritor_(descritor) {}
    ReservaInstantaneo(ReservaInstantaneo&& outra) noexcept;
    ReservaInstantaneo& operator=(ReservaInstantaneo&& outra) noexcept;
    ~ReservaInstantaneo();

    const QString& caminho() const { return caminho_; }
    // Releases the lock; the file stays for the next start's clean-up.
    void liberar();

private:
    QString caminho_;
    int descritor_ = -1;
};

// An earlier snapshot of the same name that no process uses and that cannot be deleted.
struct InstantaneoNaoExcluido : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Reserves the snapshot name of `instante` in the data folder. An unused earlier file of that name
// is deleted first (InstantaneoNaoExcluido when that fails); a name another process holds is left
// to it and the next second's name is tried. Throws std::runtime_error when no file can be created.
ReservaInstantaneo reservarInstantaneo(const QString& pastaDados, const QString& prefixoMaquina, const QTime& instante);
