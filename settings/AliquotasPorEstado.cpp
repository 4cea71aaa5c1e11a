/*
 * Turns a fixed table of ten rate and states pairs into the text of the page's two rate boxes.
 * Each entry is the rate, a colon, a line break and its states, and the entries are parted by a
 * line of 48 dashes.
 */
#include "settings/AliquotasPorEstado.h"

#include <QStringList>
#include <utility>

namespace {

const std::pair<const char*, const char*> kAliquotasPorEstado[] = {
    {"12% (Genéricos), 18% (Farma)", "Minas Gerais e São Paulo"},
    {"17%", "Distrito Federal, Espírito Santo, Mato Grosso do Sul, Mato Grosso, Rio Grande do Sul e Santa Catarina"},
    {"18%", "Amapá"},
    {"19%", "Acre, Alagoas, Goiás e Pará"},
    {"19,5%", "Paraná e Rondônia"},
    {"20%", "Amazonas, Ceará, Paraíba, Roraima, Sergipe, Tocantins e Rio Grande do Norte"},
    {"20,5%", "Bahia e Pernambuco"},
    {"22%", "Rio de Janeiro"},
    {"22,5%", "Piauí"},
    {"23%", "Maranhão"},
};

// Takes entries from de up to, but not including, ate. For example, entradas(0, 5) joins entries
// 0..4 with four separators and puts none after the last.
QString entradas(int de, int ate) {
    QStringList partes;
    for (int i = de; i < ate; ++i)
        partes << QString::fromUtf8(kAliquotasPorEstado[i].first) + ":\n" + QString::fromUtf8(kAliquotasPorEstado[i].second);
    return partes.join(QStringLiteral("\n") + QString(48, QLatin1Char('-')) + QStringLiteral("\n"));
}

}  // namespace

QString textoAliquotasEsquerda() { return entradas(0, 5); }
QString textoAliquotasDireita() { return entradas(5, 10); }
