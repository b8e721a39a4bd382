/*
 * Checks the notices that tell what passes sorted while the window is hidden, from the counting up
 * to the undo. PassTally counts the files of one pass by folder, and SortNotices merges the
 * tallies of passes that follow each other closely into one burst with a shared number. These two
 * are tested alone first, then inside a whole Application driven by a scripted view and watcher.
 * There the clock is a plain variable, so a test decides whether two passes share a burst by how
 * far it moves `now` between them. Showing or undoing a notice ends the burst, which the later
 * tests prove with one more arrival.
 */
#include "app/sort_notice.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/application.h"
#include "platform/file_system.h"
#include "platform/folder_watcher.h"
#include "scripted_view.h"
#include "scripted_watcher.h"
#include "temp_dir.h"

namespace sortwick::app {
namespace {

using namespace std::chrono_literals;
using engine::ClashAnswer;
using engine::Operation;
using engine::OperationKind;
using test::ScriptedAnswer;
using test::ScriptedView;
using test::TempDir;

// The pass number stays unset: a tally counts files, and the burst test gives the number to
// passSorted separately.
Operation moved(const std::string& from, const std::string& to,
                OperationKind kind = OperationKind::Moved) {
    Operation operation;
    operation.kind = kind;
    operation.from = from;
    operation.to = to;
    return operation;
}

// Five of the nine operations brought a file into a folder: holiday.jpg, a.txt, b.jpg, c.jpg and
// d.jpg. A nested folder such as Pictures/2024 is counted apart from its parent. The folder with
// the most files comes first, and those with equal counts keep the order in which they were first
// seen.
TEST(PassTally, CountsTheFilesMovedByTheFolderTheyWentTo) {
    PassTally tally;
    tally.count(moved("Trip/holiday.jpg", "Pictures/holiday.jpg"));
    tally.count(moved("a.txt", "Misc/a.txt", OperationKind::Renamed));
    tally.count(moved("b.jpg", "Pictures/2024/b.jpg", OperationKind::Overwritten));
    tally.count(moved("c.jpg", "ERR/c.jpg", OperationKind::MovedToErr));
    tally.count(moved("d.jpg", "Pictures/d.jpg"));
    // Neither a removed folder nor the steps of an undo moved a file into a folder.
    tally.count(moved("Trip", "", OperationKind::FolderRemoved));
    tally.count(moved("Misc/e.txt", "e.txt", OperationKind::PutBack));
    tally.count(moved("/trash/f", "Pictures/f", OperationKind::Restored));
    tally.count(moved("", "Trip", OperationKind::FolderMade));
    EXPECT_EQ(tally.files(), 5u);
    EXPECT_EQ(tally.firstName(), "holiday.jpg");
    EXPECT_EQ(
        tally.folders(),
        (std::vector<FolderCount>{{"Pictures", 2}, {"Misc", 1}, {"Pictures/2024", 1}, {"ERR", 1}}));
}

// One pass of a burst: the time since the one before, what it moved, and whether the burst
// was ended before it.
struct BurstPass {
    std::chrono::seconds after{0};
    std::vector<std::pair<std::string, std::string>> moves;
    std::size_t questions = 0;
    // The pass's number in the journal; nothing when there is no journal, and then the notice
    // lists no pass for it.
    std::optional<std::uint64_t> pass;
    bool endedBefore = false;
};

struct BurstCase {
    const char* name;
    std::vector<BurstPass> passes;
    SortNotice last;  // the notice of the last pass
};

class Bursts : public ::testing::TestWithParam<BurstCase> {};

TEST_P(Bursts, ShareOneNoticeWithinTheBurstTime) {
    std::chrono::steady_clock::time_point now{};
    // The clock reads the local variable by reference, so moving `now` in the loop is what makes
    // time pass between two passes.
    SortNotices notices([&now] { return now; });
    SortNotice told;
    for (const BurstPass& pass : GetParam().passes) {
        now += pass.after;
        if (pass.endedBefore) {
            notices.endBurst();
        }
        // Each pass brings a fresh tally; adding it to the earlier ones of the burst is left to
        // SortNotices.
        PassTally tally;
        for (const auto& [from, to] : pass.moves) {
            tally.count(moved(from, to));
        }
        told = notices.passSorted(tally, pass.questions, pass.pass);
    }
    // Just the last notice is compared, which is enough because it holds the sum of its whole
    // burst.
    EXPECT_EQ(told, GetParam().last);
}

const std::pair<std::string, std::string> kHoliday{"holiday.jpg", "Pictures/holiday.jpg"};
const std::pair<std::string, std::string> kBeach{"beach.jpg", "Pictures/beach.jpg"};
const std::pair<std::string, std::string> kNotes{"notes.txt", "Misc/notes.txt"};

// A notice reads as burst number, files, folders with their counts, the name when there is a
// single file, questions, and passes. A gap of 10s still shares the notice and one of 11s does
// not. The gap is measured from the previous pass, not from the start of the burst: passes at 0s,
// 9s and 18s make one notice of three files. A new burst starts its counts afresh, so the question
// asked in burst 1 is not in burst 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, Bursts,
    ::testing::Values(
        BurstCase{"OneFileIsNamed",
                  {{0s, {kHoliday}, 0, 7}},
                  {1, 1, {{"Pictures", 1}}, "holiday.jpg", 0, {7}}},
        BurstCase{"ManyFilesByFolderMostFirst",
                  {{0s, {kNotes, kHoliday, kBeach}, 0, 7}},
                  {1, 3, {{"Pictures", 2}, {"Misc", 1}}, "", 0, {7}}},
        BurstCase{"WithinTheBurstTimeAddsUp",
                  {{0s, {kHoliday}, 0, 7}, {10s, {kNotes}, 1, 8}},
                  {1, 2, {{"Pictures", 1}, {"Misc", 1}}, "", 1, {7, 8}}},
        BurstCase{"EachWithinTheBurstTimeOfTheLast",
                  {{0s, {kHoliday}, 0, 7}, {9s, {kNotes}, 0, 8}, {9s, {kBeach}, 0, 9}},
                  {1, 3, {{"Pictures", 2}, {"Misc", 1}}, "", 0, {7, 8, 9}}},
        BurstCase{"LaterStartsANewNotice",
                  {{0s, {kHoliday, kBeach}, 1, 7}, {11s, {kNotes}, 0, 8}},
                  {2, 1, {{"Misc", 1}}, "notes.txt", 0, {8}}},
        BurstCase{"EndedStartsANewNotice",
                  {{0s, {kHoliday}, 0, 7}, {1s, {kNotes}, 0, 8, true}},
                  {2, 1, {{"Misc", 1}}, "notes.txt", 0, {8}}},
        BurstCase{"WithoutAJournalNoPasses",
                  {{0s, {kHoliday}, 0, std::nullopt}, {1s, {kBeach}, 0, std::nullopt}},
                  {1, 2, {{"Pictures", 2}}, "", 0, {}}}),
    [](const ::testing::TestParamInfo<BurstCase>& param) { return std::string(param.param.name); });

// The application on a temporary desktop with a journal, the groups pdf -> Docs and
// jpg -> Pictures; its clock moves only when a test moves it.
class NoticeApp : public ::testing::Test {
public:
    void SetUp() override {
        view.app = &app;
        // Each box the application shows gets a posted messageClosed, which settle() runs, so no
        // test has to close the box that reports an undo.
        view.closeBoxes = true;
        // The application reads the fixture's own `now`, not the one in ScriptedView, so
        // view.advance() would not move its time.
        app.setClock([this] { return now; });
        config.write("Settings.ini", "Timer,30\r\npdf,Docs\r\njpg,Pictures\r\n");
    }
    // Call it after the files for the first pass are dropped. The settings are already written by
    // SetUp.
    void start() {
        app.start({desk.folder(), config.folder(), state.folder()});
        ASSERT_TRUE(view.settle());
    }
    void drop(const std::string& name, const std::string& content = "x") const {
        desk.write("Sortwick/" + name, content);
    }
    // Files arrive and the drop folder stays quiet for the settle time.
    void arrivalPass() {
        // The watcher reports an arrival whenever it is asked, so this call alone starts the wait.
        // It has to come before the clock moves, or the settle time would not have passed since
        // the arrival.
        app.watcherReady();
        now += Application::kSettleTime;
        // The view runs its waiting timers whatever their delay, so the clock has to be moved by
        // hand first.
        view.fireTimers();
        ASSERT_TRUE(view.settle());
    }
    void sortNow() {
        app.sortNow();
        ASSERT_TRUE(view.settle());
    }
    bool inDropFolder(const std::string& name) const { return desk.exists("Sortwick/" + name); }

    TempDir desk;
    TempDir config;
    TempDir state;
    std::unique_ptr<platform::FileSystem> settingsFs = platform::makeNativeFileSystem();
    ScriptedView view;
    // The application is built from references to `view` and `settingsFs`, so it stays below them:
    // members are made in this order and destroyed in reverse. The view needs the application as
    // well, and gets its pointer in SetUp.
    Application app{view, *settingsFs, platform::makeNativeFileSystem(),
                    test::ScriptedWatcher::reportingArrivals()};
    std::chrono::steady_clock::time_point now{};
};

// What the user does after the start, and how many notices it makes.
struct WhichCase {
    const char* name;
    // Runs from outside the class through a reference to the fixture, which is why the members of
    // NoticeApp are public.
    std::function<void(NoticeApp&)> act;
    std::size_t notices;
};

class WhichPasses : public NoticeApp, public ::testing::WithParamInterface<WhichCase> {};

// The window has gone to the tray once by the time the case acts, so a case starts hidden unless
// it restores the window itself. No notice has been made yet, so the count at the end belongs to
// the case alone.
TEST_P(WhichPasses, MakeANotice) {
    drop("first.pdf");
    start();
    // The first pass ends while the window shows: its status line tells.
    ASSERT_TRUE(view.sortNotices.empty());
    ASSERT_EQ(view.trayHides, 1);
    GetParam().act(*this);
    EXPECT_EQ(view.sortNotices.size(), GetParam().notices);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WhichPasses,
    ::testing::Values(WhichCase{"ArrivalWhileHidden",
                                [](NoticeApp& fixture) {
                                    fixture.drop("a.pdf");
                                    fixture.arrivalPass();
                                },
                                1},
                      WhichCase{"SortNowFromTheTray",
                                [](NoticeApp& fixture) {
                                    fixture.drop("a.pdf");
                                    fixture.sortNow();
                                },
                                1},
                      WhichCase{"NothingMovedIsSilent",
                                [](NoticeApp& fixture) { fixture.arrivalPass(); }, 0},
                      WhichCase{"WhileTheWindowShows",
                                [](NoticeApp& fixture) {
                                    fixture.app.restoreFromTray();
                                    fixture.drop("a.pdf");
                                    fixture.sortNow();
                                },
                                0},
                      WhichCase{"BackInTheTray",
                                [](NoticeApp& fixture) {
                                    fixture.app.restoreFromTray();
                                    // What counts is whether the window is hidden when the pass
                                    // ends, not that it was shown earlier.
                                    fixture.app.sendToTray();
                                    fixture.drop("a.pdf");
                                    fixture.arrivalPass();
                                },
                                1},
                      WhichCase{"NoticesTurnedOff",
                                [](NoticeApp& fixture) {
                                    fixture.app.setNotify(false);
                                    fixture.drop("a.pdf");
                                    fixture.arrivalPass();
                                },
                                0},
                      WhichCase{"NoticesTurnedOnAgain",
                                [](NoticeApp& fixture) {
                                    fixture.app.setNotify(false);
                                    fixture.app.setNotify(true);
                                    fixture.drop("a.pdf");
                                    fixture.arrivalPass();
                                },
                                1},
                      WhichCase{"AQuestionAloneMovedNothing",
                                [](NoticeApp& fixture) {
                                    // The pass at the start put a first.pdf into Docs, so this one
                                    // with other content raises a clash. Closing the question
                                    // moves nothing, and a question without a moved file makes no
                                    // notice.
                                    fixture.drop("first.pdf", "another");
                                    fixture.view.answers.push_back(
                                        ScriptedAnswer{ClashAnswer::Closed});
                                    fixture.sortNow();
                                },
                                0}),
    [](const ::testing::TestParamInfo<WhichCase>& param) { return std::string(param.param.name); });

// The second notice adds three files to the first one: first.pdf under a numbered name and
// notes.pdf in Docs, beach.jpg in Pictures. With holiday.jpg that makes four files, two in each
// folder. As there is more than one file, the name becomes empty.
TEST_F(NoticeApp, TellsWhatABurstMovedWhereAndTheQuestionsAsked) {
    drop("first.pdf");
    start();
    drop("holiday.jpg");
    arrivalPass();
    ASSERT_EQ(view.sortNotices.size(), 1u);
    const SortNotice one = view.sortNotices[0];
    EXPECT_EQ(one.files, 1u);
    EXPECT_EQ(one.name, "holiday.jpg");
    EXPECT_EQ(one.folders, (std::vector<FolderCount>{{"Pictures", 1}}));
    ASSERT_EQ(one.passes.size(), 1u);
    EXPECT_EQ(view.reports.back().summary.moved, 1u);

    // Within the burst: a clash answered with a numbered name, and two more files.
    now += 5s;
    drop("first.pdf", "another");
    drop("notes.pdf");
    drop("beach.jpg");
    // The answer is queued before the pass runs, because the view takes it when the question is
    // shown; with an empty queue the question would stay open.
    view.answers.push_back(ScriptedAnswer{ClashAnswer::Rename});
    arrivalPass();
    ASSERT_EQ(view.sortNotices.size(), 2u);
    const SortNotice burst = view.sortNotices[1];
    EXPECT_EQ(burst.burst, one.burst);  // it replaces the first
    EXPECT_EQ(burst.files, 4u);
    EXPECT_EQ(burst.name, "");
    EXPECT_EQ(burst.questions, 1u);
    EXPECT_EQ(burst.folders, (std::vector<FolderCount>{{"Pictures", 2}, {"Docs", 2}}));
    ASSERT_EQ(burst.passes.size(), 2u);
    EXPECT_EQ(burst.passes[0], one.passes[0]);
    // Pass numbers grow, so the notice lists its passes oldest first.
    EXPECT_GT(burst.passes[1], burst.passes[0]);

    // Past the burst time: a notice of its own.
    now += SortNotices::kBurst + 1s;
    drop("late.pdf");
    arrivalPass();
    ASSERT_EQ(view.sortNotices.size(), 3u);
    EXPECT_NE(view.sortNotices[2].burst, burst.burst);
    EXPECT_EQ(view.sortNotices[2].files, 1u);
}

// Two bursts; the notice whose Undo is taken, and what stays sorted.
struct UndoCase {
    const char* name;
    bool undoTheFirst;                // else the second
    bool secondPassUndoneBefore;      // from Recent Moves, before the notice's Undo
    std::vector<std::string> back;    // in the drop folder after the undo
    std::vector<std::string> sorted;  // still where the passes put them
};

class UndoFromANotice : public NoticeApp, public ::testing::WithParamInterface<UndoCase> {};

// Three arrivals make two bursts: a.pdf and b.jpg three seconds apart, then c.pdf past the burst
// time. The file of the first pass, first.pdf, belongs to neither, since that pass ended with the
// window showing and made no notice; it must stay in Docs in every case.
TEST_P(UndoFromANotice, UndoesExactlyItsPasses) {
    const UndoCase& c = GetParam();
    drop("first.pdf");
    start();
    drop("a.pdf");
    arrivalPass();
    now += 3s;
    drop("b.jpg");
    arrivalPass();
    now += SortNotices::kBurst + 1s;
    drop("c.pdf");
    arrivalPass();
    ASSERT_EQ(view.sortNotices.size(), 3u);
    // The notice at index 0 told of a.pdf alone. The one at index 1 replaced it and holds both
    // passes of the burst.
    const SortNotice first = view.sortNotices[1];
    const SortNotice second = view.sortNotices[2];
    ASSERT_EQ(first.passes.size(), 2u);
    ASSERT_EQ(second.passes.size(), 1u);
    if (c.secondPassUndoneBefore) {
        app.undoPass(first.passes[1]);
        ASSERT_TRUE(view.settle());
        ASSERT_TRUE(inDropFolder("b.jpg"));
    }

    // An undo made just above has reported itself here too; clearing leaves only the report of the
    // notice's own undo to count below.
    view.notices.clear();
    EXPECT_EQ(app.undoSortNotice(c.undoTheFirst ? first : second), Application::UndoRequest::Taken);
    ASSERT_TRUE(view.settle());
    for (const std::string& name : c.back) {
        EXPECT_TRUE(inDropFolder(name)) << name;
    }
    for (const std::string& name : c.sorted) {
        EXPECT_TRUE(inDropFolder(name)) << name;
    }
    ASSERT_EQ(view.notices.size(), 1u);
    const auto* done = std::get_if<notice::UndoDone>(&view.notices[0]);
    ASSERT_NE(done, nullptr);
    // Both files of the first burst come back, unless b.jpg was put back before; then a.pdf is the
    // only one left. The second burst has just c.pdf.
    EXPECT_EQ(done->report.putBack, c.undoTheFirst && !c.secondPassUndoneBefore ? 2u : 1u);
    // A pass that was already undone is passed over quietly: its file is not reported as missing,
    // changed or failed.
    EXPECT_EQ(done->report.failed + done->report.changed + done->report.missing, 0u);

    // The undo ended the burst: a pass now gets a notice of its own.
    drop("d.pdf");
    // Only the settle time passes before this arrival, which is within the burst time, so a new
    // burst number has to come from the undo.
    arrivalPass();
    EXPECT_NE(view.sortNotices.back().burst, second.burst);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UndoFromANotice,
    ::testing::Values(UndoCase{"FirstBurstBothPasses",
                               true,
                               false,
                               {"a.pdf", "b.jpg"},
                               {"Docs/first.pdf", "Docs/c.pdf"}},
                      UndoCase{"SecondBurstItsPassOnly",
                               false,
                               false,
                               {"c.pdf"},
                               {"Docs/first.pdf", "Docs/a.pdf", "Pictures/b.jpg"}},
                      UndoCase{"APassUndoneAlreadyIsPassedOver",
                               true,
                               true,
                               {"a.pdf", "b.jpg"},
                               {"Docs/first.pdf", "Docs/c.pdf"}}),
    [](const ::testing::TestParamInfo<UndoCase>& param) { return std::string(param.param.name); });

// The notice hands over its own pass numbers, and Recent Moves must open at exactly those. The
// second arrival follows within the burst time, so its new burst number shows that opening the
// list ended the burst.
TEST_F(NoticeApp, ShowOpensRecentMovesAtTheNoticesPassesAndEndsTheBurst) {
    start();
    drop("a.pdf");
    arrivalPass();
    ASSERT_EQ(view.sortNotices.size(), 1u);
    app.showSortNoticeMoves(view.sortNotices[0]);
    ASSERT_EQ(view.recentMovesOpened.size(), 1u);
    EXPECT_EQ(view.recentMovesOpened[0], view.sortNotices[0].passes);
    drop("b.pdf");
    arrivalPass();
    ASSERT_EQ(view.sortNotices.size(), 2u);
    EXPECT_NE(view.sortNotices[1].burst, view.sortNotices[0].burst);
}

TEST_F(NoticeApp, WithoutAJournalTheNoticeHasNoPassesAndItsUndoHasNothingToUndo) {
    // Started directly and not through start(), which always gives a state folder.
    app.start({desk.folder(), config.folder(), std::nullopt});
    ASSERT_TRUE(view.settle());
    drop("a.pdf");
    arrivalPass();
    ASSERT_EQ(view.sortNotices.size(), 1u);
    EXPECT_TRUE(view.sortNotices[0].passes.empty());
    app.undoSortNotice(view.sortNotices[0]);
    ASSERT_TRUE(view.settle());
    ASSERT_FALSE(view.notices.empty());
    // Without pass numbers the undo finds nothing to take back: it says so in a box, and a.pdf
    // stays sorted in Docs.
    EXPECT_TRUE(std::holds_alternative<notice::NothingToUndo>(view.notices.back()));
    EXPECT_TRUE(desk.exists("Sortwick/Docs/a.pdf"));
}

}  // namespace
}  // namespace sortwick::app
