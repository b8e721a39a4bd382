#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sortwick::platform {

// What the watcher found since the last look.
struct WatchNews {
    bool activity = false;      // a file was written, moved or renamed into a watched folder
    bool overflow = false;      // the system dropped events: anything may have changed
    bool limitReached = false;  // a folder could not be watched for want of watches
};

// Tells the program when files arrive in a folder tree, without polling: the front end waits
// on `waitHandle` in its event loop and calls `readNews` when it is ready. Kept folders (and
// everything below them) are not watched, so files sorted into them wake nobody. A watcher
// is used from one thread.
class FolderWatcher {
public:
    // Whether the folder at `relativePath` (its levels joined by "/", relative to the watched
    // root) is left unwatched with everything below it.
    using KeptTest = std::function<bool(std::string_view relativePath)>;

    virtual ~FolderWatcher() = default;

    // Watches `root` (a folder path ending in a separator) and every folder below it that
    // `isKept` does not name, replacing what was watched before. False, watching nothing,
    // when the root cannot be watched; a sub-folder that cannot be watched is left out and,
    // when the system ran out of watches, reported by the next readNews.
    virtual bool watch(const std::string& root, KeptTest isKept) = 0;

    // Watches `root` alone, replacing what was watched before, and lists nothing: its stray
    // folders come from the caller's own listing (watchListed), so the folder is not listed
    // twice at the start. False, watching nothing, when the root cannot be watched. A
    // watcher that does not do so watches the whole tree (watch), and then needs nothing of
    // watchListed.
    virtual bool watchRoot(const std::string& root, KeptTest isKept) {
        return watch(root, std::move(isKept));
    }

    // Watches each folder of `relatives` (levels joined by "/", below the root given to
    // watchRoot) that is not watched yet and that the kept test does not name, each alone and
    // without listing it: the caller's listing names the folders below it as well. A folder
    // gone meanwhile is passed over. True when a folder newly watched holds a file, which may
    // have come after the caller's listing and before the watch: the caller looks at it.
    virtual bool watchListed(const std::vector<std::string>& relatives) {
        (void)relatives;
        return false;
    }

    // Stops watching.
    virtual void stop() = 0;

    // What to wait on: a descriptor that becomes readable (POSIX) or an event handle that is
    // signalled (Windows) when news waits; -1 while nothing is watched. It stays the same
    // until the next watch or stop.
    virtual std::intptr_t waitHandle() const = 0;

    // Reads what has arrived, without waiting, and keeps the watched folders in step: a
    // stray folder that appears is watched (with what it already holds counted as activity),
    // one that goes is forgotten. A folder that is created empty is no activity.
    virtual WatchNews readNews() = 0;

    // Before a pass: lets go of the folders that hold no file (nor do the folders below
    // them): the stray folders, which the pass may remove, and the root. On Windows a
    // watched folder that is removed stays until its watch goes, so its parent could not be
    // removed in the same pass, and a root the user removed would be found still there by
    // the pass and could not be made again. The folders that hold files stay watched.
    virtual void beforePass() = 0;

    // Once no pass waits any more: watches again the folders let go that are still there,
    // and counts it as activity (in the next readNews, with the handle made ready) when one
    // of them now holds a file, which came while it was not watched.
    virtual void afterPass() = 0;
};

// The watcher of the platform the program runs on.
std::unique_ptr<FolderWatcher> makeFolderWatcher();

}  // namespace sortwick::platform
