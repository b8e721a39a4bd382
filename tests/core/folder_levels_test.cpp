/*
 * Checks helpers that work on the text of paths and names alone; no test here makes a file. A
 * table of folder texts goes through normalisedFolder, which either joins the levels with one
 * separator or refuses the text. The remaining tests cover the limit on levels, the name a path
 * takes from its folder's last level, and the recognition of placeholder names with the target
 * left once the suffix is cut. Slash and backslash both separate levels in the folder texts,
 * whatever the platform.
 */
#include "common/folder_levels.h"

#include <gtest/gtest.h>

#include <string>

#include "common/download_names.h"

namespace sortwick::common {
namespace {

struct FolderCase {
    const char* name;
    const char* folder;
    const char* expected;  // joined with "/", or nullptr when the folder is refused
};

class FolderLevelsTest : public ::testing::TestWithParam<FolderCase> {};

TEST_P(FolderLevelsTest, KeepsDestinationsInsideTheDropFolder) {
    auto joined = normalisedFolder(GetParam().folder, '/');
    // A refused row is marked by nullptr, so it must be told apart before expected is compared as
    // text.
    if (GetParam().expected == nullptr) {
        EXPECT_FALSE(joined.has_value()) << GetParam().folder << " -> " << joined.value_or("");
    } else {
        // ASSERT ends the case here when there is no value, since the next line dereferences the
        // optional.
        ASSERT_TRUE(joined.has_value()) << GetParam().folder;
        EXPECT_EQ(*joined, GetParam().expected);
    }
}

// A colon refuses a text when it follows a single leading letter ("C:", "c:Temp") but not in
// "ab:c". Dots refuse it when one or two of them form a whole level. Row names become part of the
// test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, FolderLevelsTest,
    ::testing::Values(
        FolderCase{"OneLevel", "Images", "Images"},
        FolderCase{"BackslashLevels", "Docs\\Pdf", "Docs/Pdf"},
        FolderCase{"SlashLevels", "Docs/Pdf", "Docs/Pdf"},
        FolderCase{"TrailingSeparator", "Docs\\", "Docs"},
        FolderCase{"RepeatedSeparators", "Docs//Pdf\\\\", "Docs/Pdf"},
        FolderCase{"SpaceInName", "My Files", "My Files"},
        FolderCase{"DotsInsideAName", "a..b", "a..b"}, FolderCase{"ThreeDots", "...", "..."},
        FolderCase{"LeadingDot", ".hidden", ".hidden"}, FolderCase{"ColonInside", "ab:c", "ab:c"},
        FolderCase{"Empty", "", nullptr}, FolderCase{"BackslashAlone", "\\", nullptr},
        FolderCase{"SlashesAlone", "//", nullptr}, FolderCase{"RootedSlash", "/etc", nullptr},
        FolderCase{"RootedBackslash", "\\Windows", nullptr},
        FolderCase{"ServerShare", "\\\\server\\share", nullptr},
        FolderCase{"DriveAlone", "C:", nullptr}, FolderCase{"DrivePath", "C:\\Temp", nullptr},
        FolderCase{"DriveRelative", "c:Temp", nullptr}, FolderCase{"Parent", "..", nullptr},
        FolderCase{"ParentFirst", "../Out", nullptr},
        FolderCase{"ParentInside", "Docs\\..\\..\\Out", nullptr},
        FolderCase{"Current", ".", nullptr}, FolderCase{"CurrentInside", "Docs/./Pdf", nullptr},
        FolderCase{"ParentLast", "Docs/..", nullptr}),
    [](const auto& param) { return std::string(param.param.name); });

// Each level costs system calls along the whole path in every pass; a folder
// text nested past any real use is refused like the others.
TEST(FolderLevels, NestingIsBounded) {
    std::string folder = "d";
    // One level stands before the loop, so counting from 1 ends with exactly kMaxFolderLevels
    // levels.
    for (std::size_t i = 1; i < kMaxFolderLevels; ++i) {
        folder += "\\d";
    }
    auto levels = folderLevels(folder);
    ASSERT_TRUE(levels.has_value());
    EXPECT_EQ(levels->size(), kMaxFolderLevels);
    // Trailing separators add no level, so a text at the limit still passes with them, while one
    // more "d" is refused.
    EXPECT_TRUE(folderLevels(folder + "//").has_value());
    EXPECT_FALSE(folderLevels(folder + "/d").has_value());
}

// How a list over several sorted folders names a path: by the folder's last level.
TEST(FolderLevels, APathIsNamedByItsFoldersLastLevel) {
    struct Case {
        const char* folder;
        const char* relative;
        const char* named;
    };
    // A relative text that is empty or already absolute comes back unchanged, without the folder's
    // name in front.
    const Case cases[] = {
        {"/home/a/Downloads/", "Docs/r.pdf", "Downloads/Docs/r.pdf"},
        {"/home/a/Downloads", "r.pdf", "Downloads/r.pdf"},
        {"C:\\Users\\a\\Downloads\\", "Docs/r.pdf", "Downloads/Docs/r.pdf"},
        {"/home/a/Downloads//", "r.pdf", "Downloads/r.pdf"},
        {"/", "r.pdf", "r.pdf"},                                 // no level to name
        {"/home/a/Downloads/", "", ""},                          // a removed folder's empty `to`
        {"/home/a/Downloads/", "/trash/r.pdf", "/trash/r.pdf"},  // in the trash
        {"C:\\x\\Downloads\\", "D:\\Trash\\r.pdf", "D:\\Trash\\r.pdf"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(inFolderNamed(c.folder, c.relative), c.named) << c.folder << " " << c.relative;
    }
    EXPECT_EQ(lastLevel("/home/a/Downloads/"), "Downloads");
    EXPECT_EQ(lastLevel("//"), "");
}

// The suffix is matched without regard to case and needs its dot. An empty target is ambiguous:
// "notes.txt" is no placeholder, while ".part" is one with nothing before the suffix.
TEST(DownloadNames, TellsPlaceholdersAndTheirTargets) {
    EXPECT_TRUE(isDownloadPlaceholder("movie.mkv.part"));
    EXPECT_TRUE(isDownloadPlaceholder("setup.exe.CRDOWNLOAD"));
    EXPECT_TRUE(isDownloadPlaceholder(".part"));
    EXPECT_FALSE(isDownloadPlaceholder("party.txt"));
    EXPECT_FALSE(isDownloadPlaceholder("part"));
    EXPECT_EQ(downloadTarget("movie.mkv.part"), "movie.mkv");
    EXPECT_EQ(downloadTarget("a.Crdownload"), "a");
    EXPECT_EQ(downloadTarget(".part"), "");
    EXPECT_EQ(downloadTarget("notes.txt"), "");
}

}  // namespace
}  // namespace sortwick::common
