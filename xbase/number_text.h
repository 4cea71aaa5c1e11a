#pragma once
#include <string>
#include <string_view>

namespace xbase {

// STR(value, width, decimals): right-aligned, blank-padded, rounded half away from zero on the
// value's decimal form (so 8.995 rounds as written), "0" before the point of values below 1,
// and the whole width filled with '*' when the result does not fit.
// Writes exactly `width` bytes into `out` (width >= 1) and allocates nothing.
void formatStrInto(double value, int width, int decimals, char* out);
std::string formatStr(double value, int width, int decimals);

// Reads numeric text the way an N field is read: leading blanks (space, TAB, CR, LF), an optional
// sign, digits, an optional point and digits; stops silently at any other byte; blank reads 0.
double parseNumber(std::string_view text);

}  // namespace xbase
