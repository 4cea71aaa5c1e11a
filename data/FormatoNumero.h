#pragma once
#include <QString>

// Numbers as the catalogue and the screen write them: a comma before the decimals.

// Reads "12,34", "-0,5" or "338" (blanks around are allowed); throws std::runtime_error naming
// the text when it is not a number or too large for a double.
double lerNumero(const QString& texto);

// An amount as a person types it: lerNumero's forms, and points between whole groups of three
// digits ("1.234,56", "1.234"). A point in any other place ("12.50", "1.2.3") is refused as
// lerNumero refuses it, since it would read as a decimal point.
double lerValorDigitado(const QString& texto);

// "#,##0.00": a point between thousands, a comma before two decimals, rounded half away from zero
// on the value's decimal form (2,675 gives 2,68), never "-0,00". Shared by every price on screen
// and on paper.
QString formatarMoeda(double valor);

// The value rounded to cents as formatarMoeda shows it, so that sums of shown amounts add up to
// the shown sum.
double arredondarCentavos(double valor);

// Up to 15 significant digits written out in full, never with an exponent, so that lerNumero
// reads back every text it writes: 10/3 gives "3,33333333333333", 0,01/200 gives "0,00005".
// Throws std::runtime_error for an infinite or undefined value.
QString textoNumero(double valor);
