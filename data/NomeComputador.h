#pragma once
#include <QString>

// Replaces the accented letters and a few symbols of the computer name by plain ones.
QString RemoveAcentoII(const QString& texto);

// The computer's name, trimmed, accent-folded and cut to 10 characters: the prefix of this
// machine's index files and report snapshots.
QString prefixoMaquina(const QString& nomeComputador);
