/*
 * Checks how the paused and notify preferences steer the application and how they are kept on
 * disk. The fixture runs a real Application on temporary folders, with a scripted view that
 * supplies the clock and records passes, tips, timers and notices. The tests cover a pause set
 * while running, a pause read at the start, a value that cannot be understood and a preferences
 * file that cannot be read.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <variant>

#include "app/application.h"
#include "platform/file_system.h"
#include "platform/folder_watcher.h"
#include "scripted_view.h"
#include "scripted_watcher.h"
#include "settings/preferences_file.h"
#include "temp_dir.h"

namespace sortwick::app {
namespace {

using namespace std::chrono_literals;
using engine::PassKind;
using test::ScriptedView;
using test::TempDir;

// The application started on a temporary desktop, the interval 1 s, with `conf` as the
// preferences file (none when empty).
class PausedApp : public ::testing::Test {
protected:
    // Both files are written before app.start(), so the first start already sees them. A failed
    // ASSERT in here leaves only this helper, not the test that called it.
    void start(const std::string& conf = {}) {
        view.app = &app;
        app.setClock(view.clock());
        config.write("Settings.ini", "Timer,1\r\npdf,Docs\r\n");
        if (!conf.empty()) {
            config.write(settings::kPreferencesFileName, conf);
        }
        app.start({desk.folder(), config.folder(), std::nullopt});
        ASSERT_TRUE(view.settle());
    }
    // Two seconds (past the interval of 1 s) and a settled arrival.
    void timeAndArrivalsPass() {
        ASSERT_TRUE(view.advance(std::chrono::seconds(2)));
        ASSERT_TRUE(view.settle());
        // The arrival is sorted from a timer after kSettleTime, so once it is announced the clock
        // is moved on by hand and the timers are fired.
        app.watcherReady();
        view.now += Application::kSettleTime;
        view.fireTimers();
        ASSERT_TRUE(view.settle());
    }
    std::string conf() const { return config.read(settings::kPreferencesFileName); }

    // The order of these members matters: app is built from view and *settingsFs, so both are
    // declared before it and destroyed after it.
    TempDir desk;
    TempDir config;
    std::unique_ptr<platform::FileSystem> settingsFs = platform::makeNativeFileSystem();
    ScriptedView view;
    Application app{view, *settingsFs, platform::makeNativeFileSystem(),
                    test::ScriptedWatcher::reportingArrivals()};
};

TEST_F(PausedApp, PauseStopsTimedAndArrivalPassesButNotMoveAndItsEndSortsOnce) {
    start();
    // The two values are paused and notify, so with no preferences file the program sorts and
    // notifies.
    ASSERT_EQ(view.preferences.back(), (Preferences{false, true}));
    timeAndArrivalsPass();
    const std::size_t unpaused = view.count(PassKind::Normal);
    ASSERT_EQ(unpaused, 3u);  // the start, the timed pass and the arrival

    app.setPaused(true);
    EXPECT_EQ(view.preferences.back(), (Preferences{true, true}));
    EXPECT_TRUE(view.tips.back().paused);
    EXPECT_EQ(view.wakeTimers.back(), std::nullopt);  // a paused program is not woken
    EXPECT_EQ(conf(), "paused = true\n");
    desk.write("Sortwick/a.pdf");
    timeAndArrivalsPass();
    EXPECT_EQ(view.count(PassKind::Normal), unpaused);
    EXPECT_TRUE(desk.exists("Sortwick/a.pdf"));

    // A sort asked for by the user runs as UserSort, a kind of its own, so the count of Normal
    // passes stays at 3 for the check at the end of the pause.
    app.sortNow();
    ASSERT_TRUE(view.settle());
    EXPECT_EQ(view.count(PassKind::UserSort), 1u);
    EXPECT_TRUE(desk.exists("Sortwick/Docs/a.pdf"));

    // Written while still paused, so only the pass that the end of the pause sets off can move it.
    // That makes 3 + 1 = 4 Normal passes.
    desk.write("Sortwick/b.pdf");
    app.setPaused(false);
    ASSERT_TRUE(view.settle());
    EXPECT_EQ(view.count(PassKind::Normal), unpaused + 1);
    EXPECT_TRUE(desk.exists("Sortwick/Docs/b.pdf"));
    EXPECT_FALSE(view.tips.back().paused);
    EXPECT_EQ(conf(), "paused = false\n");
}

TEST_F(PausedApp, PausedAcrossARestartRunsNoPassAtStartAndGoesIntoTheTray) {
    start("# mine\npaused = true\nfolder = /elsewhere\n");
    EXPECT_TRUE(view.passes.empty());
    EXPECT_EQ(view.trayHides, 1);
    EXPECT_EQ(view.preferences.back(), (Preferences{true, true}));
    // This goes past the interval of 1 s, since a pause read from the file must stop the timed
    // passes as well as the first one.
    ASSERT_TRUE(view.advance(std::chrono::seconds(2)));
    ASSERT_TRUE(view.settle());
    EXPECT_TRUE(view.passes.empty());

    // The file has no notify line yet, so saving adds one at the end.
    app.setNotify(false);
    EXPECT_EQ(view.preferences.back(), (Preferences{true, false}));
    // The user's other lines stand as they were.
    EXPECT_EQ(conf(), "# mine\npaused = true\nfolder = /elsewhere\nnotify = false\n");
    EXPECT_TRUE(settingsFs->entryExists(config.folder() + "Settings.ini"));
    EXPECT_EQ(config.read("Settings.ini"), "Timer,1\r\npdf,Docs\r\n");
}

TEST_F(PausedApp, ABadValueIsToldOnceAndTheStartGoesOn) {
    start("paused = perhaps\n");
    ASSERT_EQ(view.notices.size(), 1u);
    // get_if gives null for another kind of notice, so a wrong one fails the assertion below
    // instead of throwing.
    const auto* problem = std::get_if<notice::PreferencesProblem>(&view.notices[0]);
    ASSERT_NE(problem, nullptr);
    EXPECT_EQ(problem->kind, notice::PreferencesProblem::Kind::BadValue);
    EXPECT_EQ(problem->line, 1u);
    EXPECT_EQ(problem->key, "paused");
    EXPECT_EQ(problem->value, "perhaps");
    // The default stands: the first pass ran.
    EXPECT_EQ(view.count(PassKind::Normal), 1u);
    EXPECT_EQ(view.preferences.back(), (Preferences{false, true}));
}

TEST_F(PausedApp, AFileThatCannotBeReadIsToldAndNeverWrittenOver) {
    // A folder in its place cannot be read as a file, even by root.
    config.mkdir(settings::kPreferencesFileName);
    // With an empty conf, start() writes no preferences file, so the folder made above stays in
    // its place.
    start();
    ASSERT_EQ(view.notices.size(), 1u);
    EXPECT_EQ(std::get<notice::PreferencesProblem>(view.notices[0]).kind,
              notice::PreferencesProblem::Kind::NotRead);
    EXPECT_EQ(view.count(PassKind::Normal), 1u);

    app.setPaused(true);
    EXPECT_TRUE(app.preferences().paused);  // the choice holds for this run
    // The first notice came from reading at the start, the second from the refused save.
    ASSERT_EQ(view.notices.size(), 2u);
    EXPECT_EQ(std::get<notice::PreferencesProblem>(view.notices[1]).kind,
              notice::PreferencesProblem::Kind::SaveRefused);
}

}  // namespace
}  // namespace sortwick::app
