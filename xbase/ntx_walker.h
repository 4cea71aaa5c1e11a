#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "xbase/byte_order.h"
#include "xbase/error.h"
#include "xbase/ntx_format.h"
#include "xbase/ntx_reader.h"

namespace xbase {

// What a damaged index file raises, naming it.
[[noreturn]] inline void damagedIndex(const std::string& path, const std::string& what) {
    throw Error("Índice danificado: " + path + " (" + what + ")");
}

// Walks the tree of an NTX file and calls visit(recno, key) for every entry in index order (key:
// the header's keySize bytes, inside `data`). `data` holds the whole file, `size` bytes, whose
// header `header` was found sound. Checks the tree as it goes and throws Error naming `path` at
// the first fault (offsets outside the file or the page, bad counts, a page entered twice, leaves
// at different depths); the entries before it were visited. A template so that the visit is
// inlined: it runs for every entry of the order in use.
template <class Visit>
void walkNtxEntries(const unsigned char* data, size_t size, const NtxHeader& header, const std::string& path,
                    Visit&& visit) {
    const uint32_t maxItems = header.maxItems;
    const uint32_t itemSize = header.keySize + 8u;
    const uint32_t firstSlot = 2u * (maxItems + 2u);  // items never overlap the count or the table
    const uint32_t lastSlot = ntx::kPageSize - itemSize;
    const size_t pageCount = size / ntx::kPageSize;

    // Each page may be entered once: that alone rules out loops and shared subtrees.
    std::vector<unsigned char> seen(pageCount, 0);

    struct Frame {
        const unsigned char* page;
        uint32_t n;
        uint32_t next;  // next child to descend into
        uint32_t depth;
    };
    std::vector<Frame> stack;
    uint32_t leafDepth = UINT32_MAX;

    auto slotAt = [&](const unsigned char* page, uint32_t i) {
        const uint32_t off = get16(page + 2 + 2 * i);
        if (off < firstSlot || off > lastSlot) damagedIndex(path, "item fora da página");
        return page + off;
    };
    auto emit = [&](const unsigned char* s) { visit(get32(s + 4), reinterpret_cast<const char*>(s + 8)); };
    // After a subtree is done its parent's separator follows in order.
    auto childDone = [&] {
        if (stack.empty()) return;
        Frame& p = stack.back();
        if (p.next < p.n) emit(slotAt(p.page, p.next));
        ++p.next;
    };
    auto enter = [&](uint32_t offset, uint32_t depth) {
        if (offset == 0 || offset % ntx::kPageSize != 0 || offset >= size) damagedIndex(path, "página fora do arquivo");
        unsigned char& mark = seen[offset / ntx::kPageSize];
        if (mark) damagedIndex(path, "página referida duas vezes");
        mark = 1;
        const unsigned char* page = data + offset;
        const uint32_t n = get16(page);
        if (n > maxItems) damagedIndex(path, "contagem de chaves");
        const bool leaf = get32(slotAt(page, 0)) == 0;
        if (leaf) {
            if (leafDepth == UINT32_MAX) leafDepth = depth;
            else if (depth != leafDepth) damagedIndex(path, "folhas em profundidades diferentes");
            for (uint32_t i = 0; i < n; ++i) {
                const unsigned char* s = slotAt(page, i);
                if (get32(s) != 0) damagedIndex(path, "folha com filho");
                emit(s);
            }
            childDone();
        } else {
            if (depth >= leafDepth) damagedIndex(path, "folhas em profundidades diferentes");
            stack.push_back({page, n, 0, depth});
        }
    };

    enter(header.root, 0);
    while (!stack.empty()) {
        Frame& top = stack.back();
        if (top.next > top.n) {
            stack.pop_back();
            childDone();
            continue;
        }
        const uint32_t child = get32(slotAt(top.page, top.next));
        if (child == 0) damagedIndex(path, "filho ausente em página interna");
        if (top.next < top.n) {
            // The next sibling is read right after this one; start loading it now.
            const uint32_t after = get32(slotAt(top.page, top.next + 1));
            if (after <= size - ntx::kPageSize)
                for (uint32_t line = 0; line < ntx::kPageSize; line += 64) __builtin_prefetch(data + after + line);
        }
        enter(child, top.depth + 1);
    }
}

}  // namespace xbase
