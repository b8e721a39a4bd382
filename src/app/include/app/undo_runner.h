#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/notice.h"
#include "engine/engine.h"
#include "engine/operation.h"
#include "platform/file_services.h"
#include "platform/file_system.h"

namespace sortwick::engine {
class Journal;
}  // namespace sortwick::engine

namespace sortwick::app {

// What an undo did, as data for the front ends to word.
enum class UndoStatus : std::uint8_t {
    // It ran over `operations`: `report` tells what came back and what not, and
    // report.resumed which interrupted undo it took up.
    Done,
    NothingToUndo,  // no sort is left to undo (or the pass asked for is undone already)
    // The journal's folder, or a file of it, could not be read: which sort is the last one
    // is not known, so nothing was undone.
    JournalUnreadable,
    // The latest moves went unrecorded: the last sort in the journal is not the last sort,
    // so nothing was undone (the journal now says this was told, so the next undo goes on).
    SortsNotRecorded,
    NoDropFolder,  // the drop folder is not there: nothing was looked at or made
};

struct UndoResult {
    UndoStatus status = UndoStatus::NothingToUndo;
    std::uint64_t pass = 0;  // the pass undone (Done)
    // The operations the undo went through, oldest first; the report's steps index them.
    std::vector<engine::Operation> operations;
    engine::UndoReport report;
    std::string dropFolder;  // ends in a separator; the folder that was missing for NoDropFolder
    // Why the journal could not be written, so the undo is not recorded (code 0 when it was).
    platform::Status journalFailure;
};

// True when the result left files where they are (or could not undo at all).
bool leftSomething(const UndoResult& result);

// Runs Undo Last Sort and the undo of one pass: chooses the operations from the journal as
// it is on disk, puts them back through the engine and keeps the undo's steps in the journal
// under the pass they undo. One undo at a time, on the thread that owns the engine.
class UndoRunner {
public:
    // `stepsOf` is called before the engine starts an undo, with the pass it undoes: the
    // engine's observer keeps the steps and the marks it is told of in `journal` under that
    // pass.
    // `readerFs` serves the reading of the journal in `journalFolder`, the folder `journal`
    // writes to. All are used by run() only.
    UndoRunner(engine::Engine& engine, engine::Journal& journal, std::string journalFolder,
               platform::FileSystem& readerFs, std::function<void(std::uint64_t pass)> stepsOf);

    // Undoes the last sort (no `pass`; first the rest of one whose undo was interrupted), or
    // what is left to undo of the pass `pass`. What the journal buffered is written first, so
    // the passes before are in what is read.
    UndoResult run(std::optional<std::uint64_t> pass);

    // Undoes what is left to undo of each of `passes`, newest first, as one undo: a pass with
    // nothing left is passed over; the first that cannot be undone (its status neither Done
    // nor NothingToUndo) ends it. The result adds up those undone: `operations` in the order
    // undone, the report's steps indexing them, `pass` the newest pass undone, Done when any
    // was. When none was, the result is that of the pass that ended it, or NothingToUndo.
    UndoResult runPasses(std::vector<std::uint64_t> passes);

private:
    engine::Engine& m_engine;
    engine::Journal& m_journal;
    const std::string m_journalFolder;
    platform::FileSystem& m_readerFs;
    std::function<void(std::uint64_t)> m_stepsOf;
};

// Undoes what is left of each of `passes` through `undoOne`, newest first, as one undo, as
// UndoRunner::runPasses tells; `undoOne` undoes one pass wherever it was sorted. Nothing to
// undo names `dropFolder`.
UndoResult undoPasses(std::vector<std::uint64_t> passes,
                      const std::function<UndoResult(std::uint64_t pass)>& undoOne,
                      const std::string& dropFolder);

// What an undo of the last sort would take back, from the journal in `journalFolder` read
// through `readerFs` (reads only): NotKnown when the folder or a file of it cannot be read, or
// when the last sort went unrecorded (the undo would refuse), else Nothing or the sort.
UndoTarget undoTarget(platform::FileSystem& readerFs, const std::string& journalFolder);

// The names the first files put back by `result` have again (UndoDone::firstFiles).
std::vector<std::string> firstFilesPutBack(const UndoResult& result);

// The undo when the program does not run (the command line, holding the single-instance
// lock): an engine and a journal of its own over the drop folder of `desktopFolder` and the
// journal in `journalFolder`, each step written to the journal as soon as it is done. A
// drop folder that is not there is never made (NoDropFolder); a journal that cannot be
// written does not stop the undo (journalFailure says why).
UndoResult undoWithoutProgram(platform::FileSystem& fileSystem, platform::FileServices& services,
                              const std::string& desktopFolder, const std::string& journalFolder,
                              std::optional<std::uint64_t> pass = std::nullopt);

}  // namespace sortwick::app
