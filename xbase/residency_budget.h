#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace xbase {

// Bounds what scattered reads (the records a list shows, one after another) bring of a file
// mapping into the process. A fault maps more than the page touched: the page cache's whole piece
// of the file holding it (a folio, at most 2 MB and aligned to its size in the file) and the
// aligned window of pages around it. So reads are counted by the 2 MB block of the file they
// touch, and once more blocks are touched than the budget holds the owner gives the whole mapping
// back to the kernel, and counting starts again: the mapping never holds more than the budget
// plus a window at each block's edge.
class ResidencyBudget {
public:
    static constexpr size_t kBlock = size_t(2) << 20;

    explicit ResidencyBudget(size_t budgetBytes);

    // A mapping of `size` bytes, nothing of it counted yet.
    void reset(size_t size);
    // Notes a read of [offset, offset + length); true when the blocks noted since the last reset
    // pass the budget, which then starts again from this read's blocks alone.
    bool touched(size_t offset, size_t length);

private:
    size_t budgetBlocks_;
    std::vector<bool> noted_;     // by block
    std::vector<size_t> blocks_;  // those noted, to clear them
};

}  // namespace xbase
