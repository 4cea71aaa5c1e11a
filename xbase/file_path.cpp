#include "xbase/file_path.h"

#include <vector>

#include "xbase/platform/files.h"
#include "xbase/platform/folders.h"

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

    platform::FileStatus st;
    if (platform::pathStatus(exact, st)) return exact;

    std::vector<std::string> names;
    if (!platform::listFolder(dir, names)) return exact;
    // Several spellings of one name can coexist on Linux; the smallest wins so that the choice
    // does not depend on directory order.
    std::string best;
    for (const std::string& entry : names) {
        if (asciiEqualNoCase(entry.c_str(), name) && (best.empty() || best > entry)) best = entry;
    }
    if (best.empty()) return exact;
    return dir.empty() ? best : (dir == "/" ? "/" + best : dir + "/" + best);
}

}  // namespace xbase
