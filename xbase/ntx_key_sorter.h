#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace xbase {

// Sorting moves these 16-byte items, not the keys: most comparisons end on the prefix, and the
// key bytes are read again only for items whose prefixes tie.
struct SortItem {
    uint64_t prefix;  // the sorter's: 8 key bytes from its current depth, big-endian
    uint32_t recno;
    uint32_t index;   // position of the key in the input
};

// The `count` keys of keySize bytes, one every `stride` bytes, as items in index order: key bytes
// unsigned, then record number, then position in the input.
std::vector<SortItem> sortedEntries(const char* keys, size_t stride, const uint32_t* recnos, size_t count,
                                    uint16_t keySize);

// Key positions in `order`, stably sorted by the first prefixWidth bytes of their keys (one every
// `stride` bytes). When every key is such a prefix followed by the key `order` was sorted by, this
// is the order of the whole keys, at the cost of a pass per prefix byte.
std::vector<uint32_t> sortByPrefix(const std::vector<uint32_t>& order, const char* keys, size_t stride,
                                   size_t prefixWidth);

}  // namespace xbase
