#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace xbase {

// One field of a DBF record layout.
struct FieldDef {
    std::string name;       // upper case, at most 10 characters
    char type = 'C';        // 'C', 'N', 'F', 'L', 'D' or 'M'
    uint16_t width = 0;     // bytes in the record (C fields may exceed 255: Clipper's long fields)
    uint8_t decimals = 0;   // N and F only
    uint32_t offset = 0;    // byte offset inside the record; byte 0 is the deletion flag
};

// Index of `name` in `fields`, compared without regard to case; -1 when absent.
int findField(const std::vector<FieldDef>& fields, std::string_view name);

// The field's bytes as stored.
inline std::string_view rawField(const uint8_t* record, const FieldDef& f) {
    return {reinterpret_cast<const char*>(record) + f.offset, f.width};
}

// The field's bytes without trailing blanks.
std::string_view trimmedText(const uint8_t* record, const FieldDef& f);

// An N or F field's value under the xBase reading rules (blank or garbage reads as 0).
double numberValue(const uint8_t* record, const FieldDef& f);
// The same value with its fraction dropped. Throws Error naming the field, the record number and
// the file when it lies outside the 64-bit integers (a 20-digit field can hold such a value).
int64_t integerValue(const uint8_t* record, const FieldDef& f, uint32_t recno, const std::string& path);

// The highest value of an N or F field over records seen in any order, and its record: the
// lowest record number among equal values, as a scan in record order finds it.
struct HighestNumber {
    double value = 0;
    uint32_t recno = 0;  // 0: no record seen

    void see(double v, uint32_t r) {
        if (recno == 0 || v > value || (v == value && r < recno)) value = v, recno = r;
    }
    void merge(const HighestNumber& other) {
        if (other.recno != 0) see(other.value, other.recno);
    }
};

// Writers' helpers on a record buffer of the table's record length.
// Text is cut to the width or padded with blanks.
void setText(uint8_t* record, const FieldDef& f, std::string_view text);
// Laid out as STR(value, width, decimals); throws Error naming the field when it does not fit.
void setNumber(uint8_t* record, const FieldDef& f, double value);
void setLogical(uint8_t* record, const FieldDef& f, bool value);

}  // namespace xbase
