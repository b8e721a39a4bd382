/*
 * Gives case mapping, case-blind comparison and conversion to and from the system code page for
 * UTF-8 text. Pure ASCII text is mapped and compared here directly; other text goes through
 * widen() to UTF-16, where the system's own tables decide, and results return through narrow().
 * The case functions keep bytes that are not valid UTF-8, while toSystemCodePage refuses them. The
 * functions share no state, so they can be called in any order.
 */
#include <windows.h>

#include <climits>
#include <cstddef>
#include <cstdio>
#include <string>

#include "common/utf8.h"
#include "file_call_path.h"
#include "platform/text_case.h"
#include "platform/text_codec.h"

namespace sortwick::platform {

namespace {

using win::narrow;
using win::widen;

// The cast matters where char is signed: a byte such as 0xC3 would be negative and pass for ASCII.
// Empty text counts as ASCII.
bool isAscii(std::string_view text) {
    for (char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            return false;
        }
    }
    return true;
}

// Does not depend on the C locale, as toupper would: 'q' (113) becomes 113 - 97 + 65 = 81, 'Q'.
char asciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The system's simple (file-system) upper-case mapping, the one CompareStringOrdinal
// applies; it keeps the length of the text.
std::string upperValidUtf8(std::string_view text) {
    std::wstring wide = widen(text);
    // The system call takes its length as an int and rejects a length of 0, so such text is
    // returned as it came.
    if (wide.empty() || wide.size() > INT_MAX) {
        return std::string(text);
    }
    const int length = static_cast<int>(wide.size());
    std::wstring upper(wide.size(), L'\0');
    const int done = LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, wide.data(), length,
                                   upper.data(), length, nullptr, nullptr, 0);
    // A failed call returns 0; the unmapped text is then returned instead of a buffer of NULs.
    if (done != length) {
        return std::string(text);
    }
    return narrow(upper);
}

// Pads to four digits: 0xE9 gives "U+00E9" and 0x1F600 gives "U+1F600". The longest code point,
// "U+10FFFF", fits the buffer with room to spare.
std::string codePointName(char32_t codePoint) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(codePoint));
    return buffer;
}

// The first character of `wide` that the code page cannot hold, as a message naming it.
std::string unrepresentableMessage(UINT codePage, std::wstring_view wide) {
    // Converts one character at a time, because converting the whole text only tells that
    // something was lost, not where.
    for (std::size_t i = 0; i < wide.size();) {
        std::size_t units = 1;
        char32_t codePoint = wide[i];
        // A surrogate pair is one character and must be converted as a whole. D83D DE00 gives
        // 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. An unpaired surrogate stays a single unit.
        if (codePoint >= 0xD800 && codePoint <= 0xDBFF && i + 1 < wide.size() &&
            wide[i + 1] >= 0xDC00 && wide[i + 1] <= 0xDFFF) {
            units = 2;
            codePoint = 0x10000 + ((codePoint - 0xD800) << 10) + (wide[i + 1] - 0xDC00);
        }
        BOOL usedDefault = FALSE;
        char bytes[16];
        const int written = WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, wide.data() + i,
                                                static_cast<int>(units), bytes, sizeof bytes,
                                                nullptr, &usedDefault);
        if (written == 0 || usedDefault) {
            return "The character \"" + narrow(wide.substr(i, units)) + "\" (" +
                   codePointName(codePoint) + ") cannot be written in the system's code page " +
                   std::to_string(codePage) + ".";
        }
        i += units;
    }
    // Reached when each character converts by itself although the whole text did not.
    return "The text cannot be written in the system's code page " + std::to_string(codePage) + ".";
}

}  // namespace

std::string upperCase(std::string_view text) {
    if (isAscii(text)) {
        std::string upper(text);
        for (char& c : upper) {
            c = asciiUpper(c);
        }
        return upper;
    }
    // Runs of well-formed UTF-8 are mapped; a byte that starts no character is kept.
    std::string upper;
    upper.reserve(text.size());
    // The bytes from runStart up to `at` are well formed and not mapped yet. They are mapped as
    // one run, to save a system call for each character.
    std::size_t runStart = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        const common::Utf8Unit unit = common::utf8UnitAt(text, at);
        if (unit.wellFormed) {
            at += unit.length;
            continue;
        }
        upper += upperValidUtf8(text.substr(runStart, at - runStart));
        // For "a", 0xFF, "b" the run "a" has just been mapped; 0xFF is copied and the next run
        // starts at index 2.
        upper += text[at];
        ++at;
        runStart = at;
    }
    upper += upperValidUtf8(text.substr(runStart));
    return upper;
}

// Tries the cheapest test first; each later step handles text that the earlier ones could not
// decide.
bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    if (a == b) {
        return true;
    }
    if (isAscii(a) && isAscii(b)) {
        // ASCII mapping keeps the length, so texts of different lengths cannot match.
        if (a.size() != b.size()) {
            return false;
        }
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (asciiUpper(a[i]) != asciiUpper(b[i])) {
                return false;
            }
        }
        return true;
    }
    // Only valid text may take this way: widen() replaces bad bytes with U+FFFD, which would make
    // different bytes look equal. Other text is compared through upperCase(), which keeps those
    // bytes.
    if (common::isWellFormedUtf8(a) && common::isWellFormedUtf8(b)) {
        const std::wstring wideA = widen(a);
        const std::wstring wideB = widen(b);
        if (wideA.size() <= INT_MAX && wideB.size() <= INT_MAX) {
            return CompareStringOrdinal(wideA.data(), static_cast<int>(wideA.size()), wideB.data(),
                                        static_cast<int>(wideB.size()), TRUE) == CSTR_EQUAL;
        }
    }
    return upperCase(a) == upperCase(b);
}

bool systemCodePageIsUtf8() { return GetACP() == CP_UTF8; }

std::string fromSystemCodePage(std::string_view bytes) {
    if (bytes.empty() || bytes.size() > INT_MAX) {
        return {};
    }
    const int length = static_cast<int>(bytes.size());
    // This call only measures, as it has no output buffer; the second one fills a buffer of just
    // that size.
    const int needed = MultiByteToWideChar(CP_ACP, 0, bytes.data(), length, nullptr, 0);
    if (needed <= 0) {
        return {};
    }
    std::wstring wide(static_cast<std::size_t>(needed), L'\0');
    MultiByteToWideChar(CP_ACP, 0, bytes.data(), length, wide.data(), needed);
    return narrow(wide);
}

// `bytes` is written only on success; on each error return it keeps its old content.
Status toSystemCodePage(std::string_view text, std::string& bytes) {
    // Checked before the code page is looked at, so bad bytes are refused under a UTF-8 code page
    // too, and widen() has nothing to replace.
    if (!common::isWellFormedUtf8(text)) {
        return {ERROR_NO_UNICODE_TRANSLATION, "The text is not valid UTF-8."};
    }
    const UINT codePage = GetACP();
    if (codePage == CP_UTF8) {
        bytes.assign(text);
        return {};
    }
    const std::wstring wide = widen(text);
    // Empty text is a success. It has to be handled here, since the conversion call reports a
    // length of 0 as an error.
    if (wide.empty()) {
        bytes.clear();
        return {};
    }
    if (wide.size() > INT_MAX) {
        return {ERROR_ARITHMETIC_OVERFLOW, win::systemMessage(ERROR_ARITHMETIC_OVERFLOW)};
    }
    const int length = static_cast<int>(wide.size());
    // No best fit: a character without its own byte in the code page is an error, never a
    // look-alike written in its place.
    BOOL usedDefault = FALSE;
    const int needed = WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, wide.data(), length,
                                           nullptr, 0, nullptr, &usedDefault);
    // The measuring call already tells whether a character was lost, so nothing is converted for
    // text that must be refused. With code page 1252, a Greek omega sets usedDefault and the
    // message names U+03A9.
    if (needed == 0 || usedDefault) {
        return {ERROR_NO_UNICODE_TRANSLATION, unrepresentableMessage(codePage, wide)};
    }
    std::string out(static_cast<std::size_t>(needed), '\0');
    WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, wide.data(), length, out.data(), needed,
                        nullptr, nullptr);
    bytes = std::move(out);
    return {};
}

}  // namespace sortwick::platform
