#include "common/leading_number.h"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>

namespace sortwick::common {

namespace {

constexpr bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
constexpr bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Significant digits kept of a long number. A double lies halfway between two neighbours
// only at values of at most 767 significant digits, so 800 digits and one sticky digit
// for the rest round every text correctly.
constexpr std::size_t kKeptDigits = 800;

// 0.1 x 10^310 is above the largest double and 0.99... x 10^-330 is below half the
// smallest one; outside these the value is infinite or 0 without converting.
constexpr std::int64_t kLargestExponent = 310;
constexpr std::int64_t kSmallestExponent = -330;

// An exponent written with more digits than this is far outside both limits.
constexpr std::int64_t kExponentLimit = std::int64_t{1} << 40;

// a + b, held at the limits of the type instead of overflowing.
constexpr std::int64_t saturatingAdd(std::int64_t a, std::int64_t b) {
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    if (b > 0 && a > kMax - b) {
        return kMax;
    }
    if (b < 0 && a < kMin - b) {
        return kMin;
    }
    return a + b;
}

// Reads the characters of `text` one by one, skipping blanks wherever they stand.
class Cursor {
public:
    explicit Cursor(std::string_view text) : m_text(text) { skipBlanks(); }

    bool atEnd() const { return m_pos >= m_text.size(); }
    char peek() const { return atEnd() ? '\0' : m_text[m_pos]; }
    void next() {
        ++m_pos;
        skipBlanks();
    }

private:
    void skipBlanks() {
        while (m_pos < m_text.size() && isBlank(m_text[m_pos])) {
            ++m_pos;
        }
    }

    std::string_view m_text;
    std::size_t m_pos = 0;
};

}  // namespace

double leadingNumber(std::string_view text) {
    Cursor in(text);
    bool negative = false;
    if (in.peek() == '+' || in.peek() == '-') {
        negative = in.peek() == '-';
        in.next();
    }

    // The digits are reduced to the value's significant digits and its decimal exponent:
    // value = 0.d1d2d3... x 10^exponent. A text of any length then costs a bounded string.
    std::string significant;      // d1 d2 ...: no leading zeros, at most kKeptDigits
    bool droppedNonZero = false;  // a non-zero digit past kKeptDigits
    std::int64_t exponent = 0;
    bool anyDigit = false;
    bool seenPoint = false;
    while (!in.atEnd()) {
        const char c = in.peek();
        if (isDigit(c)) {
            anyDigit = true;
            if (significant.empty() && c == '0') {
                // A zero before the first significant digit moves the point only after it.
                if (seenPoint) {
                    exponent = saturatingAdd(exponent, -1);
                }
            } else {
                if (!seenPoint) {
                    exponent = saturatingAdd(exponent, 1);
                }
                if (significant.size() < kKeptDigits) {
                    significant += c;
                } else if (c != '0') {
                    droppedNonZero = true;
                }
            }
        } else if (c == '.' && !seenPoint) {
            seenPoint = true;
        } else {
            break;
        }
        in.next();
    }
    if (!anyDigit) {
        return 0.0;
    }

    if (in.peek() == 'e' || in.peek() == 'E') {
        // The exponent counts only when digits follow; "1e" and "1e+" read as 1.
        Cursor probe = in;
        probe.next();
        bool expNegative = false;
        if (probe.peek() == '+' || probe.peek() == '-') {
            expNegative = probe.peek() == '-';
            probe.next();
        }
        std::int64_t written = 0;
        while (isDigit(probe.peek())) {
            // Past kExponentLimit the value is 0 or infinite whatever follows.
            if (written < kExponentLimit) {
                written = written * 10 + (probe.peek() - '0');
            }
            probe.next();
        }
        exponent = saturatingAdd(exponent, expNegative ? -written : written);
    }

    double value = 0.0;
    if (significant.empty()) {
        value = 0.0;  // only zeros
    } else if (exponent > kLargestExponent) {
        value = std::numeric_limits<double>::infinity();
    } else if (exponent >= kSmallestExponent) {
        // A short canonical text that from_chars rounds correctly, as strtod would round
        // the whole text. One more non-zero digit stands for every digit dropped, which
        // decides a rounding that the kept digits leave exactly halfway.
        std::string canonical = "0.";
        canonical += significant;
        if (droppedNonZero) {
            canonical += '1';
        }
        canonical += 'e';
        canonical += std::to_string(exponent);
        const auto [end, error] =
            std::from_chars(canonical.data(), canonical.data() + canonical.size(), value);
        (void)end;
        if (error == std::errc::result_out_of_range) {
            value = exponent > 0 ? std::numeric_limits<double>::infinity() : 0.0;
        } else if (error != std::errc()) {
            value = 0.0;
        }
    }
    return negative ? -value : value;
}

std::int32_t roundToInt32(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    constexpr double kMin = std::numeric_limits<std::int32_t>::min();
    constexpr double kMax = std::numeric_limits<std::int32_t>::max();
    if (value <= kMin) {
        return std::numeric_limits<std::int32_t>::min();
    }
    if (value >= kMax) {
        return std::numeric_limits<std::int32_t>::max();
    }
    double whole = std::floor(value);
    double rest = value - whole;
    if (rest > 0.5 || (rest == 0.5 && std::fmod(whole, 2.0) != 0.0)) {
        whole += 1.0;
    }
    return static_cast<std::int32_t>(whole);
}

std::string formatNumber(double value) {
    if (value == 0.0) {
        return "0";  // also for -0
    }
    char buffer[64];
    auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    if (error != std::errc()) {
        return "0";
    }
    return std::string(buffer, end);
}

}  // namespace sortwick::common
