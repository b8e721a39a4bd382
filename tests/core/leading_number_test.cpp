#include "common/leading_number.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace sortwick::common {
namespace {

struct NumberCase {
    const char* text;
    double expected;
};

class LeadingNumberTest : public ::testing::TestWithParam<NumberCase> {};

TEST_P(LeadingNumberTest, ReadsTheNumberAtTheStart) {
    EXPECT_DOUBLE_EQ(leadingNumber(GetParam().text), GetParam().expected) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LeadingNumberTest,
    ::testing::Values(NumberCase{"45", 45}, NumberCase{"45 seconds", 45},
                      NumberCase{" 4 5 ", 45}, NumberCase{"\t\r\n12", 12},
                      NumberCase{"007", 7}, NumberCase{"-5", -5}, NumberCase{"+5", 5},
                      NumberCase{"- 5", -5}, NumberCase{"2.5", 2.5}, NumberCase{".5", 0.5},
                      NumberCase{"5.", 5}, NumberCase{"1.2.3", 1.2}, NumberCase{"1e3", 1000},
                      NumberCase{"1E+2x", 100}, NumberCase{"25e-1", 2.5},
                      NumberCase{"1e", 1}, NumberCase{"1e+", 1}, NumberCase{"3 e 2", 300},
                      NumberCase{"abc", 0}, NumberCase{"", 0}, NumberCase{".", 0},
                      NumberCase{"-", 0}, NumberCase{"+-5", 0}, NumberCase{"1,5", 1},
                      NumberCase{"0x10", 0}, NumberCase{"1e-400", 0}));

TEST(LeadingNumber, HugeValuesBecomeInfinite) {
    EXPECT_EQ(leadingNumber("1e400"), std::numeric_limits<double>::infinity());
    EXPECT_EQ(leadingNumber("-1e400"), -std::numeric_limits<double>::infinity());
    EXPECT_EQ(leadingNumber(std::string(400, '9')), std::numeric_limits<double>::infinity());
}

struct RoundCase {
    double value;
    std::int32_t expected;
};

class RoundToInt32Test : public ::testing::TestWithParam<RoundCase> {};

TEST_P(RoundToInt32Test, RoundsHalvesToEvenAndClamps) {
    EXPECT_EQ(roundToInt32(GetParam().value), GetParam().expected) << GetParam().value;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RoundToInt32Test,
    ::testing::Values(RoundCase{2.5, 2}, RoundCase{3.5, 4}, RoundCase{-2.5, -2},
                      RoundCase{-3.5, -4}, RoundCase{0.5, 0}, RoundCase{1.4999, 1},
                      RoundCase{2.5000001, 3}, RoundCase{-5, -5}, RoundCase{45, 45},
                      RoundCase{1e12, 2147483647}, RoundCase{-1e12, -2147483647 - 1},
                      RoundCase{std::numeric_limits<double>::infinity(), 2147483647},
                      RoundCase{std::nan(""), 0}));

struct FormatCase {
    double value;
    const char* expected;
};

class FormatNumberTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatNumberTest, WritesPlainDecimalText) {
    EXPECT_EQ(formatNumber(GetParam().value), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, FormatNumberTest,
                         ::testing::Values(FormatCase{45, "45"}, FormatCase{7, "7"},
                                           FormatCase{-5, "-5"}, FormatCase{2.5, "2.5"},
                                           FormatCase{-0.0, "0"},
                                           FormatCase{123456789012345.0, "123456789012345"},
                                           FormatCase{0.1 + 0.2, "0.3"}));

}  // namespace
}  // namespace sortwick::common
