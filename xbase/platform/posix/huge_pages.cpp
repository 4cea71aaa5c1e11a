#include "xbase/huge_pages.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>  // defines __GLIBC__ under glibc
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace xbase {

namespace {

constexpr uintptr_t kHuge = uintptr_t(2) << 20;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kOwnAllocator = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kOwnAllocator = false;
#else
constexpr bool kOwnAllocator = true;
#endif
#else
constexpr bool kOwnAllocator = true;
#endif

}  // namespace

void adviseHugePages(void* begin, size_t size) {
    const uintptr_t from = (reinterpret_cast<uintptr_t>(begin) + kHuge - 1) & ~(kHuge - 1);
    const uintptr_t to = (reinterpret_cast<uintptr_t>(begin) + size) & ~(kHuge - 1);
    if (from < to) ::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
}

void useHugePageHeap() {
#if defined(__GLIBC__)
    static const bool done = [] {
        if (!kOwnAllocator) return false;
        constexpr size_t kLargest = size_t(32) << 20;  // glibc's highest mmap threshold
        constexpr size_t kAhead = size_t(256) << 20;
        mallopt(M_ARENA_MAX, 1);  // other threads' arenas would be fresh mappings, not this heap
        mallopt(M_MMAP_THRESHOLD, kLargest);
        mallopt(M_TRIM_THRESHOLD, 2 * kAhead);
        mallopt(M_TOP_PAD, kAhead);
        // A block larger than the heap's free top makes it grow, by the block and the pad; the
        // new top is then advised. Only memory between the block and the break is touched, and
        // only when both are where the heap should be.
        constexpr size_t kBlock = size_t(1) << 20;
        void* block = std::malloc(kBlock);
        if (block == nullptr) return false;
        const uintptr_t start = reinterpret_cast<uintptr_t>(block);
        const uintptr_t end = reinterpret_cast<uintptr_t>(::sbrk(0));
        if (start < end && end - start <= kAhead + (size_t(4) << 20)) adviseHugePages(block, end - start);
        // The block only served to grow the heap. (Keeping the first huge page clean of the free
        // top's header would depend on the allocator's chunk layout; it won nothing measurable.)
        std::free(block);
        return true;
    }();
    (void)done;
#endif
}

void returnFreeHeap() {
#if defined(__GLIBC__)
    ::malloc_trim(0);
#endif
}

}  // namespace xbase
