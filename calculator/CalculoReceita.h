#pragma once
#include <QString>
#include <array>
#include <optional>

// The arithmetic of the prescription calculator, apart from its window.

// A money or number value of a row; empty when the attendant left its field blank.
using Valor = std::optional<double>;

// One medicine's negotiation: the three values typed and the three worked out from them.
struct ItemReceita {
    Valor PRECOUNIT, QTDE, DESCONTO;
    Valor SUBTOTAL, DESCVALOR, TOTAL;
};

// The list's fields of the six values, in the order valoresItem gives them.
inline constexpr const char* kCamposItem[6] = {"PRECOUNIT", "QTDE", "SUBTOTAL", "DESCONTO", "DESCVALOR", "TOTAL"};
inline std::array<Valor*, 6> valoresItem(ItemReceita& i) {
    return {&i.PRECOUNIT, &i.QTDE, &i.SUBTOTAL, &i.DESCONTO, &i.DESCVALOR, &i.TOTAL};
}

// SUBTOTAL, DESCVALOR and TOTAL from the typed values, each rounded to the cents shown, so that a
// row's total is always its shown subtotal less its shown discount. Any empty typed value
// empties the three results.
void CalcularItem(ItemReceita& item);

// The final total: the shown subtotal less the shown final discount, in cents.
double totalFinal(double subtotal, double descontoFinal);

// A product's pack prices as the detail shows them, in cents; 0 where no price is shown.
struct PrecosEmbalagem {
    double fabricante = 0, consumidor = 0;
};
