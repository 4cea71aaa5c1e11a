/*
 * Writes files under a uniquely named temporary beside the target and renames it over the target
 * on commit. The temporary's name carries the writer's process id, which removeStaleTemporaries
 * parses back to decide whether the owner still runs. AtomicFile owns the descriptor and the
 * temporary path; commit clears both, so the destructor leaves the renamed file alone.
 */
#include "xbase/atomic_file.h"

#include <strings.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <vector>

#include "xbase/error.h"
#include "xbase/file_io.h"
#include "xbase/platform/files.h"
#include "xbase/platform/folders.h"
#include "xbase/platform/processes.h"

namespace xbase {

namespace {

[[noreturn]] void failWrite(const std::string& path, int err) {
    throw Error("Não foi possível gravar " + path + ": " + std::strerror(err));
}

// Creates a fresh temporary file next to `path`; fills `tempPath`.
int createTemp(const std::string& path, std::string& tempPath) {
    static std::atomic<uint64_t> counter{0};
    const uint64_t seed = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    for (int attempt = 0; attempt < 16; ++attempt) {
        // The counter, spread by the multiplier and mixed with the clock, gives each attempt a
        // different 32-bit tag; a name already taken just tries again, up to 16 times.
        const uint64_t tag = (seed ^ (counter.fetch_add(1) * 0x9E3779B97F4A7C15ull)) & 0xFFFFFFFFull;
        tempPath = path + ".tmp" + std::to_string(platform::currentProcessId()) + "." + std::to_string(tag);
        const int fd = platform::openFile(tempPath, platform::OpenMode::CreateNew);
        if (fd >= 0) return fd;
        if (errno != EEXIST) failWrite(path, errno);
    }
    failWrite(path, EEXIST);
}

bool allDigits(const char* begin, const char* end) {
    if (begin == end) return false;
    for (const char* p = begin; p != end; ++p)
        if (*p < '0' || *p > '9') return false;
    return true;
}

// The writer's process id when `name` is "<prefix>...tmp<pid>.<tag>", else 0.
int temporaryOwner(const char* name, const std::string& prefix) {
    // For prefix "X", "X.DBF.tmp412.77" yields 412: the pid needs 1 to 9 digits (keeping atol
    // within int) and a dot followed by an all-digit tag.
    if (::strncasecmp(name, prefix.c_str(), prefix.size()) != 0) return 0;
    const char* tmp = std::strstr(name + prefix.size(), ".tmp");
    if (tmp == nullptr) return 0;
    const char* pid = tmp + 4;
    const char* dot = std::strchr(pid, '.');
    if (dot == nullptr || !allDigits(pid, dot) || !allDigits(dot + 1, name + std::strlen(name)) || dot - pid > 9)
        return 0;
    return int(std::atol(pid));
}

}  // namespace

void writeFileAtomically(const std::string& path, const char* data, size_t size) {
    AtomicFile file(path);
    file.writeAt(data, size, 0);
    file.commit();
}

AtomicFile::AtomicFile(const std::string& path) : path_(path) { fd_ = createTemp(path, tempPath_); }

AtomicFile::~AtomicFile() {
    if (fd_ >= 0) platform::closeFile(fd_);
    if (!tempPath_.empty()) platform::removeFile(tempPath_);
}

void AtomicFile::writeAt(const char* data, size_t size, uint64_t offset) {
    if (!writeAllAt(fd_, data, size, static_cast<off_t>(offset))) failWrite(path_, errno);
}

void AtomicFile::commit() {
    // fd_ is reset before closing, so the destructor never closes it twice; tempPath_ is cleared
    // only after the rename, so a failed replace still removes the temporary.
    const int fd = fd_;
    fd_ = -1;
    if (!platform::closeFile(fd)) failWrite(path_, errno);
    if (!platform::replaceFile(tempPath_, path_)) failWrite(path_, errno);
    tempPath_.clear();
}

int removeStaleTemporaries(const std::string& folder, const std::string& prefix) {
    std::vector<std::string> names;
    if (!platform::listFolder(folder, names)) return 0;
    int removed = 0;
    for (const std::string& name : names) {
        const int owner = temporaryOwner(name.c_str(), prefix);
        if (owner <= 0 || !platform::processIsGone(owner)) continue;
        if (platform::removeFile(folder.empty() ? name : folder + "/" + name)) ++removed;
    }
    return removed;
}

}  // namespace xbase
