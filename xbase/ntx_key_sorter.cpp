#include "xbase/ntx_key_sorter.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace xbase {
namespace {

uint64_t keyPrefix(const unsigned char* key, size_t len) {
    uint64_t v = 0;
    if (len >= 8) {
        std::memcpy(&v, key, 8);
        return std::endian::native == std::endian::little ? __builtin_bswap64(v) : v;
    }
    const size_t n = len;
    for (size_t i = 0; i < n; ++i) v = (v << 8) | key[i];
    return n == 0 ? 0 : v << (8 * (8 - n));
}

// Orders by key bytes (unsigned), then record number, then input position. MSD radix sort,
// one byte per pass, on the 8-byte prefix held in the items; small groups are sorted on the
// prefix alone. Items still tied after 8 bytes reload 8 key bytes from the first that they do
// not all share, so key memory is read once per item and 8 bytes instead of once per comparison.
class KeySorter {
public:
    KeySorter(const unsigned char* keys, size_t stride, size_t keySize) : keys_(keys), stride_(stride), keySize_(keySize) {}

    void sort(std::vector<SortItem>& items) {
        // Callers usually hand keys over already in order; one sequential pass confirms it.
        if (inInputOrder(items)) return;
        for (SortItem& it : items) it.prefix = prefixAt(it.index, 0);
        tmp_.resize(items.size());
        bounds_.resize(257 * (keySize_ + 8));
        sortRange(items.data(), items.size(), 0, 0);
    }

private:
    static constexpr size_t kSmall = 64;  // below this a comparison sort is cheaper

    // Items still in input order (index i at position i): are the keys ascending, ties by recno?
    bool inInputOrder(const std::vector<SortItem>& items) const {
        for (size_t i = 1; i < items.size(); ++i) {
            const int c = std::memcmp(keys_ + (i - 1) * stride_, keys_ + i * stride_, keySize_);
            if (c > 0 || (c == 0 && items[i - 1].recno > items[i].recno)) return false;
        }
        return true;
    }

    uint64_t prefixAt(uint32_t index, size_t depth) const {
        return keyPrefix(keys_ + static_cast<size_t>(index) * stride_ + depth, keySize_ - depth);
    }

    // How many key bytes from `depth` on all items share with the first.
    size_t sharedBytes(const SortItem* a, size_t n, size_t depth) const {
        const unsigned char* first = keys_ + static_cast<size_t>(a[0].index) * stride_ + depth;
        size_t shared = keySize_ - depth;
        for (size_t k = 1; k < n && shared > 0; ++k) {
            if (k + 8 < n) __builtin_prefetch(keys_ + static_cast<size_t>(a[k + 8].index) * stride_ + depth);
            shared = commonLength(first, keys_ + static_cast<size_t>(a[k].index) * stride_ + depth, shared);
        }
        return shared;
    }

    // How many of their first `limit` bytes x and y have in common.
    static size_t commonLength(const unsigned char* x, const unsigned char* y, size_t limit) {
        size_t i = 0;
        for (; i + 8 <= limit; i += 8) {
            uint64_t u, v;
            std::memcpy(&u, x + i, 8);
            std::memcpy(&v, y + i, 8);
            if (u != v) {
                const uint64_t d = u ^ v;
                return i + size_t(std::endian::native == std::endian::little ? std::countr_zero(d) : std::countl_zero(d)) / 8;
            }
        }
        while (i < limit && x[i] == y[i]) ++i;
        return i;
    }

    // Items in a[0, n) agree on all key bytes before depth + byte.
    void sortRange(SortItem* a, size_t n, size_t depth, int byte) {
        while (true) {
            if (byte == 8) {
                depth += 8;
                // Groups that share long stretches are common (equal names, the blanks after
                // them, equal makers and forms): the bytes all share are skipped in one pass
                // instead of being reloaded 8 at a time.
                if (depth < keySize_) depth += sharedBytes(a, n, depth);
                if (depth >= keySize_) {
                    auto byRecno = [](const SortItem& x, const SortItem& y) {
                        return x.recno != y.recno ? x.recno < y.recno : x.index < y.index;
                    };
                    // The distribution passes keep the input's order, usually the records' own.
                    if (!std::is_sorted(a, a + n, byRecno)) std::sort(a, a + n, byRecno);
                    return;
                }
                for (size_t k = 0; k < n; ++k) {
                    // Keys are scattered in memory; fetch a few items ahead.
                    if (k + 8 < n) __builtin_prefetch(keys_ + static_cast<size_t>(a[k + 8].index) * stride_ + depth);
                    a[k].prefix = prefixAt(a[k].index, depth);
                }
                byte = 0;
            }
            if (n < kSmall) {
                // Only runs that tie on all 8 bytes read more of their keys.
                std::sort(a, a + n, [](const SortItem& x, const SortItem& y) { return x.prefix < y.prefix; });
                for (size_t i = 0; i < n;) {
                    size_t j = i + 1;
                    while (j < n && a[j].prefix == a[i].prefix) ++j;
                    if (j - i > 1) sortRange(a + i, j - i, depth, 8);
                    i = j;
                }
                return;
            }
            // Skip the bytes every item shares (padding, common words, equal keys) in one pass.
            uint64_t diff = 0;
            for (size_t i = 1; i < n; ++i) diff |= a[i].prefix ^ a[0].prefix;
            if (diff == 0) {
                byte = 8;
                continue;
            }
            byte = std::countl_zero(diff) / 8;
            const int shift = 56 - 8 * byte;
            // Bucket bounds live in a table indexed by key position, which only grows down the
            // recursion, so the stack stays small whatever the keys.
            uint32_t* bound = bounds_.data() + (depth + byte) * 257;
            ++byte;
            uint32_t* const count = count_;
            std::fill(count, count + 256, 0u);
            for (size_t i = 0; i < n; ++i) ++count[(a[i].prefix >> shift) & 0xFF];
            bound[0] = 0;
            for (int d = 0; d < 256; ++d) {
                bound[d + 1] = bound[d] + count[d];
                count[d] = bound[d];  // becomes the fill position
            }
            SortItem* out = tmp_.data();
            for (size_t i = 0; i < n; ++i) out[count[(a[i].prefix >> shift) & 0xFF]++] = a[i];
            std::memcpy(a, out, n * sizeof(SortItem));
            for (int d = 0; d < 256; ++d)
                if (bound[d + 1] - bound[d] > 1) sortRange(a + bound[d], bound[d + 1] - bound[d], depth, byte);
            return;
        }
    }

    const unsigned char* keys_;
    size_t stride_;
    size_t keySize_;
    std::vector<SortItem> tmp_;
    std::vector<uint32_t> bounds_;
    uint32_t count_[256];
};

}  // namespace

std::vector<SortItem> sortedEntries(const char* keys, size_t stride, const uint32_t* recnos, size_t count,
                                    uint16_t keySize) {
    std::vector<SortItem> items(count);
    for (size_t i = 0; i < count; ++i) items[i] = {0, recnos[i], static_cast<uint32_t>(i)};
    KeySorter(reinterpret_cast<const unsigned char*>(keys), stride, keySize).sort(items);
    return items;
}

std::vector<uint32_t> sortByPrefix(const std::vector<uint32_t>& order, const char* keys, size_t stride,
                                   size_t prefixWidth) {
    std::vector<uint32_t> sorted = order;
    std::vector<uint32_t> spare(order.size());
    const auto* bytes = reinterpret_cast<const unsigned char*>(keys);
    // Least significant byte first: each pass is stable, so the earlier ones decide among equals.
    for (size_t b = prefixWidth; b-- > 0;) {
        size_t start[257] = {};
        for (uint32_t position : sorted) ++start[bytes[size_t(position) * stride + b] + 1];
        for (int d = 0; d < 256; ++d) start[d + 1] += start[d];
        for (uint32_t position : sorted) spare[start[bytes[size_t(position) * stride + b]]++] = position;
        sorted.swap(spare);
    }
    return sorted;
}

}  // namespace xbase
