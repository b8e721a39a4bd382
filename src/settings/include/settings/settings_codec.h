#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace sortwick::settings {

// How the bytes of one settings file are read. The file is in the system's ANSI code page;
// where that page is UTF-8, a file that is not well-formed UTF-8 was written by a Western
// Windows, and reading it as Windows-1252 loses no character.
enum class FileEncoding : std::uint8_t {
    Utf8,            // the page is UTF-8 and so is the file: its bytes are its text
    Windows1252,     // the page is UTF-8 and the file is not
    SystemCodePage,  // the page is another one: the system converts
};

// The encoding of a file whose bytes (without a byte-order mark) are `fileBytes`. Decided
// once for the whole file: a single byte that is not UTF-8 makes it Windows-1252.
FileEncoding encodingOf(std::string_view fileBytes);

// A piece of the file's bytes as UTF-8 text. Pieces split at an ASCII byte below 0x40
// (",", '"', CR, LF) decode to the same text as the whole, in every encoding. Utf8 and
// Windows1252 give well-formed UTF-8; Windows1252 maps the five bytes it leaves undefined
// to the C1 controls of the same value, as Windows does.
std::string decodeValue(std::string_view bytes, FileEncoding encoding);

// UTF-8 text as the bytes the file stores, in the system's ANSI code page (UTF-8 on
// POSIX). Fails, leaving `bytes` as it was, when the text is not well-formed UTF-8 or a
// character has no byte in the page; the message names the character where it can.
platform::Status encodeValue(std::string_view text, std::string& bytes);

}  // namespace sortwick::settings
