/*
 * Checks which relative folder paths KeptFolders counts as kept under a fixed set of three rules.
 * Each row asks keeps() about one path, and both the rules and the paths mix the two separators,
 * so the answer must not depend on them.
 */
#include "kept_folders.h"

#include <gtest/gtest.h>

#include <string>

namespace sortwick::app {
namespace {

struct KeptCase {
    const char* name;
    const char* relative;
    bool kept;
};

class KeptFoldersTest : public ::testing::TestWithParam<KeptCase> {};

// The watcher leaves alone what the scan leaves alone: the same folders, dated ones too.
TEST_P(KeptFoldersTest, AsTheScanKeepsThem) {
    const KeptFolders kept(
        {{"jpg", "Pictures\\<year>\\<month>"}, {"pdf", "Docs/Pdf"}, {"txt", "Pictures/Notes"}});
    EXPECT_EQ(kept.keeps(GetParam().relative), GetParam().kept) << GetParam().relative;
}

// A dated target counts only at its full depth: Pictures/2026/12 is kept, Pictures and
// Pictures/2026 are not, and 13 is no month. Misc is kept though no rule names it, and "misc" and
// "pictures" match whatever their case.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeptFoldersTest,
    ::testing::Values(KeptCase{"Misc", "misc", true}, KeptCase{"Nested", "Docs\\Pdf", true},
                      KeptCase{"NestedParent", "Docs", false},
                      KeptCase{"Dated", "Pictures/2026/12", true},
                      KeptCase{"DatedOtherSeparator", "pictures\\2026\\12", true},
                      KeptCase{"DatedFixedPart", "Pictures", false},
                      KeptCase{"DatedYear", "Pictures/2026", false},
                      KeptCase{"DatedOtherName", "Pictures/Holiday", false},
                      KeptCase{"NamedByAnother", "Pictures/Notes", true},
                      KeptCase{"DatedLookAlike", "Pictures/2026/13", false},
                      KeptCase{"DatedElsewhere", "X/Pictures/2026/12", false}),
    [](const auto& c) { return std::string(c.param.name); });

}  // namespace
}  // namespace sortwick::app
