#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/host.h"
#include "platform/file_system.h"

namespace sortwick::engine {

class GroupIndex;

// The text a desktop locator gives when it found no desktop folder.
inline constexpr const char* kNotDetermined = "Could not be determined";

// One file a scan found: its full path and its identity from the listing.
struct FoundFile {
    std::string path;
    std::uint64_t id = 0;
    bool downloading = false;  // a download under way: a placeholder or its target
};

using FileList = std::vector<FoundFile>;

enum class DropFolderState : std::uint8_t {
    Ready,         // the drop folder is set and exists
    NoDesktop,     // the locator found no desktop (or gave no absolute path); nothing created
    CannotCreate,  // the folder could not be created; see the status's message
};

// The sorting engine: the layout of the drop folder, the scan and the sort pass.
// It shows no window and owns no timer; everything it needs of the window reaches it
// through `Host`. It never moves a file to a place outside the drop folder.
class Engine {
public:
    Engine(platform::FileSystem& fs, Host& host);
    ~Engine();

    // Sets `DropFolder` to `desktopFolder` + "Sortwick" + separator and creates it.
    // When `desktopFolder` is kNotDetermined or not an absolute path, creates nothing
    // and leaves the engine without a drop folder: passes then do nothing. When no folder is
    // there afterwards (creation failed, or a file or a link has its name), the same, and
    // CannotCreate.
    DropFolderState SetDropFolder(const std::string& desktopFolder);

    // The drop folder's path (ending in one separator); empty before SetDropFolder.
    const std::string& DropFolder() const { return m_dropFolder; }
    bool hasDropFolder() const { return !m_dropFolder.empty(); }

    // The message of the last folder creation that failed in SetDropFolder.
    const std::string& dropFolderError() const { return m_dropFolderError; }

    // The destination of the file at `path`: its destination folder (the ERR folder
    // when `ToErr`) followed by the file's name. Creates the destination folder. Empty when
    // that folder cannot be made (a level of it is a file or a link, or creation failed).
    std::string DestinationFor(const std::string& path, bool ToErr);

    // The folder for files with `extension` (the first matching group, else Misc; also Misc
    // when that group's folder would leave the drop folder), ending in one separator.
    // Creates it when missing; empty when it cannot be made.
    std::string FolderForExtension(const std::string& extension);

    // Creates every missing folder along `path` (a folder path ending in a separator).
    // Returns the path as it is spelled on disk. Below the drop folder every level must be
    // a real folder, never a link or a file: otherwise nothing more is created and the
    // result is empty.
    std::string MakePath(const std::string& path);

    // `path` when no file exists there, else the first free numbered variant
    // "stem(n).ext" (or "name(n)" for a name without ".").
    std::string UniqueName(const std::string& path);

    // True for "ERR", "MISC" (any case) and the folder of any group.
    bool IsKeptFolder(const std::string& name) const;

    // Appends every waiting file below `folder` to `files`, descending into stray
    // folders and removing those left empty. Shows each folder on the status line
    // when `showProgress`.
    void CollectFiles(const std::string& folder, FileList& files, bool showProgress);

    // Removes the folder when empty; failures other than kErrorPathAccess go to the
    // error box.
    void RemoveFolderQuietly(const std::string& path);

    // Runs one pass: over the whole drop folder, or over the Misc folder alone when
    // `RecheckMisc`. A call made while a pass runs (from a yield) is queued and runs
    // once the current pass has ended; queued calls of the same kind collapse into one.
    void SortFiles(bool RecheckMisc);

    // Moves `source` to `destination`, never replacing a file; every failure is ignored.
    void RenameQuietly(const std::string& source, const std::string& destination);

    // Asks a running pass to stop at its next yield, before it touches another file;
    // queued passes are dropped and no later pass runs.
    void requestStop();
    bool stopRequested() const { return m_stopRequested; }

    bool passRunning() const { return m_passRunning; }

private:
    // One pass of either kind, from the scan to the last file.
    void runPass(bool recheckMisc);
    // Sorts one file of the list; false when the pass must stop.
    bool sortOne(const FoundFile& file);
    // Acts on the answer to a clash over `destination`.
    void resolveClash(const FoundFile& file, const std::string& destination, Choice answer);
    // `CollectFiles` below its checks: `folder` is a real folder path to list and to build
    // paths on, `shown` the text for the status line, `depth` the stray folders above it.
    void collectFolder(const std::string& folder, const std::string& shown, FileList& files,
                       bool showProgress, int depth);
    // Yields to the window; false when a stop has been asked for meanwhile.
    bool yieldToHost();

    // The folder `folder` (ending in a separator) made usable: created where missing, every
    // level below the drop folder a real folder. Returns its on-disk spelling, or empty when a
    // level is a file or a link or cannot be created. Cached for the running pass.
    const std::string& usableFolder(const std::string& folder);
    bool makeLevelInside(const std::string& level);
    // Creates the missing levels of `folder` where links are allowed: at and above the drop
    // folder. Keeps the message of the last failure in `error` when given.
    void makeLevelsOutside(const std::string& folder, std::string* error);

    // The usable folder of the first group whose extension is `upperExtension` (already
    // upper-cased; null for a name without "."), else of Misc; empty when unusable.
    const std::string& groupFolder(const std::string* upperExtension);

    // `DestinationFor` through the running pass's caches.
    std::string destinationIn(const std::string& path, bool toErr);

    void clearPassCaches();

    platform::FileSystem& m_fs;
    Host& m_host;
    std::string m_dropFolder;
    std::string m_dropFolderError;
    bool m_passRunning = false;
    bool m_stopRequested = false;

    // Passes asked for while one runs, in the order first asked for; false is a normal pass.
    std::vector<bool> m_queuedPasses;

    // Per pass: folder text -> on-disk spelling ("" when unusable), and for each clashing
    // destination the next number `UniqueName` tries, so many clashes of one name stay linear.
    std::unordered_map<std::string, std::string> m_folders;
    std::unordered_map<std::string, std::uint64_t> m_nextNumber;

    // Read through `IsKeptFolder` too, which is const; rebuilt only when the groups change.
    std::unique_ptr<GroupIndex> m_groupIndex;
};

}  // namespace sortwick::engine
