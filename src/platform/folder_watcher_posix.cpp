#include <dirent.h>
#include <fcntl.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <unordered_map>
#include <vector>

#include "fd_posix.h"
#include "platform/folder_watcher.h"

namespace sortwick::platform {

namespace {

// Folders nested deeper than this below the root are not watched; the scan leaves them
// alone as well.
constexpr int kMaxDepth = 200;

constexpr std::uint32_t kFolderEvents = IN_CLOSE_WRITE | IN_MOVED_TO | IN_CREATE | IN_DELETE_SELF |
                                        IN_MOVE_SELF | IN_ONLYDIR | IN_DONT_FOLLOW | IN_EXCL_UNLINK;

std::string childOf(const std::string& relative, std::string_view name) {
    return relative.empty() ? std::string(name) : relative + "/" + std::string(name);
}

// True when the folder at `path` holds any entry besides "." and ".."; with `filesOnly`,
// any entry that is no folder.
bool holdsEntries(const std::string& path, bool filesOnly = false) {
    DIR* folder = ::opendir(path.c_str());
    if (folder == nullptr) {
        return false;
    }
    bool found = false;
    while (const dirent* entry = ::readdir(folder)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != ".." && (!filesOnly || entry->d_type != DT_DIR)) {
            found = true;
            break;
        }
    }
    ::closedir(folder);
    return found;
}

class InotifyWatcher final : public FolderWatcher {
public:
    bool watch(const std::string& root, KeptTest isKept) override {
        return start(root, std::move(isKept), true);
    }

    bool watchRoot(const std::string& root, KeptTest isKept) override {
        return start(root, std::move(isKept), false);
    }

    bool watchListed(const std::vector<std::string>& relatives) override {
        if (!m_fd.valid()) {
            return false;
        }
        bool holdsFile = false;
        for (const std::string& relative : relatives) {
            const int depth =
                static_cast<int>(std::count(relative.begin(), relative.end(), '/')) + 1;
            // A folder watched already gets its own watch back from the system.
            if (relative.empty() || depth > kMaxDepth || m_isKept(relative)) {
                continue;
            }
            if (addTree(relative, depth, false)) {
                holdsFile = holdsFile || holdsEntries(m_root + relative, true);
            }
        }
        return holdsFile;
    }

    void stop() override {
        m_fd.reset();
        m_relativeByWatch.clear();
    }

    std::intptr_t waitHandle() const override { return m_fd.get(); }

    WatchNews readNews() override {
        WatchNews news;
        news.limitReached = m_limitReached;
        m_limitReached = false;
        if (!m_fd.valid()) {
            return news;
        }
        alignas(inotify_event) char buffer[16 * 1024];
        for (;;) {
            const ssize_t got = ::read(m_fd.get(), buffer, sizeof buffer);
            if (got <= 0) {
                break;  // EAGAIN: drained; anything else: nothing more to read now
            }
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                handle(*event, news);
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        news.limitReached = news.limitReached || m_limitReached;
        m_limitReached = false;
        return news;
    }

    // inotify lets a removed folder go at once and says so with IN_IGNORED: a watch pins
    // nothing, and every folder stays watched through the pass.
    void beforePass() override {}
    void afterPass() override {}

private:
    bool start(const std::string& root, KeptTest isKept, bool wholeTree) {
        stop();
        m_fd.reset(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
        if (!m_fd.valid()) {
            m_limitReached = errno == EMFILE;
            return false;
        }
        m_root = root;
        m_isKept = std::move(isKept);
        if (!addTree({}, 0, wholeTree)) {
            stop();
            return false;
        }
        return true;
    }

    // Watches the folder at `relative` and, with `below`, its stray folders below. False when
    // the folder itself could not be watched.
    bool addTree(const std::string& relative, int depth, bool below = true) {
        const std::string path = m_root + relative;
        const int watch = ::inotify_add_watch(m_fd.get(), path.c_str(), kFolderEvents);
        if (watch < 0) {
            // ENOSPC: the user's watches are used up; anything else: gone, or not a folder.
            m_limitReached = m_limitReached || errno == ENOSPC;
            return false;
        }
        m_relativeByWatch[watch] = relative;
        if (!below || depth >= kMaxDepth) {
            return true;
        }
        DIR* folder = ::opendir(path.c_str());
        if (folder == nullptr) {
            return true;
        }
        std::vector<std::string> children;
        while (const dirent* entry = ::readdir(folder)) {
            const std::string_view name = entry->d_name;
            // Hidden folders and links are never entered by the scan, so nothing arrives there.
            if (entry->d_type == DT_DIR && !name.empty() && name.front() != '.') {
                children.emplace_back(name);
            }
        }
        ::closedir(folder);
        for (const std::string& name : children) {
            const std::string child = childOf(relative, name);
            if (!m_isKept(child)) {
                addTree(child, depth + 1);
            }
        }
        return true;
    }

    void handle(const inotify_event& event, WatchNews& news) {
        if ((event.mask & IN_Q_OVERFLOW) != 0) {
            news.overflow = true;
            return;
        }
        const auto found = m_relativeByWatch.find(event.wd);
        if (found == m_relativeByWatch.end()) {
            return;
        }
        if ((event.mask & IN_IGNORED) != 0) {
            m_relativeByWatch.erase(found);
            return;
        }
        if ((event.mask & (IN_DELETE_SELF | IN_MOVE_SELF)) != 0) {
            if (found->second.empty()) {
                news.overflow = true;  // the root itself went: only a full look tells more
            }
            // A folder moved within the tree comes back as IN_MOVED_TO at its new place.
            ::inotify_rm_watch(m_fd.get(), event.wd);
            m_relativeByWatch.erase(found);
            return;
        }
        if (event.len == 0) {
            return;
        }
        const std::string_view name(event.name);
        const std::string child = childOf(found->second, name);
        if ((event.mask & IN_ISDIR) != 0) {
            if (name.front() == '.' || m_isKept(child)) {
                return;  // never scanned, or a kept folder: what lands there is sorted
            }
            const int depth = static_cast<int>(std::count(child.begin(), child.end(), '/')) + 1;
            addTree(child, depth);
            // A folder moved in brings its files; one just made may have been filled before
            // its watch was in place.
            if ((event.mask & IN_MOVED_TO) != 0 || holdsEntries(m_root + child)) {
                news.activity = true;
            }
            return;
        }
        if ((event.mask & (IN_CLOSE_WRITE | IN_MOVED_TO)) != 0) {
            news.activity = true;
        }
    }

    posix::Fd m_fd;
    std::string m_root;
    KeptTest m_isKept;
    std::unordered_map<int, std::string> m_relativeByWatch;
    bool m_limitReached = false;
};

}  // namespace

std::unique_ptr<FolderWatcher> makeFolderWatcher() { return std::make_unique<InotifyWatcher>(); }

}  // namespace sortwick::platform
