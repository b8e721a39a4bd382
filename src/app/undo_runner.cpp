#include "app/undo_runner.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <iterator>

#include "engine/journal.h"
#include "platform/file_services.h"

namespace sortwick::app {

namespace {

// What an undo of `pass` (the last sort when nothing) takes back.
std::optional<engine::SortToUndo> chosen(const engine::JournalReader& reader,
                                         std::optional<std::uint64_t> pass) {
    return pass ? reader.passToUndo(*pass) : reader.sortToUndo();
}

// Keeps the steps of an undo, and the marks of its begin and end, in the journal under the
// pass they undo. An undo tells the observer of nothing else.
class UndoJournalObserver final : public engine::SilentObserver {
public:
    explicit UndoJournalObserver(engine::Journal& journal) : m_journal(journal) {}

    void undoStarts(std::uint64_t pass) { m_pass = pass; }

    void operationDone(const engine::Operation& operation) override {
        m_journal.appendNow(operation, m_pass);
    }
    void undoMarked(engine::UndoMark mark) override { m_journal.appendUndoMark(m_pass, mark); }

private:
    engine::Journal& m_journal;
    std::uint64_t m_pass = 0;
};

}  // namespace

bool leftSomething(const UndoResult& result) {
    switch (result.status) {
        case UndoStatus::NothingToUndo:
            return false;
        case UndoStatus::JournalUnreadable:
        case UndoStatus::SortsNotRecorded:
        case UndoStatus::NoDropFolder:
            return true;
        case UndoStatus::Done:
            break;
    }
    const engine::UndoReport& report = result.report;
    return report.noDropFolder || report.stopped ||
           report.changed + report.missing + report.placeTaken + report.refused + report.failed > 0;
}

UndoTarget undoTarget(platform::FileSystem& readerFs, const std::string& journalFolder) {
    UndoTarget target;
    engine::JournalReader reader(readerFs);
    if (!reader.open(journalFolder) || reader.unreadableFiles() > 0) {
        return target;
    }
    const std::optional<engine::SortToUndo> sort = reader.sortToUndo();
    if (!sort) {
        target.kind = UndoTarget::Kind::Nothing;
    } else if (!sort->notRecorded) {
        target.kind = UndoTarget::Kind::Sort;
        target.pass = sort->pass;
        target.time = sort->time;
        target.files = sort->files;
        target.resumed = sort->resumed;
    }
    return target;
}

std::vector<std::string> firstFilesPutBack(const UndoResult& result) {
    std::vector<std::string> names;
    for (const engine::UndoStep& step : result.report.steps) {
        if (names.size() == notice::kUndoFilesNamed) {
            break;
        }
        if (step.outcome != engine::UndoOutcome::PutBack ||
            step.operation >= result.operations.size()) {
            continue;
        }
        const engine::Operation& operation = result.operations[step.operation];
        if (operation.kind == engine::OperationKind::FolderRemoved) {
            continue;  // a folder made again is no file put back
        }
        // Back at `from`, under the name the file had before the pass.
        const std::size_t slash = operation.from.rfind('/');
        names.push_back(slash == std::string::npos ? operation.from
                                                   : operation.from.substr(slash + 1));
    }
    return names;
}

UndoRunner::UndoRunner(engine::Engine& engine, engine::Journal& journal, std::string journalFolder,
                       platform::FileSystem& readerFs,
                       std::function<void(std::uint64_t pass)> stepsOf)
    : m_engine(engine),
      m_journal(journal),
      m_journalFolder(std::move(journalFolder)),
      m_readerFs(readerFs),
      m_stepsOf(std::move(stepsOf)) {}

UndoResult UndoRunner::run(std::optional<std::uint64_t> pass) {
    UndoResult result;
    result.dropFolder = m_engine.dropFolder();
    // The journal is read afresh: what the passes before wrote is in it.
    m_journal.sync();
    if (m_journal.unrecorded() > 0) {
        // The newest moves are in no journal: an older sort is never taken for the last.
        result.status = UndoStatus::SortsNotRecorded;
        return result;
    }
    std::optional<engine::SortToUndo> sort;
    {
        engine::JournalReader reader(m_readerFs);
        if (!reader.open(m_journalFolder) || reader.unreadableFiles() > 0) {
            // Nothing is undone on a guess: which sort is the last one is not known.
            result.status = UndoStatus::JournalUnreadable;
            return result;
        }
        sort = chosen(reader, pass);
    }
    if (!sort) {
        result.status = UndoStatus::NothingToUndo;
        return result;
    }
    result.pass = sort->pass;
    if (sort->notRecorded) {
        result.status = UndoStatus::SortsNotRecorded;
        // Told once: the next undo goes on to the sort before the gap.
        m_journal.appendUndoMark(sort->pass, engine::UndoMark::Ended);
        m_journal.sync();
        return result;
    }
    result.operations = std::move(sort->operations);
    m_stepsOf(result.pass);
    result.report = m_engine.undo(result.operations);
    m_journal.sync();
    if (sort->resumed) {
        result.report.resumed = engine::UndoReport::Resumed{sort->time, sort->files};
    }
    result.status = result.report.noDropFolder ? UndoStatus::NoDropFolder : UndoStatus::Done;
    if (!m_journal.writable()) {
        result.journalFailure = m_journal.failure();
    }
    return result;
}

UndoResult UndoRunner::runPasses(std::vector<std::uint64_t> passes) {
    return undoPasses(
        std::move(passes), [this](std::uint64_t pass) { return run(pass); }, m_engine.dropFolder());
}

UndoResult undoPasses(std::vector<std::uint64_t> passes,
                      const std::function<UndoResult(std::uint64_t pass)>& undoOne,
                      const std::string& dropFolder) {
    std::sort(passes.begin(), passes.end(), std::greater<>());
    passes.erase(std::unique(passes.begin(), passes.end()), passes.end());
    std::optional<UndoResult> total;
    for (const std::uint64_t pass : passes) {
        UndoResult result = undoOne(pass);
        if (result.status == UndoStatus::NothingToUndo) {
            continue;
        }
        if (result.status != UndoStatus::Done) {
            if (!total) {
                return result;
            }
            break;  // what was undone is told; the rest stays in Recent Moves
        }
        if (!total) {
            total = std::move(result);
            if (total->report.stopped) {
                break;
            }
            continue;
        }
        engine::UndoReport& sum = total->report;
        const engine::UndoReport& more = result.report;
        const std::size_t offset = total->operations.size();
        for (engine::UndoStep step : more.steps) {
            step.operation += offset;
            sum.steps.push_back(step);
        }
        total->operations.insert(total->operations.end(),
                                 std::make_move_iterator(result.operations.begin()),
                                 std::make_move_iterator(result.operations.end()));
        sum.putBack += more.putBack;
        sum.restored += more.restored;
        sum.foldersMade += more.foldersMade;
        sum.changed += more.changed;
        sum.missing += more.missing;
        sum.placeTaken += more.placeTaken;
        sum.refused += more.refused;
        sum.failed += more.failed;
        sum.stopped = sum.stopped || more.stopped;
        if (!result.journalFailure.ok()) {
            total->journalFailure = result.journalFailure;
        }
        if (more.stopped) {
            break;
        }
    }
    if (!total) {
        UndoResult nothing;
        nothing.status = UndoStatus::NothingToUndo;
        nothing.dropFolder = dropFolder;
        return nothing;
    }
    return std::move(*total);
}

UndoResult undoWithoutProgram(platform::FileSystem& fileSystem, platform::FileServices& services,
                              const std::string& desktopFolder, const std::string& journalFolder,
                              std::optional<std::uint64_t> pass) {
    engine::JournalLimits limits;
    // Each step is written as soon as it is done, so an interrupted undo is still journaled
    // up to its last step.
    limits.flushInterval = std::chrono::milliseconds(0);
    engine::Journal journal(fileSystem, limits);
    UndoResult result;
    {
        // What there is to undo is known before anything is made or opened for writing, so
        // nothing to undo touches nothing.
        engine::JournalReader reader(fileSystem);
        if (!reader.open(journalFolder) || reader.unreadableFiles() > 0) {
            result.status = UndoStatus::JournalUnreadable;
            return result;
        }
        if (!chosen(reader, pass)) {
            result.status = UndoStatus::NothingToUndo;
            return result;
        }
    }
    UndoJournalObserver observer(journal);
    engine::Engine engine(fileSystem, services, observer, observer);
    const engine::DropFolderStatus drop =
        engine.setDropFolder(desktopFolder, engine::Engine::MakeMissing::No);
    if (!drop.ready) {
        result.status = UndoStatus::NoDropFolder;
        result.dropFolder = drop.path;
        return result;
    }
    // A journal that cannot be written does not keep the files from going back; only the
    // record of it is lost, as in the running program (journalFailure tells).
    (void)journal.open(journalFolder);
    UndoRunner runner(engine, journal, journalFolder, fileSystem,
                      [&observer](std::uint64_t undone) { observer.undoStarts(undone); });
    return runner.run(pass);
}

}  // namespace sortwick::app
