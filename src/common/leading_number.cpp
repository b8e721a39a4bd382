#include "common/leading_number.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace sortwick::common {

namespace {

constexpr bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
constexpr bool isDigit(char c) { return c >= '0' && c <= '9'; }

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

    std::string number;  // the number's characters without blanks or sign
    int integerDigits = 0;        // significant digits before the point
    int leadingFractionZeros = 0;  // zeros right after the point while no digit was significant
    bool anyDigit = false;
    bool seenPoint = false;
    bool significant = false;
    while (!in.atEnd()) {
        char c = in.peek();
        if (isDigit(c)) {
            anyDigit = true;
            if (c != '0') {
                significant = true;
            }
            if (!seenPoint && significant) {
                ++integerDigits;
            } else if (seenPoint && !significant) {
                ++leadingFractionZeros;
            }
        } else if (c == '.' && !seenPoint) {
            seenPoint = true;
        } else {
            break;
        }
        number += c;
        in.next();
    }
    if (!anyDigit) {
        return 0.0;
    }

    long long exponent = 0;
    if (in.peek() == 'e' || in.peek() == 'E') {
        // The exponent counts only when digits follow; "1e" and "1e+" read as 1.
        Cursor probe = in;
        probe.next();
        bool expNegative = false;
        if (probe.peek() == '+' || probe.peek() == '-') {
            expNegative = probe.peek() == '-';
            probe.next();
        }
        if (isDigit(probe.peek())) {
            std::string digits;
            while (isDigit(probe.peek())) {
                digits += probe.peek();
                if (exponent < 100000) {
                    exponent = exponent * 10 + (probe.peek() - '0');
                }
                probe.next();
            }
            if (expNegative) {
                exponent = -exponent;
            }
            number += 'e';
            number += std::to_string(exponent);
        }
    }

    double value = 0.0;
    auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    (void)end;
    if (error == std::errc::result_out_of_range) {
        long long magnitude = significant ? (integerDigits > 0 ? integerDigits : -leadingFractionZeros) + exponent : -1;
        value = magnitude > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    } else if (error != std::errc()) {
        value = 0.0;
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
