#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <unordered_map>
#include <vector>

#include "common/groups.h"
#include "engine/pass_observer.h"
#include "platform/file_system.h"

namespace sortwick::engine {

class GroupIndex;

// One file a scan found: its full path and its identity from the listing.
struct FoundFile {
    std::string path;
    std::uint64_t id = 0;
    bool downloading = false;  // a download under way: a placeholder or its target
};

using FileList = std::vector<FoundFile>;

// The drop folder after an attempt to make it.
struct DropFolderStatus {
    bool ready = false;       // it exists as a real folder
    std::string path;         // its full path, ending in one separator, whether ready or not
    std::string failedLevel;  // the first level that could not be made; empty when ready
    std::error_code error;    // why that level could not be made
};

// The sorting engine: the layout of the drop folder, the scan and the sort pass. It shows
// no window and owns no timer; it reports what it does to a `PassObserver` and asks it
// about clashes. It never moves a file to a place outside the drop folder.
//
// Threads: `runPass` and the rules below it run on one thread at a time (the worker);
// `setGroups` and `requestStop` may be called from any thread.
class Engine {
public:
    Engine(platform::FileSystem& fs, PassObserver& observer);
    ~Engine();

    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // Sets the drop folder to `desktopFolder` (an absolute path) + "Sortwick" + separator
    // and creates what is missing of it. When it cannot be made (a level cannot be created,
    // or a file or a link has the drop folder's name), the status says which level and why,
    // and every later pass tries to make it again before it scans.
    DropFolderStatus setDropFolder(const std::string& desktopFolder);

    // The drop folder's path (ending in one separator); empty before setDropFolder.
    const std::string& dropFolder() const { return m_dropFolder; }

    // The group list for the passes from now on. A running pass takes it up from its next
    // file; nothing compares the lists.
    void setGroups(std::shared_ptr<const common::GroupList> groups);

    // Runs one pass over the whole drop folder, or over its Misc folder alone, and returns
    // what it did; the observer hears of its start, its folders, its clashes and its end.
    // Does nothing but report (noDropFolder) while the drop folder cannot be made.
    PassSummary runPass(PassKind kind);

    // Asks the running pass to stop before it touches another file, and every later pass
    // to end at once. Safe from any thread.
    void requestStop();
    bool stopRequested() const { return m_stopRequested.load(std::memory_order_relaxed); }

    // The rules the pass is made of, on the worker's thread like `runPass`.

    // The destination of the file at `path`: its destination folder (the ERR folder when
    // `toErr`) followed by the file's name. Creates the destination folder. Empty when that
    // folder cannot be made (a level of it is a file or a link, or creation failed).
    std::string destinationFor(const std::string& path, bool toErr);

    // Creates every missing folder along `path` (a folder path ending in a separator).
    // Returns the path as it is spelled on disk. Below the drop folder every level must be
    // a real folder, never a link or a file: otherwise nothing more is created and the
    // result is empty.
    std::string makePath(const std::string& path);

    // `path` when no file exists there, else the first free numbered variant
    // "stem(n).ext" (or "name(n)" for a name without ".").
    std::string uniqueName(const std::string& path);

    // True for "ERR", "MISC" (any case) and the folder of any group.
    bool isKeptFolder(const std::string& name);

    // Appends every waiting file below `folder` to `files`, descending into stray folders
    // and removing those left empty; tells the observer of each folder it lists.
    void collectFiles(const std::string& folder, FileList& files);

    // Removes the folder when empty; a failure other than the folder still holding entries
    // goes to the observer.
    void removeFolderQuietly(const std::string& path);

    // Moves `source` to `destination`, never replacing a file; every failure is ignored.
    // True when the file moved.
    bool moveQuietly(const std::string& source, const std::string& destination);

private:
    // Sorts one file of the list into `summary`; false when the pass must stop.
    bool sortOne(const FoundFile& file, PassSummary& summary);
    // Acts on the answer to a clash over `destination`.
    void resolveClash(const FoundFile& file, const std::string& destination, ClashAnswer answer,
                      PassSummary& summary);
    // `collectFiles` below its checks: `folder` is a real folder path to list and to build
    // paths on, `depth` the stray folders above it.
    void collectFolder(const std::string& folder, FileList& files, int depth);

    // Makes the drop folder at m_dropFolder; fills `status`.
    void makeDropFolder(DropFolderStatus& status);

    // The folder `folder` (ending in a separator) made usable: created where missing, every
    // level below the drop folder a real folder. Returns its on-disk spelling, or empty when a
    // level is a file or a link or cannot be created. Cached for the running pass.
    const std::string& usableFolder(const std::string& folder);
    bool makeLevelInside(const std::string& level);

    // The usable folder of the first group whose extension is `upperExtension` (already
    // upper-cased; null for a name without "."), else of Misc; empty when unusable.
    const std::string& groupFolder(const std::string* upperExtension);

    // Takes up a group list set since the last look.
    void refreshGroups();
    void clearPassCaches();

    platform::FileSystem& m_fs;
    PassObserver& m_observer;
    std::string m_dropFolder;
    bool m_dropFolderReady = false;
    std::atomic<bool> m_stopRequested{false};

    // The newest list handed over by setGroups, and a count of hand-overs, so the pass
    // looks under the lock only when something changed.
    std::mutex m_groupsMutex;
    std::shared_ptr<const common::GroupList> m_pendingGroups;
    std::atomic<std::uint64_t> m_groupsVersion{0};
    std::uint64_t m_usedGroupsVersion = 0;
    std::unique_ptr<GroupIndex> m_groupIndex;

    // Per pass: folder text -> on-disk spelling ("" when unusable), and for each clashing
    // destination the next number `uniqueName` tries, so many clashes of one name stay linear.
    std::unordered_map<std::string, std::string> m_folders;
    std::unordered_map<std::string, std::uint64_t> m_nextNumber;
};

}  // namespace sortwick::engine
