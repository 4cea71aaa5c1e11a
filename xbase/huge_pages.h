#pragma once
#include <cstddef>

namespace xbase {

// Asks the kernel to back the whole 2 MB pages inside [begin, begin + size) with huge pages,
// before they are first written: a buffer of tens of megabytes written once then costs a few
// page faults instead of thousands, and a fault is dear on a virtual machine. Only a hint.
void adviseHugePages(void* begin, size_t size);

}  // namespace xbase
