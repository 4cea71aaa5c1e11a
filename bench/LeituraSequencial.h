#pragma once
// The yardstick the benchmarks print beside their times: one sequential read of the table, start
// to end in 1 MB reads, measured in the same run. The ratio to it carries across machines where
// milliseconds do not.
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

inline double msLeituraSequencial(const std::string& caminho) {
    const auto inicio = std::chrono::steady_clock::now();
    const int fd = ::open(caminho.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    std::vector<char> bloco(size_t(1) << 20);
    while (::read(fd, bloco.data(), bloco.size()) > 0) {
    }
    ::close(fd);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - inicio).count();
}
