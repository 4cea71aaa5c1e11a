#pragma once
#include <cstddef>

namespace xbase {

// Asks the kernel to back the whole 2 MB pages inside [begin, begin + size) with huge pages,
// before they are first written: a buffer of tens of megabytes written once then costs a few
// page faults instead of thousands, and a fault is dear on a virtual machine. Only a hint.
void adviseHugePages(void* begin, size_t size);

// From the first call on (later calls do nothing), the C library's allocator serves blocks of up
// to 32 MB from one heap whose next 256 MB are advised as above, for every thread, and keeps what
// is freed for reuse instead of handing it back to the system. An index build or a printed list
// takes tens of megabytes in many blocks of a few megabytes, each freed and taken again: fresh
// pages for each would cost more in faults than the work done in them. Call it before the
// threads that should share the heap start. Nothing where the allocator is not glibc's, nor
// under the address sanitizer, which brings its own.
void useHugePageHeap();

// Gives the heap's free memory back to the system. The memory an index build frees is worth
// keeping until what follows it has taken its own: fresh pages would cost it a fault each.
void returnFreeHeap();

}  // namespace xbase
