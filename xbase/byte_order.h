/*
 * Reads and writes 16- and 32-bit integers byte by byte, least significant first, regardless of
 * host order or alignment.
 */
#pragma once
#include <cstdint>

namespace xbase {

// Both file formats store their integers little-endian, whatever the machine's order.

inline uint16_t get16(const void* at) {
    const auto* p = static_cast<const uint8_t*>(at);
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

inline uint32_t get32(const void* at) {
    const auto* p = static_cast<const uint8_t*>(at);
    // Each byte is widened before shifting, so p[3] << 24 cannot overflow a signed int.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

inline void put16(void* at, uint32_t v) {
    auto* p = static_cast<uint8_t*>(at);
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

inline void put32(void* at, uint32_t v) {
    auto* p = static_cast<uint8_t*>(at);
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace xbase
