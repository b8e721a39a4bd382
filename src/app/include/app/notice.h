#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <system_error>
#include <variant>
#include <vector>

#include "app/sorted_folders.h"
#include "common/groups.h"
#include "engine/engine.h"
#include "settings/settings_file.h"

// What the application tells the user, as data. Each front end words every case in its own
// language; nothing here is a sentence.
namespace sortwick::app {

// A group as a notice names it: its place in the list and, when the list holds that place,
// its two values.
struct GroupName {
    std::size_t position = 0;  // from 0
    std::optional<common::Group> values;

    bool operator==(const GroupName&) const = default;
};

// A value of a group that no form of the settings file can hold.
struct UnsavableValue {
    GroupName group;
    settings::GroupField field = settings::GroupField::Extension;
    // None when the value holds a character the file's code page lacks.
    settings::ValueProblem problem = settings::ValueProblem::None;

    bool operator==(const UnsavableValue&) const = default;
};

namespace notice {

// No desktop folder was found: nothing was made or moved, and the program ends once the
// user has read it.
struct NoDesktop {
    bool operator==(const NoDesktop&) const = default;
};

// The drop folder `path` could not be made at `failedLevel`; sorting tries again later.
struct DropFolderNotMade {
    std::string path;
    std::string failedLevel;
    std::error_code error;

    bool operator==(const DropFolderNotMade&) const = default;
};

// The settings file (settings::kFileName in `folder`) could not be read at start: the list
// starts empty and saves are refused, so the file keeps the groups it holds.
struct SettingsNotRead {
    std::string folder;
    std::error_code error;
    std::string description;  // the system's text for `error`

    bool operator==(const SettingsNotRead&) const = default;
};

// The settings file in `folder` was read only in part at start: it is larger than
// settings::kMaxFileBytes (`tooLarge`), or holds `groupsInFile` groups, more than the list
// holds. Saves are refused so nothing in it is lost.
struct SettingsIncomplete {
    std::string folder;
    bool tooLarge = false;
    std::size_t groupsInFile = 0;

    bool operator==(const SettingsIncomplete&) const = default;
};

// A save asked for while the settings file in `folder` was not read whole at start: refused.
struct SaveRefusedUnread {
    std::string folder;

    bool operator==(const SaveRefusedUnread&) const = default;
};

// The settings file in `folder` could not be written; it stays as it was, and the list
// shows what is in it.
struct SettingsNotWritten {
    std::string folder;
    std::error_code error;
    std::string description;  // the system's text for `error`
    bool readOnly = false;    // the file is marked read-only: it was not replaced

    bool operator==(const SettingsNotWritten&) const = default;
};

// A group loaded from the file that no form of the file can hold: saves are refused until it
// is deleted.
struct GroupUnsavable {
    UnsavableValue value;

    bool operator==(const GroupUnsavable&) const = default;
};

// Groups whose folder or extension no file name can hold, or whose folder lies outside the
// drop folder: their files go to Misc.
struct GroupsRefused {
    std::vector<GroupName> groups;

    bool operator==(const GroupsRefused&) const = default;
};

// Why a save was refused by the settings file's format; the file stays as it was.
enum class SaveProblem : std::uint8_t {
    Group,             // `value` names the group and its problem
    IntervalProblem,   // the interval text has `intervalProblem`
    IntervalCodePage,  // the interval text holds a character the code page lacks
    TooManyGroups,     // more groups than the list holds
    TooLarge,          // the file would be larger than it may be
};

struct SaveRefused {
    SaveProblem problem = SaveProblem::Group;
    std::optional<UnsavableValue> value;
    settings::ValueProblem intervalProblem = settings::ValueProblem::None;
    std::string detail;  // the system's word on a code-page failure; may be empty

    bool operator==(const SaveRefused&) const = default;
};

// The value typed into `field` cannot be stored: nothing was added.
struct ValueRefused {
    settings::GroupField field = settings::GroupField::Extension;
    settings::ValueProblem problem = settings::ValueProblem::None;

    bool operator==(const ValueRefused&) const = default;
};

// The Folder Name typed does not name a folder inside the drop folder: nothing was added.
struct FolderOutsideDropFolder {
    std::string folder;

    bool operator==(const FolderOutsideDropFolder&) const = default;
};

// A group typed with a date token that cannot work: nothing was added.
struct RuleRefused {
    enum class Problem : std::uint8_t {
        UnknownToken,      // the Folder Name holds `token`, which is no date token
        TokenInExtension,  // the File Extension holds `token`: only folders are filled by dates
    };
    Problem problem = Problem::UnknownToken;
    std::string token;  // as typed, with its "<" and ">"

    bool operator==(const RuleRefused&) const = default;
};

// The group typed was added as `group`, tidied: blanks at either end of a field left out
// (`blanksTrimmed`), the one leading dot of a File Extension that is no pattern taken off
// (`dotRemoved`), as a file's extension is matched without it.
struct GroupTidied {
    common::Group group;
    bool blanksTrimmed = false;
    bool dotRemoved = false;

    bool operator==(const GroupTidied&) const = default;
};

// The list holds settings::kMaxGroups groups: nothing was added.
struct GroupListFull {
    bool operator==(const GroupListFull&) const = default;
};

// Undo was asked for, and no sort is left to undo.
struct NothingToUndo {
    bool operator==(const NothingToUndo&) const = default;
};

// Undo was asked for and the journal in `folder` (or a file of it) could not be read: which
// sort is the last one is not known, so nothing was put back.
struct JournalUnreadable {
    std::string folder;

    bool operator==(const JournalUnreadable&) const = default;
};

// Undo was asked for while the latest moves went unrecorded (the journal could not be
// written): nothing was put back, as the last sort in the journal is not the last sort. The
// next undo takes that one, once the journal could record that this was told.
struct SortsNotRecorded {
    bool operator==(const SortsNotRecorded&) const = default;
};

// How many files an UndoDone names.
inline constexpr std::size_t kUndoFilesNamed = 3;

// An undo ended: what it put back and what it could not (and, when it took up one that was
// interrupted, which sort and how many files that one had left: report.resumed).
struct UndoDone {
    engine::UndoReport report;
    // The names the first files put back have again, in the order the undo took them (the
    // newest move first), at most kUndoFilesNamed of them; report.putBack gives the count.
    std::vector<std::string> firstFiles;

    bool operator==(const UndoDone& other) const;
};

// The drop folder holds folders nested deeper than the scan enters (`levels` below the
// drop folder); `folder` is the first one met. Their files stay where they are.
struct FoldersTooDeep {
    std::string folder;
    std::size_t levels = 0;

    bool operator==(const FoldersTooDeep&) const = default;
};

// The preferences file (settings::kPreferencesFileName in `folder`) has a problem; the
// program goes on with the defaults for what it could not read.
struct PreferencesProblem {
    enum class Kind : std::uint8_t {
        NotRead,      // it could not be read: `error` and `description` say why
        TooLarge,     // larger than settings::kMaxPreferencesBytes: not read
        BadValue,     // line `line` gives `key` the value `value`, neither true nor false
        NotWritten,   // a change could not be written: `error` and `description` say why
        SaveRefused,  // a change was not written, as the file was not read at start
    };
    Kind kind = Kind::NotRead;
    std::string folder;
    std::size_t line = 0;
    std::string key;
    std::string value;
    std::error_code error;
    std::string description;

    bool operator==(const PreferencesProblem&) const = default;
};

// The folder `path` may not be kept tidy (added, or have its sub-folders sorted too) for
// `reason`: nothing changed. Told too for a folder of the preferences file that may not be
// sorted: it is left out.
struct FolderRefused {
    std::string path;
    FolderRefusal reason = FolderRefusal::NotAbsolute;

    bool operator==(const FolderRefused&) const = default;
};

// The sorted folder `path` is not there at start: it is skipped, and sorted again once it
// is back. Told once per folder.
struct SortedFolderMissing {
    std::string path;

    bool operator==(const SortedFolderMissing&) const = default;
};

}  // namespace notice

// A box with an OK button; its closing goes to Application::messageClosed.
using Notice =
    std::variant<notice::NoDesktop, notice::DropFolderNotMade, notice::SettingsNotRead,
                 notice::SettingsIncomplete, notice::SaveRefusedUnread, notice::SettingsNotWritten,
                 notice::GroupUnsavable, notice::GroupsRefused, notice::SaveRefused,
                 notice::ValueRefused, notice::FolderOutsideDropFolder, notice::RuleRefused,
                 notice::GroupTidied, notice::GroupListFull, notice::NothingToUndo,
                 notice::JournalUnreadable, notice::SortsNotRecorded, notice::UndoDone,
                 notice::FoldersTooDeep, notice::PreferencesProblem, notice::FolderRefused,
                 notice::SortedFolderMissing>;

// What a pass did, when it moved or asked anything.
struct PassNews {
    std::size_t moved = 0;
    std::size_t renamed = 0;
    std::size_t movedToErr = 0;
    std::size_t overwritten = 0;
    std::size_t questions = 0;  // clashes put to the user
    std::chrono::system_clock::time_point ended;

    bool operator==(const PassNews&) const = default;
};

// The news of a pass that moved or asked anything; nothing for a pass that did neither.
std::optional<PassNews> passNews(const engine::PassSummary& summary, std::size_t questions,
                                 std::chrono::system_clock::time_point ended);

// Files an undo put back: they stay where they are until they change or the user sorts.
struct PutBackNews {
    std::size_t files = 0;

    bool operator==(const PutBackNews&) const = default;
};

// What Undo Last Sort would take back if asked now, so that the front ends can say so beside
// the command and a second undo is never a surprise.
struct UndoTarget {
    enum class Kind : std::uint8_t {
        NotKnown,  // no journal, or it cannot tell (unreadable, moves unrecorded): the undo
                   // itself says why when asked
        Nothing,   // no sort is left to undo
        Sort,      // the sort of `pass`
    };
    Kind kind = Kind::NotKnown;
    std::uint64_t pass = 0;
    std::int64_t time = 0;  // when that sort ran: seconds since 1970-01-01 UTC
    std::size_t files = 0;  // the files it would put back
    bool resumed = false;   // it takes up an undo of that sort that was interrupted

    bool operator==(const UndoTarget&) const = default;
};

// Something the user should know beside a pass, shown after it on the status line.
struct PassNote {
    enum class Kind : std::uint8_t {
        WatchLimitReached,     // too many folders to watch: arrivals wait for the timer
        JournalNotWritable,    // the journal cannot be written: `why` is the system's text
        JournalWritableAgain,  // the journal that could not be written records moves again
        // `files` files of dated groups had no time that could be read: they went to their
        // group's folder without the date levels (or to Misc when it starts with a date).
        FilesUndated,
        DropFolderMadeAgain,  // the drop folder was removed while the program ran; made again
    };
    Kind kind = Kind::WatchLimitReached;
    std::string why;
    std::size_t files = 0;

    bool operator==(const PassNote&) const = default;
};

// How far long work has got, while it runs: what works, and the engine's count of files
// found by its scan so far, or of those dealt with of all it found (of the steps, for an undo).
struct WorkProgress {
    enum class Work : std::uint8_t { Sorting, Previewing, Undoing };
    Work work = Work::Sorting;
    engine::Progress progress;

    bool operator==(const WorkProgress&) const = default;
};

// What the tray icon's tip tells: a question waits; else the program's name, paused or not,
// with how far long work has got, else the last pass's news.
struct TrayTip {
    bool questionWaits = false;
    std::optional<PassNews> news;
    bool paused = false;         // sorting is paused: no timed and no arrival passes
    bool firstSortRuns = false;  // the first pass since the start has not ended yet
    std::optional<WorkProgress> progress;
    // With more than one folder sorted, the one `news` comes from (ending in a separator),
    // for the tip to name; empty with one.
    std::string newsFolder;

    bool operator==(const TrayTip&) const = default;
};

// The "Unexpected error" box: the system's error number and its text.
struct ErrorReport {
    int number = 0;
    std::string description;

    bool operator==(const ErrorReport&) const = default;
};

}  // namespace sortwick::app
