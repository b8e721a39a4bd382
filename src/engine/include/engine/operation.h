#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace sortwick::engine {

// What one file operation of a pass (or of an undo) did.
enum class OperationKind : std::uint8_t {
    Moved,          // a file went to its folder without a clash
    Renamed,        // a file went to its folder under a numbered name, after a clash
    MovedToErr,     // a file went to the ERR folder, after a clash
    Overwritten,    // a file replaced the waiting one, which went to `keptAt` (or was deleted)
    FolderRemoved,  // an emptied stray folder was removed (`from`; `to` is empty)
    PutBack,        // undo: a file went back from `from` (where a pass put it) to `to`
    Restored,       // undo: a replaced file came back from the trash (`from`) to `to`
    FolderMade,     // undo: a stray folder a file came from was made again (`to`)
};

// The marks an undo leaves in the journal under the pass it undoes: begun before its first
// step, ended once it has gone through every operation it was given.
enum class UndoMark : std::uint8_t {
    Begun,
    Ended,
};

// One operation, as the journal keeps it. Paths inside the drop folder are relative to it,
// their levels joined by "/"; a path in the trash is absolute and native.
struct Operation {
    std::int64_t time = 0;   // seconds since 1970-01-01 UTC
    std::uint64_t pass = 0;  // the pass (or undo) it belongs to; later ones are greater
    OperationKind kind = OperationKind::Moved;
    std::string from;
    std::string to;
    std::string keptAt;  // Overwritten: where the replaced file went; empty when deleted
    // The identity of the file that moved (its volume and its inode or file id), its size and
    // modification time, as they were just after the operation.
    std::uint64_t volume = 0;
    std::uint64_t id = 0;
    std::uint64_t size = 0;
    std::int64_t modified = 0;

    friend bool operator==(const Operation&, const Operation&) = default;
};

// True when `relative`, a path of an operation, names an entry below the drop folder: one or
// more levels joined by "/", none of them empty, "." or "..", or refused by the file system.
// A journal is read from disk, so its paths are checked as any outside input before they lead
// anywhere.
bool isBelowDropFolder(std::string_view relative);

}  // namespace sortwick::engine
