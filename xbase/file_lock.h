#pragma once
#include <string>

namespace xbase {

// An exclusive lock on one byte of a file, for work that must run once at a time over a folder
// (its file is a lock file, written never), through the platform's byte lock, as the table writers
// take it: two objects of one process exclude each other as two processes do, and the lock goes
// with the process however it ends.
class FileLock {
public:
    // Opens the file, creating it when missing. Throws Error naming it when it cannot.
    FileLock(const std::string& path, long long byte);
    // Releases the lock when held.
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Takes the lock when no one holds it, without waiting; false when another holder has it.
    // Throws Error naming the file when the system refuses the lock for another reason.
    bool tryLock();

private:
    std::string path_;
    long long byte_;
    int fd_ = -1;
};

}  // namespace xbase
