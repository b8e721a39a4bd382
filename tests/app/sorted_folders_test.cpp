/*
 * Checks the rules that decide whether a folder may be sorted, and the normal form of folder
 * paths, on path text alone. No folder is made on disk: `at` turns short names into native
 * absolute paths, `places` supplies a fixed set of home, settings, journal and sorted folders, and
 * `refusalOf` judges a candidate against them.
 */
#include "app/sorted_folders.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/file_system.h"

namespace sortwick::app {
namespace {

// `levels` ("home/u/Downloads") as an absolute native path below this system's root.
std::string at(std::string levels) {
    for (char& c : levels) {
        if (c == '/') {
            c = platform::kSeparator;
        }
    }
    return (platform::kSeparator == '\\' ? "C:\\" : "/") + levels;
}

FolderPlaces places() {
    FolderPlaces places;
    places.home = at("home/u");
    places.settingsFolder = at("home/u/.config/sortwick");
    places.journalFolder = at("home/u/.local/state/sortwick");
    // One folder is sorted with its sub-folders and one alone, so the table can show that both
    // refuse a folder inside them.
    places.sorted = {{at("home/u/Desktop/Sortwick"), true}, {at("home/u/Downloads"), false}};
    return places;
}

struct RefusalCase {
    const char* levels;
    bool withSubFolders;
    // Empty when the folder may be sorted.
    std::optional<FolderRefusal> refusal;
};

class SortedFolderRefusal : public testing::TestWithParam<RefusalCase> {};

TEST_P(SortedFolderRefusal, FollowsTheRules) {
    const RefusalCase& c = GetParam();
    EXPECT_EQ(refusalOf({at(c.levels), c.withSubFolders}, places()), c.refusal) << c.levels;
}

// Where several rules apply, the expected reason fixes their order. "home/u" also holds sorted
// folders, yet the answer is Home; "home" as a tree also holds the settings, yet the answer is
// HoldsSorted. Holding the settings refuses a folder even when it is sorted alone, as ".config"
// shows.
INSTANTIATE_TEST_SUITE_P(
    Table, SortedFolderRefusal,
    testing::Values(RefusalCase{"home/u/Music", false, std::nullopt},
                    RefusalCase{"home/u/Music/", true, std::nullopt},
                    // A look-alike name is another folder, not one below.
                    RefusalCase{"home/u/Downloads2", true, std::nullopt},
                    RefusalCase{"home/u/Desktop/Sortwick2", true, std::nullopt},
                    RefusalCase{"", false, FolderRefusal::Root},
                    RefusalCase{"home/u", false, FolderRefusal::Home},
                    RefusalCase{"home/u//", false, FolderRefusal::Home},
                    RefusalCase{"home/u/Downloads", false, FolderRefusal::AlreadySorted},
                    RefusalCase{"home/u/Desktop/Sortwick", true, FolderRefusal::AlreadySorted},
                    RefusalCase{"home/u/Desktop/Sortwick/Pictures", false,
                                FolderRefusal::InsideSorted},
                    RefusalCase{"home/u/Downloads/Invoices", false, FolderRefusal::InsideSorted},
                    // The desktop holds the drop folder: sorted alone it never enters it, as a tree
                    // it would sort the drop folder's files.
                    RefusalCase{"home/u/Desktop", false, std::nullopt},
                    RefusalCase{"home/u/Desktop", true, FolderRefusal::HoldsSorted},
                    RefusalCase{"home", true, FolderRefusal::HoldsSorted},
                    RefusalCase{"home/u/.config", false, FolderRefusal::HoldsSettings},
                    RefusalCase{"home/u/.config/sortwick", false, FolderRefusal::HoldsSettings},
                    RefusalCase{"home/u/.local/state", true, FolderRefusal::HoldsJournal},
                    RefusalCase{"home/u/./Music", false, FolderRefusal::NotAbsolute},
                    RefusalCase{"home/u/Music/..", false, FolderRefusal::NotAbsolute}));

// Separate from the table, whose paths all pass through `at` and so are absolute. An empty path is
// relative here, while `at("")` is the root.
TEST(SortedFolders, ARelativePathIsRefused) {
    EXPECT_EQ(refusalOf({"Downloads", false}, places()), FolderRefusal::NotAbsolute);
    EXPECT_EQ(refusalOf({"", false}, places()), FolderRefusal::NotAbsolute);
}

TEST(SortedFolders, PathsAreComparedAsThePlatformComparesNames) {
    const std::optional<FolderRefusal> refusal =
        refusalOf({at("home/u/DOWNLOADS"), false}, places());
    if (platform::kFileNamesIgnoreCase) {
        EXPECT_EQ(refusal, FolderRefusal::AlreadySorted);
    } else {
        // Where case counts, DOWNLOADS is simply another folder beside Downloads, and free to be
        // sorted.
        EXPECT_EQ(refusal, std::nullopt);
    }
}

TEST(SortedFolders, NormalPathsEndInOneSeparator) {
    // Runs of separators shrink to one and a missing last one is added. The root already ends in
    // its separator and gains no second.
    EXPECT_EQ(normalFolderPath(at("home//u///Music")), at("home/u/Music/"));
    EXPECT_EQ(normalFolderPath(at("")), at(""));
    EXPECT_EQ(normalFolderPath("Music"), std::nullopt);
}

}  // namespace
}  // namespace sortwick::app
