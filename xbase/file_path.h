#pragma once
#include <string>

namespace xbase {

// The path of `name` inside `folder` as it is on disk, letters compared without regard to case;
// folder + "/" + name when nothing matches (opening then reports the missing file by that name).
std::string resolvePath(const std::string& folder, const std::string& name);

}  // namespace xbase
