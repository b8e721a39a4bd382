#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "app/application.h"
#include "held_open.h"
#include "hidden.h"
#include "platform/file_system.h"
#include "platform/folder_watcher.h"
#include "scripted_view.h"
#include "scripted_watcher.h"
#include "temp_dir.h"
#include "wait_ready.h"

namespace sortwick::app {
namespace {

using namespace std::chrono_literals;
using engine::PassKind;
using test::ScriptedView;
using test::ScriptedWatcher;
using test::TempDir;

// The application with a watcher and a clock of the test's own, at the interval 3600 so no
// tick ever sorts.
template <typename Watcher>
class WatchedApp : public ::testing::Test {
protected:
    void SetUp() override {
        view.app = &app;
        app.setClock([this] { return now; });
        config.write("Settings.ini", "Timer,3600\r\npdf,Docs\r\n");
        app.start({desk.folder(), config.folder(), std::nullopt});
        ASSERT_TRUE(view.settle());
    }
    // The settle time passes without news: the timers set meanwhile fire.
    void quietFor(std::chrono::milliseconds time) {
        now += time;
        view.fireTimers();
        ASSERT_TRUE(view.settle());
    }
    void put(const std::string& relative, const std::string& content = "x") const {
        desk.write("Sortwick/" + relative, content);
    }
    bool has(const std::string& relative) const { return desk.exists("Sortwick/" + relative); }

    TempDir desk;
    TempDir config;
    std::unique_ptr<platform::FileSystem> settingsFs = platform::makeNativeFileSystem();
    Watcher* watcher = new Watcher;
    ScriptedView view;
    Application app{view, *settingsFs, platform::makeNativeFileSystem(),
                    std::unique_ptr<platform::FolderWatcher>(watcher)};
    std::chrono::steady_clock::time_point now{};
};

using Settling = WatchedApp<ScriptedWatcher>;

TEST_F(Settling, ArrivalsSortOnceTheFolderHasBeenQuietForTheSettleTime) {
    EXPECT_TRUE(app.watching());
    EXPECT_EQ(view.watchedHandle, 7);
    const std::size_t passes = view.count(PassKind::Normal);
    watcher->next.activity = true;
    app.watcherReady();
    ASSERT_EQ(view.timers.size(), 1u);
    EXPECT_EQ(view.timers[0].first, Application::kSettleTime);

    // More arrives after 1 s: the timer that fires at 1.5 s waits for the rest of the quiet.
    now += 1000ms;
    watcher->next.activity = true;
    app.watcherReady();
    EXPECT_EQ(view.timers.size(), 1u);  // one timer at a time
    quietFor(500ms);
    EXPECT_EQ(view.count(PassKind::Normal), passes);
    ASSERT_EQ(view.timers.size(), 1u);
    EXPECT_EQ(view.timers[0].first, 1000ms);
    quietFor(1000ms);
    EXPECT_EQ(view.count(PassKind::Normal), passes + 1);
    EXPECT_TRUE(view.timers.empty());
}

// While paused no pass follows an arrival: an open preview looks again once the folder has
// been quiet for the settle time, and a closed one is not looked for.
TEST_F(Settling, WhilePausedArrivalsThatSettleRefreshAnOpenPreviewAndSortNothing) {
    app.setPaused(true);
    const std::size_t passes = view.passes.size();
    put("a.pdf");
    watcher->next.activity = true;
    app.watcherReady();
    quietFor(Application::kSettleTime);
    EXPECT_TRUE(view.timers.empty());

    view.previewIsOpen = true;
    put("b.pdf");
    watcher->next.activity = true;
    app.watcherReady();
    quietFor(1000ms);  // not quiet long enough yet: the timer waits for the rest
    ASSERT_EQ(view.timers.size(), 1u);
    EXPECT_EQ(view.timers[0].first, 500ms);
    quietFor(500ms);
    ASSERT_TRUE(view.pumpUntil([&] { return !view.previews.empty(); }));
    // The first preview shown is the one after the second arrival: none ran for the first.
    EXPECT_EQ(view.previews.front().entries.size(), 2u);
    EXPECT_EQ(view.previews.front().moves, 2u);
    EXPECT_EQ(view.passes.size(), passes);
    EXPECT_TRUE(has("a.pdf") && has("b.pdf"));
}

// The drop folder is listed once at the start: the watcher takes the root alone, then the
// stray folders the first pass left; a file that came into one before its watch is sorted.
class StartWatching : public Settling {
protected:
    void SetUp() override {
        put("Keeps/.hidden/h.txt");  // the hidden folder is never entered, so Keeps stays
        ASSERT_TRUE(test::makeHidden(desk.path() / "Sortwick/Keeps/.hidden"));
        watcher->listedHoldsFile = true;
        Settling::SetUp();
    }
};

TEST_F(StartWatching, RootAloneThenTheStrayFoldersTheFirstPassLeft) {
    EXPECT_EQ(watcher->watches, 1);
    EXPECT_EQ(watcher->rootWatches, 1);
    EXPECT_EQ(watcher->listed, (std::vector<std::string>{"Keeps"}));
    EXPECT_EQ(view.count(PassKind::Normal), 1u);
    quietFor(Application::kSettleTime);
    EXPECT_EQ(view.count(PassKind::Normal), 2u);
    // Only the first pass tells the watcher its folders.
    EXPECT_EQ(watcher->listed, (std::vector<std::string>{"Keeps"}));
}

TEST_F(Settling, NewsWithoutActivityStartsNothing) {
    const std::size_t passes = view.passes.size();
    app.watcherReady();
    EXPECT_TRUE(view.timers.empty());
    EXPECT_EQ(view.passes.size(), passes);
}

TEST_F(Settling, OverflowSortsEverythingOnceAndWatchesAfresh) {
    const int watches = watcher->watches;
    watcher->next.overflow = true;
    app.watcherReady();
    ASSERT_TRUE(view.settle());
    EXPECT_EQ(view.count(PassKind::Normal), 2u);
    EXPECT_EQ(watcher->watches, watches + 1);
    EXPECT_TRUE(app.watching());
}

TEST_F(Settling, RunningOutOfWatchesFallsBackToTheTimerWithANote) {
    watcher->next.limitReached = true;
    app.watcherReady();
    ASSERT_TRUE(view.settle());
    EXPECT_FALSE(app.watching());
    EXPECT_EQ(view.watchedHandle, -1);
    EXPECT_EQ(view.count(PassKind::Normal), 2u);
    EXPECT_EQ(view.notes.back(), (app::PassNote{app::PassNote::Kind::WatchLimitReached, {}}));
}

TEST_F(Settling, GroupChangesWatchTheirFoldersAnewAndExitStopsWatching) {
    const int watches = watcher->watches;
    app.saveGroup("txt", "Texts", "3600");
    ASSERT_TRUE(view.settle());
    EXPECT_EQ(watcher->watches, watches + 1);
    app.exit();
    EXPECT_FALSE(app.watching());
    watcher->next.activity = true;
    app.watcherReady();
    EXPECT_TRUE(view.timers.empty());
}

// The real watcher of the platform on the temporary desktop.
class RealArrivals : public ::testing::Test {
protected:
    void SetUp() override {
        view.app = &app;
        app.setClock([this] { return now; });
        // Many groups, so that no folder grows large: systems that look names up
        // case-insensitively by scanning (Wine) slow down with the size of a folder.
        std::string settings = "Timer,3600\r\npdf,Docs\r\n";
        for (int e = 0; e < kExtensions; ++e) {
            settings += "e" + std::to_string(e) + ",G" + std::to_string(e) + "\r\n";
        }
        config.write("Settings.ini", settings);
        app.start({desk.folder(), config.folder(), std::nullopt});
        ASSERT_TRUE(view.settle());
        ASSERT_TRUE(app.watching());
        passesAtStart = view.count(PassKind::Normal);
    }
    // Hands the watcher's news to the application as the event loop would, until it is quiet.
    // News that is expected may be slow to come on a busy machine; `first` is how long to wait
    // for it.
    void deliverNews(std::chrono::milliseconds first = 10s) {
        auto wait = first;
        while (test::waitUntilReady(view.watchedHandle, wait)) {
            app.watcherReady();
            wait = 300ms;
        }
    }
    void settle(std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
        now += Application::kSettleTime;
        view.fireTimers();
        ASSERT_TRUE(view.settle(timeout));
    }
    std::size_t arrivalPasses() const { return view.count(PassKind::Normal) - passesAtStart; }

    static constexpr int kExtensions = 50;
    void put(const std::string& relative, const std::string& content = "x") const {
        desk.write("Sortwick/" + relative, content);
    }
    bool has(const std::string& relative) const { return desk.exists("Sortwick/" + relative); }

    TempDir desk;
    TempDir config;
    std::unique_ptr<platform::FileSystem> settingsFs = platform::makeNativeFileSystem();
    ScriptedView view;
    Application app{view, *settingsFs, platform::makeNativeFileSystem(),
                    platform::makeFolderWatcher()};
    std::chrono::steady_clock::time_point now{};
    std::size_t passesAtStart = 0;
};

TEST_F(RealArrivals, FileWrittenInTheDropFolderIsSortedWithoutATick) {
    put("notes.pdf");
    deliverNews();
    settle();
    EXPECT_TRUE(has("Docs/notes.pdf"));
    EXPECT_EQ(arrivalPasses(), 1u);
}

TEST_F(RealArrivals, FolderOfManyFilesDroppedAtOnceGivesOnePass) {
    TempDir outside;
    for (int i = 0; i < 10000; ++i) {
        outside.write("Backup/D" + std::to_string(i / 100) + "/f" + std::to_string(i) + ".e" +
                          std::to_string(i % kExtensions),
                      "x");
    }
    std::filesystem::rename(outside.path() / "Backup", desk.path() / "Sortwick" / "Backup");
    deliverNews();
    settle(std::chrono::minutes(3));
    EXPECT_EQ(arrivalPasses(), 1u);
    EXPECT_TRUE(has("G49/f9999.e49"));
    EXPECT_FALSE(has("Backup/D99/f9999.e49"));
}

TEST_F(RealArrivals, FilesPutIntoKeptFoldersByHandStartNoPass) {
    put("Misc/by-hand.txt");
    put("Docs/by-hand.pdf");
    deliverNews(300ms);
    EXPECT_TRUE(view.timers.empty());
    EXPECT_EQ(arrivalPasses(), 0u);
}

TEST_F(RealArrivals, StrayFolderMadeAfterTheStartIsWatched) {
    std::filesystem::create_directory(desk.path() / "Sortwick" / "Later");
    deliverNews();
    EXPECT_TRUE(view.timers.empty());  // an empty folder is no arrival
    put("Later/a.pdf");
    deliverNews();
    settle();
    EXPECT_TRUE(has("Docs/a.pdf"));
}

TEST_F(RealArrivals, DownloadIsSortedOnceRenamedToItsName) {
    put("movie.mkv.part");
    deliverNews();
    settle();
    EXPECT_TRUE(has("movie.mkv.part"));  // a download under way stays
    std::filesystem::rename(desk.path() / "Sortwick" / "movie.mkv.part",
                            desk.path() / "Sortwick" / "movie.mkv");
    deliverNews();
    settle();
    EXPECT_TRUE(has("Misc/movie.mkv"));
}

TEST_F(RealArrivals, FileHeldOpenStaysUntilItIsClosedThenArrives) {
    put("held.pdf");
    {
        test::HeldOpenElsewhere held(desk.folder() + "Sortwick" + platform::kSeparator +
                                     "held.pdf");
        ASSERT_TRUE(held.held());
        deliverNews();
        settle();
        EXPECT_TRUE(has("held.pdf"));
    }
    put("other.pdf");  // closed and written: the next arrival sorts both
    deliverNews();
    settle();
    EXPECT_TRUE(has("Docs/held.pdf"));
    EXPECT_TRUE(has("Docs/other.pdf"));
}

// A folder sorted beside the drop folder, with its own watcher, removed while the program
// runs: the next Move shows it missing, and once it is made again the Move after that sorts
// it and shows it back.
TEST_F(RealArrivals, AnAddedFolderThatGoesAndComesBackIsSortedByTheNextMove) {
    TempDir beside;
    beside.mkdir("Downloads");
    app.addSortedFolder(beside.folder() + "Downloads" + platform::kSeparator);
    ASSERT_TRUE(view.settle());
    ASSERT_EQ(app.sortedFolders().size(), 2u);

    std::filesystem::remove_all(beside.path() / "Downloads");
    app.sortNow();
    ASSERT_TRUE(view.settle());
    EXPECT_TRUE(app.sortedFolders()[1].missing);

    beside.write("Downloads/again.pdf");
    app.sortNow();
    ASSERT_TRUE(view.settle());
    EXPECT_TRUE(beside.exists("Downloads/Docs/again.pdf"));
    EXPECT_FALSE(app.sortedFolders()[1].missing);
}

// The drop folder removed while the program runs: it is made again (by the program, or by
// the user before the program saw it go), watched again, and files dropped there arrive.
class DropFolderRemoved : public RealArrivals, public ::testing::WithParamInterface<bool> {};

TEST_P(DropFolderRemoved, IsWatchedAgainOnceMadeAgain) {
    const bool userMakesItAtOnce = GetParam();
    const std::filesystem::path drop = desk.path() / "Sortwick";
    std::filesystem::remove_all(drop);
    // Where the system keeps a removed folder until its last handle is closed (Wine), the
    // program's watch holds it: it never went, and there is nothing to make again.
    const bool gone = !std::filesystem::exists(drop);
    if (userMakesItAtOnce) {
        std::filesystem::create_directory(drop);
    }
    deliverNews();
    ASSERT_TRUE(view.settle());
    EXPECT_TRUE(std::filesystem::is_directory(drop));
    EXPECT_TRUE(app.watching());
    const bool told =
        std::find(view.notes.begin(), view.notes.end(),
                  PassNote{PassNote::Kind::DropFolderMadeAgain, {}}) != view.notes.end();
    EXPECT_EQ(told, gone && !userMakesItAtOnce);
    // Making it again by hand as well does no harm.
    std::filesystem::create_directories(drop);
    put("again.pdf");
    deliverNews();
    settle();
    EXPECT_TRUE(has("Docs/again.pdf"));
}

INSTANTIATE_TEST_SUITE_P(Cases, DropFolderRemoved, ::testing::Bool(), [](const auto& c) {
    return std::string(c.param ? "MadeAgainByTheUserAtOnce" : "MadeAgainByTheProgram");
});

}  // namespace
}  // namespace sortwick::app
