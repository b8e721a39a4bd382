#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace sortwick::settings {

// How the values of one settings file are read. A file is UTF-8 when it says so (a mark),
// or when its bytes are well-formed UTF-8 and hold a character beyond ASCII, which text in
// a Western code page almost never is; otherwise it is in the system's ANSI code page. Where
// that page is UTF-8, a file that is not well-formed UTF-8 was written by a Western Windows,
// and reading it as Windows-1252 loses no character.
enum class FileEncoding : std::uint8_t {
    Utf8,            // its bytes are its text
    Windows1252,     // the page is UTF-8 and the file is not
    SystemCodePage,  // the page is another one: the system converts
};

// The text of a settings file whose bytes are `fileBytes`, ready to be split into fields:
// a UTF-16 file (by its mark, either byte order) converted to UTF-8 (an unpaired surrogate
// becomes U+FFFD), a UTF-8 mark taken off. Returns how its values are decoded. Decided once
// for the whole file: a single byte that is not UTF-8 makes an unmarked one ANSI.
FileEncoding fileText(std::string_view fileBytes, std::string& text);

// The UTF-8 mark that begins a settings file written as UTF-8.
inline constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

// A piece of the file's bytes as UTF-8 text. Pieces split at an ASCII byte below 0x40
// (",", '"', CR, LF) decode to the same text as the whole, in every encoding. Utf8 and
// Windows1252 give well-formed UTF-8; Windows1252 maps the five bytes it leaves undefined
// to the C1 controls of the same value, as Windows does.
std::string decodeValue(std::string_view bytes, FileEncoding encoding);

// UTF-8 text as the bytes an ANSI file stores, in the system's ANSI code page (UTF-8 on
// POSIX). Fails, leaving `bytes` as it was, when the text is not well-formed UTF-8 or a
// character has no byte in the page; the message names the character where it can.
platform::Status encodeValue(std::string_view text, std::string& bytes);

}  // namespace sortwick::settings
