#include "xbase/file_lock.h"

#include <cerrno>

#include "xbase/error.h"
#include "xbase/platform/files.h"

namespace xbase {

FileLock::FileLock(const std::string& path, long long byte) : path_(path), byte_(byte) {
    // Open, else create; a creation that lost the race to another process opens its file.
    fd_ = platform::openFile(path, platform::OpenMode::ReadWrite);
    if (fd_ < 0 && errno == ENOENT) fd_ = platform::openFile(path, platform::OpenMode::CreateNew);
    if (fd_ < 0 && errno == EEXIST) fd_ = platform::openFile(path, platform::OpenMode::ReadWrite);
    if (fd_ < 0) systemFailure("Não foi possível abrir o arquivo de bloqueio", path, errno);
}

// Closing the descriptor drops the lock with it.
FileLock::~FileLock() { platform::closeFile(fd_); }

bool FileLock::tryLock() {
    if (platform::tryLockByte(fd_, static_cast<uint64_t>(byte_))) return true;
    if (errno == EAGAIN) return false;
    systemFailure("Não foi possível bloquear", path_, errno);
}

}  // namespace xbase
