#pragma once
#include <QString>
#include <functional>

// Deletes the report snapshots that this machine left in the data folder (prefix + "PRECOS*.DBF",
// letters compared without regard to case). A file that another program holds locked, or that
// cannot be deleted, is reported through `naoExcluido` with its path and skipped.
// Throws std::runtime_error when the folder cannot be listed.
void excluirInstantaneos(const QString& pastaDados, const QString& prefixoMaquina,
                         const std::function<void(const QString& caminho)>& naoExcluido);

// The name of a new snapshot for this machine: prefix + "PRECOS" + six time digits + ".DBF".
QString nomeInstantaneo(const QString& prefixoMaquina, int horas, int minutos, int segundos);
