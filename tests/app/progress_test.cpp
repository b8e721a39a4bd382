/*
 * Checks when progress of long work is shown and that it is taken away again at the end. The first
 * part drives ProgressThrottle alone with a hand-moved clock. The second runs a whole Application
 * over real temporary folders, where hooks in the worker's file system and file services push a
 * separate progress clock forward, so work seems slow without any waiting. Sorting, previewing and
 * undoing then go through the same checks on the view's recorded progress, calls and tips.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/application.h"
#include "faulty_file_system.h"
#include "platform/file_system.h"
#include "progress_throttle.h"
#include "scripted_view.h"
#include "temp_dir.h"

namespace sortwick::app {
namespace {

using std::chrono::milliseconds;
using Stage = engine::Progress::Stage;
using Work = WorkProgress::Work;

// due() asked at these times after started(), and what it answers.
struct ThrottleCase {
    const char* name;
    bool started;
    // Times count from the start, not from the question before, and are given in rising order.
    std::vector<std::pair<milliseconds, bool>> asked;
};

class Throttle : public ::testing::TestWithParam<ThrottleCase> {};

TEST_P(Throttle, ShowsLongWorkOnlyAfterTwoSecondsAndThenAFewTimesASecond) {
    const ThrottleCase& c = GetParam();
    const std::chrono::steady_clock::time_point start{std::chrono::hours(3)};
    std::chrono::steady_clock::time_point now = start;
    ProgressThrottle throttle([&now] { return now; });
    if (c.started) {
        throttle.started();
    }
    for (const auto& [at, due] : c.asked) {
        now = start + at;
        EXPECT_EQ(throttle.due(), due) << "at " << at.count() << " ms";
    }
    // shown() must be true exactly when some due() has answered yes, so the expected value is
    // worked out from the row.
    EXPECT_EQ(throttle.shown(),
              std::any_of(c.asked.begin(), c.asked.end(), [](const auto& a) { return a.second; }));
}

// The first yes is possible at 2000 ms, not at 1999. After a yes the next needs 250 ms: with one
// at 2100, the questions at 2200 and 2349 are refused and 2350 is granted. Refused questions do
// not restart the gap, or 2350 would fail as well.
INSTANTIATE_TEST_SUITE_P(
    Cases, Throttle,
    ::testing::Values(
        ThrottleCase{"NothingBeforeTheWorkStarts", false, {{milliseconds(5000), false}}},
        ThrottleCase{
            "ShortWorkShowsNothing", true, {{milliseconds(0), false}, {milliseconds(1999), false}}},
        ThrottleCase{"ShownFromTwoSeconds", true, {{milliseconds(2000), true}}},
        ThrottleCase{"ThenAtMostFourTimesASecond",
                     true,
                     {{milliseconds(2100), true},
                      {milliseconds(2200), false},
                      {milliseconds(2349), false},
                      {milliseconds(2350), true},
                      {milliseconds(9000), true}}}),
    [](const auto& c) { return std::string(c.param.name); });

TEST(ThrottleStartedAgain, IsQuietForTwoSecondsAgain) {
    std::chrono::steady_clock::time_point now{};
    ProgressThrottle throttle([&now] { return now; });
    throttle.started();
    now += milliseconds(3000);
    ASSERT_TRUE(throttle.due());
    // Starting again forgets the earlier yes. The two seconds now count from 3000 ms, so 4000 is
    // too early and 5000 is due.
    throttle.started();
    EXPECT_FALSE(throttle.shown());
    now += milliseconds(1000);
    EXPECT_FALSE(throttle.due());
    now += milliseconds(1000);
    EXPECT_TRUE(throttle.due());
}

// The application over a drop folder of three files in nested folders, whose work takes a
// second of the progress clock for every folder listed, file looked at and file moved.
class Progress : public ::testing::Test {
protected:
    void SetUp() override {
        view.app = &app;
        app.setClock(view.clock());
        // The lambda reads workMs at each call, so this clock stands still until a hook adds to
        // it. It is separate from the view's clock set just above.
        app.setProgressClock(
            [this] { return std::chrono::steady_clock::time_point(milliseconds(workMs.load())); });
        desk.write("Sortwick/1.txt", "1");
        desk.write("Sortwick/a/2.txt", "2");
        desk.write("Sortwick/a/b/3.txt", "3");
        config.write("Settings.ini", "Timer,30\r\n");
        // The hooks are not set yet, so this first pass takes no time on the progress clock. It
        // leaves the files in Sortwick/Misc and gives the undo case something to take back.
        app.start({desk.folder(), config.folder(), journal.folder()});
        ASSERT_TRUE(view.settle());
    }
    // From now on the work is slow.
    void slowWork() {
        // One second for each step is more than the 250 ms that must lie between two showings.
        const auto second = [this] { workMs += 1000; };
        workerFs->beforeList = [second](const std::string&) { second(); };
        // This hook and the one for onInUse only spend time; the empty optional means they give no
        // result of their own.
        workerFs->onMoveNoReplace = [second](const std::string&) {
            second();
            return std::optional<platform::MoveResult>();
        };
        workerServices->onInUse = [second](const std::string&) {
            second();
            return std::optional<bool>();
        };
    }
    // The progress shown, without the ends.
    std::vector<WorkProgress> shown() const {
        std::vector<WorkProgress> told;
        for (const std::optional<WorkProgress>& progress : view.progress) {
            if (progress) {
                told.push_back(*progress);
            }
        }
        return told;
    }

    // Atomic, so the hooks may add to it on one thread while the clock is read on another.
    std::atomic<std::int64_t> workMs{0};
    test::TempDir desk;
    test::TempDir config;
    test::TempDir journal;
    std::unique_ptr<platform::FileSystem> settingsFs = platform::makeNativeFileSystem();
    std::unique_ptr<platform::FileSystem> real = platform::makeNativeFileSystem();
    // A plain pointer, kept so that slowWork() can set hooks. Ownership goes to app through the
    // unique_ptr below, so it must not be deleted here or used once app is gone. The object wraps
    // *real, which is declared before app and therefore outlives it. workerServices and
    // realServices follow the same pattern.
    test::FaultyFileSystem* workerFs = new test::FaultyFileSystem(*real);
    std::unique_ptr<platform::FileServices> realServices = platform::makeNativeFileServices();
    test::FaultyFileServices* workerServices = new test::FaultyFileServices(*realServices);
    test::ScriptedView view;
    Application app{view,    *settingsFs, std::unique_ptr<platform::FileSystem>(workerFs),
                    nullptr, nullptr,     std::unique_ptr<platform::FileServices>(workerServices)};
};

// 3.txt began two folders down, so finding it in Misc proves that the pass ran and that progress
// is not empty merely for lack of work.
TEST_F(Progress, QuickWorkShowsNone) {
    // The first pass sorted the three files without the clock moving.
    EXPECT_TRUE(view.progress.empty());
    EXPECT_TRUE(desk.exists("Sortwick/Misc/3.txt"));
}

struct LongWorkCase {
    const char* name;
    Work work;
    std::size_t lastTotal;  // the files (or undo steps) the last progress counted
};

// Progress already derives from ::testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class LongWork : public Progress, public ::testing::WithParamInterface<LongWorkCase> {};

TEST_P(LongWork, ShowsItsProgressOnTheStatusLineAndTheTipUntilItEnds) {
    const LongWorkCase& c = GetParam();
    if (c.work != Work::Undoing) {
        // The three files to sort again, in folders of their own, so the scan takes a while.
        std::filesystem::create_directories(desk.path() / "Sortwick/a/b");
        // Sorting put the files into Misc under their bare names, so for "a/b/3.txt" this moves
        // Sortwick/Misc/3.txt back to Sortwick/a/b/3.txt. The rename creates no folders, which is
        // why they are made first.
        for (const char* place : {"1.txt", "a/2.txt", "a/b/3.txt"}) {
            const std::filesystem::path to = desk.path() / "Sortwick" / place;
            std::filesystem::rename(desk.path() / "Sortwick/Misc" / to.filename(), to);
        }
    }
    // The slow hooks and the cleared calls come after the setup, so what follows belongs to the
    // work under test. view.progress needs no clearing, because the quick first pass left nothing
    // in it.
    slowWork();
    view.calls.clear();
    switch (c.work) {
        case Work::Sorting:
            app.sortNow();
            ASSERT_TRUE(view.settle());
            break;
        case Work::Previewing:
            // A preview is waited for by its result reaching the view, not by settling as in the
            // other two cases.
            app.preview();
            ASSERT_TRUE(view.pumpUntil([this] { return !view.previews.empty(); }));
            break;
        case Work::Undoing:
            app.undoLastSort();
            ASSERT_TRUE(view.settle());
            break;
    }
    const std::vector<WorkProgress> told = shown();
    // Needed before front() and back() below, and because the loop would pass without checking
    // anything on an empty list.
    ASSERT_FALSE(told.empty());
    for (const WorkProgress& progress : told) {
        EXPECT_EQ(progress.work, c.work);
    }
    if (c.work != Work::Undoing) {
        // The scan counts what it found before the files are counted off.
        EXPECT_EQ(told.front().progress.stage, Stage::Scanning);
    }
    EXPECT_EQ(told.back().progress, (engine::Progress{Stage::Working, c.lastTotal, c.lastTotal}));
    // Ended once, after the last progress; a pass's end is told after it.
    ASSERT_FALSE(view.progress.empty());
    EXPECT_EQ(view.progress.back(), std::nullopt);
    EXPECT_EQ(std::count(view.progress.begin(), view.progress.end(), std::nullopt), 1);
    // The search for "passFinished" starts at this position, so it succeeds only if the pass's end
    // was told after the progress ended. If "endProgress" was not called at all, the search range
    // is empty and the check fails too.
    const auto ended = std::find(view.calls.begin(), view.calls.end(), "endProgress");
    if (c.work == Work::Sorting) {
        EXPECT_NE(std::find(ended, view.calls.end(), "passFinished"), view.calls.end());
    }
    // The tip told it too, and tells it no more.
    EXPECT_TRUE(std::any_of(view.tips.begin(), view.tips.end(),
                            [&](const TrayTip& tip) { return tip.progress == told.back(); }));
    ASSERT_FALSE(view.tips.empty());
    EXPECT_EQ(view.tips.back().progress, std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Cases, LongWork,
                         ::testing::Values(LongWorkCase{"Sort", Work::Sorting, 3},
                                           LongWorkCase{"Preview", Work::Previewing, 3},
                                           // Three files and the two folders removed.
                                           LongWorkCase{"Undo", Work::Undoing, 5}),
                         [](const auto& c) { return std::string(c.param.name); });

}  // namespace
}  // namespace sortwick::app
