/*
 * Turns the bytes of a settings file into UTF-8 values, and values back into bytes of the system's
 * code page. fileText comes first and looks at the whole file; the caller splits the text it gives
 * and passes each piece to decodeValue with the encoding it returned. UTF-16 is converted at once
 * in fileText, while the bytes of an ANSI file stay as they are until decodeValue.
 */
#include "settings/settings_codec.h"

#include "common/utf8.h"
#include "platform/text_codec.h"

namespace sortwick::settings {

namespace {

// Windows-1252 at 0x80..0x9F; the five bytes it leaves undefined map to the C1 control of
// the same value, as Windows converts them. Every other byte is its own code point.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  //
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  //
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  //
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Byte 0x80 is looked up and becomes U+20AC, three bytes of UTF-8; 0xE9 is its own code point and
// becomes two. The room reserved is an estimate, and the string grows past it when needed.
std::string fromWindows1252(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 2);
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            out += c;
        } else if (byte < 0xA0) {
            common::appendUtf8(kCp1252High[byte - 0x80], out);
        } else {
            common::appendUtf8(byte, out);
        }
    }
    return out;
}

std::string fromUtf16(std::string_view bytes, bool bigEndian) {
    std::string out;
    out.reserve(bytes.size());
    const auto unitAt = [&](std::size_t at) {
        const auto first = static_cast<unsigned char>(bytes[at]);
        const auto second = static_cast<unsigned char>(bytes[at + 1]);
        return static_cast<char32_t>(bigEndian ? (first << 8) | second : (second << 8) | first);
    };
    // A last odd byte is half a unit: it is left out.
    for (std::size_t at = 0; at + 1 < bytes.size(); at += 2) {
        const char32_t unit = unitAt(at);
        // A pair needs two whole units, so the fourth byte from `at` must exist before the second
        // is read.
        if (unit >= 0xD800 && unit <= 0xDBFF && at + 3 < bytes.size()) {
            const char32_t low = unitAt(at + 2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600. The extra step of 2
                // passes the second unit.
                common::appendUtf8(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00), out);
                at += 2;
                continue;
            }
        }
        // Only the unpaired unit is replaced; the one after it is read on its own in the next
        // round.
        common::appendUtf8(unit >= 0xD800 && unit <= 0xDFFF ? char32_t{0xFFFD} : unit, out);
    }
    return out;
}

bool holdsNonAscii(std::string_view bytes) {
    for (const char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            return true;
        }
    }
    return false;
}

}  // namespace

FileEncoding fileText(std::string_view fileBytes, std::string& text) {
    if (fileBytes.starts_with("\xFF\xFE") || fileBytes.starts_with("\xFE\xFF")) {
        text = fromUtf16(fileBytes.substr(2), fileBytes[0] == '\xFE');
        return FileEncoding::Utf8;
    }
    const bool marked = fileBytes.starts_with(kUtf8Mark);
    if (marked) {
        fileBytes.remove_prefix(kUtf8Mark.size());
    }
    text = std::string(fileBytes);
    // Unmarked ASCII does not pass here: it goes on to the system's code page, or is Utf8 below
    // where that page is UTF-8.
    if (common::isWellFormedUtf8(text) && (marked || holdsNonAscii(text))) {
        return FileEncoding::Utf8;
    }
    if (!platform::systemCodePageIsUtf8()) {
        return FileEncoding::SystemCodePage;
    }
    return common::isWellFormedUtf8(text) ? FileEncoding::Utf8 : FileEncoding::Windows1252;
}

std::string decodeValue(std::string_view bytes, FileEncoding encoding) {
    switch (encoding) {
        case FileEncoding::Utf8:
            return std::string(bytes);
        case FileEncoding::Windows1252:
            return fromWindows1252(bytes);
        case FileEncoding::SystemCodePage:
            return platform::fromSystemCodePage(bytes);
    }
    return std::string(bytes);
}

platform::Status encodeValue(std::string_view text, std::string& bytes) {
    return platform::toSystemCodePage(text, bytes);
}

}  // namespace sortwick::settings
