#pragma once
#include <string>
#include <string_view>

namespace xbase {

// STR(value, width, decimals): right-aligned, blank-padded, rounded half away from zero on the
// value's decimal form at 15 significant digits (so 8.995 rounds as written), "0" before the
// point of values below 1, no "-0", and the whole width filled with '*' when the result does
// not fit (also for NaN and infinities). Width <= 0 means 10; decimals <= 0 or width 1 means
// none. Writes exactly that width into `out` and allocates nothing (it runs per record).
void formatStrInto(double value, int width, int decimals, char* out);
std::string formatStr(double value, int width, int decimals);

// Reads numeric text the way an N field is read: leading blanks (space, TAB, CR, LF), an optional
// sign, digits, an optional point and digits; stops silently at any other byte; blank reads 0.
double parseNumber(std::string_view text);

}  // namespace xbase
