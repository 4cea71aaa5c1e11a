/*
 * Windows side of folders.h: listing uses FindFirstFileW and FindNextFileW, and removal recurses
 * so that every entry is tried before its folder. canWriteIn creates and deletes a real file,
 * since rights there are access lists.
 */
#include "xbase/platform/folders.h"

#include <cwchar>

#include "xbase/platform/windows/win32.h"

namespace xbase::platform {

bool listFolder(const std::string& folder, std::vector<std::string>& names) {
    WIN32_FIND_DATAW entry;
    HANDLE h = FindFirstFileW(win32::wide((folder.empty() ? std::string(".") : folder) + "/*").c_str(), &entry);
    if (h == INVALID_HANDLE_VALUE) return win32::failed(GetLastError());
    names.clear();
    do {
        // FindFirstFileW already returns the first entry, so it is checked before the next is
        // asked for. Listing ends at the first FindNextFileW failure.
        if (std::wcscmp(entry.cFileName, L".") != 0 && std::wcscmp(entry.cFileName, L"..") != 0)
            names.push_back(win32::utf8(entry.cFileName));
    } while (FindNextFileW(h, &entry));
    FindClose(h);
    return true;
}

bool makeFolder(const std::string& path) {
    if (CreateDirectoryW(win32::wide(path).c_str(), nullptr)) return true;
    return win32::failed(GetLastError());
}

bool removeTree(const std::string& path) {
    const std::wstring name = win32::wide(path);
    const DWORD attributes = GetFileAttributesW(name.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        // A path already gone counts as removed, as with remove_all.
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || win32::failed(error);
    }
    // Read-only files and folders refuse deletion, so the attribute is cleared first.
    if (attributes & FILE_ATTRIBUTE_READONLY) SetFileAttributesW(name.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) return DeleteFileW(name.c_str()) || win32::failed(GetLastError());
    // A link to a folder goes alone, never what it points to.
    bool all = true;
    std::vector<std::string> names;
    // A reparse point is not listed, so only the link itself goes. A folder that cannot be listed
    // is still tried for removal.
    if (!(attributes & FILE_ATTRIBUTE_REPARSE_POINT) && listFolder(path, names))
        for (const std::string& n : names) all = removeTree(path + "/" + n) && all;
    return (RemoveDirectoryW(name.c_str()) || win32::failed(GetLastError())) && all;
}

bool canWriteIn(const std::string& folder) {
    wchar_t name[MAX_PATH];
    // Unique number 0 makes GetTempFileNameW create an empty file under a new name, which shows
    // that creation works. The file is deleted at once.
    if (GetTempFileNameW(win32::wide(folder).c_str(), L"ezv", 0, name) == 0) return win32::failed(GetLastError());
    DeleteFileW(name);
    return true;
}

}  // namespace xbase::platform
