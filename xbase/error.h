#pragma once
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>

namespace xbase {

// Every engine failure. The message names what failed: the file, the expression or the field.
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Input quoted in a message, cut so that one line still carries it (a filter may be 100 KB).
inline std::string excerpt(std::string_view text) {
    constexpr size_t kLongest = 80;
    if (text.size() <= kLongest) return std::string(text);
    return std::string(text.substr(0, kLongest)) + "... (" + std::to_string(text.size()) + " bytes)";
}

// A failed system call: "<doing> <path>: <the system's reason>".
[[noreturn]] inline void systemFailure(const std::string& doing, const std::string& path, int err) {
    throw Error(doing + " " + path + ": " + std::strerror(err));
}

}  // namespace xbase
