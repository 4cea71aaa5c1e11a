#pragma once
#include <cstddef>

namespace xbase {

// A file we map can shrink under us: another program copies a new catalogue over it, and a
// read of a page past the new end raises SIGBUS. While a guard lives, such a fault inside its
// range puts zero pages in place of the vanished ones and marks the guard lost, and the read
// goes on; the owner asks lost() and reports the change instead of the process dumping core.
// Faults elsewhere go to the handler that was installed before ours.
class MappingGuard {
public:
    MappingGuard() = default;
    // Protects [begin, begin + length). Quietly unprotected when every slot is taken.
    MappingGuard(const void* begin, size_t length);
    ~MappingGuard();
    MappingGuard(const MappingGuard&) = delete;
    MappingGuard& operator=(const MappingGuard&) = delete;
    MappingGuard(MappingGuard&& other) noexcept;
    MappingGuard& operator=(MappingGuard&& other) noexcept;

    // True once a read in the range found its page gone.
    bool lost() const;

private:
    int slot_ = -1;
};

}  // namespace xbase
