#pragma once
#include <QString>

// Numbers as the catalogue and the screen write them: a comma before the decimals.

// Reads "12,34", "-0,5" or "338" (blanks around are allowed); throws std::runtime_error naming
// the text when it is not a number.
double lerNumero(const QString& texto);

// "#,##0.00": a point between thousands, a comma before two decimals, rounded half away from zero
// on the value's decimal form (2,675 gives 2,68), never "-0,00". Shared by every price on screen
// and on paper.
QString formatarMoeda(double valor);

// The shortest general form with up to 15 significant digits: 10/3 gives "3,33333333333333".
QString textoNumero(double valor);
