#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/operation.h"
#include "platform/file_system.h"
#include "platform/journal_file.h"

namespace sortwick::engine {

// The journal keeps every file operation in text files "journal-<number>.log" of one folder,
// numbered in the order they were begun, one record a line with a checksum (the format is
// described in journal_record.h). A record torn by a crash or a power loss, or damaged later,
// is skipped on reading and never stops the rest from being read.
//
// Passes and undos: every pass gets an id from Journal::nextPassId() and its operations carry
// it. The undo of a pass journals its steps (PutBack, Restored, FolderMade) under the id of the
// pass it undoes, between a mark of its begin and one of its end (appendUndoMark). A pass
// whose undo has ended counts as undone; one whose undo began and left steps but never ended
// (the program was killed, or ended, meanwhile) is undone in part, and the steps tell which of
// its operations are back. Steps without marks (journals of earlier versions) count as a
// whole undo.

// True for the kinds an undo journals: PutBack, Restored, FolderMade.
bool isUndoStep(OperationKind kind);

// How far the journal's records take a pass back.
enum class UndoState : std::uint8_t {
    NotUndone,
    PartlyUndone,  // an undo of it began, put back some of it and never ended
    Undone,
};

// How far the undo of one pass has come.
struct UndoProgress {
    UndoState state = UndoState::NotUndone;
    std::size_t files = 0;  // the files the pass moved (not the stray folders it removed)
    // Of those, the ones its undo put back: none while NotUndone, all once Undone (an undo
    // that ended counts whole, the files it left where they were too).
    std::size_t putBack = 0;
};

// What an undo of one pass has to take back.
struct SortToUndo {
    std::uint64_t pass = 0;
    std::int64_t time = 0;  // of the pass's first record: seconds since 1970-01-01 UTC
    // An undo of the pass was interrupted: `operations` are what it had not put back yet.
    bool resumed = false;
    // The newest moves went unrecorded (the journal could not be written): nothing is taken
    // back, `operations` is empty and `pass` is the mark's. Once the user has been told, an
    // undo end mark of that pass (Journal::appendUndoMark) lets the next undo go past it.
    bool notRecorded = false;
    std::size_t files = 0;              // the operations that moved a file (not a removed folder)
    std::vector<Operation> operations;  // oldest first, as Engine::undo takes them
};

// How much the journal keeps. Whole files are deleted, oldest first, until both bounds hold;
// a single file past the total bound is first cut down to its newest records that fit.
struct JournalLimits {
    // A file is closed and a new one begun before a write would take it past this size (a
    // single record longer than this still goes whole into a file of its own).
    std::uint64_t fileBytes = 8ULL * 1024 * 1024;
    // All files together stay within this, counting the file being written as full.
    std::uint64_t totalBytes = 100ULL * 1024 * 1024;
    // Files last written longer ago than this are deleted.
    std::chrono::seconds maxAge = std::chrono::hours(24 * 30);
    // Appended records are written at most this long after the previous write (sooner when
    // a megabyte is buffered, and at flush(), sync() and when the journal goes); zero writes
    // every record at once.
    std::chrono::milliseconds flushInterval{1000};
    // Beside the journal a side file tells which files undos put back as of a place in it, so
    // that open() reads only what follows that place. It is written again at a sync() once
    // this much (or its own size, when larger) has been written since that place.
    std::uint64_t heldBackBytes = 64ULL * 1024;
};

// Appends records to the journal of one folder. Every call may come from any thread; calls
// are serialised. A journal that cannot be written never fails a caller: its appends are
// dropped, writable() says so and failure() tells why.
class Journal {
public:
    explicit Journal(platform::FileSystem& fileSystem, JournalLimits limits = {});
    // Writes and syncs what is still buffered.
    ~Journal();
    Journal(const Journal&) = delete;
    Journal& operator=(const Journal&) = delete;

    // Opens the journal in `folder` (a folder path; created when missing but its parent is
    // there), syncing and closing one opened before. Finds the greatest pass id and the files
    // undos put back (stillPutBack()) from the side file "held-back.state" and the records
    // after the place it names, or, when that file is missing, damaged or names a place the
    // journal no longer has, from the newest file and the whole journal. Deletes the files
    // the limits no longer keep, and goes on appending to the newest file or begins a new
    // one. Returns false, leaving the journal not writable, when the folder or a file in it
    // cannot be made or opened for appending.
    bool open(const std::string& folder);

    // The files undos put back that no later record of a pass moved on, as
    // JournalReader::stillPutBack() would find them in the journal: what open() read and
    // what was appended since, of the files the journal still holds.
    std::vector<Operation> stillPutBack() const;

    // True after a successful open() and until a write fails.
    bool writable() const;

    // When not writable: opens the folder of the last open() again, and when records were
    // lost meanwhile, writes and syncs a mark saying how many (so that an undo never reaches
    // past them unsaid). True when the journal is writable now (at once when it was).
    bool retry();

    // The records lost (appended while not writable, or buffered when a write failed) since
    // open() and not yet marked in the journal by retry().
    std::uint64_t unrecorded() const;

    // What made the journal not writable (code 0 while writable or before any open()).
    platform::Status failure() const;

    // The folder given to open(), ending in one separator.
    std::string folder() const;

    // A pass id greater than every pass id in the journal and every one handed out before,
    // also across restarts (read at open()). Works when not writable too.
    std::uint64_t nextPassId();

    // Buffers the record of `operation` as it is given (the caller fills in time and pass)
    // and writes the buffer when the flush interval has passed since the last write. A
    // no-op when not writable.
    void append(const Operation& operation);

    // Appends `operation` as a record of pass `pass`, at the time now.
    void appendNow(Operation operation, std::uint64_t pass);

    // Appends the mark that an undo of pass `pass` begins now (before its first step) or has
    // gone through every operation it was given (after its last step). A no-op when not
    // writable.
    void appendUndoMark(std::uint64_t pass, UndoMark mark);

    // Writes what is buffered, without waiting for the disk.
    void flush();

    // Writes what is buffered and waits until the disk holds it (fsync, FlushFileBuffers).
    // Then writes the side file of put-back files again when it is due. The app calls it at
    // the end of every pass.
    void sync();

private:
    struct StoredFile {
        std::uint64_t number = 0;
        std::uint64_t size = 0;
        std::int64_t modified = 0;  // seconds since 1970-01-01 UTC
    };

    // What the newest journal file ends in, for going on appending to it.
    struct NewestFile {
        bool ours = false;  // its header is of this format
        bool hasRecords = false;
        bool endsLine = true;  // empty or ending in a line feed
    };
    // A file an undo put back, by the place it went back to.
    struct Held {
        std::uint64_t file = 0;   // the journal file holding its record
        std::uint64_t order = 0;  // of its record among the others
        std::string line;         // its record's line, line feed included
    };

    // Cuts a file too large for the total bound on its own down to its newest records; true
    // when it rewrote one.
    bool trimLocked();
    // `readHeld`: the put-back files are read afresh (else those known are kept, as when the
    // journal comes back after a failure).
    bool openLocked(const std::string& folder, bool readHeld);
    // The greatest pass id and what the newest file ends in, from the newest files.
    void lookAtNewestLocked(NewestFile& newest);
    // From the side file and the records after its place; false (having changed nothing)
    // when it cannot be trusted.
    bool resumeHeldLocked(NewestFile& newest);
    // From the whole journal, as JournalReader reads it.
    void readHeldLocked();
    // Takes the record `operation`, whose line is `line`, into the put-back files.
    void noteHeldLocked(const Operation& operation, std::string line, std::uint64_t file);
    // Writes the side file when it is due (outside the lock).
    void writeHeldBackWhenDue();
    // The side file's text when one is due now (the journal written up to its end).
    std::optional<std::string> heldBackDueLocked();
    void writeBufferLocked();
    void syncLocked();
    bool beginFileLocked();
    void pruneLocked(std::int64_t now, bool keepNewest);
    void failLocked(platform::Status status);
    std::string pathOf(std::uint64_t number) const;

    platform::FileSystem& m_fileSystem;
    const JournalLimits m_limits;
    mutable std::mutex m_mutex;
    std::string m_folder;
    // Shared with a sync() that waits for the disk outside the lock.
    std::shared_ptr<platform::AppendFile> m_file;
    bool m_writable = false;
    platform::Status m_failure;
    std::uint64_t m_lastPass = 0;
    std::uint64_t m_unrecorded = 0;
    std::vector<StoredFile> m_files;  // oldest first; the last one is written when writable
    std::string m_buffer;             // whole record lines not yet written
    bool m_lineOpen = false;  // the file may end in a torn line: the next write ends it first
    bool m_fileHasRecords = false;
    bool m_unsynced = false;
    std::uint64_t m_nextNumber = 1;
    std::chrono::steady_clock::time_point m_lastWrite;
    // The put-back files, as of the end of what is written and buffered.
    std::unordered_map<std::string, Held> m_held;
    std::uint64_t m_heldOrder = 0;
    // Of the put-back records buffered: the place each went back to and where its line ends
    // in m_buffer, so that the file it is written into is known.
    std::vector<std::pair<std::string, std::size_t>> m_heldBuffered;
    // Journal bytes written since the place the side file names (all of them when there is
    // none), and the side file's size.
    std::uint64_t m_sinceHeldBack = 0;
    std::uint64_t m_heldBackSize = 0;
    std::string m_lastBytes;  // the newest file's last bytes, at most the side file's check
    std::uint64_t m_appendedPass = 0;  // the greatest pass id of a record appended
    // A journal file could not be read: the put-back files are not known whole, and no side
    // file may say they are.
    bool m_heldUnknown = false;
};

// A snapshot of the journal in one folder, for the list of recent moves and for undo. open()
// reads the files once, newest first, and indexes their whole records; records are then
// reached by index, oldest first (0) or newest first. Holds the files' text in memory, at
// most `maxBytes` of it whatever the files' sizes: the newest records that fit. Only const
// calls after open(), which may come from any thread at once.
class JournalReader {
public:
    explicit JournalReader(platform::FileSystem& fileSystem,
                           std::uint64_t maxBytes = JournalLimits{}.totalBytes);

    // Reads the journal files of `folder` (a folder path). A missing folder or one without
    // journal files gives no records and true; false, with no records, when the folder
    // cannot be listed for another reason. A file that cannot be read, or whose header is not
    // of this format, is left out (see skippedFiles()); of a file larger than what is left of
    // the bound only its newest lines are read, and older files then are not read at all.
    bool open(const std::string& folder);

    // The number of whole records.
    std::size_t size() const { return m_records.size(); }

    // The record at `index` (0: the oldest; must be below size()).
    Operation at(std::size_t index) const;

    // The record at `index` counted from the newest (0: the newest; must be below size()).
    Operation newest(std::size_t index) const { return at(m_records.size() - 1 - index); }

    // The newest `count` records (fewer when the journal holds fewer), newest first.
    std::vector<Operation> newestRecords(std::size_t count) const;

    // Lines that looked like records but were damaged (a torn last line is not counted).
    std::size_t skippedLines() const { return m_skippedLines; }
    // Files left out: unreadable, or of another format or version.
    std::size_t skippedFiles() const { return m_skippedFiles; }
    // Of those, the files that could not be read: what they hold is not known.
    std::size_t unreadableFiles() const { return m_unreadableFiles; }

    // What "Undo Last Sort" takes back: the rest of the newest pass whose undo was
    // interrupted (passToUndo) when there is one; else, when records went unrecorded after
    // the newest pass not undone (and that was not told yet), only that (notRecorded); else
    // the records of the newest pass that
    // moved files and is not undone at all, oldest first, then those of the stray folders
    // that later passes removed once that pass had emptied them (a folder a file still kept
    // through the pass goes on a later one), so the tree comes back whole. A pass that only removed
    // folders is never chosen on its own. Nothing when there is nothing to undo.
    std::optional<SortToUndo> sortToUndo() const;

    // sortToUndo()'s operations; empty when there is nothing to undo.
    std::vector<Operation> lastSort() const;

    // What an undo of pass `pass` takes back: its operations and those of the stray folders
    // the folder-only passes right after it removed, less, when an undo of it was
    // interrupted, what that undo put back. Nothing when the pass is undone, has no records,
    // or has nothing left.
    std::optional<SortToUndo> passToUndo(std::uint64_t pass) const;

    // How far pass `pass` is undone.
    UndoState undoState(std::uint64_t pass) const;

    // How far pass `pass` is undone, with its files. A pass whose interrupted undo put back
    // everything and only missed its mark of end counts as Undone, as sortToUndo() then goes
    // on to the older sort.
    UndoProgress undoProgress(std::uint64_t pass) const;

    // The passes whose undo began, put back part of them and never ended, oldest first.
    std::vector<std::uint64_t> partlyUndonePasses() const;

    // Every record of pass `pass`, its own operations and the steps of its undo, oldest
    // first.
    std::vector<Operation> operationsOfPass(std::uint64_t pass) const;

    // The files undos put back that no later record of a pass moved on: the newest PutBack
    // record of each place, oldest first. What an undo held back before a restart.
    std::vector<Operation> stillPutBack() const;

    // The number of the journal file that holds the record at `index` (below size()).
    std::uint64_t fileNumberOf(std::size_t index) const { return m_numbers[m_records[index].file]; }

    // True when pass `pass` is undone as a whole.
    bool undone(std::uint64_t pass) const { return undoState(pass) == UndoState::Undone; }

private:
    struct RecordPlace {
        std::uint32_t file = 0;    // index into m_texts
        std::uint32_t length = 0;  // of the checked content, without checksum and line feed
        std::uint64_t offset = 0;
        std::uint64_t pass = 0;
        OperationKind kind = OperationKind::Moved;
    };

    // A mark that records went unrecorded: it lies before the record at `position`.
    struct Gap {
        std::size_t position = 0;
        std::uint64_t pass = 0;
    };
    // What the journal tells of the undos of one pass.
    struct PassUndo {
        bool begun = false;
        bool ended = false;
        bool steps = false;
    };

    void indexText(std::uint32_t file, std::size_t start);
    // The indexes of stillPutBack()'s records, in order.
    std::vector<std::size_t> stillPutBackIndexes() const;
    friend class Journal;
    // Fills in the time and the count of files of `sort`, whose pass and operations are set.
    void finish(SortToUndo& sort) const;

    platform::FileSystem& m_fileSystem;
    const std::uint64_t m_maxBytes;
    std::vector<std::string> m_texts;      // one for each file read, oldest first
    std::vector<std::uint64_t> m_numbers;  // the number of each of those files
    std::vector<RecordPlace> m_records;
    std::unordered_map<std::uint64_t, PassUndo> m_undos;
    std::vector<Gap> m_gaps;  // in the order of the records
    std::size_t m_skippedLines = 0;
    std::size_t m_skippedFiles = 0;
    std::size_t m_unreadableFiles = 0;
};

}  // namespace sortwick::engine
