#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace sortwick::common {

// The leading number of a text. Blanks, tabs and line breaks are skipped wherever they
// stand; then an optional sign, digits with at most one ".", and an optional exponent
// ("e" or "E", optional sign, digits). The first character that cannot continue the
// number ends it. A text that does not begin with a number gives 0. The decimal point
// is always ".", whatever the locale. Overflow gives an infinity of the right sign.
double leadingNumber(std::string_view text);

// `value` rounded to the nearest whole number, halves going to the even neighbour
// (2.5 -> 2, 3.5 -> 4, -2.5 -> -2), clamped to the signed 32-bit range.
std::int32_t roundToInt32(double value);

// `value` written back as text: plain decimal digits for a whole number, a "-" in
// front of a negative one, at most 15 significant digits, "." as decimal point,
// no exponent for ordinary magnitudes.
std::string formatNumber(double value);

}  // namespace sortwick::common
