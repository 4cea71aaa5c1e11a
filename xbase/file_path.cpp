#include "xbase/file_path.h"

#include <dirent.h>
#include <sys/stat.h>

namespace xbase {

namespace {

bool asciiEqualNoCase(const char* a, const std::string& b) {
    size_t i = 0;
    for (; a[i] != '\0' && i < b.size(); ++i) {
        unsigned char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x -= 32;
        if (y >= 'a' && y <= 'z') y -= 32;
        if (x != y) return false;
    }
    return a[i] == '\0' && i == b.size();
}

}  // namespace

std::string resolvePath(const std::string& folder, const std::string& name) {
    std::string dir = folder;
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    std::string exact = dir.empty() ? name : (dir == "/" ? "/" + name : dir + "/" + name);

    struct stat st;
    if (::stat(exact.c_str(), &st) == 0) return exact;

    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (d == nullptr) return exact;
    // Several spellings of one name can coexist on Linux; the smallest wins so that the choice
    // does not depend on directory order.
    std::string best;
    while (dirent* e = ::readdir(d)) {
        if (asciiEqualNoCase(e->d_name, name) && (best.empty() || best > e->d_name)) best = e->d_name;
    }
    ::closedir(d);
    if (best.empty()) return exact;
    return dir.empty() ? best : (dir == "/" ? "/" + best : dir + "/" + best);
}

}  // namespace xbase
