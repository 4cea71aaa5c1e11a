#pragma once
// The process's memory as the kernel counts it (Linux), in MB: "VmRSS" now, "VmHWM" its peak.
#include <fstream>
#include <string>

inline double memoriaProcessoMb(const std::string& campo) {
    std::ifstream status("/proc/self/status");
    for (std::string linha; std::getline(status, linha);)
        if (linha.rfind(campo + ":", 0) == 0) return std::stod(linha.substr(campo.size() + 1)) / 1024;
    return 0;
}
