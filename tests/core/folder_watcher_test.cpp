#include "platform/folder_watcher.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/file_system.h"
#include "temp_dir.h"
#include "wait_ready.h"

namespace sortwick::platform {
namespace {

using namespace std::chrono_literals;
using test::TempDir;

// A real watcher on a temporary folder whose kept folders are "Misc" and "Docs/Pdf".
class FolderWatcherTest : public ::testing::Test {
protected:
    void SetUp() override {
        drop.mkdir("Misc");
        drop.mkdir("Docs/Pdf");
        drop.mkdir("Stray/Inner");
        ASSERT_TRUE(watcher->watch(drop.folder(), [](std::string_view relative) {
            return relative == "Misc" || relative == "Docs/Pdf";
        }));
        ASSERT_GE(watcher->waitHandle(), 0);
    }

    // Everything the watcher has to tell within `within`: news is gathered until the handle
    // stays quiet. News that is expected may be slow to come on a busy machine.
    WatchNews news(std::chrono::milliseconds within = 10s) {
        WatchNews all;
        auto wait = within;
        while (test::waitUntilReady(watcher->waitHandle(), wait)) {
            const WatchNews got = watcher->readNews();
            all.activity = all.activity || got.activity;
            all.overflow = all.overflow || got.overflow;
            all.limitReached = all.limitReached || got.limitReached;
            wait = 200ms;
        }
        return all;
    }
    std::filesystem::path at(const std::string& relative) const { return drop.path() / relative; }

    TempDir drop;
    std::unique_ptr<FolderWatcher> watcher = makeFolderWatcher();
};

TEST_F(FolderWatcherTest, FileWrittenInTheDropFolderOrAStrayFolderIsActivity) {
    for (const char* relative : {"a.txt", "Stray/b.txt", "Stray/Inner/c.txt", "Docs/d.pdf"}) {
        drop.write(relative, "x");
        EXPECT_TRUE(news().activity) << relative;
    }
}

TEST_F(FolderWatcherTest, FilesSortedIntoKeptFoldersWakeNobody) {
    drop.write("Misc/a.txt", "x");
    drop.write("Docs/Pdf/b.pdf", "x");
    std::filesystem::rename(at("Misc/a.txt"), at("Docs/Pdf/a.txt"));
    EXPECT_FALSE(news(300ms).activity);
}

TEST_F(FolderWatcherTest, StrayFolderMadeAfterTheStartIsWatched) {
    std::filesystem::create_directory(at("Later"));
    EXPECT_FALSE(news(300ms).activity);  // an empty folder is no arrival
    drop.write("Later/a.txt", "x");
    EXPECT_TRUE(news().activity);
}

TEST_F(FolderWatcherTest, FolderMovedInWithItsFilesIsOneArrival) {
    TempDir outside;
    for (int i = 0; i < 100; ++i) {
        outside.write("Trip/f" + std::to_string(i) + ".txt", "x");
    }
    std::filesystem::rename(outside.path() / "Trip", at("Trip"));
    EXPECT_TRUE(news().activity);
    drop.write("Trip/later.txt", "x");  // and it is watched from then on
    EXPECT_TRUE(news().activity);
}

TEST_F(FolderWatcherTest, DownloadRenamedToItsNameIsActivity) {
    drop.write("movie.mkv.part", "x");
    (void)news();
    std::filesystem::rename(at("movie.mkv.part"), at("movie.mkv"));
    EXPECT_TRUE(news().activity);
}

// A pass removes a tree of empty stray folders innermost first: each folder must go at once,
// or its parent is not empty yet (a watch on it would keep it on Windows).
TEST_F(FolderWatcherTest, EmptyTreeGoesInnermostFirstOnceLetGoForThePass) {
    drop.mkdir("E1/E2/E3/E4/E5");
    (void)news();
    watcher->beforePass();
    for (const char* level : {"E1/E2/E3/E4/E5", "E1/E2/E3/E4", "E1/E2/E3", "E1/E2", "E1"}) {
        std::error_code error;
        EXPECT_TRUE(std::filesystem::remove(at(level), error)) << level << ": " << error.message();
    }
    watcher->afterPass();
    EXPECT_FALSE(news(300ms).activity);
}

// A folder that a pass lets go of while it holds no file: a stray folder, or the root itself.
struct LetGoCase {
    const char* name;
    const char* late;     // a file that comes into it while it is let go
    const char* waiting;  // a file it holds before the pass, so that it is kept
    const char* beside;   // a file that comes during the pass, beside the waiting one
};

class FolderLetGo : public FolderWatcherTest, public ::testing::WithParamInterface<LetGoCase> {};

TEST_P(FolderLetGo, FileThatCameInMeanwhileIsActivityAfterThePass) {
    watcher->beforePass();
    drop.write(GetParam().late, "x");
    watcher->afterPass();
    EXPECT_TRUE(news().activity);
}

TEST_P(FolderLetGo, IsKeptWatchedThroughThePassWhileItHoldsAFile) {
    drop.write(GetParam().waiting, "x");
    (void)news();
    watcher->beforePass();
    drop.write(GetParam().beside, "x");
    EXPECT_TRUE(news().activity);
    watcher->afterPass();
}

INSTANTIATE_TEST_SUITE_P(Cases, FolderLetGo,
                         ::testing::Values(LetGoCase{"StrayFolder", "Stray/Inner/late.txt",
                                                     "Stray/Inner/waiting.txt", "Stray/b.txt"},
                                           LetGoCase{"Root", "late.txt", "waiting.txt", "b.txt"}),
                         [](const auto& c) { return std::string(c.param.name); });

TEST_F(FolderWatcherTest, FoldersLetGoAreWatchedAgainAfterThePass) {
    watcher->beforePass();
    watcher->afterPass();
    EXPECT_FALSE(news(300ms).activity);  // nothing came meanwhile
    drop.write("Stray/Inner/c.txt", "x");
    EXPECT_TRUE(news().activity);
}

// The root is let go for a pass too when it holds no file, so a root the user removed is
// gone for the pass, which can then tell it is missing (or make the drop folder again).
TEST_F(FolderWatcherTest, RootThatHoldsNoFileCanBeRemovedDuringThePass) {
    (void)news(300ms);
    watcher->beforePass();
    std::error_code error;
    std::filesystem::remove_all(drop.path(), error);
    EXPECT_FALSE(error) << error.message();
    EXPECT_FALSE(std::filesystem::exists(drop.path()));
    watcher->afterPass();
    EXPECT_FALSE(news(300ms).activity);
}

TEST_F(FolderWatcherTest, FolderMovedIntoTheRootLetGoIsWatchedAfterThePass) {
    TempDir outside;
    outside.write("Trip/a.txt", "x");
    watcher->beforePass();
    std::filesystem::rename(outside.path() / "Trip", at("Trip"));
    watcher->afterPass();
    EXPECT_TRUE(news().activity);
    drop.write("Trip/b.txt", "x");
    EXPECT_TRUE(news().activity);
}

TEST_F(FolderWatcherTest, StoppedWatcherHasNothingToSay) {
    watcher->stop();
    EXPECT_EQ(watcher->waitHandle(), -1);
    drop.write("a.txt", "x");
    EXPECT_FALSE(watcher->readNews().activity);
}

TEST_F(FolderWatcherTest, MissingRootCannotBeWatched) {
    EXPECT_FALSE(watcher->watch(drop.folder() + "gone" + kSeparator,
                                [](std::string_view) { return false; }));
    EXPECT_EQ(watcher->waitHandle(), -1);
}

// At the start the root is watched alone and its stray folders come from the first pass's
// scan, so the drop folder is listed once.
class ListedFoldersTest : public FolderWatcherTest {
protected:
    void SetUp() override {
        drop.mkdir("Misc");
        drop.mkdir("Stray/Inner");
        ASSERT_TRUE(watcher->watchRoot(
            drop.folder(), [](std::string_view relative) { return relative == "Misc"; }));
        ASSERT_GE(watcher->waitHandle(), 0);
    }
};

TEST_F(ListedFoldersTest, StrayFoldersAreWatchedOnceListedAndOneHoldingAFileIsTold) {
    drop.write("Stray/early.txt", "x");
    EXPECT_FALSE(news(300ms).activity);  // not watched yet
    EXPECT_FALSE(watcher->watchListed({"Stray/Inner", "Misc"}));
    EXPECT_TRUE(watcher->watchListed({"Stray/Inner", "Stray"}));  // early.txt waits there
    for (const char* relative : {"a.txt", "Stray/b.txt", "Stray/Inner/c.txt"}) {
        drop.write(relative, "x");
        EXPECT_TRUE(news().activity) << relative;
    }
    drop.write("Misc/d.txt", "x");
    EXPECT_FALSE(news(300ms).activity);
    EXPECT_FALSE(watcher->watchListed({"Gone"}));
}

}  // namespace
}  // namespace sortwick::platform
