#pragma once

#include <optional>
#include <string>

#include "platform/file_system.h"

namespace sortwick::settings {

// The folder of "Settings.ini", one rule for every front end: `programFolder` (the running
// program's own folder) when a Settings.ini that is no folder is already there (a portable
// copy, or a file kept from earlier); otherwise `userFolder`, the per-user settings folder
// the platform names for the program, created with every missing level; `programFolder`
// again when the platform names none (nothing, or no absolute path). Both are native folder
// paths; the result ends in one separator. A folder that cannot be created is returned all
// the same: loading the settings from it tells the user why. Touches nothing but the
// folders it creates; with MakeFolder::No, for a reader, it creates nothing and gives the
// same folder.
enum class MakeFolder : bool { No, Yes };
std::string settingsFolder(platform::FileSystem& fs, const std::string& programFolder,
                           const std::optional<std::string>& userFolder,
                           MakeFolder make = MakeFolder::Yes);

}  // namespace sortwick::settings
