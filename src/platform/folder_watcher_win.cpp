#include <windows.h>

#include <algorithm>
#include <memory>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "file_call_path.h"
#include "platform/folder_watcher.h"
#include "platform/win_handle.h"

namespace sortwick::platform {

namespace {

// Folders nested deeper than this below the root are not watched; the scan leaves them
// alone as well.
constexpr int kMaxDepth = 200;

constexpr DWORD kChanges =
    FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME | FILE_NOTIFY_CHANGE_LAST_WRITE;

std::string childOf(const std::string& relative, std::string_view name) {
    return relative.empty() ? std::string(name) : relative + "/" + std::string(name);
}

// One watched folder: its handle and the overlapped ReadDirectoryChangesW on it. Every
// folder's read signals the watcher's one event.
struct WatchedFolder {
    std::string relative;  // levels joined by "/", empty for the root
    int depth = 0;
    win::UniqueHandle handle;
    OVERLAPPED overlapped{};
    std::vector<DWORD> buffer = std::vector<DWORD>(16 * 1024 / sizeof(DWORD));  // DWORD-aligned

    ~WatchedFolder() {
        if (handle) {
            CancelIoEx(handle.get(), &overlapped);
            DWORD ignored = 0;
            // The read must be over before its buffer may go.
            GetOverlappedResult(handle.get(), &overlapped, &ignored, TRUE);
        }
    }
};

// A folder let go for a pass, to be watched again after it.
struct ReleasedFolder {
    std::string relative;
    int depth = 0;
};

// Watches each stray folder on its own, as the POSIX watcher does, rather than the whole
// tree at once: kept folders then cost nothing, and Wine reports only a folder's own
// entries to a watch on it.
class DirectoryChangesWatcher final : public FolderWatcher {
public:
    ~DirectoryChangesWatcher() override { stop(); }

    bool watch(const std::string& root, KeptTest isKept) override {
        return start(root, std::move(isKept), true);
    }

    bool watchRoot(const std::string& root, KeptTest isKept) override {
        return start(root, std::move(isKept), false);
    }

    bool watchListed(const std::vector<std::string>& relatives) override {
        if (!m_event) {
            return false;
        }
        bool holdsFiles = false;
        for (const std::string& relative : relatives) {
            const int depth =
                static_cast<int>(std::count(relative.begin(), relative.end(), '/')) + 1;
            if (!relative.empty() && depth <= kMaxDepth && !m_isKept(relative)) {
                addTree(relative, depth, &holdsFiles, false);
            }
        }
        return holdsFiles;
    }

    void stop() override {
        m_folders.clear();
        m_released.clear();
        m_arrivedUnwatched = false;
        m_event.reset();
    }

    std::intptr_t waitHandle() const override {
        return m_event ? reinterpret_cast<std::intptr_t>(m_event.get()) : -1;
    }

    WatchNews readNews() override {
        WatchNews news;
        if (!m_event) {
            return news;
        }
        // Reset first: a read that completes from here on signals the event again.
        ResetEvent(m_event.get());
        news.activity = std::exchange(m_arrivedUnwatched, false);
        std::vector<std::string> added;
        for (std::size_t i = 0; i < m_folders.size();) {
            WatchedFolder& folder = *m_folders[i];
            DWORD got = 0;
            if (!GetOverlappedResult(folder.handle.get(), &folder.overlapped, &got, FALSE)) {
                if (GetLastError() == ERROR_IO_INCOMPLETE) {
                    ++i;
                    continue;
                }
                // The folder went (sorted out and removed, or the root itself).
                news.overflow = news.overflow || folder.relative.empty();
                m_folders.erase(m_folders.begin() + static_cast<std::ptrdiff_t>(i));
                continue;
            }
            if (got == 0) {
                news.overflow = true;  // more changes than the buffer held
            } else {
                parse(folder, got, news, added);
            }
            if (!issue(folder)) {
                news.overflow = news.overflow || folder.relative.empty();
                m_folders.erase(m_folders.begin() + static_cast<std::ptrdiff_t>(i));
                continue;
            }
            ++i;
        }
        for (const std::string& relative : added) {
            const int depth =
                static_cast<int>(std::count(relative.begin(), relative.end(), '/')) + 1;
            addTree(relative, depth, nullptr);
        }
        return news;
    }

    void beforePass() override {
        // The folders that hold a file, themselves or in a folder below them. The root is
        // let go too when it holds none: a root the user removed meanwhile is kept by its
        // watch until the watch goes (where the system keeps a removed folder until its last
        // handle is closed), so the pass would find it still there, and it could not be made
        // again.
        std::unordered_set<std::string> holding;
        for (const auto& folder : m_folders) {
            if (!holdsFile(folder->relative)) {
                continue;
            }
            for (std::string level = folder->relative; holding.insert(level).second;) {
                const std::size_t slash = level.rfind('/');
                if (slash == std::string::npos) {
                    holding.insert({});
                    break;
                }
                level.resize(slash);
            }
        }
        for (std::size_t i = 0; i < m_folders.size();) {
            const WatchedFolder& folder = *m_folders[i];
            if (holding.contains(folder.relative)) {
                ++i;
                continue;
            }
            m_released.push_back({folder.relative, folder.depth});
            m_folders.erase(m_folders.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }

    void afterPass() override {
        bool arrived = false;
        for (const ReleasedFolder& folder : std::exchange(m_released, {})) {
            const DWORD attributes =
                GetFileAttributesW(win::fileCallPath(m_root + folder.relative).c_str());
            if (attributes != INVALID_FILE_ATTRIBUTES &&
                (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
                // The root first (it was the first watched): a folder that came into it
                // while it was let go is watched from here on, and is activity when it
                // holds a file.
                addTree(folder.relative, folder.depth, &arrived);
            }
        }
        if (arrived) {
            m_arrivedUnwatched = true;
            SetEvent(m_event.get());
        }
    }

private:
    bool start(const std::string& root, KeptTest isKept, bool wholeTree) {
        stop();
        m_root = root;
        m_isKept = std::move(isKept);
        m_event.reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
        if (!m_event || !addTree({}, 0, nullptr, wholeTree)) {
            stop();
            return false;
        }
        return true;
    }

    bool issue(WatchedFolder& folder) {
        folder.overlapped = OVERLAPPED{};
        folder.overlapped.hEvent = m_event.get();
        return ReadDirectoryChangesW(folder.handle.get(), folder.buffer.data(),
                                     static_cast<DWORD>(folder.buffer.size() * sizeof(DWORD)),
                                     FALSE, kChanges, nullptr, &folder.overlapped, nullptr) != 0;
    }

    // Watches the folder at `relative` and, with `below`, its stray folders below. False when
    // the folder itself could not be watched. With `holdsFiles`, sets it when a folder newly
    // watched holds a file.
    bool addTree(const std::string& relative, int depth, bool* holdsFiles, bool below = true) {
        for (const auto& folder : m_folders) {
            if (folder->relative == relative) {
                return true;
            }
        }
        auto folder = std::make_unique<WatchedFolder>();
        folder->relative = relative;
        folder->depth = depth;
        // A reparse point is opened as itself, never followed out of the tree.
        folder->handle.reset(CreateFileW(
            win::fileCallPath(m_root + relative).c_str(), FILE_LIST_DIRECTORY,
            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
            FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED | FILE_FLAG_OPEN_REPARSE_POINT,
            nullptr));
        if (!folder->handle || !issue(*folder)) {
            return false;
        }
        if (holdsFiles && !*holdsFiles && holdsFile(relative)) {
            *holdsFiles = true;
        }
        m_folders.push_back(std::move(folder));
        if (!below || depth >= kMaxDepth) {
            return true;
        }
        for (const std::string& name : subFolders(relative)) {
            const std::string child = childOf(relative, name);
            if (!m_isKept(child)) {
                addTree(child, depth + 1, holdsFiles);
            }
        }
        return true;
    }

    // The plain sub-folders of `relative`: no hidden or system ones, no reparse points, as
    // the scan never enters those.
    std::vector<std::string> subFolders(const std::string& relative) const {
        std::vector<std::string> names;
        WIN32_FIND_DATAW found;
        const std::wstring pattern = win::fileCallPath(m_root + relative) + L"\\*";
        const win::UniqueFind search(FindFirstFileW(pattern.c_str(), &found));
        if (!search) {
            return names;
        }
        constexpr DWORD kSkipped =
            FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_REPARSE_POINT;
        do {
            const std::wstring_view name = found.cFileName;
            if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
                (found.dwFileAttributes & kSkipped) == 0 && name != L"." && name != L"..") {
                names.push_back(win::narrow(name));
            }
        } while (FindNextFileW(search.get(), &found));
        return names;
    }

    // What one folder's read brought: files arriving are activity; folders arriving are
    // watched too, and are activity when they hold something already.
    void parse(const WatchedFolder& folder, DWORD size, WatchNews& news,
               std::vector<std::string>& added) {
        const auto* bytes = reinterpret_cast<const char*>(folder.buffer.data());
        for (DWORD offset = 0; offset < size;) {
            const auto* record = reinterpret_cast<const FILE_NOTIFY_INFORMATION*>(bytes + offset);
            const std::string name = win::narrow(
                std::wstring_view(record->FileName, record->FileNameLength / sizeof(wchar_t)));
            const std::string child = childOf(folder.relative, name);
            if (record->Action == FILE_ACTION_ADDED ||
                record->Action == FILE_ACTION_RENAMED_NEW_NAME ||
                record->Action == FILE_ACTION_MODIFIED) {
                const DWORD attributes =
                    GetFileAttributesW(win::fileCallPath(m_root + child).c_str());
                const bool isFolder = attributes != INVALID_FILE_ATTRIBUTES &&
                                      (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
                if (!isFolder) {
                    news.activity = true;
                } else if (record->Action != FILE_ACTION_MODIFIED && !m_isKept(child)) {
                    added.push_back(child);
                    news.activity = news.activity || !subFoldersOrFilesAbsent(child);
                }
            }
            // Removals are the sort's own moves out of stray folders.
            if (record->NextEntryOffset == 0) {
                break;
            }
            offset += record->NextEntryOffset;
        }
    }

    // True when the folder at `relative` holds a file (of any kind) of its own.
    bool holdsFile(const std::string& relative) const {
        WIN32_FIND_DATAW found;
        const std::wstring pattern = win::fileCallPath(m_root + relative) + L"\\*";
        const win::UniqueFind search(FindFirstFileW(pattern.c_str(), &found));
        if (!search) {
            return false;
        }
        bool file = false;
        do {
            file = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
        } while (!file && FindNextFileW(search.get(), &found));
        return file;
    }

    // True when the folder at `relative` holds nothing.
    bool subFoldersOrFilesAbsent(const std::string& relative) const {
        WIN32_FIND_DATAW found;
        const std::wstring pattern = win::fileCallPath(m_root + relative) + L"\\*";
        const win::UniqueFind search(FindFirstFileW(pattern.c_str(), &found));
        if (!search) {
            return true;
        }
        bool empty = true;
        do {
            const std::wstring_view name = found.cFileName;
            if (name != L"." && name != L"..") {
                empty = false;
            }
        } while (empty && FindNextFileW(search.get(), &found));
        return empty;
    }

    std::string m_root;
    KeptTest m_isKept;
    win::UniqueHandle m_event;
    std::vector<std::unique_ptr<WatchedFolder>> m_folders;
    // Let go for the pass that runs or waits (beforePass), watched again by afterPass.
    std::vector<ReleasedFolder> m_released;
    // A file found by afterPass in a folder that was let go, told by the next readNews.
    bool m_arrivedUnwatched = false;
};

}  // namespace

std::unique_ptr<FolderWatcher> makeFolderWatcher() {
    return std::make_unique<DirectoryChangesWatcher>();
}

}  // namespace sortwick::platform
