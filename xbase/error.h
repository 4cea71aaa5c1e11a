#pragma once
#include <stdexcept>

namespace xbase {

// Every engine failure. The message names what failed: the file, the expression or the field.
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace xbase
