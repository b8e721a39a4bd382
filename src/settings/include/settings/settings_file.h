#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/groups.h"
#include "platform/file_system.h"

namespace sortwick::settings {

inline constexpr const char* kFileName = "Settings.ini";

// Positions are 16-bit signed numbers: the list holds at most this many groups.
inline constexpr std::size_t kMaxGroups = 32767;

// The largest settings file read. Far more than any group list needs (kMaxGroups groups of
// 1000 bytes each), and it bounds what an outsized or foreign file costs to read.
inline constexpr std::size_t kMaxFileBytes = 32 * 1024 * 1024;

// What the file's format cannot hold in a value. A value that holds a "," is written as a
// quoted field, which keeps it whole as long as it holds no '"' as well.
enum class ValueProblem : std::uint8_t {
    None,
    CommaWithQuote,  // a "," and a '"': a quoted field would end at the '"', a plain one at the ","
    LineBreak,       // a CR or LF would end the record
    LeadingQuote,    // a leading '"' would be read as the start of a quoted field
    ReservedName,    // an Extension exactly "Timer" would be read as the interval record
};

// The problem the format has with `value`, the one at its earliest character first (for a
// "," with a '"', the earlier of the two); `isExtension` adds the "Timer" rule (letter case
// counts). None when some form of the file holds it.
ValueProblem valueProblem(std::string_view value, bool isExtension);

enum class GroupField : std::uint8_t { Extension, Folder };

// A group that no form of the file can hold.
struct UnsavableGroup {
    std::size_t position = 0;  // its index in the list, 0 for the first group
    GroupField field = GroupField::Extension;
    ValueProblem problem = ValueProblem::None;  // None when the problem is its code page
};

// The first group, in list order, that valueProblem refuses (its Extension before its
// Folder), or nothing when the file can hold every group.
std::optional<UnsavableGroup> firstUnsavableGroup(const common::GroupList& groups);

enum class LoadOutcome : std::uint8_t {
    Loaded,         // the list holds every group of the file (a missing file is created empty)
    TooManyGroups,  // the file holds more than kMaxGroups groups: the list holds the first ones
    TooLarge,       // the file is larger than kMaxFileBytes: none of it was read
    Failed,         // the file could not be read or created: `status` says why
};

struct LoadResult {
    LoadOutcome outcome = LoadOutcome::Loaded;
    std::size_t groupsInFile = 0;  // group records read, those past kMaxGroups included
    platform::Status status;       // Failed: the system's error
    bool created = false;          // the file was missing and has been made

    // True when the list holds all the file holds. Otherwise a save would lose what the
    // list lacks: the caller tells the user and does not save over the file.
    bool complete() const { return outcome == LoadOutcome::Loaded; }
};

// Reads the settings file's `bytes`: replaces `groups` with the file's group records in file
// order (the first kMaxGroups of them) and sets `recheckSeconds` from the last interval
// record, leaving it as it was when there is none; a result of 0 becomes 30. Line ends may
// be CR LF, LF or CR; blank lines are skipped; a record cut short by the end of the file gets
// an empty second field; a leading UTF-8 byte-order mark is skipped. A quoted field ends at
// the next '"' on its line (or at the line end when there is none); text after the closing
// quote up to the field's end is dropped. More than kMaxFileBytes bytes are TooLarge and
// leave `groups` empty. Memory beyond `bytes` is what the list keeps.
LoadResult parseSettings(std::string_view bytes, common::GroupList& groups,
                         std::int32_t& recheckSeconds);

// The groups a first start offers, so that files go somewhere better than Misc before the
// user has made groups of their own: the common extensions of documents, pictures, music,
// videos and archives, each to the folder of that name, in list order.
const common::GroupList& starterGroups();

// What loadSettings makes of a missing file.
enum class NewFile : std::uint8_t {
    Empty,          // zero bytes: no groups
    StarterGroups,  // the interval record "Timer,30" and starterGroups(), as a save writes them
};

// parseSettings on "Settings.ini" in `folder` (a folder path ending in a separator). Only a
// missing file is created, as `newFile` says (StarterGroups written atomically, so a start cut
// short leaves no half file); a file that is there, even an empty one, is only read. At most
// kMaxFileBytes + 1 bytes are read. On Failed `groups` is left empty and `recheckSeconds`
// becomes 30 when it is 0.
LoadResult loadSettings(platform::FileSystem& fs, const std::string& folder,
                        common::GroupList& groups, std::int32_t& recheckSeconds,
                        NewFile newFile = NewFile::Empty);

// loadSettings for a reader that changes nothing: a missing file reads as loadSettings would
// make it (`newFile`), and is not created.
LoadResult readSettings(platform::FileSystem& fs, const std::string& folder,
                        common::GroupList& groups, std::int32_t& recheckSeconds,
                        NewFile newFile = NewFile::Empty);

enum class SaveOutcome : std::uint8_t {
    Saved,
    UnsavableGroup,     // `group` names the first group the file cannot hold, and why
    UnsavableInterval,  // `intervalProblem` says why the file cannot hold the interval text
    NotInCodePage,      // a character has no byte in the system's code page: `status.message`
                        // names it; `group` names its group, empty when it is the interval's
    TooManyGroups,      // more than kMaxGroups groups, which the reader would not all keep
    TooLarge,           // the file would be larger than kMaxFileBytes, which the reader refuses
    ReadOnly,           // the file is marked read-only (FileSystem::isReadOnly): not replaced
    WriteFailed,        // the system refused the write: `status` says why
};

struct SaveResult {
    SaveOutcome outcome = SaveOutcome::Saved;
    std::optional<UnsavableGroup> group;
    ValueProblem intervalProblem = ValueProblem::None;
    platform::Status status;

    bool ok() const { return outcome == SaveOutcome::Saved; }
};

// The bytes of the settings file: the interval record with `intervalText` as it stands, then
// one record per group in list order, every line ending in CR LF, the two fields joined by
// ",". A value that holds a "," is written between double quotes; every other value is
// written unchanged. Refuses (leaving `bytes` as it was) what the reader would not give
// back: see SaveOutcome. So parseSettings of the bytes gives back `groups` and the interval.
SaveResult formatSettings(const common::GroupList& groups, std::string_view intervalText,
                          std::string& bytes);

// formatSettings written to "Settings.ini" in `folder`, replacing the file atomically. On any
// refusal or failure the file on disk stays as it was. Runs no pass: the caller follows a
// save with a recheck pass.
SaveResult saveSettings(platform::FileSystem& fs, const std::string& folder,
                        const common::GroupList& groups, std::string_view intervalText);

struct LeftoverCleanup {
    std::size_t removed = 0;  // temporary files removed
    platform::Status status;  // the first failure to remove one; the others are still tried
};

// Removes the temporary files that saves cut short (the program ended in the middle of a
// write) left beside "Settings.ini" in `folder`: regular files directly in `folder` whose
// names platform::isWriteTemporaryOf gives to that file; nothing else. Call it only while
// no save can run, after the single-instance lock is held and before the first save. A
// folder that cannot be listed removes nothing and reports nothing: the load that follows
// meets the same trouble and reports it.
LeftoverCleanup removeSaveLeftovers(platform::FileSystem& fs, const std::string& folder);

}  // namespace sortwick::settings
