// The leading-number reader against the C library's strtod (in the "C" locale, so "." is
// the decimal point) on the same number: the prefix that the reader's grammar accepts,
// with the blanks that it skips removed. Both round correctly, so they agree bit for bit.
#include <clocale>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "common/leading_number.h"
#include "fuzz_check.h"

namespace sortwick::fuzz {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The number at the start of `text` (blanks already removed) by the reader's grammar:
// sign, digits with at most one ".", and an exponent only when digits follow its "e".
// Empty when no digit comes before the first character that cannot continue it.
std::string acceptedPrefix(std::string_view text) {
    std::size_t at = 0;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        ++at;
    }
    bool anyDigit = false;
    bool seenPoint = false;
    while (at < text.size() && (isDigit(text[at]) || (text[at] == '.' && !seenPoint))) {
        anyDigit = anyDigit || isDigit(text[at]);
        seenPoint = seenPoint || text[at] == '.';
        ++at;
    }
    if (!anyDigit) {
        return {};
    }
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        std::size_t exponent = at + 1;
        if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-')) {
            ++exponent;
        }
        if (exponent < text.size() && isDigit(text[exponent])) {
            while (exponent < text.size() && isDigit(text[exponent])) {
                ++exponent;
            }
            at = exponent;
        }
    }
    return std::string(text.substr(0, at));
}

void check(std::string_view text) {
    const double value = common::leadingNumber(text);
    require(!std::isnan(value), "never NaN");

    std::string compact;
    for (const char c : text) {
        if (!isBlank(c)) {
            compact += c;
        }
    }
    const std::string prefix = acceptedPrefix(compact);
    if (prefix.empty()) {
        require(value == 0.0 && !std::signbit(value), "no number gives 0");
        return;
    }
    const double expected = std::strtod(prefix.c_str(), nullptr);
    require(std::memcmp(&value, &expected, sizeof value) == 0, "the same value as strtod");
}

}  // namespace
}  // namespace sortwick::fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::setlocale(LC_ALL, "C");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    sortwick::fuzz::check(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
