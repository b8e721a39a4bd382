#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "engine/operation.h"

namespace sortwick::engine {

enum class PassKind : std::uint8_t {
    Normal,       // the whole drop folder
    RecheckMisc,  // the Misc folder alone, after the groups changed
    // The whole drop folder at the user's word: as Normal, and it sorts again the files an
    // undo put back, which the other two leave where they are (Engine::undo).
    UserSort,
};

// The user's answer to a name clash.
enum class ClashAnswer : std::uint8_t {
    Overwrite,  // the incoming file replaces the waiting one
    Rename,     // the incoming file takes the next free numbered name
    MoveToErr,  // the incoming file goes to the ERR folder
    Closed,     // no answer (the question was closed or the program ends): the file stays
};

// What is known of one file of a clash when the question is put.
struct FileFacts {
    std::string path;  // full native path
    std::optional<std::uint64_t> size;
    std::optional<std::int64_t> modified;  // seconds since 1970-01-01 UTC
};

// Folders nested deeper than this many levels below the drop folder are neither entered nor
// removed: their files stay where they are (PassSummary::tooDeep names the first one).
inline constexpr std::size_t kMaxFolderDepth = 200;

// A file whose name is already taken at its destination by another regular file.
struct Clash {
    FileFacts incoming;            // the file being sorted
    FileFacts waiting;             // the file that already has the destination's name
    std::size_t laterClashes = 0;  // clashes of this pass known to follow this one
};

// A stray folder that could not be removed for another reason than still holding entries.
struct FolderError {
    std::string folder;  // full native path
    std::error_code error;
};

// A file that an "Overwrite" replaced.
struct ReplacedFile {
    std::string path;    // where it was: the destination of the incoming file
    std::string keptAt;  // where it went: its path in the desktop's trash, or empty when deleted
};

// What one pass did.
struct PassSummary {
    PassKind kind = PassKind::Normal;
    std::size_t found = 0;       // files the scan listed
    std::size_t moved = 0;       // moved to their folder without a clash
    std::size_t renamed = 0;     // moved under a numbered name after a clash
    std::size_t movedToErr = 0;  // moved to the ERR folder after a clash
    std::size_t overwritten = 0;
    std::size_t clashes = 0;   // clashes with a regular file waiting at the destination
    std::size_t busy = 0;      // left because another program has them open or downloads them
    std::size_t heldBack = 0;  // left where an undo put them back, unchanged since (Engine::undo)
    // Taken by a dated group but without a date: their modification time could not be read
    // or converted, so they went to the group's fixed part (or the Misc folder).
    std::size_t undated = 0;
    std::vector<ReplacedFile> replaced;  // one for each overwritten
    // The first folder (full native path, ending in a separator) the scan did not enter because
    // it lies more than kMaxFolderDepth levels deep; empty when there was none.
    std::string tooDeep;
    // The stray folders the scan entered that are still there at the pass's end (their levels
    // below the drop folder joined by "/"), each after the folders inside it: what a watcher
    // needs of the tree, so that it need not list the drop folder again. Empty for a pass
    // that was stopped.
    std::vector<std::string> strayFolders;
    bool noDropFolder = false;  // the drop folder was missing and could not be made
    // The drop folder had gone (removed while the program ran) and this pass made it again.
    bool dropFolderMadeAgain = false;
    bool stopped = false;  // ended early because a stop was asked for
};

// How far a pass, a preview or an undo has got.
struct Progress {
    enum class Stage : std::uint8_t {
        Scanning,  // the scan has found `done` files so far
        Working,   // `done` of `total` files are sorted or looked at, or steps of an undo done
    };
    Stage stage = Stage::Scanning;
    std::size_t done = 0;
    std::size_t total = 0;  // Working only

    bool operator==(const Progress&) const = default;
};

// What a pass tells the program around it, as news: none of these calls holds the pass up
// for the user. Every call comes on the thread that runs the pass; an implementation hands
// the news on to its own thread as it sees fit.
class PassObserver {
public:
    virtual ~PassObserver() = default;

    virtual void passStarted(PassKind kind) = 0;

    // The scan lists `folder` (a full folder path) now. Called for every folder scanned, so an
    // implementation coalesces before showing it.
    virtual void scanning(const std::string& folder) = 0;

    // Reports a failed folder removal; the pass goes on without waiting.
    virtual void folderError(const FolderError& error) = 0;

    virtual void passFinished(const PassSummary& summary) = 0;

    // A file operation was done: a move, a replace, a removed folder, or a step of an undo.
    // Called right after it, before the next one, so a journal can keep it; `pass` and `time`
    // are left for the implementation to fill in.
    virtual void operationDone(const Operation& operation) { (void)operation; }

    // How far the work has got: after every folder the scan of a pass or a preview listed,
    // and after every file (or step of an undo) dealt with. Called that often, so an
    // implementation throttles before showing it.
    virtual void progress(const Progress& progress) { (void)progress; }

    // An undo begins (Begun: before its first step, once the drop folder is held) or has gone
    // through every operation it was given (Ended: after its last step; never for an undo
    // that was stopped), so a journal can tell an interrupted undo from a whole one.
    virtual void undoMarked(UndoMark mark) { (void)mark; }
};

// The one decision a pass waits for: what becomes of a file whose name is taken at its
// destination. Called on the thread that runs the pass.
class ClashQuestion {
public:
    virtual ~ClashQuestion() = default;

    // Puts a clash to the user and returns the answer. The pass waits for it; the answer must
    // come back Closed at once when a stop has been asked for.
    virtual ClashAnswer askClash(const Clash& clash) = 0;
};

// An observer that hears nothing and answers every clash Closed, so the file stays: for a
// preview, which moves nothing, and for tools that want only the pass's summary. Derive from
// it to hear some of the news.
class SilentObserver : public PassObserver, public ClashQuestion {
public:
    void passStarted(PassKind) override {}
    void scanning(const std::string&) override {}
    void folderError(const FolderError&) override {}
    void passFinished(const PassSummary&) override {}
    ClashAnswer askClash(const Clash&) override { return ClashAnswer::Closed; }
};

}  // namespace sortwick::engine
