/*
 * Checks file-name patterns with `*` and `?`, the date tokens in folder settings, and the folder
 * templates built from those tokens. Two parameterised fixtures run tables of plain strings, and
 * the name in each row becomes the last part of the test's name. Templates are tested in both
 * directions: filled() turns a date into a path, and gives() decides whether a path could have
 * come from a date. The cases share no state, so rows can be added or reordered freely.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "common/date_folder.h"
#include "common/name_pattern.h"

namespace sortwick::common {
namespace {

// One row of the table below. The name must be unique and made of letters, digits or underscores,
// because gtest builds the test name from it.
struct PatternCase {
    const char* name;
    // Must hold at least one `*` or `?`, since the test body also requires isNamePattern() to
    // accept it.
    const char* pattern;
    const char* fileName;
    bool matches;
};

class NamePatterns : public ::testing::TestWithParam<PatternCase> {};

TEST_P(NamePatterns, MatchTheWholeName) {
    const PatternCase& c = GetParam();
    EXPECT_TRUE(isNamePattern(c.pattern));
    // The pattern comes first and the file name second; swapped, a name such as "[A].TXT" would be
    // read as the pattern.
    EXPECT_EQ(matchesNamePattern(c.pattern, c.fileName), c.matches)
        << c.pattern << " ~ " << c.fileName;
}

// "*AB*AB" on "AAABABAB" needs backtracking: the stars take "AA" and "AB", and a second star that
// took nothing would leave "AB" over. `?` stands for one character and not one byte, as É is two
// bytes in UTF-8. The match folds no case, so both sides must already be in the same case.
INSTANTIATE_TEST_SUITE_P(
    Cases, NamePatterns,
    ::testing::Values(PatternCase{"StarAlone", "*", "anything.txt", true},
                      PatternCase{"StarAloneEmptyName", "*", "", true},
                      PatternCase{"StarTakesNothing", "INVOICE*.PDF", "INVOICE.PDF", true},
                      PatternCase{"StarTakesARun", "INVOICE*.PDF", "INVOICE-2026-03.PDF", true},
                      PatternCase{"WholeNameOnly", "INVOICE*.PDF", "MY INVOICE.PDF", false},
                      PatternCase{"NoTrailingText", "INVOICE*.PDF", "INVOICE.PDF.BAK", false},
                      PatternCase{"InnerWord", "*_SIGNED_*", "CONTRACT_SIGNED_V2.DOCX", true},
                      PatternCase{"InnerWordMissing", "*_SIGNED_*", "CONTRACT_SIGNED.DOCX", false},
                      PatternCase{"QuestionIsOne", "IMG_????.JPG", "IMG_1234.JPG", true},
                      PatternCase{"QuestionNotNone", "IMG_????.JPG", "IMG_123.JPG", false},
                      PatternCase{"QuestionNotTwo", "IMG_????.JPG", "IMG_12345.JPG", false},
                      PatternCase{"QuestionIsOneCharacter", "CAF?.TXT", "CAFÉ.TXT", true},
                      PatternCase{"BacktracksOverRepeats", "*AB*AB", "AAABABAB", true},
                      PatternCase{"BacktracksAndFails", "*AB*ABC", "AAABABAB", false},
                      PatternCase{"OtherCharactersAreThemselves", "[A]*", "A.TXT", false},
                      PatternCase{"BracketLiteral", "[A]*", "[A].TXT", true},
                      PatternCase{"CaseCounts", "A*", "a", false},
                      PatternCase{"SeveralDots", "*.TAR.GZ", "A.B.TAR.GZ", true},
                      PatternCase{"DotFile", ".*", ".PROFILE", true}),
    [](const auto& c) { return std::string(c.param.name); });

// The table above is registered as Cases/NamePatterns, so this plain test can use the suite name
// without a clash. A dot alone, as in "tar.gz", does not make a pattern.
TEST(NamePatterns, AnExtensionIsNoPattern) {
    EXPECT_FALSE(isNamePattern("pdf"));
    EXPECT_FALSE(isNamePattern(""));
    EXPECT_FALSE(isNamePattern("tar.gz"));
}

TEST(DateTokens, KnownAndUnknown) {
    EXPECT_TRUE(holdsDateToken("Pictures/<year>"));
    // Tokens are known in any case and may stand in the middle of other text.
    EXPECT_TRUE(holdsDateToken("<Month>"));
    EXPECT_TRUE(holdsDateToken("x<DAY>y"));
    EXPECT_FALSE(holdsDateToken("Pictures"));
    EXPECT_FALSE(holdsDateToken("<week>"));
    // Without the closing bracket there is no token at all.
    EXPECT_FALSE(holdsDateToken("<year"));
    // The unknown token comes back with its brackets, and an empty string means there is none.
    EXPECT_EQ(unknownToken("Pictures/<year>/<week>"), "<week>");
    EXPECT_EQ(unknownToken("<yr><year>"), "<yr>");
    EXPECT_EQ(unknownToken("Pictures/<year>/<month>"), "");
    EXPECT_EQ(unknownToken("a<b c>"), "");  // no token: letters only between the brackets
    EXPECT_EQ(unknownToken("<>"), "");
}

TEST(FolderTemplates, SplitIntoFixedAndDatedLevels) {
    // Without a date token there is no template, and a ".." level is refused even when a token
    // follows it.
    EXPECT_FALSE(FolderTemplate::of("Pictures/Holiday"));
    EXPECT_FALSE(FolderTemplate::of("../<year>"));
    // Backslashes are taken as separators here, while the caller chooses the separator of the
    // result.
    const auto dated = FolderTemplate::of("Pictures\\<year>\\<month>");
    ASSERT_TRUE(dated);
    EXPECT_EQ(dated->fixedLevels(), 1U);
    EXPECT_EQ(dated->fixedPart('/'), "Pictures");
    EXPECT_EQ(dated->filled({2026, 3, 7}, '/'), std::optional<std::string>("Pictures/2026/03"));
    // The year is padded to four digits, 987 becoming "0987"; the year 10000 would need five and
    // gives no path.
    EXPECT_EQ(dated->filled({987, 12, 31}, '/'), std::optional<std::string>("Pictures/0987/12"));
    EXPECT_FALSE(dated->filled({10000, 1, 1}, '/'));

    const auto days = FolderTemplate::of("A/B/<day>.<month>.<year> x/C");
    ASSERT_TRUE(days);
    // The fixed part ends at the first dated level, so "C", though plain text, does not belong to
    // it.
    EXPECT_EQ(days->fixedPart('\\'), "A\\B");
    EXPECT_EQ(days->filled({2026, 12, 1}, '\\'),
              std::optional<std::string>("A\\B\\01.12.2026 x\\C"));

    const auto first = FolderTemplate::of("<year>");
    ASSERT_TRUE(first);
    // A template that begins with a dated level has an empty fixed part.
    EXPECT_EQ(first->fixedPart('/'), "");
}

struct GivesCase {
    const char* name;
    const char* folder;  // a template
    const char* relative;
    bool gives;
};

class FolderTemplateGives : public ::testing::TestWithParam<GivesCase> {};

// gives() is the reverse of filled(): it works from a path alone, with no date given.
TEST_P(FolderTemplateGives, OnlyWhatADateFills) {
    const GivesCase& c = GetParam();
    const auto dated = FolderTemplate::of(c.folder);
    // Stops a row whose folder is no template before the empty result is dereferenced.
    ASSERT_TRUE(dated);
    EXPECT_EQ(dated->gives(c.relative, '/'), c.gives) << c.folder << " ~ " << c.relative;
}

// The number of levels must agree exactly: for "P/<year>/<month>", "P/2026" is one short and
// "P/2026/12/x" one too many. Numbers need their full width and range, so months "1", "00" and
// "13" all fail.
INSTANTIATE_TEST_SUITE_P(
    Cases, FolderTemplateGives,
    ::testing::Values(GivesCase{"YearAndMonth", "P/<year>/<month>", "P/2026/12", true},
                      GivesCase{"FixedPartAlone", "P/<year>/<month>", "P", false},
                      GivesCase{"YearAlone", "P/<year>/<month>", "P/2026", false},
                      GivesCase{"AnyName", "P/<year>/<month>", "P/Holiday", false},
                      GivesCase{"Deeper", "P/<year>/<month>", "P/2026/12/x", false},
                      GivesCase{"MonthOutOfRange", "P/<year>/<month>", "P/2026/13", false},
                      GivesCase{"MonthZero", "P/<year>/<month>", "P/2026/00", false},
                      GivesCase{"MonthOneDigit", "P/<year>/<month>", "P/2026/1", false},
                      GivesCase{"YearTwoDigits", "P/<year>/<month>", "P/26/12", false},
                      GivesCase{"OtherFixedPart", "P/<year>/<month>", "Q/2026/12", false},
                      GivesCase{"MixedLevel", "D/<year>-<month>-<day>", "D/2026-03-07", true},
                      GivesCase{"MixedLevelShort", "D/<year>-<month>-<day>", "D/2026-3-7", false},
                      GivesCase{"DayOutOfRange", "D/<year>-<month>-<day>", "D/2026-03-32", false},
                      GivesCase{"TrailingText", "D/<year> photos", "D/2026 photos", true},
                      GivesCase{"TrailingTextMissing", "D/<year> photos", "D/2026", false},
                      GivesCase{"LevelAfterADate", "D/<year>/Raw", "D/2026/Raw", true},
                      GivesCase{"FirstLevelDated", "<year>", "2026", true},
                      GivesCase{"FirstLevelLookAlike", "<year>", "20x6", false}),
    [](const auto& c) { return std::string(c.param.name); });

}  // namespace
}  // namespace sortwick::common
