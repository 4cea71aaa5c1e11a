#pragma once
#include <cstddef>
#include <cstdint>

namespace xbase {

// Whole transfers on a descriptor of platform::openFile: each call goes on through short reads
// and writes and EINTR until all `n` bytes moved. False on failure, with errno saying why (EIO
// when the file ended first).

bool readAllAt(int fd, void* buf, size_t n, uint64_t at);
bool writeAllAt(int fd, const void* buf, size_t n, uint64_t at);
bool writeAll(int fd, const void* buf, size_t n);

}  // namespace xbase
