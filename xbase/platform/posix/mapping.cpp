/*
 * Linux side of mapping.h: a read past the end of a truncated mapped file raises SIGBUS. The
 * signal handler installed here passes it first to the engine's handler, whose zero-page
 * replacement lets the faulting read run again. Faults that handler declines go to whatever
 * handler was in place before.
 */
#include "xbase/platform/mapping.h"

#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

namespace xbase::platform {

namespace {

FaultHandler handler = nullptr;
struct sigaction previous;
uintptr_t pageSize = 4096;  // read before the handler is installed: sysconf is no signal-safe call

void onBusError(int signal, siginfo_t* info, void* context) {
    if (handler(reinterpret_cast<uintptr_t>(info->si_addr))) return;
    // The fault is forwarded in the same form the previous handler was installed with.
    if (previous.sa_flags & SA_SIGINFO) {
        if (previous.sa_sigaction != nullptr) return previous.sa_sigaction(signal, info, context);
    } else if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN) {
        return previous.sa_handler(signal);
    }
    // Nothing of ours: the default action on return, when the read faults again.
    ::signal(SIGBUS, SIG_DFL);
}

}  // namespace

const void* mapReadOnly(int fd, size_t size) {
    void* p = ::mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0);
    return p == MAP_FAILED ? nullptr : p;
}

void unmap(const void* begin, size_t size) { ::munmap(const_cast<void*>(begin), size); }

void prefault(const void* begin, size_t size) { ::madvise(const_cast<void*>(begin), size, MADV_POPULATE_READ); }

bool installFaultHandler(FaultHandler onFault) {
    pageSize = uintptr_t(::sysconf(_SC_PAGESIZE));
    handler = onFault;
    struct sigaction action {};
    action.sa_sigaction = onBusError;
    // SA_NODEFER leaves SIGBUS unblocked while the handler runs.
    action.sa_flags = SA_SIGINFO | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    return ::sigaction(SIGBUS, &action, &previous) == 0;
}

bool replaceWithZeroPages(uintptr_t, uintptr_t end, uintptr_t address) {
    // The address is rounded down to its page: with 4096-byte pages, 0x12345 gives 0x12000.
    // MAP_FIXED then lays anonymous zero pages over the rest of the mapping in one call, so begin
    // is not needed.
    const uintptr_t from = address & ~(pageSize - 1);
    void* p = ::mmap(reinterpret_cast<void*>(from), end - from, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
    return p != MAP_FAILED;
}

}  // namespace xbase::platform
