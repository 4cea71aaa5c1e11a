#pragma once
#include <string>

namespace xbase {

// A folder of this process alone inside `parent`, "<prefix><machine>-<pid>-<n>", removed with
// everything in it when the object goes. A process killed first leaves its folder behind; the
// next ScratchFolder of the same prefix in that parent removes the folders of this machine whose
// process is gone (folders of other machines sharing the parent are left alone).
class ScratchFolder {
public:
    // Throws Error naming `parent` when the folder cannot be created.
    ScratchFolder(const std::string& parent, const std::string& prefix);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // UTF-8.
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

}  // namespace xbase
