/*
 * Windows side of files.h: openFile opens with CreateFileW, sharing reading, writing and deletion,
 * then wraps the handle as a CRT descriptor so callers hold ints as on Linux. Calls that take a
 * descriptor get the handle back through handleOf. Positioned reads, writes and byte locks pass
 * their offset in an OVERLAPPED, and failures go through failed with the Windows error.
 * replaceFile tries a POSIX-semantics rename first, then MoveFileExW, and finally steps the old
 * file aside.
 */
#include "xbase/platform/files.h"

#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <vector>

#include "xbase/platform/processes.h"
#include "xbase/platform/windows/win32.h"

namespace xbase::platform {

using win32::failed;
using win32::handleOf;
using win32::wide;

namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// ReadFile and WriteFile move at most 4 GB less one byte at a time.
constexpr size_t kLargestTransfer = size_t(1) << 30;

// Splits the offset into two halves: 0x100000010 gives Offset 0x10 and OffsetHigh 1.
OVERLAPPED at(uint64_t offset) {
    OVERLAPPED o{};
    o.Offset = DWORD(offset);
    o.OffsetHigh = DWORD(offset >> 32);
    return o;
}

bool statusOf(HANDLE h, FileStatus& status) {
    status = FileStatus();
    // A device or pipe leaves every field at its default, regular false, and still counts as
    // success.
    if (GetFileType(h) != FILE_TYPE_DISK) return true;  // a device or a pipe: nothing more to know
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(h, &info)) return failed(GetLastError());
    status.regular = !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
    status.size = uint64_t(info.nFileSizeHigh) << 32 | info.nFileSizeLow;
    status.device = info.dwVolumeSerialNumber;
    status.inode = uint64_t(info.nFileIndexHigh) << 32 | info.nFileIndexLow;
    const uint64_t ticks = uint64_t(info.ftLastWriteTime.dwHighDateTime) << 32 | info.ftLastWriteTime.dwLowDateTime;
    // FILETIME counts 100-ns ticks from its own epoch, not the Unix one.
    status.modifiedNs = int64_t(ticks) * 100;
    FILE_BASIC_INFO basic;
    if (GetFileInformationByHandleEx(h, FileBasicInfo, &basic, sizeof basic))
        status.changedNs = basic.ChangeTime.QuadPart * 100;
    return true;
}

// The new name in one call where the file system gives POSIX semantics (Windows 10 1809 and
// later, on NTFS): a file open elsewhere is then replaced as on Linux.
bool renameReplacingOpenFile(const std::wstring& from, const std::wstring& to) {
    // DELETE access is what a rename by handle needs. Sharing everything lets the source stay open
    // elsewhere.
    HANDLE h = CreateFileW(from.c_str(), DELETE | SYNCHRONIZE, kShareAll, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    // The struct already holds one wide character and the length is given in bytes, so no
    // terminator is needed.
    std::vector<char> buffer(sizeof(FILE_RENAME_INFO) + to.size() * sizeof(wchar_t));
    auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    info->Flags = FILE_RENAME_FLAG_REPLACE_IF_EXISTS | FILE_RENAME_FLAG_POSIX_SEMANTICS;
    info->FileNameLength = DWORD(to.size() * sizeof(wchar_t));
    std::memcpy(info->FileName, to.c_str(), to.size() * sizeof(wchar_t));
    // This fails where the system or file system lacks FileRenameInfoEx or POSIX semantics, and
    // replaceFile then tries the other ways.
    const bool renamed = SetFileInformationByHandle(h, FileRenameInfoEx, info, DWORD(buffer.size()));
    CloseHandle(h);
    return renamed;
}

std::string asideName(const std::string& path) {
    static std::atomic<unsigned> counter{0};
    // The suffix is the tick count plus a per-process counter: at tick 5000, two calls give
    // ".5000" and ".5001", so names made by one process within one tick differ.
    return path + ".tmp" + std::to_string(currentProcessId()) + "." + std::to_string(GetTickCount() + counter++);
}

}  // namespace

int openFile(const std::string& path, OpenMode mode) {
    // The defaults suit the create modes. Read and ReadWrite change the access; the create modes
    // change the disposition.
    DWORD access = GENERIC_WRITE, disposition = OPEN_EXISTING;
    switch (mode) {
    case OpenMode::Read: access = GENERIC_READ; break;
    case OpenMode::ReadWrite: access = GENERIC_READ | GENERIC_WRITE; break;
    case OpenMode::CreateNew: disposition = CREATE_NEW; break;
    case OpenMode::CreateOrTruncate: disposition = CREATE_ALWAYS; break;
    }
    HANDLE h = CreateFileW(wide(path).c_str(), access, kShareAll, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return failed(GetLastError()), -1;
    // The descriptor takes over the handle. Only when the descriptor cannot be made is the handle
    // closed here, with EMFILE as the reason.
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), _O_BINARY | (mode == OpenMode::Read ? _O_RDONLY : 0));
    if (fd < 0) {
        CloseHandle(h);
        errno = EMFILE;
    }
    return fd;
}

bool closeFile(int fd) { return _close(fd) == 0; }

bool fileStatus(int fd, FileStatus& status) { return statusOf(handleOf(fd), status); }

bool pathStatus(const std::string& path, FileStatus& status) {
    // No access asked: attributes only, which even a file locked or open elsewhere gives.
    HANDLE h = CreateFileW(wide(path).c_str(), 0, kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return failed(GetLastError());
    const bool ok = statusOf(h, status);
    CloseHandle(h);
    return ok;
}

bool resizeFile(int fd, uint64_t size) {
    FILE_END_OF_FILE_INFO end{};
    end.EndOfFile.QuadPart = LONGLONG(size);
    // Setting the end of file works both ways, cutting the file or extending it.
    if (!SetFileInformationByHandle(handleOf(fd), FileEndOfFileInfo, &end, sizeof end)) return failed(GetLastError());
    return true;
}

long long readAt(int fd, void* buf, size_t n, uint64_t offset) {
    OVERLAPPED o = at(offset);
    DWORD moved = 0;
    if (ReadFile(handleOf(fd), buf, DWORD(std::min(n, kLargestTransfer)), &moved, &o)) return moved;
    const DWORD err = GetLastError();
    // The end of the file reports 0, as pread would.
    if (err == ERROR_HANDLE_EOF) return 0;
    return failed(err), -1;
}

long long writeAt(int fd, const void* buf, size_t n, uint64_t offset) {
    OVERLAPPED o = at(offset);
    DWORD moved = 0;
    if (WriteFile(handleOf(fd), buf, DWORD(std::min(n, kLargestTransfer)), &moved, &o)) return moved;
    return failed(GetLastError()), -1;
}

long long writeNext(int fd, const void* buf, size_t n) {
    DWORD moved = 0;
    // With no OVERLAPPED, the write goes to the handle's own position and moves it on.
    if (WriteFile(handleOf(fd), buf, DWORD(std::min(n, kLargestTransfer)), &moved, nullptr)) return moved;
    return failed(GetLastError()), -1;
}

bool tryLockByte(int fd, uint64_t offset) {
    OVERLAPPED o = at(offset);
    // The lock is one byte long. FAIL_IMMEDIATELY turns a lock held elsewhere into a failure
    // instead of a wait.
    if (LockFileEx(handleOf(fd), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &o)) return true;
    return failed(GetLastError());
}

void unlockByte(int fd, uint64_t offset) {
    OVERLAPPED o = at(offset);
    UnlockFileEx(handleOf(fd), 0, 1, 0, &o);
}

bool replaceFile(const std::string& from, const std::string& to) {
    const std::wstring source = wide(from), target = wide(to);
    if (renameReplacingOpenFile(source, target)) return true;
    // This plain replacement works when the target is not open elsewhere. Write-through returns
    // only once the move is on disk.
    if (MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
    DWORD err = GetLastError();
    // Only a refusal that an open target could cause goes on to the step-aside path.
    if (err != ERROR_ACCESS_DENIED && err != ERROR_SHARING_VIOLATION) return failed(err);
    const DWORD attributes = GetFileAttributesW(target.c_str());
    // A missing target or a folder cannot be stepped aside, so the first error is reported.
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return failed(err);
    // The old file is open elsewhere: a file open with FILE_SHARE_DELETE may be renamed, so it
    // steps aside first, and goes once its readers let it.
    const std::wstring aside = wide(asideName(to));
    if (!MoveFileExW(target.c_str(), aside.c_str(), MOVEFILE_WRITE_THROUGH)) return failed(GetLastError());
    if (!MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH)) {
        err = GetLastError();
        // The old file goes back under its name, so a failed replacement leaves the target as it
        // was.
        MoveFileExW(aside.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH);
        return failed(err);
    }
    // While the file is open elsewhere, the deletion waits for its last handle; the result is not
    // checked.
    DeleteFileW(aside.c_str());
    return true;
}

bool removeFile(const std::string& path) {
    if (DeleteFileW(wide(path).c_str())) return true;
    return failed(GetLastError());
}

bool linkFile(const std::string& existing, const std::string& newName) {
    // CreateHardLinkW takes the new name first.
    if (CreateHardLinkW(wide(newName).c_str(), wide(existing).c_str(), nullptr)) return true;
    const DWORD err = GetLastError();
    failed(err);
    // After failed, these codes are turned into EPERM: they mean a volume or share without hard
    // links, or a name on another volume.
    if (err == ERROR_INVALID_FUNCTION || err == ERROR_NOT_SUPPORTED || err == ERROR_NOT_SAME_DEVICE) errno = EPERM;
    return false;
}

bool syncToDisk(const std::string& path) {
    const std::wstring name = wide(path);
    const DWORD attributes = GetFileAttributesW(name.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return failed(GetLastError());
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return true;
    // FlushFileBuffers needs a handle with write access.
    HANDLE h = CreateFileW(name.c_str(), GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return failed(GetLastError());
    const bool synced = FlushFileBuffers(h) || failed(GetLastError());
    CloseHandle(h);
    return synced;
}

}  // namespace xbase::platform
