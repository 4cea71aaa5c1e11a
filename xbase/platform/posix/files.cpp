/*
 * Linux side of files.h: each call hands its arguments almost directly to one POSIX call and keeps
 * that call's errno. It rewrites errno only where Linux names a failure differently from the
 * header's contract: a lock held elsewhere, or a file system without hard links. fstat and stat
 * results pass through one converter, and both lock calls share one fcntl helper that learns once
 * whether the kernel has open-file-description locks.
 */
#include "xbase/platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>

namespace xbase::platform {

namespace {

FileStatus statusOf(const struct stat& st) {
    FileStatus s;
    s.regular = S_ISREG(st.st_mode);
    s.size = uint64_t(st.st_size);
    s.device = uint64_t(st.st_dev);
    s.inode = uint64_t(st.st_ino);
    // Seconds and nanoseconds fold into one count: 2 s and 5 ns give 2000000005.
    s.modifiedNs = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    s.changedNs = int64_t(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    return s;
}

// Kernels before 3.15 have no open-file-description locks; the classic ones then serve.
std::atomic<bool> classicLocks{false};

bool setLock(int fd, uint64_t offset, short type) {
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = off_t(offset);
    fl.l_len = 1;
    // The flag is only ever set, never cleared, so relaxed order is enough. Once a call finds no
    // OFD locks, every later call goes straight to classic ones.
    if (!classicLocks.load(std::memory_order_relaxed)) {
        if (::fcntl(fd, F_OFD_SETLK, &fl) == 0) return true;
        // Only EINVAL, an unknown fcntl command, means OFD locks are missing. EAGAIN from a held
        // lock returns as it is.
        if (errno != EINVAL) return false;
        classicLocks.store(true, std::memory_order_relaxed);
    }
    return ::fcntl(fd, F_SETLK, &fl) == 0;
}

}  // namespace

int openFile(const std::string& path, OpenMode mode) {
    int flags = O_CLOEXEC;
    switch (mode) {
    // O_NONBLOCK keeps open from waiting on a FIFO with no writer. The flag stays set on the
    // descriptor, but it has no effect on reads of a regular file.
    case OpenMode::Read: flags |= O_RDONLY | O_NONBLOCK; break;
    case OpenMode::ReadWrite: flags |= O_RDWR | O_NONBLOCK; break;
    // O_EXCL makes open fail with EEXIST when the name exists. The 0666 below is narrowed by the
    // umask.
    case OpenMode::CreateNew: flags |= O_WRONLY | O_CREAT | O_EXCL; break;
    case OpenMode::CreateOrTruncate: flags |= O_WRONLY | O_CREAT | O_TRUNC; break;
    }
    return ::open(path.c_str(), flags, 0666);
}

bool closeFile(int fd) { return ::close(fd) == 0; }

bool fileStatus(int fd, FileStatus& status) {
    struct stat st;
    if (::fstat(fd, &st) != 0) return false;
    status = statusOf(st);
    return true;
}

bool pathStatus(const std::string& path, FileStatus& status) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return false;
    status = statusOf(st);
    return true;
}

bool resizeFile(int fd, uint64_t size) { return ::ftruncate(fd, off_t(size)) == 0; }

long long readAt(int fd, void* buf, size_t n, uint64_t at) { return ::pread(fd, buf, n, off_t(at)); }
long long writeAt(int fd, const void* buf, size_t n, uint64_t at) { return ::pwrite(fd, buf, n, off_t(at)); }
long long writeNext(int fd, const void* buf, size_t n) { return ::write(fd, buf, n); }

bool tryLockByte(int fd, uint64_t offset) {
    if (setLock(fd, offset, F_WRLCK)) return true;
    if (errno == EACCES) errno = EAGAIN;  // what some systems say for a lock held elsewhere
    return false;
}

void unlockByte(int fd, uint64_t offset) { setLock(fd, offset, F_UNLCK); }

// rename replaces `to` in one step, but only when both names lie on one file system; otherwise it
// fails with EXDEV.
bool replaceFile(const std::string& from, const std::string& to) { return std::rename(from.c_str(), to.c_str()) == 0; }

bool removeFile(const std::string& path) { return ::unlink(path.c_str()) == 0; }

bool linkFile(const std::string& existing, const std::string& newName) {
    if (::link(existing.c_str(), newName.c_str()) == 0) return true;
    if (errno == EOPNOTSUPP || errno == ENOSYS) errno = EPERM;
    return false;
}

bool syncToDisk(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool synced = ::fsync(fd) == 0;
    // close may overwrite errno, so fsync's errno is kept and put back.
    const int error = errno;
    ::close(fd);
    errno = error;
    return synced;
}

}  // namespace xbase::platform
