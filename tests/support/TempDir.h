#pragma once
#include <filesystem>
#include <string>

#include "xbase/platform/folders.h"
#include "xbase/scratch_folder.h"

// A fresh folder under the system's temporary folder, removed with everything in it at the end
// (or by a later test's, when this process was killed first).
class TempDir {
public:
    TempDir();

    const std::filesystem::path& path() const { return path_; }
    // UTF-8, as the engine takes paths.
    std::string file(const std::string& name) const {
        return xbase::platform::utf8FromPath(path_ / xbase::platform::pathFromUtf8(name));
    }

private:
    xbase::ScratchFolder folder_;
    std::filesystem::path path_;
};
