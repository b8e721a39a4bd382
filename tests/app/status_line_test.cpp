#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/application.h"
#include "platform/file_system.h"
#include "scripted_view.h"
#include "temp_dir.h"

namespace sortwick::app {
namespace {

using test::ScriptedView;
using test::TempDir;

// What the user does between passes.
enum class Step {
    Drop,       // a new file lands in the drop folder (sorted by the next pass)
    TimedPass,  // the interval passes: a timed pass runs
    Undo,       // Undo Last Sort
    Move,       // the Move button
    SaveGroup,  // a group for .pdf is saved, which moves the waiting PDF out of Misc
};

// What the status line shows at the end: the news of a pass (its moved count), the files
// an undo put back, or neither (the drop folder).
struct Shown {
    std::optional<std::size_t> moved;
    std::optional<std::size_t> putBack;
};

struct StatusCase {
    const char* name;
    std::vector<Step> steps;  // after the start, whose first pass sorts one file
    Shown shown;
};

class StatusLine : public ::testing::TestWithParam<StatusCase> {
protected:
    void SetUp() override {
        view.app = &app;
        app.setClock(view.clock());
    }

    void timedPass() {
        const std::size_t before = view.passes.size();
        ASSERT_TRUE(view.advance(std::chrono::seconds(31)));
        ASSERT_GT(view.passes.size(), before);
    }

    TempDir desk;
    TempDir config;
    TempDir state;
    std::unique_ptr<platform::FileSystem> fs = platform::makeNativeFileSystem();
    ScriptedView view;
    Application app{view, *fs, platform::makeNativeFileSystem()};
};

TEST_P(StatusLine, KeepsTheLatestResultUntilALaterOneHasNews) {
    const StatusCase& c = GetParam();
    config.write("Settings.ini", "Timer,30\r\n");
    desk.write("Sortwick/report.pdf", "r");
    app.start({desk.folder(), config.folder(), state.folder()});
    ASSERT_TRUE(view.settle());
    int dropped = 0;
    for (const Step step : c.steps) {
        switch (step) {
            case Step::Drop:
                desk.write("Sortwick/new" + std::to_string(++dropped) + ".txt", "n");
                break;
            case Step::TimedPass:
                timedPass();
                break;
            case Step::Undo:
                app.undoLastSort();
                break;
            case Step::Move:
                app.sortNow();
                break;
            case Step::SaveGroup:
                app.saveGroup("pdf", "Docs", "30");
                break;
        }
        ASSERT_TRUE(view.settle());
    }
    // The status line shows what came last: a pass's report, or the files an undo put back.
    const auto last = std::find_if(view.calls.rbegin(), view.calls.rend(), [](const auto& call) {
        return call == "passFinished" || call == "showPutBack";
    });
    ASSERT_NE(last, view.calls.rend());
    if (*last == "showPutBack") {
        EXPECT_EQ(view.putBacks.back().files, c.shown.putBack);
        EXPECT_FALSE(c.shown.moved);
        return;
    }
    const PassReport& report = view.reports.back();
    EXPECT_EQ(report.news ? std::optional(report.news->moved) : std::nullopt, c.shown.moved);
    EXPECT_EQ(report.putBack ? std::optional(report.putBack->files) : std::nullopt,
              c.shown.putBack);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StatusLine,
    ::testing::Values(
        StatusCase{"FirstPass", {}, {1, std::nullopt}},
        StatusCase{"IdlePassKeepsTheSort", {Step::TimedPass}, {1, std::nullopt}},
        StatusCase{"LaterSortReplacesIt", {Step::Drop, Step::TimedPass}, {1, std::nullopt}},
        StatusCase{"SaveThatMovedKeepsThroughItsRecheck", {Step::SaveGroup}, {1, std::nullopt}},
        StatusCase{"SaveThenIdlePass", {Step::SaveGroup, Step::TimedPass}, {1, std::nullopt}},
        StatusCase{"UndoNamesTheFilesPutBack", {Step::Undo}, {std::nullopt, 1}},
        StatusCase{"PutBackStaysThroughIdlePasses",
                   {Step::Undo, Step::TimedPass, Step::TimedPass},
                   {std::nullopt, 1}},
        StatusCase{"MoveSortsThemAgain", {Step::Undo, Step::Move}, {1, std::nullopt}},
        StatusCase{
            "ANewSortAfterTheUndo", {Step::Undo, Step::Drop, Step::TimedPass}, {1, std::nullopt}}),
    [](const auto& c) { return std::string(c.param.name); });

}  // namespace
}  // namespace sortwick::app
