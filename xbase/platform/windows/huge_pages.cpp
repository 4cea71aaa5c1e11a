#include "xbase/huge_pages.h"

// Windows gives large pages only to a process its administrator granted the right to lock
// memory; the system's allocator and page size stay.
namespace xbase {

void adviseHugePages(void*, size_t) {}
void useHugePageHeap() {}
void returnFreeHeap() {}

}  // namespace xbase
