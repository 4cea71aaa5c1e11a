#include "xbase/file_mapping.h"

#include <cerrno>
#include <utility>

#include "xbase/platform/mapping.h"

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
    const void* p = platform::mapReadOnly(fd, size);
    if (p == nullptr) return false;
    // A mapping no guard covers would end the process when the file shrinks under it.
    MappingGuard guard(p, size);
    if (!guard.protects()) {
        platform::unmap(p, size);
        errno = EMFILE;
        return false;
    }
    data_ = static_cast<const uint8_t*>(p);
    size_ = size;
    guard_ = std::move(guard);
    return true;
}

void ReadOnlyMapping::prefault() const {
    if (data_ != nullptr) platform::prefault(data_, size_);
}

// The guard goes first: once unmapped, the range may be handed to someone else.
void ReadOnlyMapping::release() {
    guard_ = MappingGuard();
    if (data_ != nullptr) platform::unmap(data_, size_);
    data_ = nullptr;
    size_ = 0;
}

}  // namespace xbase
