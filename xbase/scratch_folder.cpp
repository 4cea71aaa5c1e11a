/*
 * Makes a folder of its own for each ScratchFolder and removes it with its contents when the
 * object goes. Before making one it lists the parent and removes folders carrying this prefix and
 * machine tag whose process number no longer runs. Names end in <pid>-<n>, where n comes from one
 * counter shared by every ScratchFolder of the process, and a number already taken is skipped.
 */
#include "xbase/scratch_folder.h"

#include <atomic>
#include <cerrno>
#include <system_error>
#include <vector>

#include "xbase/error.h"
#include "xbase/platform/folders.h"
#include "xbase/platform/processes.h"

namespace xbase {

namespace {

std::string ownerTag() {
    std::string machine = platform::machineName();
    for (char& c : machine)
        if (c == '/' || c == '\\' || c == ' ' || c == '-') c = '_';
    return machine + "-";
}

// The process number in "<pid>-<n>", or 0 when the name is not of that form.
int processOf(const std::string& rest) {
    const size_t dash = rest.find('-');
    // At most 9 digits before the dash keep stoi within int. Example: 4321-7 gives 4321, while
    // 4321-, -7 and 43a1-7 give 0.
    if (dash == 0 || dash == std::string::npos || dash > 9 || rest.find_first_not_of("0123456789") != dash ||
        dash + 1 == rest.size() || rest.find_first_not_of("0123456789", dash + 1) != std::string::npos)
        return 0;
    return std::stoi(rest.substr(0, dash));
}

// Windows names its temporary folder with a separator at the end.
std::string inside(const std::string& parent, const std::string& name) {
    const bool separated = !parent.empty() && (parent.back() == '/' || parent.back() == '\\');
    return separated ? parent + name : parent + "/" + name;
}

void removeAbandoned(const std::string& parent, const std::string& mine) {
    std::vector<std::string> names;
    if (!platform::listFolder(parent, names)) return;
    for (const std::string& name : names) {
        if (name.rfind(mine, 0) != 0) continue;
        const int owner = processOf(name.substr(mine.size()));
        // A result of 0 skips names of any other form, and folders whose process still runs are
        // kept.
        if (owner <= 0 || !platform::processIsGone(owner)) continue;
        platform::removeTree(inside(parent, name));
    }
}

}  // namespace

ScratchFolder::ScratchFolder(const std::string& parent, const std::string& prefix) {
    const std::string mine = prefix + ownerTag();
    removeAbandoned(parent, mine);
    // Static and atomic, so ScratchFolders made in one process, on any thread, take different
    // numbers.
    static std::atomic<unsigned> counter{0};
    const std::string base = inside(parent, mine + std::to_string(platform::currentProcessId()) + "-");
    for (;;) {
        const std::string candidate = base + std::to_string(counter++);
        if (platform::makeFolder(candidate)) {
            path_ = candidate;
            return;
        }
        // EEXIST means the number is taken, so the loop tries the next; any other error throws
        // naming parent.
        if (errno != EEXIST) systemFailure("Não foi possível criar uma pasta em", parent, errno);
    }
}

ScratchFolder::~ScratchFolder() { platform::removeTree(path_); }

}  // namespace xbase
