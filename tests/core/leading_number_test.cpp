/*
 * Pins down three number conversions: the number at the start of a text read as a double, a double
 * rounded to a 32-bit integer, and a double written as decimal text. Most checks are tables: each
 * row is handed to one parameterised test body, and the row's name becomes part of the test's
 * name. Short texts are compared with a small tolerance, while very long or extreme ones must
 * match to the last bit, sign included. The only shared state is constant, so the tests can run in
 * any order.
 */
#include "common/leading_number.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>

namespace sortwick::common {
namespace {

struct NumberCase {
    // Passed to GoogleTest as the test name suffix, so it must be unique within its table and hold
    // only letters, digits or underscores. The same holds for the other case tables.
    const char* name;
    const char* text;
    double expected;
};

class LeadingNumberTest : public ::testing::TestWithParam<NumberCase> {};

TEST_P(LeadingNumberTest, ReadsTheNumberAtTheStart) {
    // EXPECT_DOUBLE_EQ accepts a difference of up to 4 units in the last place, so exact rounding
    // is left to LeadingNumberLongTest.
    EXPECT_DOUBLE_EQ(leadingNumber(GetParam().text), GetParam().expected) << GetParam().text;
}

// Spaces are skipped inside the number as well as before it: " 4 5 " gives 45 and "3 e 2" gives 3
// * 10^2 = 300. An exponent mark counts only if digits follow, so "1e+" stays 1. Text with no
// digits where the number should be gives 0 instead of an error, so a caller cannot tell "abc"
// from "0" by the result.
INSTANTIATE_TEST_SUITE_P(
    Cases, LeadingNumberTest,
    ::testing::Values(
        NumberCase{"Integer", "45", 45}, NumberCase{"TextAfterTheNumber", "45 seconds", 45},
        NumberCase{"SpacesBetweenDigits", " 4 5 ", 45},
        NumberCase{"LeadingWhitespace", "\t\r\n12", 12}, NumberCase{"LeadingZeros", "007", 7},
        NumberCase{"Negative", "-5", -5}, NumberCase{"PlusSign", "+5", 5},
        NumberCase{"SpaceAfterTheSign", "- 5", -5}, NumberCase{"Fraction", "2.5", 2.5},
        NumberCase{"NoIntegerPart", ".5", 0.5}, NumberCase{"NoFractionDigits", "5.", 5},
        NumberCase{"SecondPointEndsIt", "1.2.3", 1.2}, NumberCase{"Exponent", "1e3", 1000},
        NumberCase{"UpperCaseExponentWithSign", "1E+2x", 100},
        NumberCase{"NegativeExponent", "25e-1", 2.5}, NumberCase{"ExponentWithoutDigits", "1e", 1},
        NumberCase{"ExponentSignWithoutDigits", "1e+", 1},
        NumberCase{"SpacesAroundTheExponent", "3 e 2", 300}, NumberCase{"NoNumber", "abc", 0},
        NumberCase{"Empty", "", 0}, NumberCase{"PointAlone", ".", 0},
        NumberCase{"SignAlone", "-", 0}, NumberCase{"TwoSigns", "+-5", 0},
        NumberCase{"CommaEndsIt", "1,5", 1}, NumberCase{"HexIsNotRead", "0x10", 0},
        NumberCase{"UnderflowIsZero", "1e-400", 0}),
    [](const auto& param) { return std::string(param.param.name); });

// EXPECT_EQ matters here: the tolerant comparison would take the largest finite double as equal to
// infinity. 400 nines are just under 1e400, far beyond the limit of about 1.8e308, so plain digits
// must overflow just as an exponent does.
TEST(LeadingNumber, HugeValuesBecomeInfinite) {
    EXPECT_EQ(leadingNumber("1e400"), std::numeric_limits<double>::infinity());
    EXPECT_EQ(leadingNumber("-1e400"), -std::numeric_limits<double>::infinity());
    EXPECT_EQ(leadingNumber(std::string(400, '9')), std::numeric_limits<double>::infinity());
}

// Long texts: the value is the one strtod gives the same text, correctly rounded, however
// many digits or exponent digits it has.
struct LongCase {
    const char* name;
    // Owns its characters because the rows are built by joining strings; a pointer into such a
    // temporary would dangle once the row is made.
    std::string text;
    double expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// LongCase. Printing only the name keeps million-character texts out of the test output.
void PrintTo(const LongCase& testCase, std::ostream* out) { *out << testCase.name; }

class LeadingNumberLongTest : public ::testing::TestWithParam<LongCase> {};

TEST_P(LeadingNumberLongTest, ReadsAnyLengthCorrectlyRounded) {
    const double value = leadingNumber(GetParam().text);
    EXPECT_EQ(value, GetParam().expected);
    // -0.0 == 0.0 holds, so the comparison above cannot see a lost minus sign; the sign bit is
    // checked separately.
    EXPECT_EQ(std::signbit(value), std::signbit(GetParam().expected));
}

const std::string kMillionZeros(1000000, '0');
const std::string kThousandZeros(1000, '0');
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Digits and exponent must be weighed together. In the first row the 1 stands at decimal place
// 1000001, so the value is 10^(1000005 - 1000001) = 1e4, though either part alone would underflow
// or overflow. Exponents of 40 nines fit no built-in integer type, yet a zero mantissa must still
// give 0. Near 2^53 doubles are 2 apart, so ...993 ties between ...992 and ...994. Half the
// smallest subnormal is about 2.47e-324, which puts 2.4e-324 and 2.5e-324 on opposite sides.
INSTANTIATE_TEST_SUITE_P(
    Cases, LeadingNumberLongTest,
    ::testing::Values(
        LongCase{"ManyFractionZerosAndLargeExponent", "0." + kMillionZeros + "1e1000005", 1e4},
        LongCase{"ManyDigitsAndSmallExponent", "1" + kMillionZeros + "e-1000000", 1},
        LongCase{"ManyLeadingZeros", kMillionZeros + "42", 42},
        LongCase{"ManyTrailingFractionZeros", "0.25" + kMillionZeros, 0.25},
        LongCase{"ManyZerosOnly", "-" + kMillionZeros + "." + kMillionZeros, -0.0},
        LongCase{"LongExponentOfZero", "0e" + std::string(40, '9'), 0},
        LongCase{"LongExponent", "1e" + std::string(40, '9'), kInfinity},
        LongCase{"LongNegativeExponent", "-1e-" + std::string(40, '9'), -0.0},
        LongCase{"LongDigitsAboveTheLargest", "1" + kMillionZeros, kInfinity},
        // 2^53 + 1 lies halfway between two doubles: even wins, but any non-zero digit
        // however far down tips it up.
        LongCase{"HalfwayToEven", "9007199254740993." + kThousandZeros, 9007199254740992.0},
        LongCase{"PastHalfwayFarDown", "9007199254740993." + kThousandZeros + "1",
                 9007199254740994.0},
        LongCase{"LargestDouble", "1.7976931348623157e308", 1.7976931348623157e308},
        LongCase{"JustAboveTheLargestRoundsDown", "1.79769313486231580793e308",
                 1.7976931348623157e308},
        LongCase{"ExactlyHalfwayAboveTheLargestIsInfinite",
                 "179769313486231580793728971405303415079934132710037826936173778980444968292764750"
                 "946649017977587207096330286416692887910946555547851940402630657488671505820681908"
                 "902000708383676273854845817711531764475730270069855571366959622842914819860834936"
                 "475292719074168444365510704342711559699508093042880177904174497792",
                 kInfinity},
        LongCase{"JustBelowThatHalfwayIsTheLargest",
                 "179769313486231580793728971405303415079934132710037826936173778980444968292764750"
                 "946649017977587207096330286416692887910946555547851940402630657488671505820681908"
                 "902000708383676273854845817711531764475730270069855571366959622842914819860834936"
                 "475292719074168444365510704342711559699508093042880177904174497791.9",
                 1.7976931348623157e308},
        LongCase{"SmallestSubnormal", "4.9406564584124654e-324", 4.9406564584124654e-324},
        LongCase{"BelowHalfTheSmallestIsZero", "2.4e-324", 0},
        LongCase{"AboveHalfTheSmallestRoundsUp", "2.5e-324", 4.9406564584124654e-324}),
    [](const auto& param) { return std::string(param.param.name); });

struct RoundCase {
    const char* name;
    double value;
    std::int32_t expected;
};

class RoundToInt32Test : public ::testing::TestWithParam<RoundCase> {};

TEST_P(RoundToInt32Test, RoundsHalvesToEvenAndClamps) {
    EXPECT_EQ(roundToInt32(GetParam().value), GetParam().expected) << GetParam().value;
}

// Ties go to the even neighbour: 2.5 gives 2 but 3.5 gives 4. Converting an out-of-range double or
// NaN to an integer is undefined in C++, so these rows fix the results: the nearest limit, or 0
// for NaN. The minimum is written as -2147483647 - 1 because 2147483648 does not fit a 32-bit int.
INSTANTIATE_TEST_SUITE_P(
    Cases, RoundToInt32Test,
    ::testing::Values(RoundCase{"HalfDownToEven", 2.5, 2}, RoundCase{"HalfUpToEven", 3.5, 4},
                      RoundCase{"NegativeHalfUpToEven", -2.5, -2},
                      RoundCase{"NegativeHalfDownToEven", -3.5, -4},
                      RoundCase{"HalfToZero", 0.5, 0}, RoundCase{"JustBelowHalf", 1.4999, 1},
                      RoundCase{"JustAboveHalf", 2.5000001, 3}, RoundCase{"NegativeWhole", -5, -5},
                      RoundCase{"Whole", 45, 45}, RoundCase{"HugeClampedToMax", 1e12, 2147483647},
                      RoundCase{"HugeNegativeClampedToMin", -1e12, -2147483647 - 1},
                      RoundCase{"InfinityIsMax", std::numeric_limits<double>::infinity(),
                                2147483647},
                      RoundCase{"NanIsZero", std::nan(""), 0}),
    [](const auto& param) { return std::string(param.param.name); });

struct FormatCase {
    const char* name;
    double value;
    const char* expected;
};

class FormatNumberTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatNumberTest, WritesPlainDecimalText) {
    EXPECT_EQ(formatNumber(GetParam().value), GetParam().expected);
}

// 0.1 + 0.2 is stored as roughly 0.30000000000000004; at fifteen significant digits that becomes
// 0.300000000000000, and the trailing zeros are dropped. A whole number of fifteen digits still
// comes out in full, without an exponent.
INSTANTIATE_TEST_SUITE_P(
    Cases, FormatNumberTest,
    ::testing::Values(FormatCase{"Whole", 45, "45"}, FormatCase{"SingleDigit", 7, "7"},
                      FormatCase{"Negative", -5, "-5"}, FormatCase{"Fraction", 2.5, "2.5"},
                      FormatCase{"NegativeZeroIsZero", -0.0, "0"},
                      FormatCase{"FifteenDigits", 123456789012345.0, "123456789012345"},
                      FormatCase{"RoundedToFifteenDigits", 0.1 + 0.2, "0.3"}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace sortwick::common
