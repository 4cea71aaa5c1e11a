#pragma once
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

// The engine reads files, so each input is written to a file of this process first: rewritten in
// place on every run, removed at exit.
class ScratchFile {
public:
    explicit ScratchFile(const char* extension) {
        const char* folder = std::getenv("TMPDIR");
        path_ = std::string(folder && *folder ? folder : "/tmp") + "/ezov-fuzz-" + std::to_string(::getpid()) + extension;
    }
    ~ScratchFile() { ::unlink(path_.c_str()); }

    const std::string& write(const uint8_t* data, size_t size) {
        const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0) std::abort();
        while (size > 0) {
            const ssize_t n = ::write(fd, data, size);
            if (n <= 0) std::abort();
            data += n;
            size -= size_t(n);
        }
        ::close(fd);
        return path_;
    }

private:
    std::string path_;
};
