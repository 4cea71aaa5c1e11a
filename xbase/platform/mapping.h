#pragma once
#include <cstddef>
#include <cstdint>

// Files mapped into memory, and the fault a read of a mapped page raises when the file is gone
// from under it: SIGBUS on Linux (the file cut short), EXCEPTION_IN_PAGE_ERROR on Windows (a
// network share that dropped, a disk removed).
namespace xbase::platform {

// The first `size` bytes of `fd`, read-only and shared; nullptr with errno set.
const void* mapReadOnly(int fd, size_t size);
// REQUIRES: [begin, begin + size) came whole from mapReadOnly, even if its pages were replaced.
void unmap(const void* begin, size_t size);
// Reads every page in now; only a hint.
void prefault(const void* begin, size_t size);

// Called on a read fault at `address`; true when it made the read possible again.
using FaultHandler = bool (*)(uintptr_t address);
// Installs the process's handler of read faults; faults it declines go where they went before.
// Once only. False when the system refused.
bool installFaultHandler(FaultHandler handler);
// From inside the handler: puts zero pages in place of the mapping [begin, end) from the page of
// `address` on (from `begin` on Windows, where a view is replaced whole). Only system calls that
// are safe inside a signal handler.
bool replaceWithZeroPages(uintptr_t begin, uintptr_t end, uintptr_t address);

}  // namespace xbase::platform
