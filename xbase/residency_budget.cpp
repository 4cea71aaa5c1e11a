/*
 * Counts touched blocks with one flag per block plus a list of those set, so starting again clears
 * only what was noted.
 */
#include "xbase/residency_budget.h"

#include <algorithm>

namespace xbase {

ResidencyBudget::ResidencyBudget(size_t budgetBytes) : budgetBlocks_(std::max<size_t>(1, budgetBytes / kBlock)) {}

void ResidencyBudget::reset(size_t size) {
    // One block more than size / kBlock, so a partial last block has its flag; touched() clamps to
    // it.
    noted_.assign(size / kBlock + 1, false);
    blocks_.clear();
}

bool ResidencyBudget::touched(size_t offset, size_t length) {
    if (length == 0) return false;
    const size_t first = offset / kBlock, last = std::min((offset + length - 1) / kBlock, noted_.size() - 1);
    bool over = false;
    for (size_t b = first; b <= last; ++b) {
        if (noted_[b]) continue;
        // Example: with a budget of 3 blocks, a fourth new block clears the three, makes the
        // result true and is noted alone.
        if (blocks_.size() == budgetBlocks_) {
            for (size_t n : blocks_) noted_[n] = false;
            blocks_.clear();
            over = true;
        }
        noted_[b] = true;
        blocks_.push_back(b);
    }
    return over;
}

}  // namespace xbase
