#pragma once
#include <cstddef>
#include <cstdint>

#include "xbase/mapping_guard.h"

namespace xbase {

// The first bytes of a file mapped read-only and shared, guarded by a MappingGuard while mapped.
class ReadOnlyMapping {
public:
    ReadOnlyMapping() = default;
    ~ReadOnlyMapping();
    ReadOnlyMapping(const ReadOnlyMapping&) = delete;
    ReadOnlyMapping& operator=(const ReadOnlyMapping&) = delete;
    ReadOnlyMapping(ReadOnlyMapping&& other) noexcept;
    ReadOnlyMapping& operator=(ReadOnlyMapping&& other) noexcept;

    // Maps `size` bytes of `fd` from its start; pages are read in as they are touched. False with
    // errno set when the system refuses, or EMFILE when no guard can cover the mapping (the fault
    // handler not installed, or every guard taken); this object is then left empty.
    bool map(int fd, size_t size);
    // Reads every page in at once, before a walk over all of them: far cheaper than one fault per
    // page. Only a hint; pages it cannot read are left to the walk (and the guard).
    void prefault() const;

    const uint8_t* data() const { return data_; }
    size_t size() const { return size_; }
    // True once a read found part of the file gone (see MappingGuard).
    bool lost() const { return guard_.lost(); }

private:
    void release();

    const uint8_t* data_ = nullptr;
    size_t size_ = 0;
    MappingGuard guard_;
};

}  // namespace xbase
