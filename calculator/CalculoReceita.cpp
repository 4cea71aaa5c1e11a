#include "calculator/CalculoReceita.h"

#include <cmath>
#include <stdexcept>

#include "data/FormatoNumero.h"

void CalcularItem(ItemReceita& item) {
    if (!item.PRECOUNIT || !item.QTDE || !item.DESCONTO) {
        item.SUBTOTAL = item.DESCVALOR = item.TOTAL = std::nullopt;
        return;
    }
    const double subtotal = arredondarCentavos(*item.PRECOUNIT * *item.QTDE);
    const double desconto = arredondarCentavos(subtotal * *item.DESCONTO / 100);
    item.SUBTOTAL = subtotal;
    item.DESCVALOR = desconto;
    // Both are whole cents: rounding again only clears the binary remainder of the difference.
    item.TOTAL = arredondarCentavos(subtotal - desconto);
}

double totalFinal(double subtotal, double descontoFinal) {
    return arredondarCentavos(arredondarCentavos(subtotal) - arredondarCentavos(descontoFinal));
}

double precoExibido(const QString& texto) {
    QString t = texto.trimmed();
    t.remove(QLatin1Char('.'));
    try {
        return lerNumero(t);
    } catch (const std::runtime_error&) {
        return 0;
    }
}

namespace {

QString porCodigo(double codigo, std::initializer_list<const char*> textos) {
    if (codigo != std::floor(codigo) || codigo < 0 || codigo >= static_cast<double>(textos.size())) return {};
    return QString::fromUtf8(*(textos.begin() + static_cast<size_t>(codigo)));
}

}  // namespace

QString tipoMedicamento(double STREGESI) { return porCodigo(STREGESI, {"SIMILAR", "REFERÊNCIA", "GENÉRICO", "SIMILAR"}); }

QString listaPni(double TIPO) { return porCodigo(TIPO, {"POSITIVA", "NEGATIVA", "NEUTRA"}); }

QString monitoradoLiberado(double TABELA) { return porCodigo(TABELA, {"MONITORADO", "LIBERADO"}); }
