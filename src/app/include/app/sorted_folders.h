#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "settings/preferences_file.h"

namespace sortwick::app {

// Why a folder cannot be kept tidy beside the drop folder.
enum class FolderRefusal : std::uint8_t {
    NotAbsolute,    // not a full path, or it holds "." or ".." levels
    Root,           // a drive's or the file system's root
    Home,           // the home folder itself
    AlreadySorted,  // it is the drop folder or one of the sorted folders already
    InsideSorted,   // it lies inside a sorted folder, whose sort would move its files
    HoldsSorted,    // sorted with its sub-folders, it would sort a sorted folder inside it
    HoldsSettings,  // the settings file is in it or below it
    HoldsJournal,   // the journal is in it or below it
    NotFound,       // no folder is there (or it cannot be reached)
};

// A folder kept tidy: sorted in place, with or without its sub-folders.
struct SortedFolder {
    std::string path;
    bool withSubFolders = false;

    bool operator==(const SortedFolder&) const = default;
};

// A sorted folder as the Sorted Folders window lists it.
struct SortedFolderRow {
    SortedFolder folder;      // its path ends in the platform's separator
    bool dropFolder = false;  // the first row: its sub-folders are always sorted, and it
                              // cannot be removed
    bool missing = false;     // not there at the last look (told once, skipped till it is)

    bool operator==(const SortedFolderRow&) const = default;
};

// The places a candidate folder is checked against. Paths are absolute, with the
// platform's separator; a trailing separator is optional.
struct FolderPlaces {
    std::string home;
    std::string settingsFolder;
    std::string journalFolder;
    std::vector<SortedFolder> sorted;  // the drop folder first, then the folders added so far
};

// `path` with one separator at its end, runs of separators made one; nothing when it is
// not absolute or holds a "." or ".." level (the caller resolves links before asking).
// It is the one spelling by which a folder the user chose is compared with other places,
// so it refuses what it cannot compare without the file system; the engine takes the folder
// it sorts as given and only ends it in one separator, as it refuses no folder the system
// can open.
std::optional<std::string> normalFolderPath(std::string_view path);

// True when `inner` is `outer` or lies below it: levels compared as the platform compares
// names (without case on Windows). Both are normal folder paths.
bool isSameOrBelow(std::string_view inner, std::string_view outer);

// Why `candidate` may not be added to the sorted folders (or, already one of them, may not
// have its sub-folders sorted too, when `places` lists the others); nothing when it may. A
// folder sorted without its sub-folders may hold a sorted folder: its sort never enters
// one.
std::optional<FolderRefusal> refusalOf(const SortedFolder& candidate, const FolderPlaces& places);

// `places` with the links in its paths followed, as a candidate's are before it is held
// against them: a desktop reached through a link still holds the drop folder. A path that
// cannot be resolved (not there) stays as it is.
FolderPlaces resolvedPlaces(FolderPlaces places);

// A folder line of sortwick.conf as the program takes it at start.
struct KeptFolder {
    std::string written;  // the path as the line gives it
    // Links resolved when the folder is there; its path as written (made normal) when not.
    SortedFolder folder;
    std::optional<FolderRefusal> refusal;  // left out, for this reason
    bool missing = false;                  // not there now: skipped until it is
};

// The folder lines `lines` in order, each held against `places` and the folders taken before
// it (a line refused is left out of what the later ones are held against).
std::vector<KeptFolder> keptFolders(const std::vector<settings::FolderLine>& lines,
                                    FolderPlaces places);

// Where the journal of the added folder `folder` (a normal folder path) lies inside the
// drop folder's journal folder `journalFolder` (ending in a separator): "folders", then the
// folder's own name and a hash of its whole path, so that two folders of one name keep
// journals apart and the name still says whose it is. Ends in a separator.
std::string addedFolderJournal(const std::string& journalFolder, const std::string& folder);

}  // namespace sortwick::app
