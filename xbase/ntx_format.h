#pragma once
#include <cstdint>

// Clipper 5.x NTX index file layout. All integers little-endian; pages are 1024 bytes and
// addressed by byte offset.
//
// Header page (offset 0):
//    0 u16 signature   0x0006, or 0x0007 when a FOR condition is stored
//    2 u16 version     update counter
//    4 u32 root        offset of the root page
//    8 u32 next free   first free page, 0 when none
//   12 u16 item size   key size + 8
//   14 u16 key size
//   16 u16 key decimals
//   18 u16 max items   keys per page (M)
//   20 u16 half page   M / 2
//   22 char[256] key expression, NUL-terminated
//  278 u8 unique, 280 u8 descend
//  282 char[256] FOR expression, NUL-terminated (valid with signature bit 0x0001)
//
// Other pages: u16 key count n, u16 offset table[M + 1], then M + 1 item slots of
// u32 child page, u32 record number, key bytes. Slots are read through the offset table;
// slot n carries only the rightmost child. Leaves have child 0.
namespace xbase::ntx {

constexpr uint32_t kPageSize = 1024;
constexpr uint16_t kSignature = 0x0006;
constexpr uint16_t kSignatureFor = 0x0007;
constexpr uint32_t kExpressionSize = 256;
constexpr uint32_t kOffsetVersion = 2;
constexpr uint32_t kOffsetRoot = 4;
constexpr uint32_t kOffsetNextFree = 8;
constexpr uint32_t kOffsetItemSize = 12;
constexpr uint32_t kOffsetKeySize = 14;
constexpr uint32_t kOffsetKeyDecimals = 16;
constexpr uint32_t kOffsetMaxItems = 18;
constexpr uint32_t kOffsetHalfPage = 20;
constexpr uint32_t kOffsetKeyExpression = 22;
constexpr uint32_t kOffsetUnique = 278;
constexpr uint32_t kOffsetDescend = 280;
constexpr uint32_t kOffsetForExpression = 282;
constexpr uint32_t kMaxKeySize = 256;

// Keys per page for a key size: floor(1022 / (keySize + 10)) - 1, made even when above 2.
inline uint16_t maxItemsFor(uint16_t keySize) {
    int m = 1022 / (keySize + 10) - 1;
    if (m > 2 && (m % 2) != 0) --m;
    return static_cast<uint16_t>(m);
}

}  // namespace xbase::ntx
