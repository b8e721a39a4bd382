#pragma once

#include <optional>
#include <string>

namespace sortwick::platform {

// The user's home folder (ending in a separator); nothing when the system names none.
std::optional<std::string> homeFolder();

// The folder `path` names, absolute, with every link in it (and at its end) followed and
// ending in a separator; nothing when `path` names no folder that can be reached. It reads
// the folder's levels and changes nothing.
std::optional<std::string> resolvedFolder(const std::string& path);

}  // namespace sortwick::platform
