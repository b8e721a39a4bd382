#include <algorithm>
#include <string_view>

#include "engine/engine.h"
#include "group_index.h"
#include "path_text.h"
#include "platform/text_case.h"

namespace sortwick::engine {

using platform::kSeparator;

Engine::Engine(platform::FileSystem& fs, PassObserver& observer)
    : m_fs(fs), m_observer(observer), m_groupIndex(std::make_unique<GroupIndex>()) {
    m_groupIndex->rebuild({});
}

Engine::~Engine() = default;

DropFolderStatus Engine::setDropFolder(const std::string& desktopFolder) {
    m_dropFolder.clear();
    m_dropFolderReady = false;
    clearPassCaches();
    DropFolderStatus status;
    if (!platform::isAbsolutePath(desktopFolder)) {
        status.error = std::make_error_code(std::errc::invalid_argument);
        status.failedLevel = desktopFolder;
        return status;
    }
    std::string drop = desktopFolder;
    while (drop.size() > 1 && drop.back() == kSeparator && drop[drop.size() - 2] == kSeparator) {
        drop.pop_back();
    }
    if (drop.back() != kSeparator) {
        drop += kSeparator;
    }
    drop += "Sortwick";
    drop += kSeparator;
    m_dropFolder = std::move(drop);
    makeDropFolder(status);
    return status;
}

void Engine::makeDropFolder(DropFolderStatus& status) {
    status.path = m_dropFolder;
    // Levels at and above the drop folder may be links (a desktop on another disk); only
    // missing ones are created, top down, and the first that cannot be made is the cause.
    for (std::size_t at = m_dropFolder.find(kSeparator); at != std::string::npos;
         at = m_dropFolder.find(kSeparator, at + 1)) {
        if (at == 0 || m_dropFolder[at - 1] == kSeparator || m_dropFolder[at - 1] == ':') {
            continue;  // the root, a drive or a network prefix: never created
        }
        std::string level = m_dropFolder.substr(0, at);
        if (m_fs.entryExists(level)) {
            continue;  // a file there fails below, as the drop folder is then no folder
        }
        platform::Status made = m_fs.createFolder(level);
        // Another program may have made it meanwhile; what counts is a folder being there.
        if (!made.ok() && !m_fs.folderExists(level)) {
            status.failedLevel = level;
            status.error = made.error();
            return;
        }
    }
    const std::string entry(entryPath(m_dropFolder));
    if (!m_fs.folderExists(entry)) {
        // A link or a file named like the drop folder is never used: files would leave it.
        status.failedLevel = entry;
        status.error = std::make_error_code(std::errc::not_a_directory);
        return;
    }
    m_fs.setCaseFoldRoot(m_dropFolder);
    m_dropFolderReady = true;
    status.ready = true;
}

void Engine::setGroups(std::shared_ptr<const common::GroupList> groups) {
    {
        std::lock_guard lock(m_groupsMutex);
        m_pendingGroups = std::move(groups);
    }
    m_groupsVersion.fetch_add(1, std::memory_order_release);
}

void Engine::refreshGroups() {
    const std::uint64_t version = m_groupsVersion.load(std::memory_order_acquire);
    if (version == m_usedGroupsVersion) {
        return;
    }
    std::shared_ptr<const common::GroupList> groups;
    {
        std::lock_guard lock(m_groupsMutex);
        groups = m_pendingGroups;
    }
    m_usedGroupsVersion = version;
    m_groupIndex->rebuild(groups ? *groups : common::GroupList{});
}

std::string Engine::destinationFor(const std::string& path, bool toErr) {
    refreshGroups();
    if (!m_dropFolderReady) {
        return {};
    }
    std::string_view name = fileName(path);
    const std::string* folder = nullptr;
    if (toErr) {
        folder = &usableFolder(m_dropFolder + "ERR" + kSeparator);
    } else {
        std::size_t dot = name.rfind('.');
        // A name without "." has no extension and matches no group.
        std::string upperExtension;
        if (dot != std::string_view::npos) {
            upperExtension = platform::upperCase(name.substr(dot + 1));
        }
        folder = &groupFolder(dot != std::string_view::npos ? &upperExtension : nullptr);
    }
    if (folder->empty()) {
        return {};
    }
    std::string destination;
    destination.reserve(folder->size() + name.size());
    destination += *folder;
    destination += name;
    return destination;
}

const std::string& Engine::groupFolder(const std::string* upperExtension) {
    const std::string* relative =
        upperExtension != nullptr ? m_groupIndex->folderFor(*upperExtension) : nullptr;
    std::string folder = m_dropFolder;
    folder += relative != nullptr ? std::string_view(*relative) : std::string_view("Misc");
    folder += kSeparator;
    return usableFolder(folder);
}

std::string Engine::makePath(const std::string& path) {
    if (path.empty() || path.back() != kSeparator) {
        // The text after the last separator names no folder to create.
        std::size_t last = path.rfind(kSeparator);
        return last == std::string::npos ? std::string() : makePath(path.substr(0, last + 1));
    }
    return usableFolder(path);
}

const std::string& Engine::usableFolder(const std::string& folder) {
    static const std::string kUnusable;
    if (auto known = m_folders.find(folder); known != m_folders.end()) {
        return known->second;
    }
    bool usable = false;
    const bool inside = m_dropFolderReady && folder.size() > m_dropFolder.size() &&
                        folder.starts_with(m_dropFolder);
    if (inside) {
        // Each level below the drop folder is made usable only once its parent is, so a
        // link or a file anywhere along the way stops the whole path.
        std::size_t parentEnd = folder.rfind(kSeparator, folder.size() - 2) + 1;
        const std::string& parent = usableFolder(folder.substr(0, parentEnd));
        usable = !parent.empty() && makeLevelInside(folder);
    } else {
        // At and above the drop folder nothing is created here: only the drop folder itself
        // is made, by makeDropFolder.
        usable = m_fs.folderExists(std::string(entryPath(folder)));
    }
    auto [slot, inserted] =
        m_folders.try_emplace(folder, usable ? m_fs.resolveFolder(folder) : std::string());
    (void)inserted;
    return usable ? slot->second : kUnusable;
}

bool Engine::makeLevelInside(const std::string& level) {
    std::string entry(entryPath(level));
    if (m_fs.folderExists(entry)) {
        return true;
    }
    if (m_fs.entryExists(entry)) {
        return false;  // a file or a link has the name: never follow it out of the drop folder
    }
    // Creation may lose a race with another program creating the same folder; what counts
    // is whether a real folder is there afterwards.
    return m_fs.createFolder(entry).ok() || m_fs.folderExists(entry);
}

std::string Engine::uniqueName(const std::string& path) {
    if (!m_fs.fileExists(path)) {
        return path;
    }
    std::size_t nameStart = path.size() - fileName(path).size();
    std::size_t dot = path.rfind('.');
    bool hasDot = dot != std::string::npos && dot >= nameStart;
    std::string_view stem(path.data(), hasDot ? dot : path.size());
    std::string_view extension = hasDot ? std::string_view(path).substr(dot) : std::string_view();

    // The numbers below the one remembered were taken when this pass last looked; the one
    // remembered is tried again, since the move to it may have failed.
    std::uint64_t& next = m_nextNumber.try_emplace(path, 1).first->second;
    std::string candidate;
    for (std::uint64_t n = next;; ++n) {
        candidate.assign(stem);
        candidate += '(';
        candidate += std::to_string(n);
        candidate += ')';
        candidate += extension;
        // Any entry at all takes a numbered name, or a folder of that name would make the
        // renamed move fail on every pass.
        if (!m_fs.entryExists(candidate)) {
            next = n;
            return candidate;
        }
    }
}

bool Engine::isKeptFolder(const std::string& name) {
    refreshGroups();
    return m_groupIndex->keeps(platform::upperCase(name));
}

void Engine::clearPassCaches() {
    m_folders.clear();
    m_nextNumber.clear();
}

}  // namespace sortwick::engine
