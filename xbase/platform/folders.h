#pragma once
#include <filesystem>
#include <string>
#include <vector>

// Folders, with UTF-8 names on both systems (see files.h).
namespace xbase::platform {

// The names in `folder` ("." when empty), without "." and "..". False when it cannot be listed.
bool listFolder(const std::string& folder, std::vector<std::string>& names);
// Creates one folder that only this user may enter, as a scratch folder in a shared temporary
// folder must be; false with EEXIST when the name is taken.
bool makeFolder(const std::string& path);
// Removes a folder (or file) and all it holds, as far as it can, at once: what another process
// has open or mapped stays (Windows keeps it until closed) with the folders above it, and the rest
// goes. False when something stayed. (libstdc++'s remove_all never returns on Windows when a file
// is held open with delete sharing.)
bool removeTree(const std::string& path);
// Whether this user may create files in `folder`. Linux: its permissions, a read-only mount and
// an immutable folder included; Windows, where rights are lists kept by the file system: by
// creating a file there and deleting it.
bool canWriteIn(const std::string& folder);

// std::filesystem reads a narrow string in the system's code page on Windows, not as UTF-8.
inline std::filesystem::path pathFromUtf8(const std::string& utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}
inline std::string utf8FromPath(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

}  // namespace xbase::platform
