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

}  // namespace

FileEncoding encodingOf(std::string_view fileBytes) {
    if (!platform::systemCodePageIsUtf8()) {
        return FileEncoding::SystemCodePage;
    }
    return common::isWellFormedUtf8(fileBytes) ? FileEncoding::Utf8 : FileEncoding::Windows1252;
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
