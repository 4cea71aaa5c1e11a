#pragma once
#include <cstdint>
#include <ctime>

// dBase III table layout, as Clipper reads and writes it. All integers little-endian.
//
// Header (32 bytes):
//    0 u8  version         0x03, or 0x83 when a memo file goes with the table
//    1 u8[3] last update   year - 1900, month, day
//    4 u32 record count
//    8 u16 header length   32 + 32 per field + the terminator (Clipper writes 0x0D 0x00)
//   10 u16 record length   1 (the deletion flag) + the widths of the fields
//   12..31 reserved
//
// Field descriptors from byte 32, 32 bytes each, until a 0x0D byte:
//    0 char[11] name, NUL-padded
//   11 char type           C, N, F, L, D or M
//   16 u8  width
//   17 u8  decimals        for C: the high byte of the width (character fields up to 64 KB)
//
// Records follow the header, each a flag byte (' ', or '*' when deleted) and the fields' bytes
// in order; a 0x1A byte ends the file.
namespace xbase::dbf {

constexpr uint32_t kHeaderSize = 32;
constexpr uint32_t kDescriptorSize = 32;
constexpr uint8_t kVersion = 0x03;
constexpr uint8_t kVersionWithMemo = 0x83;

constexpr uint32_t kOffsetDate = 1;
constexpr uint32_t kOffsetRecordCount = 4;
constexpr uint32_t kOffsetHeaderLength = 8;
constexpr uint32_t kOffsetRecordLength = 10;
// Date and record count, the part of the header that changes with the records.
constexpr uint32_t kUpdateSize = 7;

constexpr uint32_t kFieldNameSize = 11;
constexpr uint32_t kOffsetFieldType = 11;
constexpr uint32_t kOffsetFieldWidth = 16;
constexpr uint32_t kOffsetFieldDecimals = 17;

constexpr uint8_t kFieldsEnd = 0x0D;
constexpr uint8_t kFileEnd = 0x1A;
constexpr uint8_t kDeletedFlag = '*';

// YY MM DD of today in header bytes 1-3, YY counted from 1900 as Clipper does.
inline void stampToday(uint8_t* header) {
    std::time_t now = std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    header[kOffsetDate] = uint8_t(t.tm_year);
    header[kOffsetDate + 1] = uint8_t(t.tm_mon + 1);
    header[kOffsetDate + 2] = uint8_t(t.tm_mday);
}

}  // namespace xbase::dbf
