/*
 * Rounds a range inward to whole 2 MB boundaries before advising huge pages.
 */
#include "xbase/huge_pages.h"

#include <sys/mman.h>

#include <cstdint>

namespace xbase {

void adviseHugePages(void* begin, size_t size) {
    constexpr uintptr_t kHuge = uintptr_t(2) << 20;
    // Start rounded up, end down: 1 MB..5 MB advises 2 MB..4 MB.
    const uintptr_t from = (reinterpret_cast<uintptr_t>(begin) + kHuge - 1) & ~(kHuge - 1);
    const uintptr_t to = (reinterpret_cast<uintptr_t>(begin) + size) & ~(kHuge - 1);
    if (from < to) ::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
}

}  // namespace xbase
