#include "xbase/file_mapping.h"

#include <sys/mman.h>

#include <cerrno>

#include <utility>

namespace xbase {

ReadOnlyMapping::~ReadOnlyMapping() { release(); }

ReadOnlyMapping::ReadOnlyMapping(ReadOnlyMapping&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)),
      guard_(std::move(other.guard_)) {}

ReadOnlyMapping& ReadOnlyMapping::operator=(ReadOnlyMapping&& other) noexcept {
    if (this != &other) {
        release();
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        guard_ = std::move(other.guard_);
    }
    return *this;
}

bool ReadOnlyMapping::map(int fd, size_t size) {
    release();
    void* p = ::mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0);
    if (p == MAP_FAILED) return false;
    // A mapping no guard covers would end the process when the file shrinks under it.
    MappingGuard guard(p, size);
    if (!guard.protects()) {
        ::munmap(p, size);
        errno = EMFILE;
        return false;
    }
    data_ = static_cast<const uint8_t*>(p);
    size_ = size;
    guard_ = std::move(guard);
    return true;
}

void ReadOnlyMapping::prefault() const {
    if (data_ != nullptr) ::madvise(const_cast<uint8_t*>(data_), size_, MADV_POPULATE_READ);
}

// The guard goes first: once unmapped, the range may be handed to someone else.
void ReadOnlyMapping::release() {
    guard_ = MappingGuard();
    if (data_ != nullptr) ::munmap(const_cast<uint8_t*>(data_), size_);
    data_ = nullptr;
    size_ = 0;
}

}  // namespace xbase
