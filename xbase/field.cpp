/*
 * Reads and writes single field values in a raw DBF record, addressing each field by its FieldDef
 * offset and width. Readers go through rawField: trimmedText drops trailing blanks, numberValue
 * parses, and integerValue range-checks that number before dropping its fraction. Writers fill the
 * field's whole width.
 */
#include "xbase/field.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

#include "xbase/error.h"
#include "xbase/number_text.h"

namespace xbase {

int findField(const std::vector<FieldDef>& fields, std::string_view name) {
    for (size_t i = 0; i < fields.size(); ++i) {
        const std::string& n = fields[i].name;
        // Sizes are compared first, so strncasecmp checks exactly n bytes and a prefix never
        // matches.
        if (n.size() == name.size() && strncasecmp(n.data(), name.data(), n.size()) == 0) return static_cast<int>(i);
    }
    return -1;
}

std::string_view trimmedText(const uint8_t* record, const FieldDef& f) {
    std::string_view v = rawField(record, f);
    size_t end = v.find_last_not_of(' ');
    // An all-blank or zero-width field has no non-blank byte and yields an empty view; "AB  "
    // gives "AB".
    return end == std::string_view::npos ? std::string_view{} : v.substr(0, end + 1);
}

double numberValue(const uint8_t* record, const FieldDef& f) { return parseNumber(rawField(record, f)); }

int64_t integerValue(const uint8_t* record, const FieldDef& f, uint32_t recno, const std::string& path) {
    const double v = numberValue(record, f);
    // 2^63 is exact as a double; every double below it converts without overflow.
    constexpr double kLimit = 9223372036854775808.0;
    // Written as a negation so that a NaN, which fails both comparisons, also throws.
    if (!(v >= -kLimit && v < kLimit))
        throw Error("Valor fora do intervalo no campo " + f.name + ", registro " + std::to_string(recno) + " de " +
                    path + ": " + excerpt(trimmedText(record, f)));
    // The cast truncates toward zero: -2.7 gives -2.
    return static_cast<int64_t>(v);
}

void setText(uint8_t* record, const FieldDef& f, std::string_view text) {
    size_t n = std::min<size_t>(text.size(), f.width);
    if (n) std::memcpy(record + f.offset, text.data(), n);
    std::memset(record + f.offset + n, ' ', f.width - n);
}

void setNumber(uint8_t* record, const FieldDef& f, double value) {
    char* out = reinterpret_cast<char*>(record + f.offset);
    formatStrInto(value, f.width, f.decimals, out);
    // A '*' first is taken as a value that did not fit; by then the field's bytes are already
    // overwritten.
    if (f.width > 0 && out[0] == '*')
        throw Error("O valor " + std::to_string(value) + " não cabe no campo " + f.name);
}

void setLogical(uint8_t* record, const FieldDef& f, bool value) {
    // Without this guard, width - 1 would wrap around for a zero width.
    if (f.width == 0) return;
    record[f.offset] = value ? 'T' : 'F';
    std::memset(record + f.offset + 1, ' ', f.width - 1);
}

}  // namespace xbase
