#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/application.h"
#include "app/recent_moves.h"
#include "app/undo_runner.h"
#include "engine/journal.h"
#include "faulty_file_system.h"
#include "platform/file_system.h"
#include "scripted_view.h"
#include "temp_dir.h"

namespace sortwick::app {
namespace {

using engine::OperationKind;
using engine::PassKind;
using test::ScriptedView;
using test::TempDir;
using Tree = std::map<std::string, std::string>;

// The files an undo put back, as its notice tells; none for any other notice.
std::size_t putBack(const Notice& told) {
    const auto* undone = std::get_if<notice::UndoDone>(&told);
    return undone ? undone->report.putBack : 0;
}

// The application with a journal in a temporary state folder.
class UndoTest : public ::testing::Test {
protected:
    void SetUp() override {
        view.app = &app;
        app.setClock(view.clock());
    }

    void start(std::optional<std::string> journalFolder) {
        config.write("Settings.ini", "Timer,30\r\npdf,Docs\r\n");
        app.start({desk.folder(), config.folder(), std::move(journalFolder)});
        ASSERT_TRUE(view.settle());
    }
    void put(const std::string& relative, const std::string& content) const {
        desk.write("Sortwick/" + relative, content);
    }
    // Starts a new run of the program over the same folders, as after a logout, and hands
    // it to `check` once its first pass has ended.
    template <typename Check>
    void restart(Check&& check) {
        ScriptedView again;
        Application restarted{again, *fs, platform::makeNativeFileSystem()};
        again.app = &restarted;
        restarted.start({desk.folder(), config.folder(), state.folder()});
        ASSERT_TRUE(again.settle());
        check(restarted, again);
    }
    // Every file of the drop folder with its content.
    Tree tree() const {
        Tree found;
        for (const std::string& file : desk.files()) {
            found[file.substr(std::string("Sortwick/").size())] = desk.read(file);
        }
        return found;
    }
    std::vector<engine::Operation> journalRecords() const {
        engine::JournalReader reader(*fs);
        EXPECT_TRUE(reader.open(state.folder()));
        std::vector<engine::Operation> records;
        for (std::size_t i = 0; i < reader.size(); ++i) {
            records.push_back(reader.at(i));
        }
        return records;
    }

    TempDir desk;
    TempDir config;
    TempDir state;
    std::unique_ptr<platform::FileSystem> fs = platform::makeNativeFileSystem();
    ScriptedView view;
    // The journal's file system, whose calls a test can make fail.
    std::unique_ptr<platform::FileSystem> journalFs = platform::makeNativeFileSystem();
    std::unique_ptr<test::FaultyFileSystem> faultyOwned =
        std::make_unique<test::FaultyFileSystem>(*journalFs);
    test::FaultyFileSystem& journalFaults = *faultyOwned;
    Application app{view, *fs, platform::makeNativeFileSystem(), nullptr, std::move(faultyOwned)};
};

TEST_F(UndoTest, EveryMoveIsJournaledAndUndoLastSortPutsTheTreeBack) {
    const Tree dropped{{"a.txt", "a"}, {"Trip/notes.pdf", "n"}, {"Trip/Day 1/readme", "r"}};
    for (const auto& [file, content] : dropped) {
        put(file, content);
    }
    start(state.folder());
    EXPECT_EQ(tree(), (Tree{{"Misc/a.txt", "a"}, {"Docs/notes.pdf", "n"}, {"Misc/readme", "r"}}));
    const std::vector<engine::Operation> sorted = journalRecords();
    // Three moves, then the stray folders they emptied, innermost first.
    ASSERT_EQ(sorted.size(), 5u);
    for (const engine::Operation& operation : sorted) {
        EXPECT_EQ(operation.kind,
                  &operation < &sorted[3] ? OperationKind::Moved : OperationKind::FolderRemoved);
        EXPECT_EQ(operation.pass, sorted.front().pass);
        EXPECT_GT(operation.time, 0);
    }
    EXPECT_EQ(sorted[3].from, "Trip/Day 1");
    EXPECT_EQ(sorted[4].from, "Trip");

    app.undoLastSort();
    ASSERT_TRUE(view.settle());
    EXPECT_EQ(tree(), dropped);
    ASSERT_FALSE(view.notices.empty());
    EXPECT_EQ(putBack(view.notices.back()), 3u);
    const std::vector<engine::Operation> all = journalRecords();
    ASSERT_EQ(all.size(), 10u);  // and the two folders made again, the three files put back
    EXPECT_EQ(all.back().kind, OperationKind::PutBack);
    EXPECT_EQ(all.back().pass, sorted.front().pass);  // the undo is kept under its pass
}

// What the next Undo Last Sort would take is told after every sort and undo, so the command
// can say it; an undo names the first files it put back.
TEST_F(UndoTest, NextUndoIsToldAfterEachSortAndUndoNamesTheFirstFiles) {
    start(state.folder());
    const auto told = [this](std::size_t count) {
        return view.pumpUntil([&] { return view.undoTargets.size() >= count; });
    };
    ASSERT_TRUE(told(1));
    EXPECT_EQ(view.undoTargets.back().kind, UndoTarget::Kind::Nothing);

    for (const char* name : {"a.txt", "b.txt", "c.txt", "d.txt", "e.pdf"}) {
        put(name, name);
    }
    app.sortNow();
    ASSERT_TRUE(view.settle());
    ASSERT_TRUE(told(2));
    const UndoTarget first = view.undoTargets.back();
    EXPECT_EQ(first.kind, UndoTarget::Kind::Sort);
    EXPECT_EQ(first.files, 5u);
    EXPECT_GT(first.time, 0);

    put("late.txt", "l");
    app.sortNow();
    ASSERT_TRUE(view.settle());
    ASSERT_TRUE(told(3));
    EXPECT_EQ(view.undoTargets.back().files, 1u);
    EXPECT_GT(view.undoTargets.back().pass, first.pass);

    app.undoLastSort();
    ASSERT_TRUE(view.settle());
    ASSERT_TRUE(told(4));
    ASSERT_FALSE(view.notices.empty());
    const auto* undone = std::get_if<notice::UndoDone>(&view.notices.back());
    ASSERT_TRUE(undone);
    EXPECT_EQ(undone->firstFiles, std::vector<std::string>{"late.txt"});
    // The next undo would take the older sort, and says so before it is asked.
    EXPECT_EQ(view.undoTargets.back(), first);
    EXPECT_EQ(view.undosEnded, 1);

    app.undoLastSort();
    ASSERT_TRUE(view.settle());
    ASSERT_TRUE(told(5));
    undone = std::get_if<notice::UndoDone>(&view.notices.back());
    ASSERT_TRUE(undone);
    EXPECT_EQ(undone->report.putBack, 5u);
    ASSERT_EQ(undone->firstFiles.size(), notice::kUndoFilesNamed);
    for (const std::string& name : undone->firstFiles) {
        EXPECT_TRUE(desk.exists("Sortwick/" + name)) << name;  // back under its own name
    }
    EXPECT_EQ(view.undoTargets.back().kind, UndoTarget::Kind::Nothing);
}

TEST_F(UndoTest, WithoutAJournalWhatAnUndoTakesIsNeverTold) {
    put("a.txt", "a");
    start(std::nullopt);
    app.sortNow();
    ASSERT_TRUE(view.settle());
    EXPECT_TRUE(view.undoTargets.empty());
}

// An undo that ended halfway (the program was killed) left one file back and its mark of
// begin: the next Undo Last Sort takes up the rest of that sort, not an older one, and says so.
TEST_F(UndoTest, InterruptedUndoIsTakenUpAndSaidSo) {
    put("old.txt", "o");
    start(state.folder());
    put("a.txt", "a");
    put("b.txt", "b");
    app.sortNow();
    ASSERT_TRUE(view.settle());
    ASSERT_EQ(tree(), (Tree{{"Misc/old.txt", "o"}, {"Misc/a.txt", "a"}, {"Misc/b.txt", "b"}}));
    const std::vector<engine::Operation> sorted = journalRecords();
    ASSERT_EQ(sorted.size(), 3u);
    const engine::Operation& b = sorted[1].to == "Misc/b.txt" ? sorted[1] : sorted[2];
    {
        engine::Journal other(*fs);
        ASSERT_TRUE(other.open(state.folder()));
        other.appendUndoMark(b.pass, engine::UndoMark::Begun);
        std::filesystem::rename(desk.path() / "Sortwick" / "Misc" / "b.txt",
                                desk.path() / "Sortwick" / "b.txt");
        engine::Operation back = b;
        back.kind = OperationKind::PutBack;
        std::swap(back.from, back.to);
        other.append(back);
    }
    // Recent Moves shows that sort as undone in part, on its own rows alone.
    const auto partsShown = [this] {
        const RecentMoves moves = RecentMoves::read(
            *fs, state.folder(), desk.folder() + "Sortwick" + platform::kSeparator);
        std::vector<std::pair<OperationKind, std::optional<PartlyUndone>>> rows;
        for (std::size_t row = 0; row < moves.size(); ++row) {
            rows.emplace_back(moves.row(row).kind, moves.row(row).partlyUndone);
        }
        return rows;
    };
    using Rows = std::vector<std::pair<OperationKind, std::optional<PartlyUndone>>>;
    EXPECT_EQ(partsShown(), (Rows{{OperationKind::PutBack, std::nullopt},
                                  {OperationKind::Moved, PartlyUndone{1, 2}},
                                  {OperationKind::Moved, PartlyUndone{1, 2}},
                                  {OperationKind::Moved, std::nullopt}}));

    app.undoLastSort();
    ASSERT_TRUE(view.settle());
    EXPECT_EQ(tree(), (Tree{{"Misc/old.txt", "o"}, {"a.txt", "a"}, {"b.txt", "b"}}));
    for (const auto& [kind, part] : partsShown()) {
        EXPECT_FALSE(part) << "the sort is undone whole";
    }
    ASSERT_FALSE(view.notices.empty());
    const auto* undone = std::get_if<app::notice::UndoDone>(&view.notices.back());
    ASSERT_NE(undone, nullptr);
    EXPECT_EQ(undone->report.putBack, 1u);
    ASSERT_TRUE(undone->report.resumed);
    EXPECT_EQ(undone->report.resumed->files, 1u);
    EXPECT_EQ(undone->report.resumed->passTime, sorted[1].time);

    // That sort is back whole: the next undo takes the older one.
    app.undoLastSort();
    ASSERT_TRUE(view.settle());
    EXPECT_EQ(tree(), (Tree{{"old.txt", "o"}, {"a.txt", "a"}, {"b.txt", "b"}}));
}

TEST_F(UndoTest, StrayFoldersALaterPassRemovedComeBackWithTheirFiles) {
    const Tree dropped{{"Trip/notes.pdf", "n"}, {"Trip/Day 1/readme", "r"}};
    for (const auto& [file, content] : dropped) {
        put(file, content);
    }
    start(state.folder());
    app.sortNow();  // finds Trip emptied and removes it
    ASSERT_TRUE(view.settle());
    ASSERT_FALSE(desk.exists("Sortwick/Trip"));
    app.undoLastSort();
    ASSERT_TRUE(view.settle());
    EXPECT_EQ(tree(), dropped);
    EXPECT_EQ(putBack(view.notices.back()), 2u);
}

TEST_F(UndoTest, FilesPutBackStayThroughTimedPassesUntilTheUserSorts) {
    put("a.txt", "a");
    start(state.folder());
    app.undoLastSort();
    ASSERT_TRUE(view.settle());
    ASSERT_EQ(tree(), (Tree{{"a.txt", "a"}}));
    ASSERT_TRUE(view.advance(std::chrono::seconds(31)));
    EXPECT_EQ(view.count(PassKind::Normal), 2u);  // the first and the timed one
    EXPECT_EQ(tree(), (Tree{{"a.txt", "a"}}));    // not straight back into its folder
    app.sortNow();
    ASSERT_TRUE(view.settle());
    EXPECT_EQ(tree(), (Tree{{"Misc/a.txt", "a"}}));
}

TEST_F(UndoTest, FilesPutBackStayAfterARestartUntilChangedOrSorted) {
    put("a.txt", "a");
    put("b.txt", "b");
    start(state.folder());
    app.undoLastSort();
    ASSERT_TRUE(view.settle());
    ASSERT_EQ(tree(), (Tree{{"a.txt", "a"}, {"b.txt", "b"}}));
    desk.write("Sortwick/b.txt", "edited while the program was not running");

    restart([this](Application& restarted, ScriptedView& again) {
        EXPECT_EQ(tree(), (Tree{{"a.txt", "a"},
                                {"Misc/b.txt", "edited while the program was not running"}}));
        restarted.sortNow();
        ASSERT_TRUE(again.settle());
        EXPECT_EQ(tree().count("Misc/a.txt"), 1u);
    });
    // Sorted since it went back: put where it was by hand, it is sorted like any file.
    std::filesystem::rename(desk.path() / "Sortwick/Misc/a.txt", desk.path() / "Sortwick/a.txt");
    restart([this](Application&, ScriptedView&) { EXPECT_EQ(tree().count("Misc/a.txt"), 1u); });
}

// What became of the journal's side file of put-back files before the next start.
enum class SideFile : std::uint8_t { Kept, Removed, Damaged };

struct RestartCase {
    const char* name;
    SideFile sideFile;
};

void PrintTo(const RestartCase& c, std::ostream* out) { *out << c.name; }

class PutBackAcrossRestart : public UndoTest, public ::testing::WithParamInterface<RestartCase> {};

TEST_P(PutBackAcrossRestart, FilesStayWhereTheUndoPutThem) {
    {
        // Older moves, enough that the journal keeps a side file: the start reads only what
        // follows it, where this run's undo is.
        engine::Journal older(*fs);
        ASSERT_TRUE(older.open(state.folder()));
        for (int n = 0; n < 2000; ++n) {
            engine::Operation operation;
            operation.kind = OperationKind::Moved;
            operation.pass = older.nextPassId();
            operation.from = "old-" + std::to_string(n) + ".txt";
            operation.to = "Misc/old-" + std::to_string(n) + ".txt";
            older.append(operation);
        }
        older.sync();
    }
    const std::filesystem::path sideFile = state.path() / "held-back.state";
    ASSERT_TRUE(std::filesystem::exists(sideFile));
    put("a.txt", "a");
    put("b.txt", "b");
    start(state.folder());
    app.undoLastSort();
    ASSERT_TRUE(view.settle());
    ASSERT_EQ(tree(), (Tree{{"a.txt", "a"}, {"b.txt", "b"}}));
    switch (GetParam().sideFile) {
        case SideFile::Kept:
            break;
        case SideFile::Removed:
            std::filesystem::remove(sideFile);
            break;
        case SideFile::Damaged: {
            std::string text = state.read("held-back.state");
            text[text.size() / 2] ^= 0x01;
            state.write("held-back.state", text);
            break;
        }
    }

    restart([this](Application&, ScriptedView&) {
        EXPECT_EQ(tree(), (Tree{{"a.txt", "a"}, {"b.txt", "b"}}));
    });
}

INSTANTIATE_TEST_SUITE_P(Cases, PutBackAcrossRestart,
                         ::testing::Values(RestartCase{"SideFileKept", SideFile::Kept},
                                           RestartCase{"SideFileRemoved", SideFile::Removed},
                                           RestartCase{"SideFileDamaged", SideFile::Damaged}),
                         [](const ::testing::TestParamInfo<RestartCase>& param) {
                             return param.param.name;
                         });

TEST_F(UndoTest, ChangedFileStaysAndIsReported) {
    put("a.txt", "a");
    put("b.txt", "b");
    start(state.folder());
    desk.write("Sortwick/Misc/b.txt", "edited since");
    app.undoLastSort();
    ASSERT_TRUE(view.settle());
    EXPECT_EQ(tree(), (Tree{{"a.txt", "a"}, {"Misc/b.txt", "edited since"}}));
    ASSERT_FALSE(view.notices.empty());
    const auto* undone = std::get_if<app::notice::UndoDone>(&view.notices.back());
    ASSERT_TRUE(undone);
    EXPECT_EQ(undone->report.putBack, 1u);
    EXPECT_EQ(undone->report.changed, 1u);
}

TEST_F(UndoTest, NothingToUndoIsSaid) {
    start(state.folder());
    app.undoLastSort();
    ASSERT_TRUE(view.settle());
    EXPECT_EQ(view.notices, std::vector<app::Notice>{app::notice::NothingToUndo{}});

    put("a.txt", "a");
    app.sortNow();
    ASSERT_TRUE(view.settle());
    app.undoLastSort();
    ASSERT_TRUE(view.settle());
    app.undoLastSort();  // the pass before has nothing to put back either
    ASSERT_TRUE(view.settle());
    EXPECT_EQ(tree(), (Tree{{"a.txt", "a"}}));
}

TEST_F(UndoTest, JournalThatCannotBeWrittenNeverStopsSortingAndIsToldOnce) {
    state.write("in-the-way", "a file where a folder should be");
    put("a.txt", "a");
    start(state.folder() + "in-the-way" + platform::kSeparator + "sortwick" + platform::kSeparator);
    EXPECT_EQ(tree(), (Tree{{"Misc/a.txt", "a"}}));
    ASSERT_EQ(view.notes.size(), 1u);
    ASSERT_TRUE(view.notes[0]);
    EXPECT_EQ(view.notes[0]->kind, app::PassNote::Kind::JournalNotWritable);
    EXPECT_FALSE(view.notes[0]->why.empty());
    app.sortNow();
    ASSERT_TRUE(view.settle());
    EXPECT_FALSE(view.notes.back());
}

// The journal's folder is a plain file at start, then the file goes: the journal is tried
// again at the next pass and says it is back; Undo Last Sort never takes the last recorded
// sort for the last sort while moves went unrecorded, and says so once they are behind it.
TEST_F(UndoTest, UnwritableJournalIsTriedAgainAndNoOlderSortIsTakenUnsaid) {
    state.write("sortwick", "a file where the journal's folder should be");
    put("a.txt", "a");
    start(state.folder() + "sortwick" + platform::kSeparator);
    ASSERT_EQ(tree(), (Tree{{"Misc/a.txt", "a"}}));
    ASSERT_EQ(view.notes.size(), 1u);
    ASSERT_TRUE(view.notes[0]);
    EXPECT_EQ(view.notes[0]->kind, app::PassNote::Kind::JournalNotWritable);

    app.undoLastSort();
    ASSERT_TRUE(view.settle());
    EXPECT_EQ(view.notices.back(), app::Notice{app::notice::SortsNotRecorded{}});
    EXPECT_EQ(tree(), (Tree{{"Misc/a.txt", "a"}}));

    std::filesystem::remove(state.path() / "sortwick");
    put("b.txt", "b");
    app.sortNow();
    ASSERT_TRUE(view.settle());
    ASSERT_EQ(tree(), (Tree{{"Misc/a.txt", "a"}, {"Misc/b.txt", "b"}}));
    ASSERT_TRUE(view.notes.back());
    EXPECT_EQ(view.notes.back()->kind, app::PassNote::Kind::JournalWritableAgain);

    // The sort recorded after the journal came back, then the word that the one before was
    // not recorded, then nothing: the unrecorded sort is never undone on a guess.
    app.undoLastSort();
    ASSERT_TRUE(view.settle());
    EXPECT_EQ(tree(), (Tree{{"Misc/a.txt", "a"}, {"b.txt", "b"}}));
    app.undoLastSort();
    ASSERT_TRUE(view.settle());
    EXPECT_EQ(view.notices.back(), app::Notice{app::notice::SortsNotRecorded{}});
    app.undoLastSort();
    ASSERT_TRUE(view.settle());
    EXPECT_EQ(view.notices.back(), app::Notice{app::notice::NothingToUndo{}});
    EXPECT_EQ(tree(), (Tree{{"Misc/a.txt", "a"}, {"b.txt", "b"}}));
}

TEST_F(UndoTest, JournalThatCannotBeReadIsSaidAndNothingIsPutBack) {
    put("a.txt", "a");
    start(state.folder());
    ASSERT_EQ(tree(), (Tree{{"Misc/a.txt", "a"}}));
    journalFaults.onReadFile = [](const std::string& path) -> std::optional<platform::Status> {
        if (path.find("journal-") == std::string::npos) {
            return std::nullopt;
        }
        return platform::Status{5, "Input/output error"};
    };
    app.undoLastSort();
    ASSERT_TRUE(view.settle());
    ASSERT_FALSE(view.notices.empty());
    EXPECT_EQ(view.notices.back(), app::Notice{app::notice::JournalUnreadable{state.folder()}});
    EXPECT_EQ(tree(), (Tree{{"Misc/a.txt", "a"}}));

    journalFaults.onReadFile = nullptr;
    app.undoLastSort();
    ASSERT_TRUE(view.settle());
    EXPECT_EQ(tree(), (Tree{{"a.txt", "a"}}));
}

TEST_F(UndoTest, WithoutAJournalThereIsNothingToUndo) {
    put("a.txt", "a");
    start(std::nullopt);
    app.undoLastSort();
    ASSERT_TRUE(view.settle());
    EXPECT_EQ(view.notices, std::vector<app::Notice>{app::notice::NothingToUndo{}});
    EXPECT_EQ(tree(), (Tree{{"Misc/a.txt", "a"}}));
}

TEST_F(UndoTest, AnUndoAskedForWhileOneRunsUndoesNothingMore) {
    put("a.txt", "a");
    start(state.folder());
    put("b.txt", "b");
    app.sortNow();
    ASSERT_TRUE(view.settle());
    ASSERT_EQ(tree(), (Tree{{"Misc/a.txt", "a"}, {"Misc/b.txt", "b"}}));

    // Two requests before the first has ended (two `--undo-last` at once, a double click).
    EXPECT_EQ(app.undoLastSort(), Application::UndoRequest::Taken);
    EXPECT_EQ(app.undoLastSort(), Application::UndoRequest::AlreadyRunning);
    ASSERT_TRUE(view.settle());
    EXPECT_EQ(tree(), (Tree{{"Misc/a.txt", "a"}, {"b.txt", "b"}}));  // the last sort only
    EXPECT_EQ(putBack(view.notices.back()), 1u);

    // Once it has ended, the next one takes the sort before.
    EXPECT_EQ(app.undoLastSort(), Application::UndoRequest::Taken);
    ASSERT_TRUE(view.settle());
    EXPECT_EQ(tree(), (Tree{{"a.txt", "a"}, {"b.txt", "b"}}));
}

TEST_F(UndoTest, RecentMovesAreReadWhileAPassWaitsForAnAnswer) {
    put("a.txt", "a");
    start(state.folder());
    // A clash whose question stays open: the worker waits for the user.
    put("a.txt", "another a");
    app.sortNow();
    ASSERT_TRUE(view.pumpUntil([this] { return !view.clashes.empty(); }));

    std::optional<RecentMoves> read;
    app.readRecentMoves([&read](RecentMoves moves) { read = std::move(moves); });
    ASSERT_TRUE(view.pumpUntil([&read] { return read.has_value(); }));
    ASSERT_EQ(read->size(), 1u);
    EXPECT_EQ(read->row(0).name, "a.txt");
    EXPECT_EQ(read->row(0).kind, OperationKind::Moved);
    EXPECT_EQ(read->placeOf(0), desk.folder() + "Sortwick" + platform::kSeparator + "Misc" +
                                    platform::kSeparator + "a.txt");
    app.answerClash(engine::ClashAnswer::Closed);
    ASSERT_TRUE(view.settle());
}

// The command line's undo, when no copy of the program runs.
class UndoWithoutProgramTest : public ::testing::Test {
protected:
    void sortAndJournal() {
        Application sorting{view, *fs, platform::makeNativeFileSystem()};
        view.app = &sorting;
        config.write("Settings.ini", "Timer,30\r\n");
        sorting.start({desk.folder(), config.folder(), state.folder()});
        ASSERT_TRUE(view.settle());
        sorting.exit();
    }

    TempDir desk;
    TempDir config;
    TempDir state;
    std::unique_ptr<platform::FileSystem> fs = platform::makeNativeFileSystem();
    std::unique_ptr<platform::FileServices> services = platform::makeNativeFileServices();
    ScriptedView view;
};

TEST_F(UndoWithoutProgramTest, PutsBackTheLastSortAndJournalsIt) {
    desk.write("Sortwick/a.txt", "a");
    sortAndJournal();
    ASSERT_TRUE(desk.exists("Sortwick/Misc/a.txt"));
    const UndoResult result = undoWithoutProgram(*fs, *services, desk.folder(), state.folder());
    EXPECT_EQ(result.status, UndoStatus::Done);
    EXPECT_EQ(result.report.putBack, 1u);
    EXPECT_FALSE(leftSomething(result));
    EXPECT_EQ(desk.read("Sortwick/a.txt"), "a");
    EXPECT_EQ(undoWithoutProgram(*fs, *services, desk.folder(), state.folder()).status,
              UndoStatus::NothingToUndo);
}

TEST_F(UndoWithoutProgramTest, AMissingDropFolderIsSaidAndNotMade) {
    desk.write("Sortwick/a.txt", "a");
    sortAndJournal();
    std::filesystem::rename(desk.path() / "Sortwick", desk.path() / "Sorted by hand");
    const UndoResult result = undoWithoutProgram(*fs, *services, desk.folder(), state.folder());
    EXPECT_EQ(result.status, UndoStatus::NoDropFolder);
    EXPECT_TRUE(leftSomething(result));
    EXPECT_EQ(result.dropFolder, desk.folder() + "Sortwick" + platform::kSeparator);
    EXPECT_FALSE(desk.exists("Sortwick"));
    EXPECT_EQ(desk.read("Sorted by hand/Misc/a.txt"), "a");
}

}  // namespace
}  // namespace sortwick::app
