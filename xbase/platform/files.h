#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// The engine's files, the same on Linux and on Windows (posix/ and windows/ beside this header).
// Paths are UTF-8. A call that fails returns false (or -1) with errno set to the nearest POSIX
// reason, so that callers report failures alike on both systems.
namespace xbase::platform {

enum class OpenMode {
    Read,
    ReadWrite,
    CreateNew,         // for writing; fails with EEXIST when the name is taken
    CreateOrTruncate,  // for writing
};

// A descriptor, or -1. While it is open, other processes may still read, write, rename or
// replace the file (on Windows: shared for reading, writing and deletion). Never waits for a
// FIFO or a device of that name to answer.
int openFile(const std::string& path, OpenMode mode);
bool closeFile(int fd);

struct FileStatus {
    bool regular = false;
    uint64_t size = 0;
    // Which file: device and inode, or volume and file index on Windows.
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t modifiedNs = 0;
    // When the file's data or its attributes last changed (a rename or a new link included).
    int64_t changedNs = 0;

    bool sameFileUnchanged(const FileStatus& other) const {
        return device == other.device && inode == other.inode && size == other.size &&
               modifiedNs == other.modifiedNs;
    }
};
bool fileStatus(int fd, FileStatus& status);
bool pathStatus(const std::string& path, FileStatus& status);

bool resizeFile(int fd, uint64_t size);

// One transfer each: the bytes moved, 0 at the end of the file, -1 on failure (EINTR included).
long long readAt(int fd, void* buf, size_t n, uint64_t at);
long long writeAt(int fd, const void* buf, size_t n, uint64_t at);
long long writeNext(int fd, const void* buf, size_t n);

// An exclusive lock on the byte at `offset`, which may lie past the end of the file, taken
// without waiting: false with EAGAIN while another descriptor holds it, in this process or
// another. Released by unlockByte, by closing the descriptor or by the end of its process.
// Linux: an open-file-description fcntl lock (classic fcntl where the kernel has none), which
// conflicts with the classic locks other programs take; Windows: LockFileEx at the same offset.
bool tryLockByte(int fd, uint64_t offset);
void unlockByte(int fd, uint64_t offset);

// Puts `from` in the place of `to` in one step: a reader opening `to` finds the old file or the
// new one, never a mixture. Processes that hold the old file open keep reading it. On Windows,
// where a file another process holds open cannot be replaced in place by every file system, the
// old file is first renamed to "<to>.tmp<pid>.<n>" (the form removeStaleTemporaries removes once
// this process is gone) and deleted when no one has it open any more; for that short moment a
// reader opening `to` finds nothing, and then opens the new file.
bool replaceFile(const std::string& from, const std::string& to);
bool removeFile(const std::string& path);
// A second name for an existing file, in one step: false with EEXIST when `newName` is taken, and
// with EPERM where the file system has no hard links (some network shares).
bool linkFile(const std::string& existing, const std::string& newName);
// Waits until what was written to the file (or, on Linux, the names in the folder) is on the disk.
// Windows keeps a folder's names in its journal and has no such call for folders: done at once.
bool syncToDisk(const std::string& path);

}  // namespace xbase::platform
