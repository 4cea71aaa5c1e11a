/*
 * Folds accents and a few symbols out of a computer name to give the machine prefix.
 */
#include "data/NomeComputador.h"

QString RemoveAcentoII(const QString& texto) {
    static const QString de = QStringLiteral("àâêôûãõáéíóúçüÀÂÊÔÛÃÕÁÉÍÓÚÇÜ~^`&\"ºª@");
    static const QString para = QStringLiteral("aaeouaoaeioucuAAEOUAOAEIOUCU---e-oaa");
    QString resultado = texto;
    for (QChar& c : resultado) {
        qsizetype i = de.indexOf(c);
        // Each character found in de becomes the one at the same index in para.
        if (i >= 0) c = para.at(i);
    }
    return resultado;
}

QString prefixoMaquina(const QString& nomeComputador) { return RemoveAcentoII(nomeComputador.trimmed()).left(10); }
