#pragma once

#include <string>
#include <string_view>

#include "file_system.h"

namespace sortwick::platform {

// The system's ANSI code page: the page of plain text files on Windows. POSIX systems
// keep text in UTF-8, so there it is UTF-8.

// True when the system's ANSI code page is UTF-8 (always on POSIX).
bool systemCodePageIsUtf8();

// `bytes` in the system's ANSI code page, as UTF-8. POSIX: the bytes unchanged. Windows:
// the system's own conversion. A text split at an ASCII byte below 0x40 (such as "," or a
// line end) converts piece by piece to the same text, since no code page uses those
// bytes inside a multi-byte character.
std::string fromSystemCodePage(std::string_view bytes);

// UTF-8 `text` in the system's ANSI code page. Fails, leaving `bytes` as it was, when
// `text` is not well-formed UTF-8 or holds a character that the page has no byte for (no
// look-alike is ever written in its place); the message names the character and its code
// point where it can.
Status toSystemCodePage(std::string_view text, std::string& bytes);

}  // namespace sortwick::platform
