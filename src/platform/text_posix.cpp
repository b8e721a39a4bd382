#include <locale.h>
#include <wctype.h>

#include <cerrno>
#include <string>
#include <string_view>

#include "common/utf8.h"
#include "errno_posix.h"
#include "platform/text_case.h"
#include "platform/text_codec.h"

namespace sortwick::platform {

namespace {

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

}  // namespace

std::string upperCase(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const common::Utf8Unit unit = common::utf8UnitAt(text, at);
        if (!unit.wellFormed) {
            out += text[at];
        } else {
            common::appendUtf8(upperOf(unit.codePoint), out);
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
        const common::Utf8Unit ua = common::utf8UnitAt(a, i);
        const common::Utf8Unit ub = common::utf8UnitAt(b, j);
        if (!ua.wellFormed || !ub.wellFormed) {
            if (ua.wellFormed != ub.wellFormed || ua.codePoint != ub.codePoint) {
                return false;
            }
        } else if (upperOf(ua.codePoint) != upperOf(ub.codePoint)) {
            return false;
        }
        i += ua.length;
        j += ub.length;
    }
    return i == a.size() && j == b.size();
}

bool systemCodePageIsUtf8() { return true; }

std::string fromSystemCodePage(std::string_view bytes) { return std::string(bytes); }

Status toSystemCodePage(std::string_view text, std::string& bytes) {
    if (!common::isWellFormedUtf8(text)) {
        return posix::errnoStatus(EILSEQ);
    }
    bytes.assign(text);
    return Status{};
}

}  // namespace sortwick::platform
