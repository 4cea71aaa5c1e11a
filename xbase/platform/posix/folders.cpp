/*
 * Linux side of folders.h, built on opendir, mkdir, access and std::filesystem::remove_all.
 */
#include "xbase/platform/folders.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace xbase::platform {

bool listFolder(const std::string& folder, std::vector<std::string>& names) {
    DIR* d = ::opendir(folder.empty() ? "." : folder.c_str());
    if (d == nullptr) return false;
    // names is cleared only once the folder has opened, so a failed listing leaves it as it was.
    // Names come in readdir's order.
    names.clear();
    while (dirent* e = ::readdir(d)) {
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names.emplace_back(e->d_name);
    }
    ::closedir(d);
    return true;
}

bool makeFolder(const std::string& path) { return ::mkdir(path.c_str(), 0700) == 0; }

bool removeTree(const std::string& path) {
    std::error_code error;
    std::filesystem::remove_all(path, error);
    return !error;
}

// Creating a file needs both write and search rights on the folder, hence both bits.
bool canWriteIn(const std::string& folder) { return ::access(folder.c_str(), W_OK | X_OK) == 0; }

}  // namespace xbase::platform
