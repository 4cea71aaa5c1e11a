#include "xbase/platform/mapping.h"

#include <cerrno>

#include "xbase/platform/windows/win32.h"

namespace xbase::platform {

namespace {

FaultHandler handler = nullptr;

// A vectored handler sees the fault before any frame's handler, in the thread that read.
LONG CALLBACK onException(EXCEPTION_POINTERS* exception) {
    const EXCEPTION_RECORD* r = exception->ExceptionRecord;
    if (r->ExceptionCode != EXCEPTION_IN_PAGE_ERROR || r->NumberParameters < 2) return EXCEPTION_CONTINUE_SEARCH;
    return handler(uintptr_t(r->ExceptionInformation[1])) ? EXCEPTION_CONTINUE_EXECUTION : EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace

const void* mapReadOnly(int fd, size_t size) {
    HANDLE section = CreateFileMappingW(win32::handleOf(fd), nullptr, PAGE_READONLY, 0, 0, nullptr);
    if (section == nullptr) return win32::failed(GetLastError()), nullptr;
    // The view keeps the section alive.
    const void* view = MapViewOfFile(section, FILE_MAP_READ, 0, 0, size);
    const DWORD err = GetLastError();
    CloseHandle(section);
    if (view == nullptr) win32::failed(err);
    return view;
}

// A view whose pages were replaced is plain memory by then.
void unmap(const void* begin, size_t) {
    if (!UnmapViewOfFile(begin)) VirtualFree(const_cast<void*>(begin), 0, MEM_RELEASE);
}

void prefault(const void* begin, size_t size) {
    WIN32_MEMORY_RANGE_ENTRY range{const_cast<void*>(begin), size};
    PrefetchVirtualMemory(GetCurrentProcess(), 1, &range, 0);
}

bool installFaultHandler(FaultHandler onFault) {
    handler = onFault;
    return AddVectoredExceptionHandler(1, onException) != nullptr;
}

// A view goes only whole, so the pages already read turn to zeros too; the owner learns that the
// file is gone all the same.
bool replaceWithZeroPages(uintptr_t begin, uintptr_t end, uintptr_t) {
    if (!UnmapViewOfFile(reinterpret_cast<void*>(begin))) return false;
    return VirtualAlloc(reinterpret_cast<void*>(begin), end - begin, MEM_RESERVE | MEM_COMMIT, PAGE_READONLY) != nullptr;
}

}  // namespace xbase::platform
