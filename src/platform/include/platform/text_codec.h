#pragma once

#include <string>
#include <string_view>

#include "file_system.h"

namespace sortwick::platform {

// Text of the settings file as stored on disk (the system's code page) turned into
// UTF-8. POSIX: the code page is UTF-8; bytes that are not valid UTF-8 are read as
// Windows-1252 so no character is lost. Windows: the system's ANSI code page.
std::string settingsTextFromDisk(std::string_view bytes);

// UTF-8 text turned into the bytes the settings file stores. Fails (with a message
// naming the problem) when a character cannot be written in the system's code page.
Status settingsTextToDisk(std::string_view text, std::string& bytes);

}  // namespace sortwick::platform
