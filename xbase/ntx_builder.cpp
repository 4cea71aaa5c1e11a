#include "xbase/ntx_builder.h"

#include "xbase/atomic_file.h"
#include "xbase/byte_order.h"
#include "xbase/error.h"
#include "xbase/ntx_format.h"
#include "xbase/ntx_key_sorter.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace xbase {
namespace {

// Pages go out in file order through a window of consecutive pages, written whenever it fills,
// so that memory does not grow with the file. The tree shape is decided by the number of keys
// alone. A page is final when it closes, except that the right-edge repair at the end changes
// the last page closed on each level, which may have gone out already: those are kept aside.
class TreeWriter {
public:
    // `order`: the positions of in.count keys in index order.
    TreeWriter(const NtxBuildInput& in, const uint32_t* order, AtomicFile& out, char* window, uint32_t windowPages)
        : in_(in), order_(order), out_(out), window_(window), windowPages_(windowPages), keySize_(in.keySize),
          keyStride_(in.keyStride != 0 ? in.keyStride : in.keySize), prefixWidth_(in.prefixWidth),
          itemSize_(in.keySize + 8u), maxItems_(ntx::maxItemsFor(in.keySize)), tableEnd_(2u * (maxItems_ + 2u)) {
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

    // Writes every page but the header (page 0); returns the root offset.
    uint32_t build() {
        levels_.clear();
        levels_.emplace_back();
        startPage(0);
        const size_t count = in_.count;
        for (size_t e = 0; e < count; ++e) {
            if (e + 8 < count) {  // keys are read in sorted order, scattered in memory
                const char* k = in_.keys + static_cast<size_t>(order_[e + 8]) * keyStride_;
                __builtin_prefetch(k);
                __builtin_prefetch(k + keySize_ - 1);
            }
            add(e);
        }
        return finish();
    }

private:
    struct Level {
        char* page = nullptr;         // the open page (in the window for leaves, scratch above)
        std::vector<char> scratch;    // inner pages get their place only when closed
        uint32_t n = 0;
        uint32_t index = 0;           // the open leaf's page number; above, the last one closed
        uint32_t lastClosed = 0;      // page number of the last page closed on the level, 0: none
    };
    struct KeptPage {
        uint32_t index = 0;  // 0: none
        bool changed = false;
        std::vector<char> bytes;
    };

    char* slot(char* page, uint32_t i) const { return page + tableEnd_ + i * itemSize_; }

    // A page already placed: in the window, or kept aside after it went out.
    char* pageAt(uint32_t index) {
        if (index >= base_) return window_ + size_t(index - base_) * ntx::kPageSize;
        for (KeptPage& k : kept_)
            if (k.index == index) {
                k.changed = true;
                return k.bytes.data();
            }
        throw std::logic_error("index page " + std::to_string(index) + " neither in the window nor kept");
    }

    // The next page's number, with room for it in the window.
    uint32_t placeNext() {
        if (next_ - base_ == windowPages_) slide();
        return next_++;
    }

    // Writes out the window's pages before the open leaf (none is open when a new one is about to
    // start) and moves the rest to its start.
    void slide() {
        const uint32_t keepFrom = leafOpen_ ? levels_[0].index : next_;
        for (size_t level = 0; level < levels_.size(); ++level) {
            const uint32_t last = levels_[level].lastClosed;
            if (last < base_ || last >= keepFrom) continue;
            if (kept_.size() <= level) kept_.resize(level + 1);
            kept_[level].index = last;
            kept_[level].changed = false;
            const char* page = pageAt(last);
            kept_[level].bytes.assign(page, page + ntx::kPageSize);
        }
        writeWindowUpTo(keepFrom);
        std::memmove(window_, window_ + size_t(keepFrom - base_) * ntx::kPageSize, size_t(next_ - keepFrom) * ntx::kPageSize);
        base_ = keepFrom;
        if (leafOpen_) levels_[0].page = pageAt(levels_[0].index);
    }

    // The window's pages before page `end` go out, in one write at their place in the file.
    void writeWindowUpTo(uint32_t end) {
        out_.writeAt(window_, size_t(end - base_) * ntx::kPageSize, uint64_t(base_) * ntx::kPageSize);
    }

    void startPage(size_t level) {
        Level& lv = levels_[level];
        if (level == 0) {
            // A leaf closes before any page above it in the same cascade, so the next free page
            // is the one it will own.
            lv.index = placeNext();
            lv.page = pageAt(lv.index);
            leafOpen_ = true;
        } else {
            lv.scratch.resize(ntx::kPageSize);
            lv.page = lv.scratch.data();
        }
        std::memcpy(lv.page, blank_.data(), tableEnd_);
        lv.n = 0;
    }

    void writeEntry(char* s, size_t e, uint32_t child) const {
        const uint32_t position = order_[e];
        put32(s, child);
        put32(s + 4, in_.recnos[position]);
        char* key = s + 8;
        if (prefixWidth_ > 0) {
            std::memcpy(key, in_.prefixes + static_cast<size_t>(position) * prefixWidth_, prefixWidth_);
            key += prefixWidth_;
        }
        std::memcpy(key, in_.keys + static_cast<size_t>(position) * keyStride_, keySize_ - prefixWidth_);
    }

    // Writes the count and rightmost child and zeroes the rest of the page; returns its offset.
    uint32_t close(size_t level, uint32_t rightChild) {
        Level& lv = levels_[level];
        put16(lv.page, lv.n);
        char* right = slot(lv.page, lv.n);
        put32(right, rightChild);
        std::memset(right + 4, 0, ntx::kPageSize - static_cast<size_t>(right + 4 - lv.page));
        if (level == 0) {
            leafOpen_ = false;
        } else {
            lv.index = placeNext();
            std::memcpy(pageAt(lv.index), lv.page, ntx::kPageSize);
        }
        lv.lastClosed = lv.index;
        return lv.index * ntx::kPageSize;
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
        // Room first for the right edge's inner pages: closing them must not send out a level's
        // next-to-last page, which the repair below changes, without keeping it aside.
        if (next_ - base_ + levels_.size() > windowPages_) slide();
        uint32_t child = 0;
        for (size_t level = 0; level < levels_.size(); ++level) child = close(level, child);
        for (size_t level = levels_.size() - 1; level > 0; --level) repairRightEdge(pageAt(levels_[level].index));
        writeWindowUpTo(next_);
        for (const KeptPage& k : kept_)
            if (k.index != 0 && k.changed) out_.writeAt(k.bytes.data(), ntx::kPageSize, uint64_t(k.index) * ntx::kPageSize);
        return child;
    }

    // The last page of a level may hold anything from 0 to M keys. Shares keys with its left
    // sibling through the parent's last separator so that neither falls below M/2.
    void repairRightEdge(char* parent) {
        const uint32_t np = get16(parent);
        if (np == 0) return;  // cannot happen: the root and repaired pages are never empty
        char* sep = slot(parent, np - 1);
        char* left = pageAt(get32(sep) / ntx::kPageSize);
        char* right = pageAt(get32(slot(parent, np)) / ntx::kPageSize);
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
    const uint32_t* const order_;
    AtomicFile& out_;
    char* const window_;
    const uint32_t windowPages_;
    const uint32_t keySize_;
    const size_t keyStride_;
    const size_t prefixWidth_;
    const uint32_t itemSize_;
    const uint16_t maxItems_;
    const uint32_t tableEnd_;
    std::vector<char> blank_;
    std::vector<Level> levels_;
    std::vector<KeptPage> kept_;  // by level
    uint32_t base_ = 1;           // page number of the window's first page (the header goes last)
    uint32_t next_ = 1;
    bool leafOpen_ = false;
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

std::vector<uint32_t> sortKeys(const char* keys, size_t stride, const uint32_t* recnos, size_t count, uint16_t keySize) {
    const std::vector<SortItem> items = sortedEntries(keys, stride, recnos, count, keySize);
    std::vector<uint32_t> order(count);
    for (size_t i = 0; i < count; ++i) order[i] = items[i].index;
    return order;
}

void buildNtx(const std::string& path, const NtxBuildInput& input) {
    NtxScratch scratch;
    buildNtx(path, input, scratch);
}

void buildNtx(const std::string& path, const NtxBuildInput& input, NtxScratch& scratch) {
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

    std::vector<uint32_t> sorted;
    if (input.order == nullptr)
        sorted = sortKeys(input.keys, input.keyStride != 0 ? input.keyStride : input.keySize, input.recnos, input.count,
                          input.keySize);
    const uint32_t* order = input.order != nullptr ? input.order : sorted.data();
    if (!scratch.window) scratch.window = std::make_unique_for_overwrite<char[]>(NtxScratch::kWindowPages * ntx::kPageSize);
    AtomicFile file(path);
    TreeWriter writer(input, order, file, scratch.window.get(), NtxScratch::kWindowPages);
    const uint32_t root = writer.build();
    char header[ntx::kPageSize];
    writeHeader(header, input, root, maxItems);
    file.writeAt(header, sizeof header, 0);
    file.commit();
}

}  // namespace xbase
