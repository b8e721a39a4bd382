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
#include "scripted_observer.h"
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
    std::vector<std::string> scan(const std::string& folder) {
        FileList files;
        engine.collectFiles(folder, files);
        std::vector<std::string> paths;
        for (const FoundFile& file : files) {
            paths.push_back(file.path);
        }
        return paths;
    }
};

TEST_F(EngineScan, OwnFilesFirstThenStrayFoldersDepthFirst) {
    put("a.txt");
    put("X/b.txt");
    put("X/Y/c.txt");
    desk.mkdir("Sortwick/X/Y/E/F");

    EXPECT_EQ(scan(drop), (std::vector<std::string>{at("a.txt"), at("X/b.txt"), at("X/Y/c.txt")}));
    EXPECT_EQ(observer.scanned,
              (std::vector<std::string>{drop, at("X/"), at("X/Y/"), at("X/Y/E/"), at("X/Y/E/F/")}));
    // The empty tree went innermost first; folders still holding files stay, quietly.
    EXPECT_FALSE(has("X/Y/E"));
    EXPECT_TRUE(has("X/Y"));
    EXPECT_TRUE(observer.errors.empty());
}

TEST_F(EngineScan, StrayFolderGoesOncePassMovedItsFiles) {
    put("X/b.txt");
    sort();
    EXPECT_TRUE(has("Misc/b.txt"));
    EXPECT_TRUE(has("X"));  // still held b.txt when the scan tried to remove it
    sort();
    EXPECT_FALSE(has("X"));
    EXPECT_TRUE(observer.errors.empty());
}

TEST_F(EngineScan, SurplusSeparatorsAreDropped) {
    put("X/b.txt");
    std::string sep(1, platform::kSeparator);
    EXPECT_EQ(scan(drop + "X" + sep + sep + sep), std::vector<std::string>{at("X/b.txt")});
    EXPECT_EQ(scan(drop + "X"), std::vector<std::string>{at("X/b.txt")});
    EXPECT_EQ(observer.scanned, (std::vector<std::string>{at("X/"), at("X/")}));
}

TEST_F(EngineScan, KeptFoldersAreNeverEnteredNorRemovedAtAnyDepth) {
    useGroups({{"jpg", "Images"}, {"pdf", "Docs\\Pdf"}});
    put("misc/m.txt");
    put("Err/e.txt");
    put("images/i.jpg");
    put("X/MISC/n.txt");
    put("X/Y/IMAGES/j.jpg");
    desk.mkdir("Sortwick/Z/err");
    put("Docs/Pdf/p.pdf");

    EXPECT_EQ(scan(drop), std::vector<std::string>{at("Docs/Pdf/p.pdf")});
    for (const char* kept :
         {"misc/m.txt", "Err/e.txt", "images/i.jpg", "X/MISC/n.txt", "X/Y/IMAGES/j.jpg", "Z/err"}) {
        EXPECT_TRUE(has(kept)) << kept;
    }
}

TEST_F(EngineScan, HiddenFilesAreListedHiddenFoldersNotEntered) {
    put(".hidden.txt");
    put(".cache/inside.txt");
    ASSERT_TRUE(test::makeHidden(desk.path() / "Sortwick/.hidden.txt"));
    ASSERT_TRUE(test::makeHidden(desk.path() / "Sortwick/.cache"));
    EXPECT_EQ(scan(drop), std::vector<std::string>{at(".hidden.txt")});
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
    EXPECT_TRUE(scan(drop).empty());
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
    engine.collectFiles(drop, files);
    std::vector<std::pair<std::string, bool>> marks;
    for (const FoundFile& file : files) {
        marks.emplace_back(file.path.substr(drop.size()), file.downloading);
    }
    std::sort(marks.begin(), marks.end());
    EXPECT_EQ(marks, (std::vector<std::pair<std::string, bool>>{{native("X/movie.mkv"), false},
                                                                {"movie.mkv", true},
                                                                {"movie.mkv.part", true},
                                                                {"notes.txt", false},
                                                                {"setup.CRDOWNLOAD", true}}));
}

TEST_F(EngineScan, MiscScanEntersItsStrayFoldersOnly) {
    useGroups({{"pdf", "Docs"}});
    put("Misc/a.xyz");
    put("Misc/S/s.pdf");
    desk.mkdir("Sortwick/Misc/Empty");
    put("Misc/Err/e.pdf");
    put("Misc/docs/d.pdf");

    EXPECT_EQ(scan(at("MISC/")), (std::vector<std::string>{at("MISC/a.xyz"), at("MISC/S/s.pdf")}));
    EXPECT_FALSE(has("Misc/Empty"));
    EXPECT_TRUE(has("Misc/Err/e.pdf"));
    EXPECT_TRUE(has("Misc/docs/d.pdf"));
}

TEST_F(EngineScan, StrayTreesDeeperThanTwoHundredLevelsAreLeftAlone) {
    std::string level200;
    for (int level = 0; level < 200; ++level) {
        level200 += "d/";
    }
    put(level200 + "edge.txt");
    put(level200 + "d/deep.txt");

    std::vector<std::string> found = scan(drop);
    EXPECT_EQ(found, std::vector<std::string>{at(level200 + "edge.txt")});
    sort();
    EXPECT_TRUE(has("Misc/edge.txt"));
    EXPECT_TRUE(has(level200 + "d/deep.txt"));
    EXPECT_TRUE(observer.errors.empty());
}

TEST_F(EngineScan, MissingFolderGivesNothingQuietly) {
    EXPECT_TRUE(scan(at("MISC/")).empty());
    EXPECT_TRUE(observer.scanned.empty());
    EXPECT_TRUE(observer.errors.empty());
}

TEST_F(EngineScan, FolderVanishingMidScanIsPassedOverQuietly) {
    put("a.txt");
    put("X/b.txt");
    observer.onScan = [&] { std::filesystem::remove_all(desk.path() / "Sortwick" / "X"); };
    EXPECT_EQ(scan(drop), std::vector<std::string>{at("a.txt")});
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
    scan(drop);
    ASSERT_EQ(observer.errors.size(), 1u);
    EXPECT_EQ(observer.errors[0].folder, blocked);
    EXPECT_EQ(observer.errors[0].error.value(), 30);
    EXPECT_FALSE(observer.errors[0].error.message().empty());
    EXPECT_TRUE(has("A"));
    EXPECT_FALSE(has("B"));
}

}  // namespace
}  // namespace sortwick::engine
