#include "xbase/file_lock.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "xbase/error.h"

namespace xbase {

FileLock::FileLock(const std::string& path, long long byte) : path_(path), byte_(byte), cmd_(F_OFD_SETLK) {
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd_ < 0) systemFailure("Não foi possível abrir o arquivo de bloqueio", path, errno);
}

// Closing the descriptor drops the lock with it.
FileLock::~FileLock() { ::close(fd_); }

bool FileLock::tryLock() {
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = off_t(byte_);
    fl.l_len = 1;
    for (;;) {
        if (::fcntl(fd_, cmd_, &fl) == 0) return true;
        const int err = errno;
        if (err == EINTR) continue;
        // A kernel without open-file-description locks: the classic lock, per process.
        if (err == EINVAL && cmd_ == F_OFD_SETLK) {
            cmd_ = F_SETLK;
            continue;
        }
        if (err == EAGAIN || err == EACCES) return false;
        systemFailure("Não foi possível bloquear", path_, err);
    }
}

}  // namespace xbase
