/*
 * Turns the platform's single read and write calls into transfers of an exact length: each public
 * call hands whole() a lambda that resumes at the bytes already done.
 */
#include "xbase/file_io.h"

#include <cerrno>
#include <cstdint>

#include "xbase/platform/files.h"

namespace xbase {

namespace {

// Calls `step(done)` until `n` bytes moved; a step returns what its one system call moved.
template <class Step>
bool whole(size_t n, Step step) {
    size_t done = 0;
    while (done < n) {
        const long long moved = step(done);
        // An interrupted call is retried with done unchanged.
        if (moved < 0 && errno == EINTR) continue;
        // A zero return means the file ended or nothing moved; EIO is set so the caller still
        // finds errno saying why.
        if (moved == 0) errno = EIO;
        if (moved <= 0) return false;
        done += size_t(moved);
    }
    return true;
}

}  // namespace

bool readAllAt(int fd, void* buf, size_t n, uint64_t at) {
    auto* p = static_cast<uint8_t*>(buf);
    // at + done keeps the file offset in step with the buffer after a short read.
    return whole(n, [&](size_t done) { return platform::readAt(fd, p + done, n - done, at + done); });
}

bool writeAllAt(int fd, const void* buf, size_t n, uint64_t at) {
    const auto* p = static_cast<const uint8_t*>(buf);
    return whole(n, [&](size_t done) { return platform::writeAt(fd, p + done, n - done, at + done); });
}

bool writeAll(int fd, const void* buf, size_t n) {
    const auto* p = static_cast<const uint8_t*>(buf);
    return whole(n, [&](size_t done) { return platform::writeNext(fd, p + done, n - done); });
}

}  // namespace xbase
