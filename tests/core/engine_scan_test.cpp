#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "drop_folder_fixture.h"
#include "engine/engine.h"
#include "faulty_file_system.h"
#include "hidden.h"
#include "platform/file_system.h"
#include "platform/text_case.h"
#include "scripted_observer.h"
#include "sorter.h"
#include "temp_dir.h"

namespace sortwick::engine {
namespace {

using test::FaultyFileSystem;
using test::linkTo;
using test::native;
using test::ScriptedObserver;
using test::TempDir;

class EngineScan : public test::DropFolderTest {
protected:
    // The files a scan finds; the stray folders it entered are then removed where empty, as
    // at the end of a pass that moved nothing.
    std::vector<std::string> scan(PassKind kind = PassKind::Normal) {
        FileList files;
        rules.collectFiles(kind, files);
        rules.removeEmptiedStrays(files);
        std::vector<std::string> paths;
        for (const FoundFile& file : files.files) {
            paths.push_back(files.pathOf(file));
        }
        return paths;
    }
};

TEST_F(EngineScan, OwnFilesFirstThenStrayFoldersDepthFirst) {
    put("a.txt");
    put("X/b.txt");
    put("X/Y/c.txt");
    desk.mkdir("Sortwick/X/Y/E/F");

    EXPECT_EQ(scan(), (std::vector<std::string>{at("a.txt"), at("X/b.txt"), at("X/Y/c.txt")}));
    EXPECT_EQ(observer.scanned,
              (std::vector<std::string>{drop, at("X/"), at("X/Y/"), at("X/Y/E/"), at("X/Y/E/F/")}));
    // The empty tree went innermost first; folders still holding files stay, quietly.
    EXPECT_FALSE(has("X/Y/E"));
    EXPECT_TRUE(has("X/Y"));
    EXPECT_TRUE(observer.errors.empty());
}

TEST_F(EngineScan, StrayFoldersThePassEmptiedGoAtItsEndInnermostFirst) {
    put("X/b.txt");
    put("X/Y/c.txt");
    sort();
    EXPECT_TRUE(has("Misc/b.txt"));
    EXPECT_TRUE(has("Misc/c.txt"));
    EXPECT_FALSE(has("X"));
    std::vector<std::string> told;
    for (const Operation& operation : observer.operations) {
        told.push_back(operation.kind == OperationKind::FolderRemoved ? "removed " + operation.from
                                                                      : "moved " + operation.from);
    }
    EXPECT_EQ(told, (std::vector<std::string>{"moved X/b.txt", "moved X/Y/c.txt", "removed X/Y",
                                              "removed X"}));
    EXPECT_TRUE(observer.errors.empty());
}

// Whatever the pass leaves in a stray folder keeps it, and the folders around it, quietly.
TEST_F(EngineScan, StrayFoldersStillHoldingAnythingStay) {
    put("InUse/Inner/open.txt");
    put("InUse/a.txt");
    put("Keeps/.hidden/h.txt");
    put("Keeps/b.txt");
    put("Sibling/c.txt");
    ASSERT_TRUE(test::makeHidden(desk.path() / "Sortwick/Keeps/.hidden"));
    const std::string open = at("InUse/Inner/open.txt");
    services.onInUse = [&](const std::string& path) -> std::optional<bool> {
        return path == open ? std::optional<bool>(true) : std::nullopt;
    };
    const PassSummary summary = sort();
    EXPECT_EQ(summary.busy, 1u);
    EXPECT_EQ(summary.moved, 3u);
    EXPECT_TRUE(has("InUse/Inner/open.txt"));
    EXPECT_TRUE(has("Keeps/.hidden/h.txt"));
    EXPECT_TRUE(has("Misc/a.txt"));
    EXPECT_TRUE(has("Misc/b.txt"));
    EXPECT_FALSE(has("Sibling"));
    EXPECT_TRUE(observer.errors.empty());
    // Told as the folders that stay, for a watcher that has not listed them.
    std::vector<std::string> staying = summary.strayFolders;
    std::sort(staying.begin(), staying.end());
    EXPECT_EQ(staying, (std::vector<std::string>{"InUse", "InUse/Inner", "Keeps"}));
}

TEST_F(EngineScan, KeptFoldersAreTheLayoutsOwnAndNeverEnteredNorRemoved) {
    useGroups({{"jpg", "Images"}, {"pdf", "Docs\\Pdf"}});
    put("misc/m.txt");
    put("Err/e.txt");
    put("images/i.jpg");
    put("Docs/Pdf/p.pdf");
    put("Docs/d.pdf");

    EXPECT_EQ(scan(), std::vector<std::string>{at("Docs/d.pdf")});
    for (const char* kept : {"misc/m.txt", "Err/e.txt", "images/i.jpg", "Docs/Pdf/p.pdf"}) {
        EXPECT_TRUE(has(kept)) << kept;
    }
}

// A folder the user dropped is stray all through: sub-folders named like kept folders are
// its own and are sorted out and removed like any other.
TEST_F(EngineScan, FoldersNamedLikeKeptOnesInsideADroppedFolderAreStray) {
    useGroups({{"pdf", "Texts"}});
    put("Holiday/Misc/a.txt", "a");
    put("Holiday/Texts/b.pdf", "b");
    put("Holiday/err/c.txt", "c");
    put("Holiday/Other/d.txt", "d");
    desk.mkdir("Sortwick/Holiday/Y/IMAGES");

    std::vector<std::string> found = scan();
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found,
              (std::vector<std::string>{at("Holiday/Misc/a.txt"), at("Holiday/Other/d.txt"),
                                        at("Holiday/Texts/b.pdf"), at("Holiday/err/c.txt")}));
    EXPECT_FALSE(has("Holiday/Y"));
    sort();
    sort();
    EXPECT_FALSE(has("Holiday"));
    EXPECT_EQ(desk.files(),
              (std::vector<std::string>{"Sortwick/Misc/a.txt", "Sortwick/Misc/c.txt",
                                        "Sortwick/Misc/d.txt", "Sortwick/Texts/b.pdf"}));
    EXPECT_TRUE(observer.errors.empty());
}

TEST_F(EngineScan, HiddenFilesAreListedHiddenFoldersNotEntered) {
    put(".hidden.txt");
    put(".cache/inside.txt");
    ASSERT_TRUE(test::makeHidden(desk.path() / "Sortwick/.hidden.txt"));
    ASSERT_TRUE(test::makeHidden(desk.path() / "Sortwick/.cache"));
    EXPECT_EQ(scan(), std::vector<std::string>{at(".hidden.txt")});
    sort();
    EXPECT_TRUE(has("Misc/.hidden.txt"));
    EXPECT_TRUE(has(".cache/inside.txt"));
}

TEST_F(EngineScan, LinksAreNeverListedEnteredNorMoved) {
    TempDir outside;
    outside.write("target.txt");
    std::filesystem::path dropPath = desk.path() / "Sortwick";
    if (!linkTo(outside.path() / "target.txt", dropPath / "link.txt") ||
        !linkTo(outside.path(), dropPath / "LinkedFolder") ||
        !linkTo(dropPath / "gone", dropPath / "dangling.txt")) {
        GTEST_SKIP() << "no symbolic links here";
    }
    EXPECT_TRUE(scan().empty());
    sort();
    for (const char* link : {"link.txt", "LinkedFolder", "dangling.txt"}) {
        EXPECT_TRUE(std::filesystem::is_symlink(dropPath / link)) << link;
    }
    EXPECT_EQ(outside.files(), std::vector<std::string>{"target.txt"});
}

TEST_F(EngineScan, DownloadsUnderWayAreMarked) {
    put("movie.mkv");
    put("movie.mkv.part");
    put("setup.CRDOWNLOAD");
    put("notes.txt");
    put("X/movie.mkv");  // the placeholder sits in another folder

    FileList files;
    rules.collectFiles(PassKind::Normal, files);
    std::vector<std::pair<std::string, bool>> marks;
    for (const FoundFile& file : files.files) {
        marks.emplace_back(files.pathOf(file).substr(drop.size()), file.downloading);
    }
    std::sort(marks.begin(), marks.end());
    EXPECT_EQ(marks, (std::vector<std::pair<std::string, bool>>{{native("X/movie.mkv"), false},
                                                                {"movie.mkv", true},
                                                                {"movie.mkv.part", true},
                                                                {"notes.txt", false},
                                                                {"setup.CRDOWNLOAD", true}}));
}

// Inside the Misc folder only a group's folder path names a kept folder: everything else
// there was put in by hand and is sorted like a dropped folder.
TEST_F(EngineScan, MiscScanEntersEveryFolderButAGroupsOwn) {
    useGroups({{"pdf", "Docs"}, {"old", "Misc/Old"}});
    put("Misc/a.xyz");
    put("Misc/S/s.pdf");
    desk.mkdir("Sortwick/Misc/Empty");
    put("Misc/Err/e.pdf");
    put("Misc/Old/o.old");

    // On disk "Misc"; where the system ignores case itself, the name as the pass asked.
    std::vector<std::string> found;
    for (const std::string& path : scan(PassKind::RecheckMisc)) {
        found.push_back(platform::upperCase(path));
    }
    std::vector<std::string> expected;
    for (const char* file : {"Misc/Err/e.pdf", "Misc/S/s.pdf", "Misc/a.xyz"}) {
        expected.push_back(platform::upperCase(at(file)));
    }
    std::sort(found.begin(), found.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(found, expected);
    EXPECT_FALSE(has("Misc/Empty"));
    EXPECT_TRUE(has("Misc/Old/o.old"));
}

TEST_F(EngineScan, StrayTreesDeeperThanTwoHundredLevelsAreLeftAlone) {
    std::string level200;
    for (int level = 0; level < 200; ++level) {
        level200 += "d/";
    }
    put(level200 + "edge.txt");
    put(level200 + "d/deep.txt");

    std::vector<std::string> found = scan();
    EXPECT_EQ(found, std::vector<std::string>{at(level200 + "edge.txt")});
    const PassSummary summary = sort();
    EXPECT_EQ(summary.tooDeep, at(level200 + "d/"));
    EXPECT_TRUE(has("Misc/edge.txt"));
    EXPECT_TRUE(has(level200 + "d/deep.txt"));
    EXPECT_TRUE(observer.errors.empty());
}

TEST_F(EngineScan, MissingFolderGivesNothingQuietly) {
    EXPECT_TRUE(scan(PassKind::RecheckMisc).empty());
    EXPECT_TRUE(observer.scanned.empty());
    EXPECT_TRUE(observer.errors.empty());
}

TEST_F(EngineScan, FolderVanishingMidScanIsPassedOverQuietly) {
    put("a.txt");
    put("X/b.txt");
    observer.onScan = [&] { std::filesystem::remove_all(desk.path() / "Sortwick" / "X"); };
    EXPECT_EQ(scan(), std::vector<std::string>{at("a.txt")});
    EXPECT_TRUE(observer.errors.empty());
}

TEST_F(EngineScan, UnexpectedRemovalFailureIsShownAndTheScanGoesOn) {
    desk.mkdir("Sortwick/A");
    desk.mkdir("Sortwick/B");
    std::string blocked = at("A/");
    fs.onRemoveFolder = [&](const std::string& path) -> std::optional<platform::Status> {
        if (path == blocked) {
            return platform::Status{30, "Read-only file system"};
        }
        return std::nullopt;
    };
    scan();
    ASSERT_EQ(observer.errors.size(), 1u);
    EXPECT_EQ(observer.errors[0].folder, blocked);
    EXPECT_EQ(observer.errors[0].error.value(), 30);
    EXPECT_FALSE(observer.errors[0].error.message().empty());
    EXPECT_TRUE(has("A"));
    EXPECT_FALSE(has("B"));
}

// The drop folder is listed once a pass, and once a preview: the scan's listing also finds the
// destination folders whatever their case, where a file system that tells case apart would
// list the folder again to look for each one missing under its own spelling.
struct OneListingCase {
    const char* name;
    std::vector<std::string> folders;  // there before the pass
    std::string misc;                  // where a file of no group goes
    std::string documents;             // where a PDF goes
};

class OneListing : public test::DropFolderTest,
                   public ::testing::WithParamInterface<OneListingCase> {
protected:
    // The listings of the drop folder while `work` runs: its own, and the searches by case.
    template <typename Work>
    int listingsOf(Work work) {
        int listings = 0;
        const auto count = [&](const std::string& folder) { listings += folder == drop ? 1 : 0; };
        fs.beforeList = count;
        fs.onCaseSearch = count;
        work();
        fs.beforeList = nullptr;
        fs.onCaseSearch = nullptr;
        return listings;
    }
};

TEST_P(OneListing, DropFolderIsListedOnceAPass) {
    for (const std::string& folder : GetParam().folders) {
        desk.mkdir("Sortwick/" + folder);
    }
    useGroups({{"pdf", "Documents"}});
    put("a.txt");
    put("b.pdf");
    put("X/c.txt");

    EXPECT_EQ(listingsOf([&] { (void)engine.preview(engine.previewTicket()); }), 1);
    EXPECT_EQ(listingsOf([&] { sort(); }), 1);
    EXPECT_TRUE(has(GetParam().misc + "/a.txt"));
    EXPECT_TRUE(has(GetParam().misc + "/c.txt"));
    EXPECT_TRUE(has(GetParam().documents + "/b.pdf"));
    EXPECT_FALSE(has("X"));
}

INSTANTIATE_TEST_SUITE_P(
    Destinations, OneListing,
    ::testing::Values(OneListingCase{"Missing", {}, "Misc", "Documents"},
                      OneListingCase{"InAnotherCase", {"MISC", "documents"}, "MISC", "documents"},
                      OneListingCase{"AsSpelled", {"Misc", "Documents"}, "Misc", "Documents"}),
    [](const ::testing::TestParamInfo<OneListingCase>& param) { return param.param.name; });

}  // namespace
}  // namespace sortwick::engine
