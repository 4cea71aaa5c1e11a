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

bool canWriteIn(const std::string& folder) {
    wchar_t name[MAX_PATH];
    if (GetTempFileNameW(win32::wide(folder).c_str(), L"ezv", 0, name) == 0) return win32::failed(GetLastError());
    DeleteFileW(name);
    return true;
}

}  // namespace xbase::platform
