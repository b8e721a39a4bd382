#include <locale.h>
#include <wctype.h>

#include <cerrno>
#include <string>
#include <string_view>

#include "errno_posix.h"
#include "platform/text_case.h"
#include "platform/text_codec.h"

namespace sortwick::platform {

namespace {

// One decoded piece of UTF-8 text: a code point, or a byte that starts no valid
// sequence and is kept as it is.
struct Unit {
    char32_t value = 0;
    bool raw = false;
    std::size_t length = 1;
};

// Decodes the unit at `text[at]` by the well-formed table of UTF-8: no overlong forms,
// no surrogates, nothing above U+10FFFF.
Unit decodeAt(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) {
        return {lead, false, 1};
    }
    std::size_t length = 0;
    char32_t value = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0Fu;
        if (lead == 0xE0) {
            low = 0xA0;
        } else if (lead == 0xED) {
            high = 0x9F;
        }
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07u;
        if (lead == 0xF0) {
            low = 0x90;
        } else if (lead == 0xF4) {
            high = 0x8F;
        }
    } else {
        return {lead, true, 1};
    }
    if (at + length > text.size()) {
        return {lead, true, 1};
    }
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned char next = byte(at + i);
        const unsigned char min = i == 1 ? low : 0x80;
        const unsigned char max = i == 1 ? high : 0xBF;
        if (next < min || next > max) {
            return {lead, true, 1};
        }
        value = (value << 6) | (next & 0x3Fu);
    }
    return {value, false, length};
}

void appendUtf8(char32_t c, std::string& out) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The case mapping is taken from a locale object of its own, so that the process-wide
// locale (which Qt or the user's environment may set) never changes the answers.
// Made once; when no UTF-8 locale is installed, only ASCII letters change case.
locale_t caseLocale() {
    static const locale_t locale = [] {
        for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"}) {
            if (locale_t made = newlocale(LC_CTYPE_MASK, name, locale_t{})) {
                return made;
            }
        }
        return locale_t{};
    }();
    return locale;
}

constexpr char asciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

char32_t upperOf(char32_t c) {
    if (c < 0x80) {
        return static_cast<char32_t>(asciiUpper(static_cast<char>(c)));
    }
    const locale_t locale = caseLocale();
    if (locale == locale_t{}) {
        return c;
    }
    const auto mapped = towupper_l(static_cast<wint_t>(c), locale);
    // A mapping outside Unicode would not encode; keep the character then.
    return mapped <= 0x10FFFF ? static_cast<char32_t>(mapped) : c;
}

bool isValidUtf8(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const Unit unit = decodeAt(text, at);
        if (unit.raw) {
            return false;
        }
        at += unit.length;
    }
    return true;
}

// Windows-1252 at 0x80..0x9F; the five bytes it leaves undefined map to the C1 control
// of the same value, as Windows converts them.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  //
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  //
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  //
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

}  // namespace

std::string upperCase(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const Unit unit = decodeAt(text, at);
        if (unit.raw) {
            out += text[at];
        } else {
            appendUtf8(upperOf(unit.value), out);
        }
        at += unit.length;
    }
    return out;
}

// Compares unit by unit instead of building both upper-case texts. This gives the same
// answer as comparing upperCase() of both: a kept invalid byte never forms a valid
// sequence together with its neighbours, so equal units and equal bytes go together.
bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        const char ca = a[i];
        const char cb = b[j];
        if (static_cast<unsigned char>(ca) < 0x80 && static_cast<unsigned char>(cb) < 0x80) {
            if (asciiUpper(ca) != asciiUpper(cb)) {
                return false;
            }
            ++i;
            ++j;
            continue;
        }
        const Unit ua = decodeAt(a, i);
        const Unit ub = decodeAt(b, j);
        if (ua.raw || ub.raw) {
            if (ua.raw != ub.raw || ua.value != ub.value) {
                return false;
            }
        } else if (upperOf(ua.value) != upperOf(ub.value)) {
            return false;
        }
        i += ua.length;
        j += ub.length;
    }
    return i == a.size() && j == b.size();
}

std::string settingsTextFromDisk(std::string_view bytes) {
    if (isValidUtf8(bytes)) {
        return std::string(bytes);
    }
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 2);
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            out += c;
        } else if (byte < 0xA0) {
            appendUtf8(kCp1252High[byte - 0x80], out);
        } else {
            appendUtf8(byte, out);
        }
    }
    return out;
}

Status settingsTextToDisk(std::string_view text, std::string& bytes) {
    if (!isValidUtf8(text)) {
        return posix::errnoStatus(EILSEQ);
    }
    bytes.assign(text);
    return Status{};
}

}  // namespace sortwick::platform
