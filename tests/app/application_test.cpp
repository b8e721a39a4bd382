#include "app/application.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "faulty_file_system.h"
#include "platform/file_system.h"
#include "scripted_view.h"
#include "settings/settings_file.h"
#include "temp_dir.h"

namespace sortwick::app {
namespace {

using engine::ClashAnswer;
using engine::PassKind;
using settings::GroupField;
using settings::ValueProblem;
using test::FaultyFileSystem;
using test::ScriptedView;
using test::TempDir;

// The application over a temporary desktop and settings folder, with a scripted view and
// a fault-injecting file system for the worker.
class AppTest : public ::testing::Test {
protected:
    void SetUp() override {
        view.app = &app;
        app.setClock(view.clock());
    }

    // Writes Settings.ini with `settings` (none when empty), starts, and waits for the first
    // pass.
    void start(const std::string& settings = "Timer,30\r\n") {
        if (!settings.empty()) {
            config.write("Settings.ini", settings);
        }
        app.start(places());
        ASSERT_TRUE(view.settle());
    }
    StartupPlaces places() const { return {desk.folder(), config.folder(), journal.folder()}; }
    void put(const std::string& relative, const std::string& content = "x") const {
        desk.write("Sortwick/" + relative, content);
    }
    bool has(const std::string& relative) const { return desk.exists("Sortwick/" + relative); }
    std::string settingsFile() const { return config.read("Settings.ini"); }
    // `count` seconds pass, one at a time, the wake timer firing when its time comes.
    void ticks(int count) {
        for (int i = 0; i < count; ++i) {
            ASSERT_TRUE(view.advance(std::chrono::seconds(1)));
        }
    }

    TempDir desk;
    TempDir config;
    TempDir journal;
    std::unique_ptr<platform::FileSystem> realSettingsFs = platform::makeNativeFileSystem();
    std::unique_ptr<FaultyFileSystem> settingsFs =
        std::make_unique<FaultyFileSystem>(*realSettingsFs);
    std::unique_ptr<platform::FileSystem> real = platform::makeNativeFileSystem();
    FaultyFileSystem* workerFs = new FaultyFileSystem(*real);
    std::unique_ptr<platform::FileServices> realServices = platform::makeNativeFileServices();
    test::FaultyFileServices* workerServices = new test::FaultyFileServices(*realServices);
    ScriptedView view;
    FaultyFileSystem* journalFs = new FaultyFileSystem(*real);
    Application app{view,
                    *settingsFs,
                    std::unique_ptr<platform::FileSystem>(workerFs),
                    nullptr,
                    std::unique_ptr<platform::FileSystem>(journalFs),
                    std::unique_ptr<platform::FileServices>(workerServices)};
};

TEST_F(AppTest, StartShowsTheWindowsContentSortsOnceThenGoesIntoTheTray) {
    put("before.txt", "b");
    put("Trip/notes.pdf", "n");
    start("Timer,45\r\npdf,Docs\r\n");

    EXPECT_EQ(view.desktopFolders, std::vector<std::optional<std::string>>{desk.folder()});
    EXPECT_EQ(view.intervals, std::vector<std::string>{"45"});
    EXPECT_EQ(app.groups(), (common::GroupList{{"pdf", "Docs"}}));
    EXPECT_EQ(app.recheckSeconds(), 45);
    EXPECT_TRUE(has("Misc/before.txt"));
    EXPECT_TRUE(has("Docs/notes.pdf"));
    // The tray icon comes at once, saying that the first sort runs; the window goes into
    // the tray once the first pass has ended, and the tip says so no more.
    EXPECT_EQ(view.calls, (std::vector<std::string>{"showDesktopFolder", "groupsReset",
                                                    "showPreferences", "showInterval",
                                                    "showTrayIcon", "passFinished", "sendToTray"}));
    EXPECT_EQ(view.count(PassKind::Normal), 1u);
    ASSERT_GE(view.tips.size(), 2u);
    EXPECT_TRUE(view.tips.front().firstSortRuns);
    EXPECT_FALSE(view.tips.back().firstSortRuns);
    // One folder sorted: the tip's news needs no folder's name.
    EXPECT_TRUE(view.tips.back().news);
    EXPECT_EQ(view.tips.back().newsFolder, "");
}

TEST_F(AppTest, FirstStartWritesTheStarterGroupsShowsThemAndSortsByThem) {
    put("report.PDF");
    put("song.mp3");
    put("notes.xyz");
    start("");
    EXPECT_EQ(app.groups(), settings::starterGroups());
    EXPECT_EQ(std::count(view.calls.begin(), view.calls.end(), "groupsReset"), 1);
    EXPECT_TRUE(settingsFile().starts_with("Timer,30\r\npdf,Documents\r\n"));
    EXPECT_EQ(view.intervals, std::vector<std::string>{"30"});
    EXPECT_TRUE(has("Documents/report.PDF"));
    EXPECT_TRUE(has("Music/song.mp3"));
    EXPECT_TRUE(has("Misc/notes.xyz"));
    // They are groups like any other: deleting one saves the list without it.
    app.deleteGroup(0, "30");
    ASSERT_TRUE(view.settle());
    EXPECT_FALSE(settingsFile().starts_with("Timer,30\r\npdf,"));
    EXPECT_EQ(app.groups().size(), settings::starterGroups().size() - 1);
}

TEST_F(AppTest, EmptySettingsFileStaysEmptyAndGivesNoGroups) {
    config.write("Settings.ini", "");
    start("");
    EXPECT_EQ(settingsFile(), "");
    EXPECT_TRUE(app.groups().empty());
    EXPECT_EQ(view.intervals, std::vector<std::string>{"30"});
}

TEST_F(AppTest, NoDesktopSaysSoCreatesNothingAndQuitsOnceRead) {
    app.start({std::nullopt, config.folder(), std::nullopt});
    EXPECT_EQ(view.desktopFolders, std::vector<std::optional<std::string>>{std::nullopt});
    EXPECT_EQ(view.notices, std::vector<Notice>{notice::NoDesktop{}});
    EXPECT_FALSE(view.quitStatus);  // the user reads it first
    app.messageClosed();
    EXPECT_EQ(view.quitStatus, 1);
    EXPECT_TRUE(config.files().empty());
    EXPECT_TRUE(std::filesystem::is_empty(desk.path()));
    EXPECT_TRUE(view.passes.empty());
}

TEST_F(AppTest, DropFolderThatCannotBeMadeIsNamedWithItsCauseAndTriedAgainBeforeEachPass) {
    desk.write("Sortwick", "a file in the way");
    start();
    ASSERT_EQ(view.notices.size(), 1u);
    const auto* told = std::get_if<notice::DropFolderNotMade>(&view.notices[0]);
    ASSERT_TRUE(told);
    EXPECT_EQ(told->path, desk.folder() + "Sortwick" + platform::kSeparator);
    EXPECT_EQ(told->failedLevel, desk.folder() + "Sortwick");
    EXPECT_TRUE(told->error);
    ASSERT_EQ(view.passes.size(), 1u);
    EXPECT_TRUE(view.passes[0].noDropFolder);
    EXPECT_FALSE(view.quitStatus);

    std::filesystem::remove(desk.path() / "Sortwick");
    app.sortNow();
    ASSERT_TRUE(view.settle());
    EXPECT_TRUE(std::filesystem::is_directory(desk.path() / "Sortwick"));
    EXPECT_FALSE(view.passes.back().noDropFolder);
    put("late.txt");
    app.sortNow();
    ASSERT_TRUE(view.settle());
    EXPECT_TRUE(has("Misc/late.txt"));
}

TEST_F(AppTest, SettingsThatCannotBeReadAreNeverOverwritten) {
    config.mkdir("Settings.ini");  // a folder where the file should be: it cannot be read
    start("");
    ASSERT_EQ(view.notices.size(), 1u);
    const auto* unread = std::get_if<notice::SettingsNotRead>(&view.notices[0]);
    ASSERT_TRUE(unread);
    EXPECT_EQ(unread->folder, config.folder());
    EXPECT_TRUE(unread->error);
    EXPECT_FALSE(unread->description.empty());
    EXPECT_TRUE(view.errors.empty());
    app.saveGroup("txt", "Texts", "30");
    ASSERT_TRUE(view.settle());
    ASSERT_EQ(view.notices.size(), 2u);
    EXPECT_EQ(view.notices[1], Notice{notice::SaveRefusedUnread{config.folder()}});
    EXPECT_TRUE(std::filesystem::is_directory(config.path() / "Settings.ini"));
}

struct TickCase {
    const char* name;
    const char* interval;
    int ticks;
    std::size_t timedPasses;
    std::int32_t countAfter;
};

class Ticks : public AppTest, public ::testing::WithParamInterface<TickCase> {};

TEST_P(Ticks, RunATimedPassOnTheTickPastTheInterval) {
    const TickCase& c = GetParam();
    start(std::string("Timer,") + c.interval + "\r\n");
    const std::size_t before = view.count(PassKind::Normal);
    ticks(c.ticks);
    EXPECT_EQ(view.count(PassKind::Normal) - before, c.timedPasses);
    EXPECT_EQ(app.secondsElapsed(), c.countAfter);
}

INSTANTIATE_TEST_SUITE_P(Cases, Ticks,
                         ::testing::Values(TickCase{"ThirtyTicksDoNothing", "30", 30, 0, 30},
                                           TickCase{"TheThirtyFirstSorts", "30", 31, 1, 0},
                                           TickCase{"ThirtyOneApart", "30", 62, 2, 0},
                                           TickCase{"NegativeSortsEveryTick", "-5", 3, 3, 0},
                                           TickCase{"ZeroMeansThirty", "0", 31, 1, 0}),
                         [](const auto& c) { return std::string(c.param.name); });

TEST_F(AppTest, CommandPassesLeaveTheCountAloneAndTicksDuringAPassAreNotCounted) {
    start();
    ticks(20);
    app.sortNow();
    ASSERT_TRUE(view.settle());
    EXPECT_EQ(app.secondsElapsed(), 20);

    // A pass held up in its scan: the ticks meanwhile are not counted.
    std::atomic<bool> release{false};
    workerFs->beforeList = [&](const std::string&) {
        while (!release.load()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    };
    app.sortNow();
    EXPECT_EQ(view.wakeTimers.back(), std::nullopt);  // no wake while nothing is counted
    ASSERT_TRUE(view.advance(std::chrono::seconds(5)));
    app.wake();  // a timer set before the pass fires late: it counts nothing
    EXPECT_EQ(app.secondsElapsed(), 20);
    release = true;
    ASSERT_TRUE(view.settle());
    workerFs->beforeList = nullptr;
    ticks(11);
    EXPECT_EQ(view.count(PassKind::Normal), 2u);    // the first, the timed one
    EXPECT_EQ(view.count(PassKind::UserSort), 2u);  // the two Moves
}

struct WakeCase {
    const char* name;
    const char* interval;
    std::function<void(Application&, ScriptedView&)> steps;  // after the start
    std::optional<std::chrono::milliseconds> timer;          // as the view's timer is set last
    int wakes;                                               // the timer fired so often
    std::size_t timedPasses;
};

class Wakes : public AppTest, public ::testing::WithParamInterface<WakeCase> {};

TEST_P(Wakes, SetTheOneTimerToTheNextTimedPassOnly) {
    const WakeCase& c = GetParam();
    start(std::string("Timer,") + c.interval + "\r\n");
    const std::size_t before = view.count(PassKind::Normal);
    c.steps(app, view);
    ASSERT_FALSE(view.wakeTimers.empty());
    EXPECT_EQ(view.wakeTimers.back(), c.timer);
    // What the application answers now is what is left of the time the timer was set to.
    if (c.timer && view.wakeAt) {
        EXPECT_EQ(app.nextWake(), *view.wakeAt - view.now);
    }
    EXPECT_EQ(view.wakes, c.wakes);
    EXPECT_EQ(view.count(PassKind::Normal) - before, c.timedPasses);
}

using namespace std::chrono_literals;

// The user's Move once `idle` has passed.
void moveAfter(Application& app, ScriptedView& view, std::chrono::milliseconds idle) {
    ASSERT_TRUE(view.advance(idle));
    app.sortNow();
    ASSERT_TRUE(view.settle());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Wakes,
    ::testing::Values(
        WakeCase{"FirstAfterThirtyOneSeconds", "30", [](Application&, ScriptedView&) {}, 31s, 0, 0},
        // Ten idle minutes wake the program for the timed passes alone.
        WakeCase{"OnlyForTheTimedPasses", "30",
                 [](Application&, ScriptedView& view) { ASSERT_TRUE(view.advance(10min)); }, 31s,
                 19, 19},
        WakeCase{"MoveKeepsTheCount", "30",
                 [](Application& app, ScriptedView& view) { moveAfter(app, view, 20s); }, 11s, 0,
                 0},
        // The part of a second before a pass is not made up: a whole second follows it.
        WakeCase{"PartOfASecondBeforeAPassIsDropped", "30",
                 [](Application& app, ScriptedView& view) { moveAfter(app, view, 20500ms); }, 11s,
                 0, 0},
        WakeCase{"EarlyWakeOnlySetsTheTimerAgain", "30",
                 [](Application& app, ScriptedView& view) {
                     ASSERT_TRUE(view.advance(10500ms));
                     app.wake();
                 },
                 20500ms, 0, 0},
        WakeCase{"NegativeWakesEverySecond", "-5",
                 [](Application&, ScriptedView& view) { ASSERT_TRUE(view.advance(3s)); }, 1s, 3, 3},
        WakeCase{"LongIntervalWakesOnceADay", "1000000", [](Application&, ScriptedView&) {},
                 Application::kLongestWake, 0, 0},
        WakeCase{"LargestIntervalNeverWakes", "2147483647", [](Application&, ScriptedView&) {},
                 std::nullopt, 0, 0}),
    [](const auto& c) { return std::string(c.param.name); });

struct CommandCase {
    const char* name;
    std::function<void(Application&)> command;
    std::size_t normal;
    std::size_t rechecks;
    bool saves;
};

class Commands : public AppTest, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(Commands, RunExactlyTheirPassesAndSaves) {
    const CommandCase& c = GetParam();
    start("Timer,30\r\njpg,Images\r\n");
    config.write("Settings.ini", "stale");
    const std::size_t normalBefore = view.wholeFolderPasses();
    c.command(app);
    ASSERT_TRUE(view.settle());
    EXPECT_EQ(view.wholeFolderPasses() - normalBefore, c.normal);
    EXPECT_EQ(view.count(PassKind::RecheckMisc), c.rechecks);
    EXPECT_EQ(settingsFile() != "stale", c.saves);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Commands,
    ::testing::Values(
        CommandCase{"SaveRechecksTwice", [](Application& a) { a.saveGroup("txt", "Texts", "30"); },
                    0, 2, true},
        CommandCase{"SaveWithAnEmptyFieldStillSavesAndRechecks",
                    [](Application& a) { a.saveGroup("txt", "", "30"); }, 0, 2, true},
        CommandCase{"RefusedSaveDoesNothing",
                    [](Application& a) { a.saveGroup("txt", "../Up", "30"); }, 0, 0, false},
        CommandCase{"DeleteRechecksOnce", [](Application& a) { a.deleteGroup(0, "30"); }, 0, 1,
                    true},
        CommandCase{"DeleteWithoutSelectionStillSaves",
                    [](Application& a) { a.deleteGroup(std::nullopt, "30"); }, 0, 1, true},
        CommandCase{"MoveSortsOnce", [](Application& a) { a.sortNow(); }, 1, 0, false},
        CommandCase{"TrayHidesOnly", [](Application& a) { a.sendToTray(); }, 0, 0, false},
        CommandCase{"CopyBackChangesNothing", [](Application& a) { a.copyGroupToFields(0); }, 0, 0,
                    false}),
    [](const auto& c) { return std::string(c.param.name); });

TEST_F(AppTest, SaveAddsAtTheTopWritesTheFileAndSortsMiscOnward) {
    put("Misc/a.txt", "a");
    start("Timer,30\r\njpg,Images\r\n");
    app.saveGroup("txt", "Texts", " 4 5 ");
    ASSERT_TRUE(view.settle());
    EXPECT_EQ(app.groups(), (common::GroupList{{"txt", "Texts"}, {"jpg", "Images"}}));
    EXPECT_EQ(view.fields, (std::pair<std::string, std::string>{"", ""}));
    EXPECT_EQ(view.intervals.back(), "45");  // validated before it is written
    EXPECT_EQ(settingsFile(), "Timer,45\r\ntxt,Texts\r\njpg,Images\r\n");
    EXPECT_TRUE(has("Texts/a.txt"));
    EXPECT_EQ(app.recheckSeconds(), 30);  // the new interval counts from the next start
}

TEST_F(AppTest, DeleteAndCopyBackActOnTheSelectedRowOnly) {
    start("Timer,30\r\na,A\r\nb,B\r\nc,C\r\nd,D\r\ne,E\r\n");
    app.deleteGroup(2, "30");
    ASSERT_TRUE(view.settle());
    EXPECT_EQ(app.groups(), (common::GroupList{{"a", "A"}, {"b", "B"}, {"d", "D"}, {"e", "E"}}));
    EXPECT_NE(std::find(view.calls.begin(), view.calls.end(), "groupRemoved 2"), view.calls.end());
    EXPECT_EQ(settingsFile(), "Timer,30\r\na,A\r\nb,B\r\nd,D\r\ne,E\r\n");

    app.deleteGroup(9, "30");
    ASSERT_TRUE(view.settle());
    EXPECT_EQ(app.groups().size(), 4u);

    app.copyGroupToFields(1);
    EXPECT_EQ(view.fields, (std::pair<std::string, std::string>{"b", "B"}));
    app.copyGroupToFields(std::nullopt);
    EXPECT_EQ(view.fields, (std::pair<std::string, std::string>{"b", "B"}));
}

struct RefusalCase {
    const char* name;
    const char* extension;
    const char* folder;
    Notice says;
};

class Refusals : public AppTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(Refusals, NameTheFieldAndChangeNothing) {
    const RefusalCase& c = GetParam();
    start("Timer,30\r\n");
    app.saveGroup(c.extension, c.folder, "30");
    ASSERT_TRUE(view.settle());
    EXPECT_EQ(view.notices, std::vector<Notice>{c.says});
    EXPECT_TRUE(app.groups().empty());
    EXPECT_EQ(settingsFile(), "Timer,30\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Refusals,
    ::testing::Values(
        RefusalCase{"TimerExtension", "Timer", "T",
                    notice::ValueRefused{GroupField::Extension, ValueProblem::ReservedName}},
        RefusalCase{"LineBreakInFolder", "txt", "A\nB",
                    notice::ValueRefused{GroupField::Folder, ValueProblem::LineBreak}},
        RefusalCase{"LeadingQuote", "\"txt", "T",
                    notice::ValueRefused{GroupField::Extension, ValueProblem::LeadingQuote}},
        RefusalCase{"CommaWithQuote", "txt", "a,b\"c",
                    notice::ValueRefused{GroupField::Folder, ValueProblem::CommaWithQuote}},
        RefusalCase{"ParentLevel", "txt", "A/../..", notice::FolderOutsideDropFolder{"A/../.."}},
        RefusalCase{"Absolute", "txt", "/etc", notice::FolderOutsideDropFolder{"/etc"}},
        RefusalCase{"Drive", "txt", "C:\\Docs", notice::FolderOutsideDropFolder{"C:\\Docs"}},
        RefusalCase{"UnknownToken", "jpg", "Pictures/<year>/<week>",
                    notice::RuleRefused{notice::RuleRefused::Problem::UnknownToken, "<week>"}},
        RefusalCase{"TokenInExtension", "<year>.jpg", "Pictures",
                    notice::RuleRefused{notice::RuleRefused::Problem::TokenInExtension, "<year>"}},
        RefusalCase{"UnknownTokenInExtension", "a<b>*", "Pictures",
                    notice::RuleRefused{notice::RuleRefused::Problem::TokenInExtension, "<b>"}}),
    [](const auto& c) { return std::string(c.param.name); });

// What is typed into the fields is saved without blanks at either end and, for a File
// Extension that is no pattern, without its one leading dot; either is said once.
struct TidyCase {
    const char* name;
    const char* extension;
    const char* folder;
    const char* saved;  // the group's record in Settings.ini; empty for none
    std::vector<Notice> says;
};

void PrintTo(const TidyCase& c, std::ostream* out) { *out << c.name; }

class GroupFields : public AppTest, public ::testing::WithParamInterface<TidyCase> {};

TEST_P(GroupFields, AreSavedTidiedAndSaySoOnce) {
    const TidyCase& c = GetParam();
    start("Timer,30\r\n");
    app.saveGroup(c.extension, c.folder, "30");
    ASSERT_TRUE(view.settle());
    EXPECT_EQ(view.notices, c.says);
    EXPECT_EQ(settingsFile(), std::string("Timer,30\r\n") + c.saved);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GroupFields,
    ::testing::Values(TidyCase{"PlainExtension", "pdf", "Docs", "pdf,Docs\r\n", {}},
                      TidyCase{"LeadingDot",
                               ".PDF",
                               "Docs",
                               "PDF,Docs\r\n",
                               {notice::GroupTidied{{"PDF", "Docs"}, false, true}}},
                      TidyCase{"OneDotOnly",
                               "..gz",
                               "Archives",
                               ".gz,Archives\r\n",
                               {notice::GroupTidied{{".gz", "Archives"}, false, true}}},
                      TidyCase{"DotOfAPatternStays", ".*rc", "Config", ".*rc,Config\r\n", {}},
                      TidyCase{"DotOfAQuestionPatternStays", ".??", "Short", ".??,Short\r\n", {}},
                      TidyCase{"BlanksAroundBoth",
                               " jpg\t",
                               "  Pictures ",
                               "jpg,Pictures\r\n",
                               {notice::GroupTidied{{"jpg", "Pictures"}, true, false}}},
                      TidyCase{"BlankThenDot",
                               " .txt",
                               "Texts",
                               "txt,Texts\r\n",
                               {notice::GroupTidied{{"txt", "Texts"}, true, true}}},
                      TidyCase{"BlanksInsideStay", "my file", "A B", "my file,A B\r\n", {}},
                      TidyCase{"OnlyBlanksAddNothing", "   ", "Docs", "", {}},
                      TidyCase{"ALoneDotIsNoExtensionToStrip", ".", "Dots", ".,Dots\r\n", {}}),
    [](const auto& c) { return std::string(c.param.name); });

TEST_F(AppTest, PatternsDatesAndALoneStarAreTaken) {
    start("Timer,30\r\n");
    app.saveGroup("*", "Rest", "30");
    app.saveGroup("IMG_????.jpg", "Camera\\<year>\\<Month>", "30");
    ASSERT_TRUE(view.settle());
    EXPECT_TRUE(view.notices.empty());
    EXPECT_EQ(settingsFile(), "Timer,30\r\nIMG_????.jpg,Camera\\<year>\\<Month>\r\n*,Rest\r\n");
}

TEST_F(AppTest, PassWithFilesWithoutADateSaysSoOnce) {
    put("a.jpg");
    put("b.jpg");
    workerFs->onFileInfo = [](const std::string&) -> std::optional<platform::Status> {
        return platform::Status{5, "I/O error"};
    };
    start("Timer,30\r\njpg,Pictures\\<year>\r\n");
    ASSERT_FALSE(view.notes.empty());
    EXPECT_EQ(view.notes.back(), (PassNote{PassNote::Kind::FilesUndated, {}, 2}));
    EXPECT_TRUE(has("Pictures/a.jpg"));
    EXPECT_TRUE(has("Pictures/b.jpg"));
}

TEST_F(AppTest, PreviewTellsWhatTheNextPassDoesAndWhatATypedExtensionCatches) {
    start("Timer,30\r\npdf,Docs\r\n");
    EXPECT_FALSE(app.waitingCaught("pdf"));  // no preview yet
    put("a.pdf");
    put("Trip/b.PDF");
    put("invoice 1.txt");
    put("movie.mkv.part");
    app.preview();
    ASSERT_TRUE(view.pumpUntil([&] { return !view.previews.empty(); }));
    const engine::Preview& preview = view.previews.back();
    EXPECT_EQ(preview.entries.size(), 4u);
    EXPECT_EQ(preview.moves, 3u);
    EXPECT_EQ(preview.stays, 1u);
    EXPECT_TRUE(has("a.pdf"));
    EXPECT_FALSE(has("Misc"));
    EXPECT_EQ(app.waitingCaught("PDF"), 2u);
    EXPECT_EQ(app.waitingCaught("invoice*"), 1u);
    EXPECT_EQ(app.waitingCaught("*"), 4u);
    EXPECT_EQ(app.waitingCaught("doc"), 0u);
    EXPECT_FALSE(app.waitingCaught(""));
}

TEST_F(AppTest, PassAskedForCancelsAWaitingPreview) {
    start();
    put("a.txt");
    std::atomic<bool> release{false};
    workerFs->beforeList = [&](const std::string&) {
        while (!release.load()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    };
    app.sortNow();  // held up in its scan
    app.preview();  // waits behind it
    app.sortNow();  // asked for after the preview: the preview would tell of a stale folder
    release = true;
    ASSERT_TRUE(view.settle());
    workerFs->beforeList = nullptr;
    EXPECT_TRUE(view.previews.empty());
    app.preview();
    ASSERT_TRUE(view.pumpUntil([&] { return !view.previews.empty(); }));
    EXPECT_TRUE(view.previews.back().entries.empty());  // sorted meanwhile
}

TEST_F(AppTest, CommaInAValueIsSavedQuotedAndReadBack) {
    start("Timer,30\r\n");
    app.saveGroup("pdf,doc", "Letters, old", "30");
    ASSERT_TRUE(view.settle());
    EXPECT_TRUE(view.notices.empty());
    EXPECT_EQ(settingsFile(), "Timer,30\r\n\"pdf,doc\",\"Letters, old\"\r\n");
}

TEST_F(AppTest, GroupThatNoFileNameCanServeIsNamedAndItsFilesGoToMisc) {
    put("a.txt", "a");
    start(std::string("Timer,30\r\ntxt,Te\0xt\r\n", 21));
    const GroupName first{0, common::Group{"txt", std::string("Te\0xt", 5)}};
    EXPECT_EQ(view.notices, std::vector<Notice>{notice::GroupsRefused{{first}}});
    EXPECT_TRUE(has("Misc/a.txt"));
    EXPECT_FALSE(has("Te"));
}

TEST_F(AppTest, FileWithMoreGroupsThanTheListHoldsIsNeverSavedOver) {
    std::string settings = "Timer,30\r\n";
    for (int i = 0; i < 32769; ++i) {
        settings += "e" + std::to_string(i) + ",F\r\n";
    }
    start(settings);
    EXPECT_EQ(app.groups().size(), 32767u);
    EXPECT_EQ(view.notices,
              (std::vector<Notice>{notice::SettingsIncomplete{config.folder(), false, 32769}}));
    app.deleteGroup(0, "30");
    ASSERT_TRUE(view.settle());
    EXPECT_EQ(settingsFile(), settings);
}

struct FailedWriteCase {
    const char* name;
    platform::Status failure;
};

class FailedSaves : public AppTest, public ::testing::WithParamInterface<FailedWriteCase> {};

TEST_P(FailedSaves, NameTheFileAndLeaveTheListAsTheFileHoldsIt) {
    const FailedWriteCase& c = GetParam();
    start("Timer,30\r\npdf,Docs\r\n");
    settingsFs->onWriteFileAtomic = [&c](const std::string&) {
        return std::optional<platform::Status>(c.failure);
    };
    // The file system tells the error by its code; the notice carries the system's own text.
    const notice::SettingsNotWritten told{config.folder(), c.failure.error(),
                                          c.failure.error().message(), false};

    app.saveGroup("txt", "Texts", "30");
    ASSERT_TRUE(view.settle());
    EXPECT_EQ(view.notices, std::vector<Notice>{told});
    EXPECT_TRUE(view.errors.empty());
    EXPECT_EQ(app.groups(), (common::GroupList{{"pdf", "Docs"}}));
    // What was typed is back in the fields, to be saved again.
    EXPECT_EQ(view.fields, (std::pair<std::string, std::string>{"txt", "Texts"}));

    app.deleteGroup(0, "30");
    ASSERT_TRUE(view.settle());
    EXPECT_EQ(view.notices, (std::vector<Notice>{told, told}));
    EXPECT_EQ(app.groups(), (common::GroupList{{"pdf", "Docs"}}));
    EXPECT_EQ(settingsFile(), "Timer,30\r\npdf,Docs\r\n");

    // Once the file can be written, the same Save goes through.
    settingsFs->onWriteFileAtomic = nullptr;
    app.saveGroup("txt", "Texts", "30");
    ASSERT_TRUE(view.settle());
    EXPECT_EQ(view.notices.size(), 2u);
    EXPECT_EQ(app.groups(), (common::GroupList{{"txt", "Texts"}, {"pdf", "Docs"}}));
    EXPECT_EQ(settingsFile(), "Timer,30\r\ntxt,Texts\r\npdf,Docs\r\n");
}

INSTANTIATE_TEST_SUITE_P(Cases, FailedSaves,
                         ::testing::Values(FailedWriteCase{"DiskFull",
                                                           {28, "No space left on device"}},
                                           FailedWriteCase{"NoRight", {13, "Permission denied"}},
                                           FailedWriteCase{"Locked", {32, "Sharing violation"}}),
                         [](const auto& c) { return std::string(c.param.name); });

TEST_F(AppTest, ReadOnlySettingsAreNotReplacedAndSaidSo) {
    start("Timer,30\r\n");
    const std::filesystem::path file = config.path() / "Settings.ini";
    const auto writeBits = std::filesystem::perms::owner_write |
                           std::filesystem::perms::group_write |
                           std::filesystem::perms::others_write;
    std::filesystem::permissions(file, writeBits, std::filesystem::perm_options::remove);
    app.saveGroup("txt", "Texts", "30");
    ASSERT_TRUE(view.settle());
    std::filesystem::permissions(file, writeBits, std::filesystem::perm_options::add);
    EXPECT_EQ(view.notices,
              (std::vector<Notice>{notice::SettingsNotWritten{config.folder(), {}, {}, true}}));
    EXPECT_TRUE(app.groups().empty());
    EXPECT_EQ(settingsFile(), "Timer,30\r\n");
}

TEST_F(AppTest, FolderTooDeepToEnterIsToldOnceWithItsPath) {
    std::string level200;
    for (std::size_t level = 0; level < engine::kMaxFolderDepth; ++level) {
        level200 += "d/";
    }
    put(level200 + "d/deep.txt");
    start();
    const std::string tooDeep = desk.folder() + "Sortwick" + platform::kSeparator + [&] {
        std::string native = level200 + "d/";
        std::replace(native.begin(), native.end(), '/', platform::kSeparator);
        return native;
    }();
    EXPECT_EQ(view.notices, (std::vector<Notice>{notice::FoldersTooDeep{tooDeep, 200}}));
    app.sortNow();
    ASSERT_TRUE(view.settle());
    EXPECT_EQ(view.notices.size(), 1u);  // not after every pass
    EXPECT_TRUE(has(level200 + "d/deep.txt"));
}

TEST_F(AppTest, LeftoversOfCutShortSavesAreRemovedAtStart) {
    config.write(".Settings.ini.tmp-123-4", "half");
    config.write("notes.txt", "mine");
    start();
    EXPECT_EQ(config.files(), (std::vector<std::string>{"Settings.ini", "notes.txt"}));
}

TEST_F(AppTest, FullGroupListRefusesAnother) {
    std::string settings = "Timer,30\r\n";
    for (int i = 0; i < 32767; ++i) {
        settings += "e" + std::to_string(i) + ",F\r\n";
    }
    start(settings);
    ASSERT_EQ(app.groups().size(), 32767u);
    app.saveGroup("new", "New", "30");
    ASSERT_TRUE(view.settle());
    EXPECT_EQ(view.notices, std::vector<Notice>{notice::GroupListFull{}});
    EXPECT_EQ(app.groups().size(), 32767u);
}

struct IntervalCase {
    const char* name;
    const char* typed;
    const char* shown;
};

class Intervals : public AppTest, public ::testing::WithParamInterface<IntervalCase> {};

TEST_P(Intervals, BecomeTheirLeadingNumber) {
    start();
    const std::size_t before = view.intervals.size();
    app.intervalEdited(GetParam().typed);
    // A text that is its own number stays as typed: the field is not told again.
    const std::string shown =
        view.intervals.size() > before ? view.intervals.back() : GetParam().typed;
    EXPECT_EQ(shown, GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Intervals,
    ::testing::Values(IntervalCase{"Letters", "abc", "30"}, IntervalCase{"Empty", "", "30"},
                      IntervalCase{"Zero", "0", "30"}, IntervalCase{"WithUnit", "45 seconds", "45"},
                      IntervalCase{"Blanks", " 4 5", "45"},
                      IntervalCase{"LeadingZeros", "007", "7"},
                      IntervalCase{"Negative", "-5", "-5"}, IntervalCase{"Fraction", "2.5", "2.5"},
                      IntervalCase{"Huge", "1e999", "1.79769313486232e+308"}),
    [](const auto& c) { return std::string(c.param.name); });

TEST_F(AppTest, ClashIsPutToTheUserAndTheAnswerGoesBackToThePass) {
    put("Misc/report.txt", "old");
    put("X/report.txt", "new");
    view.answers = {ClashAnswer::Rename};
    start();
    ASSERT_EQ(view.clashes.size(), 1u);
    const std::string drop = desk.folder() + "Sortwick" + platform::kSeparator;
    EXPECT_EQ(view.clashes[0].waiting.path, drop + "Misc" + platform::kSeparator + "report.txt");
    EXPECT_EQ(view.clashes[0].incoming.path, drop + "X" + platform::kSeparator + "report.txt");
    EXPECT_EQ(desk.read("Sortwick/Misc/report(1).txt"), "new");
    EXPECT_EQ(desk.read("Sortwick/Misc/report.txt"), "old");
    EXPECT_EQ(view.passes.back().renamed, 1u);
}

TEST_F(AppTest, QuestionClosedKeepsTheFileAndIsAskedAgainNextPass) {
    put("Misc/report.txt", "old");
    put("X/report.txt", "new");
    view.answers = {ClashAnswer::Closed};
    start();
    EXPECT_EQ(desk.read("Sortwick/X/report.txt"), "new");
    view.answers = {ClashAnswer::Closed};
    app.sortNow();
    ASSERT_TRUE(view.settle());
    EXPECT_EQ(view.clashes.size(), 2u);
    EXPECT_EQ(desk.read("Sortwick/Misc/report.txt"), "old");
}

class OneAnswer : public AppTest {
protected:
    // `count` files named a.txt in stray folders, and one already in Misc.
    void clashes(int count) {
        put("Misc/a.txt", "waiting");
        for (int i = 0; i < count; ++i) {
            put("Backup" + std::to_string(i) + "/a.txt", std::to_string(i));
        }
    }
    std::size_t numbered() const {
        std::size_t found = 0;
        for (const std::string& file : desk.files()) {
            found += file.starts_with("Sortwick/Misc/a(") ? 1 : 0;
        }
        return found;
    }
};

TEST_F(OneAnswer, ForEveryClashAnswersTheRestOfThePassWithoutAsking) {
    clashes(200);
    view.answers = {{ClashAnswer::Rename, true}};
    start();
    ASSERT_EQ(view.clashes.size(), 1u);
    EXPECT_EQ(view.clashes[0].laterClashes, 199u);  // the question says what its box covers
    EXPECT_EQ(numbered(), 200u);
    EXPECT_TRUE(has("Misc/a(200).txt"));
    EXPECT_FALSE(has("Misc/a(201).txt"));
    EXPECT_EQ(desk.read("Sortwick/Misc/a.txt"), "waiting");
    EXPECT_EQ(view.passes.back().renamed, 200u);
    EXPECT_EQ(view.passes.back().clashes, 200u);
    EXPECT_EQ(view.questionsAsked.back(), 1u);
}

TEST_F(OneAnswer, WithoutTheBoxEveryClashIsAsked) {
    clashes(3);
    view.answers = {ClashAnswer::Rename, ClashAnswer::Rename, ClashAnswer::Rename};
    start();
    ASSERT_EQ(view.clashes.size(), 3u);
    EXPECT_EQ(numbered(), 3u);
    EXPECT_EQ(view.clashes[0].laterClashes, 2u);
    EXPECT_EQ(view.clashes[2].laterClashes, 0u);
}

TEST_F(OneAnswer, ClosingTheQuestionIgnoresTheBox) {
    clashes(3);
    view.answers = {{ClashAnswer::Closed, true}, ClashAnswer::MoveToErr, ClashAnswer::Closed};
    start();
    EXPECT_EQ(view.clashes.size(), 3u);
    EXPECT_EQ(desk.files().size(), 4u);
    EXPECT_EQ(view.passes.back().movedToErr, 1u);
}

TEST_F(OneAnswer, TheNextPassAsksAgain) {
    clashes(2);
    view.answers = {{ClashAnswer::Closed}, {ClashAnswer::Closed}};
    start();
    ASSERT_EQ(view.clashes.size(), 2u);
    view.answers = {{ClashAnswer::Rename, true}};
    app.sortNow();
    ASSERT_TRUE(view.settle());
    EXPECT_EQ(view.clashes.size(), 3u);
    EXPECT_EQ(numbered(), 2u);
    put("Late/a.txt", "late");
    view.answers = {{ClashAnswer::MoveToErr}};
    app.sortNow();
    ASSERT_TRUE(view.settle());
    EXPECT_EQ(view.clashes.size(), 4u);
    EXPECT_TRUE(has("ERR/a.txt"));
}

TEST_F(AppTest, PassesAskedForDuringAPassWaitAndCollapseByKind) {
    start();
    std::atomic<bool> release{false};
    workerFs->beforeList = [&](const std::string&) {
        while (!release.load()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    };
    const std::size_t normalBefore = view.wholeFolderPasses();
    app.sortNow();
    app.sortNow();
    app.sortNow();
    app.saveGroup("", "", "30");  // a save alone: one recheck from the save, one from Save
    app.deleteGroup(std::nullopt, "30");
    EXPECT_TRUE(app.passBusy());
    release = true;
    ASSERT_TRUE(view.settle());
    // The running pass, then one more of each kind.
    EXPECT_EQ(view.wholeFolderPasses() - normalBefore, 2u);
    EXPECT_EQ(view.count(PassKind::RecheckMisc), 1u);
}

TEST_F(AppTest, ExitDuringAPassStopsItBeforeTheNextFile) {
    for (int i = 0; i < 50; ++i) {
        put("file" + std::to_string(i) + ".txt");
    }
    std::atomic<int> moves{0};
    workerFs->onMoveNoReplace = [&](const std::string&) -> std::optional<platform::MoveResult> {
        ++moves;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));  // a slow network folder
        return std::nullopt;
    };
    app.start(places());
    ASSERT_TRUE(view.pumpUntil([&] { return moves.load() >= 3; }));
    app.closeRequested(CloseReason::Signal);
    const int movedAtExit = moves.load();
    EXPECT_EQ(view.quitStatus, 0);
    EXPECT_LE(movedAtExit, 4);  // the one under way when the exit came, and no more
    EXPECT_EQ(moves.load(), movedAtExit);
    EXPECT_EQ(view.trayHides, 0);
}

TEST_F(AppTest, ExitDuringAQuestionTakesItAwayAndKeepsBothFiles) {
    put("Misc/report.txt", "old");
    put("X/report.txt", "new");
    put("Y/later.txt", "later");
    config.write("Settings.ini", "Timer,30\r\n");
    app.start(places());
    ASSERT_TRUE(view.pumpUntil([&] { return !view.clashes.empty(); }));
    app.exit();
    EXPECT_EQ(view.clashesTakenAway, 1);
    EXPECT_EQ(view.quitStatus, 0);
    EXPECT_EQ(desk.read("Sortwick/Misc/report.txt"), "old");
    EXPECT_EQ(desk.read("Sortwick/X/report.txt"), "new");
    app.answerClash(ClashAnswer::Overwrite);  // too late: nothing happens
    app.exit();
    EXPECT_EQ(std::count(view.calls.begin(), view.calls.end(), "quit"), 1);
}

struct CloseCase {
    const char* name;
    CloseReason reason;
    bool ends;
};

class Closes : public AppTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(Closes, HideForTheUserAndEndForEveryOtherReason) {
    start();
    const int hides = view.trayHides;
    app.closeRequested(GetParam().reason);
    EXPECT_EQ(view.quitStatus.has_value(), GetParam().ends);
    EXPECT_EQ(view.trayHides - hides, GetParam().ends ? 0 : 1);
    if (GetParam().ends) {
        EXPECT_EQ(*view.quitStatus, 0);
        app.sortNow();
        app.wake();
        EXPECT_FALSE(app.passBusy());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, Closes,
                         ::testing::Values(CloseCase{"User", CloseReason::User, false},
                                           CloseCase{"ProgramExit", CloseReason::ProgramExit, true},
                                           CloseCase{"SessionEnd", CloseReason::SessionEnd, true},
                                           CloseCase{"Signal", CloseReason::Signal, true}),
                         [](const auto& c) { return std::string(c.param.name); });

// A command that comes before start() finds no drop folder, settings or journal set up,
// and the worker must not run while start() sets them up.
struct EarlyCommandCase {
    const char* name;
    std::function<void(Application&)> command;

    friend void PrintTo(const EarlyCommandCase& c, std::ostream* out) { *out << c.name; }
};

class EarlyCommands : public AppTest, public ::testing::WithParamInterface<EarlyCommandCase> {};

TEST_P(EarlyCommands, BeforeStartAreRefusedAndStartRunsAsAlways) {
    config.write("Settings.ini", "Timer,30\r\npdf,Docs\r\n");
    put("a.txt");
    GetParam().command(app);
    EXPECT_FALSE(app.passBusy());
    EXPECT_TRUE(view.calls.empty());
    EXPECT_EQ(view.restores, 0);
    app.start(places());
    ASSERT_TRUE(view.settle());
    EXPECT_EQ(view.trayHides, 1);
    // Only the first pass ran, and nothing was saved, asked or told.
    ASSERT_EQ(view.passes.size(), 1u);
    EXPECT_EQ(view.passes[0].kind, PassKind::Normal);
    EXPECT_TRUE(view.notices.empty());
    EXPECT_EQ(settingsFile(), "Timer,30\r\npdf,Docs\r\n");
    EXPECT_EQ(app.groups(), (common::GroupList{{"pdf", "Docs"}}));
    EXPECT_EQ(app.secondsElapsed(), 0);
    EXPECT_TRUE(has("Misc/a.txt"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EarlyCommands,
    ::testing::Values(
        EarlyCommandCase{"SortNow", [](Application& app) { app.sortNow(); }},
        EarlyCommandCase{"SaveGroup",
                         [](Application& app) { app.saveGroup("txt", "Texts", "45"); }},
        EarlyCommandCase{"DeleteGroup", [](Application& app) { app.deleteGroup(0, "45"); }},
        EarlyCommandCase{"UndoLastSort", [](Application& app) { app.undoLastSort(); }},
        EarlyCommandCase{"UndoPass", [](Application& app) { app.undoPass(1); }},
        EarlyCommandCase{"Wake", [](Application& app) { app.wake(); }},
        EarlyCommandCase{"WatcherReady", [](Application& app) { app.watcherReady(); }},
        EarlyCommandCase{"IntervalEdited", [](Application& app) { app.intervalEdited("0"); }},
        EarlyCommandCase{"CopyGroupToFields", [](Application& app) { app.copyGroupToFields(0); }},
        EarlyCommandCase{"RestoreFromTray", [](Application& app) { app.restoreFromTray(); }},
        EarlyCommandCase{"UserClose",
                         [](Application& app) { app.closeRequested(CloseReason::User); }}),
    [](const auto& c) { return std::string(c.param.name); });

TEST_F(AppTest, ExitBeforeStartEndsAndALaterStartTouchesNothing) {
    app.exit();
    EXPECT_EQ(view.quitStatus, 0);
    app.start(places());
    app.sortNow();
    EXPECT_FALSE(app.passBusy());
    EXPECT_TRUE(view.passes.empty());
    EXPECT_TRUE(config.files().empty());
    EXPECT_TRUE(std::filesystem::is_empty(desk.path()));
    EXPECT_EQ(std::count(view.calls.begin(), view.calls.end(), "quit"), 1);
}

class RootDesktops : public AppTest, public ::testing::WithParamInterface<int> {};

TEST_P(RootDesktops, CountAsNoDesktopAndTouchNothing) {
    // The root of the volume the temporary folders are on, with that many more separators.
    const std::string folder = desk.folder();
    const std::string root =
        folder.substr(0, platform::rootLength(folder)) +
        std::string(static_cast<std::size_t>(GetParam()), platform::kSeparator);
    int folderCalls = 0;
    workerFs->onCreateFolder = [&](const std::string&) -> std::optional<platform::Status> {
        ++folderCalls;  // never made, should the refusal fail
        return platform::Status{EACCES, "Permission denied"};
    };
    app.start({root, config.folder(), journal.folder()});
    app.sortNow();  // nothing is sorted while the user reads why the program ends
    EXPECT_FALSE(app.passBusy());
    EXPECT_FALSE(view.quitStatus);
    EXPECT_EQ(view.desktopFolders, std::vector<std::optional<std::string>>{std::nullopt});
    EXPECT_EQ(view.notices, std::vector<Notice>{notice::NoDesktop{}});
    app.messageClosed();
    EXPECT_EQ(view.quitStatus, 1);
    EXPECT_EQ(folderCalls, 0);
    EXPECT_TRUE(view.passes.empty());
    EXPECT_TRUE(config.files().empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, RootDesktops, ::testing::Values(0, 1));

TEST_F(AppTest, JournalFaultComesThroughTheJournalsOwnFileSystem) {
    journalFs->onCreateFolder = [](const std::string&) -> std::optional<platform::Status> {
        return platform::Status{EACCES, "Permission denied"};
    };
    put("a.txt");
    config.write("Settings.ini", "Timer,30\r\n");
    app.start({desk.folder(), config.folder(), journal.folder() + "state" + platform::kSeparator});
    ASSERT_TRUE(view.settle());
    EXPECT_TRUE(has("Misc/a.txt"));
    ASSERT_EQ(view.notes.size(), 1u);
    ASSERT_TRUE(view.notes[0]);
    EXPECT_EQ(view.notes[0]->kind, PassNote::Kind::JournalNotWritable);
    EXPECT_EQ(view.notes[0]->why,
              std::error_code(EACCES, platform::systemErrorCategory()).message());
    EXPECT_TRUE(journal.files().empty());
}

TEST_F(AppTest, FolderRemovalFailureIsShownAndSortingGoesOn) {
    put("A/a.txt");
    desk.mkdir("Sortwick/Empty");
    workerFs->onRemoveFolder = [](const std::string& path) -> std::optional<platform::Status> {
        if (path.find("Empty") != std::string::npos) {
            return platform::Status{30, "Read-only file system"};
        }
        return std::nullopt;
    };
    start();
    ASSERT_EQ(view.errors.size(), 1u);
    EXPECT_EQ(view.errors[0].number, 30);
    EXPECT_TRUE(has("Misc/a.txt"));

    // The same failure on the next pass, while its box is still open, is not told again;
    // once the user has closed the box, it is.
    app.sortNow();
    ASSERT_TRUE(view.settle());
    EXPECT_EQ(view.errors.size(), 1u);
    app.errorClosed(view.errors[0]);
    app.sortNow();
    ASSERT_TRUE(view.settle());
    ASSERT_EQ(view.errors.size(), 2u);
    EXPECT_EQ(view.errors[1], view.errors[0]);
}

TEST_F(AppTest, StatusReachesTheViewCoalesced) {
    for (int i = 0; i < 300; ++i) {
        desk.mkdir("Sortwick/F" + std::to_string(i));
    }
    const auto began = std::chrono::steady_clock::now();
    start();
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - began);
    // Ten a second at most, so a pass over 301 folders cannot show every one of them.
    EXPECT_LE(view.statuses.size(), static_cast<std::size_t>(took.count() / 100 + 2));
    EXPECT_FALSE(view.statuses.empty());
}

}  // namespace
}  // namespace sortwick::app
