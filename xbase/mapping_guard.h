#pragma once
#include <cstddef>

namespace xbase {

// A file we map can shrink under us: another program copies a new catalogue over it, and a
// read of a page past the new end raises SIGBUS (on Windows, where a mapped file cannot be cut
// short, a network share that drops raises EXCEPTION_IN_PAGE_ERROR). While a guard lives, such a
// fault inside its range puts zero pages in place of the vanished ones (on Windows the whole
// range) and marks the guard lost, and the read goes on; the owner asks lost() and reports the
// change instead of the process dumping core. Faults elsewhere go to the handler that was
// installed before ours.

// Installs the process's fault handler that guards rely on. A process-wide effect: main() calls
// it once, before any file is mapped; later calls do nothing.
void installMappingFaultHandler();

class MappingGuard {
public:
    MappingGuard() = default;
    // Protects [begin, begin + length), unless the handler is not installed or every slot is
    // taken: protects() then says false, and the caller must not map the range.
    MappingGuard(const void* begin, size_t length);
    ~MappingGuard();
    MappingGuard(const MappingGuard&) = delete;
    MappingGuard& operator=(const MappingGuard&) = delete;
    MappingGuard(MappingGuard&& other) noexcept;
    MappingGuard& operator=(MappingGuard&& other) noexcept;

    bool protects() const { return slot_ >= 0; }
    // True once a read in the range found its page gone.
    bool lost() const;

private:
    int slot_ = -1;
};

}  // namespace xbase
