// The program that tests/crash/crash_test.py kills again and again: it does the work the
// real program does to files on disk (sort passes, settings saves) with nothing around it,
// so that a SIGKILL at any moment lands inside that work.
//
// Usage:
//   crash_driver sort DESKTOP [EXT=FOLDER]...
//       Sorts DESKTOP/Sortwick with the given groups, answering every clash "Rename", one
//       normal pass after another until a pass finds nothing to do.
//   crash_driver save FOLDER [COUNT]
//       Saves FOLDER/Settings.ini COUNT times (forever when COUNT is 0 or missing),
//       alternating the old and the new settings, the old ones first.
//   crash_driver check FOLDER
//       Loads FOLDER/Settings.ini and says whether it holds the old or the new settings.
//   crash_driver journal-sort DESKTOP JOURNAL [EXT=FOLDER]...
//       As sort, each pass journaled in the folder JOURNAL as the program journals it.
//   crash_driver undo DESKTOP JOURNAL
//       Undo Last Sort over the journal in JOURNAL, its steps journaled as the program does.
//
// Standard output, one line each, flushed at once so a killed run has told what it did:
// "ready" once the work is about to begin, "pass ..." after each pass, "settled passes=N"
// or "saved N" at a clean end, "old" / "new" / "neither: ..." for check; for undo
// "undo pass=N resumed=0|1 files=F" before it begins (after "ready"), then "undone ..." at
// its end, or "nothing" when there is nothing to undo.

#include <chrono>
#include <cstdint>
#include <iostream>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/groups.h"
#include "engine/engine.h"
#include "engine/journal.h"
#include "engine/pass_observer.h"
#include "platform/file_system.h"
#include "settings/settings_file.h"

namespace sortwick::test {
namespace {

// How a run ends; the harness reads it as the exit status.
enum class Outcome : int {
    Done = 0,          // sort settled, saves done, or check found old or new settings
    Mismatch = 1,      // check: the file is missing or holds neither
    Usage = 2,         // bad arguments
    NoDropFolder = 3,  // the drop folder could not be made
    NotSettled = 4,    // sort: passes kept finding work up to the limit
    SaveFailed = 5,    // save: the writer reported a failure
    LoadFailed = 6,    // check: the reader reported a failure
    NoJournal = 7,     // journal-sort, undo: the journal cannot be written or read
};

// A pass that still finds work after this many is taken as never settling.
constexpr int kMaxPasses = 100;

int exitStatus(Outcome outcome) { return static_cast<int>(outcome); }

void say(const std::string& line) { std::cout << line << std::endl; }

// Answers every clash with Rename, so every clash ends in a move, and tells of each pass.
class RenamingObserver : public engine::PassObserver, public engine::ClashQuestion {
public:
    void passStarted(engine::PassKind) override {}
    void scanning(const std::string&) override {}
    engine::ClashAnswer askClash(const engine::Clash&) override {
        return engine::ClashAnswer::Rename;
    }
    void folderError(const engine::FolderError& error) override {
        std::cerr << "folder error: " << error.folder << ": " << error.error.message() << '\n';
    }
    void passFinished(const engine::PassSummary& summary) override {
        say("pass found=" + std::to_string(summary.found) + " moved=" +
            std::to_string(summary.moved) + " renamed=" + std::to_string(summary.renamed) +
            " clashes=" + std::to_string(summary.clashes) +
            " busy=" + std::to_string(summary.busy));
    }
};

// The same, keeping every operation in the journal as the program does: one pass id a pass,
// the pass synced at its end; or the steps of one undo under the pass it undoes.
class JournalingObserver : public RenamingObserver {
public:
    explicit JournalingObserver(engine::Journal& journal) : m_journal(journal) {}
    void passStarted(engine::PassKind kind) override {
        RenamingObserver::passStarted(kind);
        m_pass = m_journal.nextPassId();
    }
    void passFinished(const engine::PassSummary& summary) override {
        m_journal.sync();
        RenamingObserver::passFinished(summary);
    }
    void operationDone(const engine::Operation& operation) override {
        m_journal.appendNow(operation, m_pass);
    }
    void undoMarked(engine::UndoMark mark) override { m_journal.appendUndoMark(m_pass, mark); }
    void undoStarts(std::uint64_t pass) { m_pass = pass; }

private:
    engine::Journal& m_journal;
    std::uint64_t m_pass = 0;
};

// True when the pass neither moved a file nor met one it could not settle yet.
bool settled(const engine::PassSummary& summary) {
    return summary.moved + summary.renamed + summary.movedToErr + summary.overwritten +
               summary.clashes + summary.busy ==
           0;
}

Outcome sortDropFolder(const std::string& desktop, const std::string& journalFolder,
                       std::span<char* const> groupArguments) {
    auto groups = std::make_shared<common::GroupList>();
    for (std::string_view argument : groupArguments) {
        const std::size_t equals = argument.find('=');
        if (equals == std::string_view::npos || equals == 0) {
            std::cerr << "a group is EXT=FOLDER, not " << argument << '\n';
            return Outcome::Usage;
        }
        groups->push_back(
            {std::string(argument.substr(0, equals)), std::string(argument.substr(equals + 1))});
    }

    const std::unique_ptr<platform::FileSystem> fs = platform::makeNativeFileSystem();
    engine::Journal journal(*fs);
    if (!journalFolder.empty() && !journal.open(journalFolder)) {
        std::cerr << "no journal: " << journal.failure().message << '\n';
        return Outcome::NoJournal;
    }
    RenamingObserver renaming;
    JournalingObserver journaling(journal);
    RenamingObserver& observer =
        journalFolder.empty() ? renaming : static_cast<RenamingObserver&>(journaling);
    const std::unique_ptr<platform::FileServices> services = platform::makeNativeFileServices();
    engine::Engine engine(*fs, *services, observer, observer);
    const engine::DropFolderStatus status = engine.setDropFolder(desktop);
    if (!status.ready) {
        std::cerr << "no drop folder: " << status.failedLevel << ": " << status.error.message()
                  << '\n';
        return Outcome::NoDropFolder;
    }
    engine.setGroups(std::move(groups));
    say("ready");
    for (int pass = 1; pass <= kMaxPasses; ++pass) {
        const engine::PassSummary summary = engine.runPass(engine::PassKind::Normal);
        if (summary.noDropFolder) {
            return Outcome::NoDropFolder;
        }
        if (settled(summary)) {
            say("settled passes=" + std::to_string(pass));
            return Outcome::Done;
        }
    }
    return Outcome::NotSettled;
}

Outcome undoLastSort(const std::string& desktop, const std::string& journalFolder) {
    const std::unique_ptr<platform::FileSystem> fs = platform::makeNativeFileSystem();
    std::optional<engine::SortToUndo> sort;
    {
        engine::JournalReader reader(*fs);
        if (!reader.open(journalFolder)) {
            std::cerr << "the journal cannot be read\n";
            return Outcome::NoJournal;
        }
        sort = reader.sortToUndo();
    }
    // Each step is written as soon as it is done, as the program writes an undo's.
    engine::JournalLimits limits;
    limits.flushInterval = std::chrono::milliseconds(0);
    engine::Journal journal(*fs, limits);
    if (!journal.open(journalFolder)) {
        std::cerr << "no journal: " << journal.failure().message << '\n';
        return Outcome::NoJournal;
    }
    const std::unique_ptr<platform::FileServices> services = platform::makeNativeFileServices();
    JournalingObserver observer(journal);
    engine::Engine engine(*fs, *services, observer, observer);
    if (!engine.setDropFolder(desktop).ready) {
        return Outcome::NoDropFolder;
    }
    say("ready");
    if (!sort) {
        say("nothing");
        return Outcome::Done;
    }
    say("undo pass=" + std::to_string(sort->pass) + " resumed=" + (sort->resumed ? "1" : "0") +
        " files=" + std::to_string(sort->files));
    observer.undoStarts(sort->pass);
    const engine::UndoReport report = engine.undo(sort->operations);
    journal.sync();
    say("undone putBack=" + std::to_string(report.putBack) + " changed=" +
        std::to_string(report.changed) + " missing=" + std::to_string(report.missing) +
        " placeTaken=" + std::to_string(report.placeTaken) +
        " failed=" + std::to_string(report.failed + report.refused));
    return Outcome::Done;
}

// The two settings a save alternates between. They differ in every record and in size, so a
// file cut short, or one mixing both, reads as neither.
struct KnownSettings {
    std::string intervalText;
    std::int32_t seconds = 0;
    common::GroupList groups;
};

KnownSettings oldSettings() {
    KnownSettings settings{"45", 45, {}};
    for (int i = 0; i < 400; ++i) {
        settings.groups.push_back({"old" + std::to_string(i), "Old folder " + std::to_string(i)});
    }
    return settings;
}

KnownSettings newSettings() {
    KnownSettings settings{"90", 90, {}};
    for (int i = 0; i < 600; ++i) {
        settings.groups.push_back({"new" + std::to_string(i), "New/Nested " + std::to_string(i)});
    }
    return settings;
}

std::string asFolder(std::string folder) {
    if (folder.empty() || folder.back() != platform::kSeparator) {
        folder += platform::kSeparator;
    }
    return folder;
}

Outcome saveRepeatedly(const std::string& folder, std::uint64_t count) {
    const std::unique_ptr<platform::FileSystem> fs = platform::makeNativeFileSystem();
    const KnownSettings known[2] = {oldSettings(), newSettings()};
    say("ready");
    for (std::uint64_t saved = 0; count == 0 || saved < count; ++saved) {
        const KnownSettings& settings = known[saved % 2];
        const settings::SaveResult result =
            settings::saveSettings(*fs, folder, settings.groups, settings.intervalText);
        if (!result.ok()) {
            std::cerr << "save failed: " << result.status.message << '\n';
            return Outcome::SaveFailed;
        }
    }
    say("saved " + std::to_string(count));
    return Outcome::Done;
}

Outcome checkSaved(const std::string& folder) {
    const std::unique_ptr<platform::FileSystem> fs = platform::makeNativeFileSystem();
    // The reader would create a missing file; a missing file is itself the failure here.
    if (!fs->fileExists(folder + settings::kFileName)) {
        say("neither: no file");
        return Outcome::Mismatch;
    }
    common::GroupList groups;
    std::int32_t seconds = 0;
    const settings::LoadResult loaded = settings::loadSettings(*fs, folder, groups, seconds);
    if (!loaded.complete()) {
        std::cerr << "load failed: " << loaded.status.message << '\n';
        return Outcome::LoadFailed;
    }
    const KnownSettings old = oldSettings();
    const KnownSettings current = newSettings();
    if (groups == old.groups && seconds == old.seconds) {
        say("old");
        return Outcome::Done;
    }
    if (groups == current.groups && seconds == current.seconds) {
        say("new");
        return Outcome::Done;
    }
    say("neither: " + std::to_string(groups.size()) + " groups, interval " +
        std::to_string(seconds));
    return Outcome::Mismatch;
}

// A whole decimal number, or nothing.
bool parseCount(std::string_view text, std::uint64_t& count) {
    if (text.empty() || text.size() > 18) {
        return false;
    }
    count = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
        count = count * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return true;
}

Outcome run(std::span<char* const> args) {
    const auto usage = [] {
        std::cerr << "usage: crash_driver sort DESKTOP [EXT=FOLDER]...\n"
                     "       crash_driver journal-sort DESKTOP JOURNAL [EXT=FOLDER]...\n"
                     "       crash_driver undo DESKTOP JOURNAL\n"
                     "       crash_driver save FOLDER [COUNT]\n"
                     "       crash_driver check FOLDER\n";
        return Outcome::Usage;
    };
    if (args.size() < 2) {
        return usage();
    }
    const std::string_view mode = args[0];
    const std::string place = args[1];
    if (mode == "sort") {
        return sortDropFolder(place, {}, args.subspan(2));
    }
    if (mode == "journal-sort" && args.size() >= 3) {
        return sortDropFolder(place, args[2], args.subspan(3));
    }
    if (mode == "undo" && args.size() == 3) {
        return undoLastSort(place, args[2]);
    }
    if (mode == "save" && args.size() <= 3) {
        std::uint64_t count = 0;
        if (args.size() == 3 && !parseCount(args[2], count)) {
            return usage();
        }
        return saveRepeatedly(asFolder(place), count);
    }
    if (mode == "check" && args.size() == 2) {
        return checkSaved(asFolder(place));
    }
    return usage();
}

}  // namespace
}  // namespace sortwick::test

int main(int argc, char** argv) {
    const std::span<char* const> args(argv, static_cast<std::size_t>(argc));
    return sortwick::test::exitStatus(sortwick::test::run(args.subspan(1)));
}
