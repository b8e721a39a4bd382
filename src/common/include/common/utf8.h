#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace sortwick::common {

// One piece of UTF-8 text: a well-formed sequence and the code point it encodes, or a
// single byte that starts no well-formed sequence.
struct Utf8Unit {
    char32_t codePoint = 0;  // the byte's own value when not well-formed
    std::size_t length = 1;  // bytes taken: 1 to 4, always 1 when not well-formed
    bool wellFormed = true;
};

// The unit that starts at `text[at]` (`at` < `text.size()`), by the well-formed table of
// UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF, no sequence cut short.
Utf8Unit utf8UnitAt(std::string_view text, std::size_t at);

// True when all of `text` is well-formed UTF-8 (an empty text is).
bool isWellFormedUtf8(std::string_view text);

// Appends the UTF-8 form of `codePoint`, which must be a Unicode scalar value (at most
// U+10FFFF and no surrogate).
void appendUtf8(char32_t codePoint, std::string& out);

// `text` with its control characters (a NUL from a hand-edited file, say) made visible as
// "\xHH", so that a message can show a value as it stands.
std::string withControlsVisible(std::string_view text);

}  // namespace sortwick::common
