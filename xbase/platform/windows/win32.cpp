/*
 * Converts text between UTF-8 and the UTF-16 the Windows calls take, maps Windows error codes to
 * errno values, and finds the system handle behind a C runtime descriptor.
 */
#include "xbase/platform/windows/win32.h"

#include <io.h>

#include <cerrno>

namespace xbase::platform::win32 {

std::wstring wide(const std::string& utf8) {
    // Empty input returns early, because MultiByteToWideChar fails on a length of zero.
    if (utf8.empty()) return {};
    // The first call only measures; the second fills a buffer of exactly that size.
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
    std::wstring out(size_t(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), out.data(), n);
    return out;
}

std::string utf8(const wchar_t* text) {
    // Length -1 makes the count include the terminator, so 1 means empty text and 0 a failure;
    // both give an empty string.
    const int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 1) return {};
    std::string out(size_t(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), n, nullptr, nullptr);
    out.pop_back();  // the terminator
    return out;
}

int errnoOf(DWORD error) {
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_NETPATH:
        return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_WRITE_PROTECT:
        return EACCES;
    case ERROR_LOCK_VIOLATION:
        return EAGAIN;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_TOO_MANY_OPEN_FILES:
        return EMFILE;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        return ENOMEM;
    case ERROR_INVALID_HANDLE:
        return EBADF;
    case ERROR_DIR_NOT_EMPTY:
        return ENOTEMPTY;
    case ERROR_USER_MAPPED_FILE:
        return EBUSY;
    default:
        // Any code not listed above becomes EIO.
        return EIO;
    }
}

bool failed(DWORD error) {
    errno = errnoOf(error);
    return false;
}

HANDLE handleOf(int fd) { return reinterpret_cast<HANDLE>(_get_osfhandle(fd)); }

}  // namespace xbase::platform::win32
