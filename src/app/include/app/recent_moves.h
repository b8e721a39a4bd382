#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/operation.h"

namespace sortwick::platform {
class FileSystem;
}  // namespace sortwick::platform

namespace sortwick::app {

// A sort whose undo began and never ended (the program was killed meanwhile): how much of
// it is back. Undo Last Sort puts back the rest before any older sort.
struct PartlyUndone {
    std::size_t putBack = 0;  // the files put back
    std::size_t files = 0;    // of all the files the sort moved

    friend bool operator==(const PartlyUndone&, const PartlyUndone&) = default;
};

// One row of Recent Moves, as data: each front end words the kind and the time itself.
struct RecentMove {
    engine::OperationKind kind = engine::OperationKind::Moved;
    std::int64_t time = 0;   // seconds since 1970-01-01 UTC
    std::uint64_t pass = 0;  // the pass it belongs to (Undo puts back that whole pass)
    // The last level of where the file (or folder) is now: `to`, or `from` for a removed
    // folder.
    std::string name;
    // As the journal keeps them: relative to the drop folder with "/" between levels (a path
    // in the trash is absolute and native). `from` is empty for a folder made again, `to` for
    // a removed folder.
    std::string from;
    std::string to;
    std::string keptAt;  // Overwritten: where the replaced file went; empty when deleted
    // The row's pass is undone in part. Only on the pass's own operations, not on the steps
    // of its undo.
    std::optional<PartlyUndone> partlyUndone;
    // The sorted folder the paths lie in (ending in a separator; may be empty).
    std::string folder = {};
};

// The journal of one sorted folder, for RecentMoves::readAll.
struct SortedJournal {
    std::string journalFolder;  // a folder path
    std::string sortedFolder;   // ending in a separator; where its relative paths lie
};

// How a journal was read.
enum class JournalReadOutcome : std::uint8_t {
    Read,        // every file of it, or there is no journal yet (no rows)
    Partly,      // some of its files could not be read (skippedFiles): their rows are missing
    Unreadable,  // its folder could not be listed: no rows
};

// The rows of Recent Moves: a snapshot of the journal, newest first, filtered by name. One
// source for both windows and the command line. read() does the reading, which may take a
// while for a large journal and so belongs off the UI thread; the snapshot can then be moved
// to any thread. The rows are held compactly: their paths one after another in one text, and
// for each row its numbers and where its paths lie in that text (32 bytes a row, 8 more
// once filtered), so 100,000 records cost little more than their paths. Not thread-safe
// itself: one thread at a time.
class RecentMoves {
public:
    // No rows: nothing read yet.
    RecentMoves();
    ~RecentMoves();
    RecentMoves(RecentMoves&&) noexcept;
    RecentMoves& operator=(RecentMoves&&) noexcept;
    RecentMoves(const RecentMoves&) = delete;
    RecentMoves& operator=(const RecentMoves&) = delete;

    // Reads the journal in `journalFolder` (a folder path) through `fileSystem`, once: the
    // snapshot keeps its rows, not the files' text. `dropFolder` (ending in a separator; may be
    // empty) is where the journal's relative paths lie. Reads only; creates nothing.
    static RecentMoves read(platform::FileSystem& fileSystem, const std::string& journalFolder,
                            const std::string& dropFolder);
    // Reads the journal of each of `journals` (the drop folder's first) as read() does, and
    // keeps their rows together, newest first: by time, and among rows of one second by
    // pass, the pass ids being unique across the journals. The outcome is the worst of them
    // (Partly when one of several could not be read); the first journal's folders are
    // journalFolder() and dropFolder().
    static RecentMoves readAll(platform::FileSystem& fileSystem,
                               const std::vector<SortedJournal>& journals);

    JournalReadOutcome outcome() const { return m_outcome; }
    // Damaged records passed over (a torn last line is not counted), and files left out.
    std::size_t skippedRecords() const { return m_skippedRecords; }
    std::size_t skippedFiles() const { return m_skippedFiles; }
    const std::string& journalFolder() const { return m_journalFolder; }
    const std::string& dropFolder() const { return m_dropFolder; }
    // How many sorted folders the rows come from (readAll's journals; 1 for read()): a list
    // names each row's folder when there are more than one.
    std::size_t folderCount() const { return m_folders.size(); }

    // Every record of the snapshot, filtered or not.
    std::size_t total() const;
    // The rows under the filter.
    std::size_t size() const;
    // The row `row` under the filter, newest first; `row` must be below size().
    RecentMove row(std::size_t row) const;

    // Keeps only the rows whose name holds `text`, ignoring letter case as the platform's
    // Unicode case mapping does; every row when it is empty. The first filter reads every
    // name once, so each later letter typed costs one look at each.
    void setFilter(std::string_view text);
    const std::string& filter() const { return m_filter; }

    // Where the file (or folder) of `row` is now: its sorted folder (the drop folder)
    // followed by the row's path with the platform's separator. Nothing when that path does not
    // stay inside the drop folder (absolute, a drive, an empty, "." or ".." level, a character no
    // name can hold), as a damaged or altered journal may say, or when no drop folder is known.
    std::optional<std::string> placeOf(std::size_t row) const;

private:
    // One record: its numbers, and its `from`, `to` and `keptAt` one after another in m_text
    // from `text` on (keptAt runs up to the next record's text).
    struct Record {
        std::uint64_t pass = 0;
        std::int64_t time = 0;
        std::uint32_t text = 0;
        std::uint32_t fromLength = 0;
        std::uint32_t toLength = 0;
        engine::OperationKind kind = engine::OperationKind::Moved;
        std::uint16_t folder = 0;  // its place in m_folders
    };
    // The paths of a record, as views into m_text.
    struct Paths {
        std::string_view from;
        std::string_view to;
        std::string_view keptAt;
    };

    std::size_t recordOf(std::size_t row) const;
    Paths pathsOf(std::size_t record) const;
    // The name shown for the record `record`, as a view into m_text.
    std::string_view nameOf(std::size_t record) const;

    JournalReadOutcome m_outcome = JournalReadOutcome::Read;
    std::size_t m_skippedRecords = 0;
    std::size_t m_skippedFiles = 0;
    std::string m_journalFolder;
    std::string m_dropFolder;
    std::vector<std::string> m_folders;  // the sorted folders the records' paths lie in
    std::string m_filter;
    std::vector<Record> m_records;  // newest first
    std::string m_text;             // the records' paths, in the order of m_records
    // Each record's name in upper case, one after another, made at the first filter; the
    // name of record i runs from m_nameStarts[i] to m_nameStarts[i + 1].
    std::string m_names;
    std::vector<std::uint32_t> m_nameStarts;
    std::vector<std::uint32_t> m_matches;  // with a filter: the shown rows' records, newest first
    // The passes undone in part, made at read(): a journal holds few of them.
    std::vector<std::pair<std::uint64_t, PartlyUndone>> m_partlyUndone;
};

// The name shown for `operation`: the last level of `to`, or of `from` when `to` is empty.
std::string nameOf(const engine::Operation& operation);

// True when `relative` (levels joined by "/") names a place below the folder it is relative
// to: not empty, and no level empty, ".", ".." or refused by the file system.
bool staysInside(std::string_view relative);

}  // namespace sortwick::app
