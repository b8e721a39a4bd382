#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "common/groups.h"
#include "engine/pass_observer.h"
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

// The sorting engine: the layout of the drop folder, the scan and the sort pass. It shows
// no window and owns no timer; it reports what it does to a `PassObserver` and asks it
// about clashes. It never moves a file to a place outside the drop folder: below the drop
// folder it works through folders held open, never following a link, so a level swapped
// for a link while a pass runs cannot lead a move or a removal elsewhere.
//
// Threads: `runPass` runs on one thread at a time (the worker); `setGroups` and
// `requestStop` may be called from any thread.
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
    const std::string& dropFolder() const;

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
    bool stopRequested() const;

private:
    std::unique_ptr<Sorter> m_sorter;
};

}  // namespace sortwick::engine
