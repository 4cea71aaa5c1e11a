#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace xbase {

// Files written whole: under a temporary name in the same folder, "<path>.tmp<pid>.<tag>", then
// renamed onto `path`, so no reader ever sees one half-written.

// Throws Error naming the file on any failure; the temporary file is then removed.
void writeFileAtomically(const std::string& path, const char* data, size_t size);

// The same for a file written in parts, at any offsets: the temporary file is created at once,
// renamed by commit(), and removed when the object goes without a commit. Every member throws
// Error naming `path` on failure.
class AtomicFile {
public:
    explicit AtomicFile(const std::string& path);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    void writeAt(const char* data, size_t size, uint64_t offset);
    void commit();

private:
    std::string path_;
    std::string tempPath_;
    int fd_ = -1;
};

// Removes the temporary files that a writer of a name beginning with `prefix` (letters compared
// without regard to case) left in `folder` when its process died before the rename. Files of
// live processes are left alone. Returns how many were removed; a folder that cannot be listed
// counts as none.
int removeStaleTemporaries(const std::string& folder, const std::string& prefix);

}  // namespace xbase
