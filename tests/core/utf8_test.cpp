/*
 * Table-driven checks of the UTF-8 helpers: decoding one unit, validating a whole string, encoding
 * a code point, and escaping control characters. Each table row holds a single unit, so one
 * parameterized test can decode it, validate it and, if it is well formed, encode it back to the
 * same bytes. Plain tests then cover strings that mix several units.
 */
#include "common/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace sortwick::common {
namespace {

struct UnitCase {
    const char* name;
    std::string text;
    // For malformed input this is the raw value of the first byte, and length is 1, so a caller
    // can step past one byte and resume.
    char32_t codePoint;
    std::size_t length;
    bool wellFormed;
};

class Utf8UnitTest : public ::testing::TestWithParam<UnitCase> {};

TEST_P(Utf8UnitTest, DecodesByTheWellFormedTable) {
    const Utf8Unit unit = utf8UnitAt(GetParam().text, 0);
    EXPECT_EQ(unit.wellFormed, GetParam().wellFormed);
    EXPECT_EQ(unit.length, GetParam().length);
    EXPECT_EQ(static_cast<std::uint32_t>(unit.codePoint),
              static_cast<std::uint32_t>(GetParam().codePoint));
    EXPECT_EQ(isWellFormedUtf8(GetParam().text), GetParam().wellFormed);
    // Malformed rows can't round-trip: 0xC0 stands for a byte there, and encoding it as a code
    // point would give C3 80.
    if (unit.wellFormed) {
        std::string encoded;
        appendUtf8(unit.codePoint, encoded);
        EXPECT_EQ(encoded, GetParam().text);
    }
}

// Rows sit on both sides of each limit: F4 8F BF BF is U+10FFFF and passes, while F4 90 80 80
// would be 0x110000 and fails.
INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8UnitTest,
    ::testing::Values(UnitCase{"Ascii", "A", U'A', 1, true},
                      UnitCase{"TwoBytes", "\xC3\xA9", 0xE9, 2, true},
                      UnitCase{"ThreeBytes", "\xE2\x82\xAC", 0x20AC, 3, true},
                      UnitCase{"FourBytes", "\xF0\x9F\x93\xB7", 0x1F4F7, 4, true},
                      UnitCase{"LastScalar", "\xF4\x8F\xBF\xBF", 0x10FFFF, 4, true},
                      UnitCase{"LastBeforeSurrogates", "\xED\x9F\xBF", 0xD7FF, 3, true},
                      UnitCase{"OverlongTwo", "\xC0\x80", 0xC0, 1, false},
                      UnitCase{"OverlongC1", "\xC1\xBF", 0xC1, 1, false},
                      UnitCase{"OverlongThree", "\xE0\x9F\xBF", 0xE0, 1, false},
                      UnitCase{"OverlongFour", "\xF0\x8F\xBF\xBF", 0xF0, 1, false},
                      UnitCase{"Surrogate", "\xED\xA0\x80", 0xED, 1, false},
                      UnitCase{"AboveUnicode", "\xF4\x90\x80\x80", 0xF4, 1, false},
                      UnitCase{"LeadF5", "\xF5\x80\x80\x80", 0xF5, 1, false},
                      UnitCase{"LoneContinuation", "\x80", 0x80, 1, false},
                      UnitCase{"CutShort", "\xE2\x82", 0xE2, 1, false},
                      UnitCase{"BadThirdByte", "\xE2\x82\x41", 0xE2, 1, false}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(Utf8, WellFormedTextMayMixEveryLength) {
    EXPECT_TRUE(isWellFormedUtf8(""));
    EXPECT_TRUE(isWellFormedUtf8("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x93\xB7z"));
    // The four-byte unit lacks its last byte, so z stands where a continuation byte must be.
    EXPECT_FALSE(isWellFormedUtf8("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x93z"));
}

TEST(Utf8, ControlCharactersAreMadeVisibleAndNothingElseChanges) {
    using namespace std::string_literals;
    // The s suffix keeps the length, so the embedded NUL doesn't end the input early.
    EXPECT_EQ(withControlsVisible("a\0b\tc\x7F"s), "a\\x00b\\x09c\\x7F");
    EXPECT_EQ(withControlsVisible("Bilder \xC3\xA4 ~"), "Bilder \xC3\xA4 ~");
    EXPECT_EQ(withControlsVisible(""), "");
}

}  // namespace
}  // namespace sortwick::common
