/*
 * Decodes, checks and encodes UTF-8 with no state kept between calls. utf8UnitAt judges one
 * position and gives a length of at least 1 even for a bad byte, so a loop that steps by that
 * length always reaches the end of the text. appendUtf8 goes the other way, while
 * withControlsVisible works on single bytes without decoding.
 */
#include "common/utf8.h"

namespace sortwick::common {

Utf8Unit utf8UnitAt(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    const Utf8Unit notWellFormed{lead, 1, false};
    if (lead < 0x80) {
        return {lead, 1, true};
    }
    // The lead byte gives the length and the range of the second byte; the later bytes
    // are always 0x80..0xBF.
    std::size_t length = 0;
    char32_t value = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    // 0xC0 and 0xC1 are left out because they could only begin overlong two-byte forms.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0Fu;
        if (lead == 0xE0) {
            low = 0xA0;  // no overlong form
        } else if (lead == 0xED) {
            high = 0x9F;  // no surrogate
        }
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07u;
        if (lead == 0xF0) {
            low = 0x90;  // no overlong form
        } else if (lead == 0xF4) {
            high = 0x8F;  // nothing above U+10FFFF
        }
    } else {
        return notWellFormed;
    }
    // Must precede the loop, which reads up to `at + length - 1`; the subtraction cannot wrap
    // while `at` is inside the text.
    if (length > text.size() - at) {
        return notWellFormed;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned char next = byte(at + i);
        if (next < (i == 1 ? low : 0x80) || next > (i == 1 ? high : 0xBF)) {
            // Only the lead byte is given up, so a sequence starting at the next byte is still
            // found.
            return notWellFormed;
        }
        // E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
        value = (value << 6) | (next & 0x3Fu);
    }
    return {value, length, true};
}

bool isWellFormedUtf8(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const Utf8Unit unit = utf8UnitAt(text, at);
        if (!unit.wellFormed) {
            return false;
        }
        at += unit.length;
    }
    return true;
}

void appendUtf8(char32_t codePoint, std::string& out) {
    const auto put = [&](char32_t bits) { out += static_cast<char>(bits); };
    if (codePoint < 0x80) {
        put(codePoint);
    } else if (codePoint < 0x800) {
        // U+00E9 becomes C3 A9.
        put(0xC0 | (codePoint >> 6));
        put(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        put(0xE0 | (codePoint >> 12));
        put(0x80 | ((codePoint >> 6) & 0x3F));
        put(0x80 | (codePoint & 0x3F));
    } else {
        put(0xF0 | (codePoint >> 18));
        put(0x80 | ((codePoint >> 12) & 0x3F));
        put(0x80 | ((codePoint >> 6) & 0x3F));
        put(0x80 | (codePoint & 0x3F));
    }
}

std::string withControlsVisible(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string visible;
    visible.reserve(text.size());
    for (const char c : text) {
        // Where char is signed, bytes from 0x80 up would otherwise be negative and pass for
        // controls.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            visible += "\\x";
            visible += kHex[byte >> 4];
            visible += kHex[byte & 0xF];
        } else {
            visible += c;
        }
    }
    return visible;
}

}  // namespace sortwick::common
