#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "common/groups.h"
#include "engine/operation.h"
#include "engine/pass_observer.h"
#include "engine/preview.h"
#include "platform/file_services.h"
#include "platform/file_system.h"

namespace sortwick::engine {

class Sorter;

// The drop folder after an attempt to make it.
struct DropFolderStatus {
    bool ready = false;       // it exists as a real folder
    std::string path;         // its full path, ending in one separator, whether ready or not
    std::string failedLevel;  // the first level that could not be made; empty when ready
    std::error_code error;    // why that level could not be made
};

// Why a group of the list can never take a file.
enum class GroupProblem : std::uint8_t {
    None,
    // Its folder cannot name a folder inside the drop folder: empty, absolute, a drive, a
    // "." or ".." level, too many levels, or a character the file system cannot take in a
    // name (such as NUL). Its files go to the Misc folder.
    FolderRefused,
    // Its extension holds a character no file name can hold: it matches no file.
    ExtensionRefused,
};

// What is wrong with `group` for the platform the program runs on.
GroupProblem groupProblem(const common::Group& group);

// The positions (from 0) of the groups of `groups` whose problem is not None, in order.
std::vector<std::size_t> refusedGroups(const common::GroupList& groups);

// What became of one operation an undo went through.
enum class UndoOutcome : std::uint8_t {
    // Undone: the file is back where the pass found it (its stray folders made again where
    // they had gone); for a removed folder, the folder is there again.
    PutBack,
    Changed,     // the file at the operation's `to` is not the one the pass moved there (its
                 // identity, size or modification time differ): left where it is
    Missing,     // nothing has that name any more; for a replaced file, the trash lost it
                 // (emptied) or the Overwrite deleted it
    PlaceTaken,  // an entry has the old name: nothing is ever replaced, the file stays
    // A level on the way is a link or no folder, a path names no place inside the drop
    // folder, the operation is no pass's, or the platform cannot do it (Windows: taking a
    // replaced file back out of the Recycle Bin). Nothing changed.
    Refused,
    Failed,  // any other failure; UndoStep::error tells. Nothing changed.
};

// One operation of an undo.
struct UndoStep {
    std::size_t operation = 0;  // its position in the list handed to Engine::undo
    UndoOutcome outcome = UndoOutcome::Failed;
    // Overwritten, once the incoming file is back: what became of the file it had replaced,
    // taken back from the trash to its name (PutBack when it is there again). Empty for other
    // kinds, and when the incoming file did not go back (then the replaced file stays in the
    // trash, so no name is ever left to two files).
    std::optional<UndoOutcome> replaced;
    std::error_code error;  // Failed: why, when the system told
};

// What one undo did.
struct UndoReport {
    std::vector<UndoStep> steps;  // one for each operation, newest first: the order of the work
    std::size_t putBack = 0;      // files moved back to where the pass found them
    std::size_t restored = 0;     // replaced files taken back from the trash
    std::size_t foldersMade = 0;  // stray folders made again
    // Steps (and replaced files) by the outcome that left them where they are.
    std::size_t changed = 0;
    std::size_t missing = 0;
    std::size_t placeTaken = 0;
    std::size_t refused = 0;
    std::size_t failed = 0;
    bool noDropFolder = false;  // the drop folder is not there: nothing was looked at
    bool stopped = false;       // ended early because a stop was asked for
    // Set by the caller when the undo took up one that was interrupted: the operations were
    // what that one had left of its pass.
    struct Resumed {
        std::int64_t passTime = 0;  // when the pass ran: seconds since 1970-01-01 UTC
        std::size_t files = 0;      // the files it had left to put back
    };
    std::optional<Resumed> resumed;
};

// The sorting engine: the layout of the drop folder, the scan and the sort pass. It shows
// no window and owns no timer; it reports what it does to a `PassObserver` and puts clashes
// to a `ClashQuestion`. It never moves a file to a place outside the drop folder: below the drop
// folder it works through folders held open, never following a link, so a level swapped
// for a link while a pass runs cannot lead a move or a removal elsewhere.
//
// Threads: `runPass` and `undo` run on one thread at a time (the worker); `setGroups` and
// `requestStop` may be called from any thread.
//
// Files an undo put back are held back: a Normal or RecheckMisc pass leaves such a file where
// it is (PassSummary::heldBack) for as long as its name (the place it was put back to), its
// identity (volume and inode or file index), its size and its modification time are all
// still those it had when it went back; once any of them differs (the file was edited,
// replaced, renamed or moved away) it is sorted like any other file. A UserSort pass lets
// go of every held-back file first and sorts them all. The engine keeps this list in memory;
// holdBack() takes up again, after a restart, what the journal tells of the files undos put
// back.
class Engine {
public:
    // Works on the drop folder through `fs`, and through `services` for the trash and the
    // files other programs hold open.
    Engine(platform::FileSystem& fs, platform::FileServices& services, PassObserver& observer,
           ClashQuestion& clashes);
    ~Engine();

    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // Whether setDropFolder creates what is missing of the drop folder.
    enum class MakeMissing : bool { No, Yes };

    // Sets the drop folder to `desktopFolder` (an absolute path) + "Sortwick" + separator
    // and creates what is missing of it. When it cannot be made (a level cannot be created,
    // or a file or a link has the drop folder's name), the status says which level and why,
    // and every later pass tries to make it again before it scans. With MakeMissing::No
    // nothing is created: a drop folder that is not there is not ready (the error says
    // no_such_file_or_directory), for work that only makes sense in the folder as it is (an
    // undo).
    DropFolderStatus setDropFolder(const std::string& desktopFolder,
                                   MakeMissing make = MakeMissing::Yes);

    // Whether a sorted folder's sub-folders are sorted too (as the drop folder's are: their
    // files are moved out and the folders emptied removed) or left as they are.
    enum class SubFolders : bool { Left, Sorted };

    // Sets a folder that is kept tidy in place, `folder` itself (an absolute path), instead
    // of the drop folder: everything below works as for the drop folder (the groups' folders,
    // Misc and ERR are made inside it, nothing leaves it, no link is followed), except that
    // nothing of it is ever made. A folder that is not there is not ready (the error says
    // why), and every later pass looks for it again, sorting it once it is there. With
    // SubFolders::Left the sub-folders in it are neither entered nor removed.
    DropFolderStatus setSortedFolder(const std::string& folder, SubFolders subFolders);

    // The drop folder's path (ending in one separator); empty before setDropFolder.
    const std::string& dropFolder() const;

    // The group list for the passes from now on. A running pass takes it up from its next
    // file; nothing compares the lists.
    void setGroups(std::shared_ptr<const common::GroupList> groups);

    // Runs one pass over the whole drop folder, or over its Misc folder alone, and returns
    // what it did; the observer hears of its start, its folders, each file operation
    // (operationDone, right after it) and its end, and each clash is put to the question. Does
    // nothing but report (noDropFolder) while the drop folder cannot be made.
    PassSummary runPass(PassKind kind);

    // Undoes the operations of one pass (`operations`, as operationDone reported them, in
    // that order): walks them newest first and puts back every file the pass moved to the
    // place it was found, making again, level by level, the stray folders it came from; a
    // replaced file comes back from the trash once the file that replaced it has gone back;
    // a removed stray folder is made again even when nothing goes back into it. A file is
    // moved only while it is still the very file the pass put there, unchanged (identity,
    // size, modification time), and only to a free name: nothing is ever replaced, nothing
    // leaves the drop folder, no link is followed (every level is a held folder). Each step
    // done is told to the observer (operationDone: PutBack, Restored, FolderMade) right after
    // it, between the marks of the undo's begin and, unless it was stopped, its end
    // (undoMarked); the observer hears of nothing else. Each file put back is held back from later
    // passes (see above). Operations of an undo's own kinds are refused. Stops between two
    // operations when a stop is asked for. At the end, the folders a dated group filled from
    // dates that the files put back left empty are removed, innermost first (not told: they
    // are the layout's own, made again when a file needs them); the group's fixed part stays.
    UndoReport undo(const std::vector<Operation>& operations);

    // Holds back the files that the PutBack records `putBack` (JournalReader::stillPutBack)
    // tell of, as the undo that wrote them did: each while it is still the file the record
    // describes at the place it went back to. Other records are passed over.
    void holdBack(const std::vector<Operation>& putBack);

    // Looks at the drop folder as a normal pass would and tells, for every waiting file,
    // where that pass would put it or why it would stay (Preview). It makes no folder,
    // removes none, moves nothing, asks nothing and tells the observer nothing. It ends early
    // (cancelled) once cancelPreviews() has been called after `ticket` was taken
    // (previewTicket()), or a stop is asked for. Runs on the worker, as a pass does.
    Preview preview(std::uint64_t ticket);
    std::uint64_t previewTicket() const;
    // Cancels every preview whose ticket was taken before now. Safe from any thread.
    void cancelPreviews();

    // Asks the running pass to stop before it touches another file, and every later pass
    // to end at once. Safe from any thread.
    void requestStop();

private:
    std::unique_ptr<Sorter> m_sorter;
};

}  // namespace sortwick::engine
