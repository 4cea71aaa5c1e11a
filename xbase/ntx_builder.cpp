#include "xbase/ntx_builder.h"

#include "xbase/atomic_file.h"
#include "xbase/byte_order.h"
#include "xbase/error.h"
#include "xbase/ntx_format.h"


#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <vector>

namespace xbase {
namespace {

// Sorting moves these 16-byte items, not the keys: most comparisons end on the prefix, and the
// key bytes are read again only for items whose prefixes tie.
struct SortItem {
    uint64_t prefix;  // 8 key bytes from the current depth, big-endian, so integer order is byte order
    uint32_t recno;
    uint32_t index;   // position of the key in the input
};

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
// prefix alone. Items still tied after 8 bytes reload the next 8 key bytes, so key memory is
// read once per item and 8 bytes instead of once per comparison.
class KeySorter {
public:
    KeySorter(const unsigned char* keys, size_t keySize) : keys_(keys), keySize_(keySize) {}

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
            const int c = std::memcmp(keys_ + (i - 1) * keySize_, keys_ + i * keySize_, keySize_);
            if (c > 0 || (c == 0 && items[i - 1].recno > items[i].recno)) return false;
        }
        return true;
    }

    uint64_t prefixAt(uint32_t index, size_t depth) const {
        return keyPrefix(keys_ + static_cast<size_t>(index) * keySize_ + depth, keySize_ - depth);
    }

    bool allKeysEqual(const SortItem* a, size_t n, size_t depth) const {
        const unsigned char* first = keys_ + static_cast<size_t>(a[0].index) * keySize_ + depth;
        for (size_t k = 1; k < n; ++k) {
            if (k + 8 < n) __builtin_prefetch(keys_ + static_cast<size_t>(a[k + 8].index) * keySize_ + depth);
            if (std::memcmp(first, keys_ + static_cast<size_t>(a[k].index) * keySize_ + depth, keySize_ - depth) != 0)
                return false;
        }
        return true;
    }

    // Items in a[0, n) agree on all key bytes before depth + byte.
    void sortRange(SortItem* a, size_t n, size_t depth, int byte) {
        while (true) {
            if (byte == 8) {
                depth += 8;
                // Large groups of equal keys are common (makers, forms); spot them in one pass
                // instead of reloading them 8 bytes at a time.
                if (depth >= keySize_ || allKeysEqual(a, n, depth)) {
                    std::sort(a, a + n, [](const SortItem& x, const SortItem& y) {
                        return x.recno != y.recno ? x.recno < y.recno : x.index < y.index;
                    });
                    return;
                }
                for (size_t k = 0; k < n; ++k) {
                    // Keys are scattered in memory; fetch a few items ahead.
                    if (k + 8 < n) __builtin_prefetch(keys_ + static_cast<size_t>(a[k + 8].index) * keySize_ + depth);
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
    size_t keySize_;
    std::vector<SortItem> tmp_;
    std::vector<uint32_t> bounds_;
    uint32_t count_[256];
};

std::vector<SortItem> sortedEntries(const NtxBuildInput& in) {
    std::vector<SortItem> items(in.count);
    for (size_t i = 0; i < in.count; ++i) items[i] = {0, in.recnos[i], static_cast<uint32_t>(i)};
    KeySorter(reinterpret_cast<const unsigned char*>(in.keys), in.keySize).sort(items);
    return items;
}

// Pages of the file are written straight into one buffer; the tree shape is decided by the
// number of keys alone, so the buffer size is known before the first key is placed.
class TreeWriter {
public:
    TreeWriter(const NtxBuildInput& in, const std::vector<SortItem>& entries)
        : in_(in), entries_(entries), keySize_(in.keySize), itemSize_(in.keySize + 8u),
          maxItems_(ntx::maxItemsFor(in.keySize)), tableEnd_(2u * (maxItems_ + 2u)) {
        // Blank page image: the identity offset table of a fresh page.
        blank_.assign(tableEnd_, 0);
        for (uint32_t i = 0; i <= maxItems_; ++i) put16(blank_.data() + 2 + 2 * i, tableEnd_ + i * itemSize_);
    }

    // Number of pages, header included.
    static uint64_t pageCount(size_t keys, uint32_t maxItems) {
        uint64_t pages = 1;
        uint64_t k = keys;
        do {
            const uint64_t closed = k / (maxItems + 1u);
            pages += closed + 1;
            k = closed;
        } while (k > 0);
        return pages;
    }

    // Builds every page into `buf` (pageCount * 1024 bytes); returns the root offset.
    uint32_t build(char* buf) {
        buf_ = buf;
        nextPage_ = 1;
        levels_.clear();
        levels_.emplace_back();
        startPage(0);
        const size_t count = entries_.size();
        for (size_t e = 0; e < count; ++e) {
            if (e + 8 < count) {  // keys are read in sorted order, scattered in memory
                const char* k = in_.keys + static_cast<size_t>(entries_[e + 8].index) * keySize_;
                __builtin_prefetch(k);
                __builtin_prefetch(k + keySize_ - 1);
            }
            add(e);
        }
        return finish();
    }

private:
    struct Level {
        char* page = nullptr;         // the open page (in place for leaves, scratch above)
        std::vector<char> scratch;    // inner pages get their offset only when closed
        uint32_t n = 0;
        uint32_t offset = 0;          // final offset of the open page, once written
    };

    char* slot(char* page, uint32_t i) const { return page + tableEnd_ + i * itemSize_; }

    void startPage(size_t level) {
        Level& lv = levels_[level];
        if (level == 0) {
            // A leaf closes before any page above it in the same cascade, so the next free page
            // is the one it will own.
            lv.offset = nextPage_++ * ntx::kPageSize;
            lv.page = buf_ + lv.offset;
        } else {
            lv.scratch.resize(ntx::kPageSize);
            lv.page = lv.scratch.data();
        }
        std::memcpy(lv.page, blank_.data(), tableEnd_);
        lv.n = 0;
    }

    void writeEntry(char* s, size_t e, uint32_t child) const {
        const SortItem& it = entries_[e];
        put32(s, child);
        put32(s + 4, it.recno);
        std::memcpy(s + 8, in_.keys + static_cast<size_t>(it.index) * keySize_, keySize_);
    }

    // Writes the count and rightmost child and zeroes the rest of the page; returns its offset.
    uint32_t close(size_t level, uint32_t rightChild) {
        Level& lv = levels_[level];
        put16(lv.page, lv.n);
        char* right = slot(lv.page, lv.n);
        put32(right, rightChild);
        std::memset(right + 4, 0, ntx::kPageSize - static_cast<size_t>(right + 4 - lv.page));
        if (level > 0) {
            lv.offset = nextPage_++ * ntx::kPageSize;
            std::memcpy(buf_ + lv.offset, lv.page, ntx::kPageSize);
            lv.page = buf_ + lv.offset;
        }
        return lv.offset;
    }

    void add(size_t e) {
        uint32_t child = 0;
        for (size_t level = 0;; ++level) {
            if (level == levels_.size()) {
                levels_.emplace_back();
                startPage(level);
            }
            Level& lv = levels_[level];
            if (lv.n < maxItems_) {
                writeEntry(slot(lv.page, lv.n), e, child);
                ++lv.n;
                return;
            }
            // Full: the page is done and this entry becomes its right-hand separator above.
            child = close(level, child);
            startPage(level);
        }
    }

    uint32_t finish() {
        uint32_t child = 0;
        for (size_t level = 0; level < levels_.size(); ++level) child = close(level, child);
        for (size_t level = levels_.size() - 1; level > 0; --level)
            repairRightEdge(buf_ + levels_[level].offset);
        return child;
    }

    // The last page of a level may hold anything from 0 to M keys. Shares keys with its left
    // sibling through the parent's last separator so that neither falls below M/2.
    void repairRightEdge(char* parent) {
        const uint32_t np = get16(parent);
        if (np == 0) return;  // cannot happen: the root and repaired pages are never empty
        char* sep = slot(parent, np - 1);
        char* left = buf_ + get32(sep);
        char* right = buf_ + get32(slot(parent, np));
        const uint32_t nl = get16(left);
        const uint32_t nr = get16(right);
        if (nr >= maxItems_ / 2u || nl < nr + 2) return;

        const uint32_t keepLeft = (nl + nr + 1) / 2;
        const uint32_t moved = nl - keepLeft;  // keys reaching the right page, separator included
        const size_t item = itemSize_;
        // Right page: [left keys keepLeft+1 .. nl-1] [old separator] [old keys and rightmost child].
        std::memmove(slot(right, moved), slot(right, 0), (nr + 1) * item);
        std::memcpy(slot(right, 0), slot(left, keepLeft + 1), (moved - 1) * item);
        char* down = slot(right, moved - 1);
        std::memcpy(down, sep, item);
        std::memcpy(down, slot(left, nl), 4);  // it takes the left page's old rightmost child
        put16(right, nr + moved);
        // The key at keepLeft goes up; its child stays behind as the left page's rightmost one.
        char* up = slot(left, keepLeft);
        std::memcpy(sep + 4, up + 4, item - 4);
        std::memset(up + 4, 0, ntx::kPageSize - static_cast<size_t>(up + 4 - left));
        put16(left, keepLeft);
    }

    const NtxBuildInput& in_;
    const std::vector<SortItem>& entries_;
    const uint32_t keySize_;
    const uint32_t itemSize_;
    const uint16_t maxItems_;
    const uint32_t tableEnd_;
    std::vector<char> blank_;
    std::vector<Level> levels_;
    char* buf_ = nullptr;
    uint32_t nextPage_ = 1;
};

void writeHeader(char* h, const NtxBuildInput& in, uint32_t root, uint16_t maxItems) {
    std::memset(h, 0, ntx::kPageSize);
    put16(h, in.forExpression.empty() ? ntx::kSignature : ntx::kSignatureFor);
    put16(h + ntx::kOffsetVersion, 1);
    put32(h + ntx::kOffsetRoot, root);
    put32(h + ntx::kOffsetNextFree, 0);
    put16(h + ntx::kOffsetItemSize, in.keySize + 8u);
    put16(h + ntx::kOffsetKeySize, in.keySize);
    put16(h + ntx::kOffsetKeyDecimals, in.keyDecimals);
    put16(h + ntx::kOffsetMaxItems, maxItems);
    put16(h + ntx::kOffsetHalfPage, maxItems / 2u);
    std::memcpy(h + ntx::kOffsetKeyExpression, in.keyExpression.data(), in.keyExpression.size());
    std::memcpy(h + ntx::kOffsetForExpression, in.forExpression.data(), in.forExpression.size());
}

void checkExpression(const std::string& path, const std::string& text, const char* what) {
    if (text.size() >= ntx::kExpressionSize)
        throw Error(std::string(what) + " longa demais para o índice " + path + " (máximo " +
                    std::to_string(ntx::kExpressionSize - 1) + " caracteres)");
    if (text.find('\0') != std::string::npos)
        throw Error(std::string(what) + " inválida para o índice " + path + " (contém byte nulo)");
}

}  // namespace

std::vector<uint32_t> sortKeys(const char* keys, const uint32_t* recnos, size_t count, uint16_t keySize) {
    std::vector<SortItem> items(count);
    for (size_t i = 0; i < count; ++i) items[i] = {0, recnos[i], static_cast<uint32_t>(i)};
    KeySorter(reinterpret_cast<const unsigned char*>(keys), keySize).sort(items);
    std::vector<uint32_t> order(count);
    for (size_t i = 0; i < count; ++i) order[i] = items[i].index;
    return order;
}

void buildNtx(const std::string& path, const NtxBuildInput& input) {
    checkExpression(path, input.keyExpression, "Expressão de chave");
    checkExpression(path, input.forExpression, "Condição FOR");
    if (input.keySize < 1 || input.keySize > ntx::kMaxKeySize)
        throw Error("Tamanho de chave inválido (" + std::to_string(input.keySize) + ") para o índice " + path);
    if (input.count > 0 && (input.keys == nullptr || input.recnos == nullptr))
        throw Error("Chaves ausentes para o índice " + path);

    const uint16_t maxItems = ntx::maxItemsFor(input.keySize);
    const uint64_t pages = TreeWriter::pageCount(input.count, maxItems);
    // Page addresses are 32-bit byte offsets.
    if (input.count > UINT32_MAX || pages * ntx::kPageSize > UINT32_MAX)
        throw Error("Chaves demais para o índice " + path);

    const std::vector<SortItem> entries = sortedEntries(input);
    const size_t size = static_cast<size_t>(pages) * ntx::kPageSize;
    // Left uninitialised: every byte of every page is written below.
    std::unique_ptr<char[]> buf(new char[size]);
    TreeWriter writer(input, entries);
    const uint32_t root = writer.build(buf.get());
    writeHeader(buf.get(), input, root, maxItems);
    writeFileAtomically(path, buf.get(), size);
}

}  // namespace xbase
