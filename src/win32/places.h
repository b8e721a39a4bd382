#pragma once

#include <optional>
#include <string>

namespace sortwick::win32 {

// The full path of the running .exe; empty when the system does not give it.
std::wstring programPath();

// The user's desktop folder (FOLDERID_Desktop) as an absolute UTF-8 path without a
// separator at the end; nothing when the shell knows none.
std::optional<std::string> desktopFolder();

// The folder of "Settings.ini", ending in "\": the program's own folder when a
// Settings.ini is already there (a portable copy), otherwise %APPDATA%\Sortwick\, which
// is created when missing (a failure to create it shows when the settings are loaded).
// The program's folder when the system knows no application-data folder.
std::string settingsFolder();

}  // namespace sortwick::win32
