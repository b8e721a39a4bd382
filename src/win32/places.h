#pragma once

#include <optional>
#include <string>

namespace sortwick::win32 {

// The full path of the running .exe; empty when the system does not give it.
std::wstring programPath();

// The user's desktop folder (FOLDERID_Desktop) as an absolute UTF-8 path without a
// separator at the end; nothing when the shell knows none.
std::optional<std::string> desktopFolder();

// The folder of "Settings.ini" (settings::settingsFolder), ending in "\", with the program's
// own folder and %APPDATA%\Sortwick\.
std::string settingsFolder();

}  // namespace sortwick::win32
