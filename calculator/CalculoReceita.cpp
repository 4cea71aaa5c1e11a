/*
 * Row and final-total arithmetic of the prescription calculator. Each intermediate value is
 * rounded to cents before it is used again, so every result matches the amounts on screen.
 */
#include "calculator/CalculoReceita.h"

#include <cmath>

#include "data/FormatoNumero.h"

void CalcularItem(ItemReceita& item) {
    // A single blank typed value, such as an empty quantity, clears all three results instead of
    // treating the blank as 0.
    if (!item.PRECOUNIT || !item.QTDE || !item.DESCONTO) {
        item.SUBTOTAL = item.DESCVALOR = item.TOTAL = std::nullopt;
        return;
    }
    // For example, 3 × 10.333 = 30.999 gives a subtotal of 31.00. A 10 % discount gives 3.10, and
    // the total is 27.90.
    const double subtotal = arredondarCentavos(*item.PRECOUNIT * *item.QTDE);
    const double desconto = arredondarCentavos(subtotal * *item.DESCONTO / 100);
    item.SUBTOTAL = subtotal;
    item.DESCVALOR = desconto;
    // Both are whole cents: rounding again only clears the binary remainder of the difference.
    item.TOTAL = arredondarCentavos(subtotal - desconto);
}

double totalFinal(double subtotal, double descontoFinal) {
    // Both operands are rounded before the subtraction, so the final total never depends on
    // fractions of a cent that are not shown.
    return arredondarCentavos(arredondarCentavos(subtotal) - arredondarCentavos(descontoFinal));
}

