#include <string_view>

#include "group_index.h"
#include "platform/local_time.h"
#include "platform/text_case.h"
#include "sorter.h"

namespace sortwick::engine {

using platform::kSeparator;

Sorter::Sorter(platform::FileSystem& fs, platform::FileServices& services, PassObserver& observer,
               ClashQuestion& clashes)
    : m_fs(fs),
      m_services(services),
      m_observer(observer),
      m_clashes(clashes),
      m_groupIndex(std::make_unique<GroupIndex>()) {
    m_groupIndex->rebuild({});
}

Sorter::~Sorter() = default;

bool Sorter::takeRoot(const std::string& folder, DropFolderStatus& status) {
    m_dropFolder.clear();
    m_dropFolderReady = false;
    clearPassCaches();
    m_heldBack.clear();  // their paths are relative to the folder that was
    if (!platform::isAbsolutePath(folder)) {
        status.error = std::make_error_code(std::errc::invalid_argument);
        status.failedLevel = folder;
        return false;
    }
    std::string root = folder;
    while (root.size() > 1 && root.back() == kSeparator && root[root.size() - 2] == kSeparator) {
        root.pop_back();
    }
    if (root.back() != kSeparator) {
        root += kSeparator;
    }
    m_dropFolder = std::move(root);
    return true;
}

DropFolderStatus Sorter::setDropFolder(const std::string& desktopFolder, bool makeMissing) {
    DropFolderStatus status;
    m_makeRoot = true;
    m_sortSubFolders = true;
    if (!takeRoot(desktopFolder, status)) {
        return status;
    }
    m_dropFolder += "Sortwick";
    m_dropFolder += kSeparator;
    if (makeMissing) {
        makeDropFolder(status);
    } else {
        findRoot(status);
    }
    return status;
}

DropFolderStatus Sorter::setSortedFolder(const std::string& folder, bool sortSubFolders) {
    DropFolderStatus status;
    m_makeRoot = false;
    m_sortSubFolders = sortSubFolders;
    if (takeRoot(folder, status)) {
        findRoot(status);
    }
    return status;
}

void Sorter::findRoot(DropFolderStatus& status) {
    status.path = m_dropFolder;
    const std::string entry = m_dropFolder.substr(0, m_dropFolder.size() - 1);
    if (m_fs.folderExists(entry)) {
        m_dropFolderReady = true;
        status.ready = true;
    } else {
        status.failedLevel = entry;
        status.error = m_fs.entryExists(entry)
                           ? std::make_error_code(std::errc::not_a_directory)
                           : std::make_error_code(std::errc::no_such_file_or_directory);
    }
}

void Sorter::makeDropFolder(DropFolderStatus& status) {
    status.path = m_dropFolder;
    // Levels at and above the drop folder may be links (a desktop on another disk); only
    // missing ones are created, top down, and the first that cannot be made is the cause.
    // The root (a drive, a network share) is never created.
    const std::size_t root = platform::rootLength(m_dropFolder);
    for (std::size_t at = m_dropFolder.find(kSeparator, root); at != std::string::npos;
         at = m_dropFolder.find(kSeparator, at + 1)) {
        if (at == 0 || m_dropFolder[at - 1] == kSeparator) {
            continue;
        }
        std::string level = m_dropFolder.substr(0, at);
        if (m_fs.entryExists(level)) {
            continue;  // a file there fails below, as the drop folder is then no folder
        }
        const std::error_code made = m_fs.createFolder(level);
        // Another program may have made it meanwhile; what counts is a folder being there.
        if (made && !m_fs.folderExists(level)) {
            status.failedLevel = level;
            status.error = made;
            return;
        }
    }
    const std::string entry = m_dropFolder.substr(0, m_dropFolder.size() - 1);
    if (!m_fs.folderExists(entry)) {
        // A link or a file named like the drop folder is never used: files would leave it.
        status.failedLevel = entry;
        status.error = std::make_error_code(std::errc::not_a_directory);
        return;
    }
    m_dropFolderReady = true;
    status.ready = true;
}

void Sorter::setGroups(std::shared_ptr<const common::GroupList> groups) {
    {
        std::lock_guard lock(m_groupsMutex);
        m_pendingGroups = std::move(groups);
    }
    m_groupsVersion.fetch_add(1, std::memory_order_release);
}

void Sorter::refreshGroups() {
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

const platform::Folder* Sorter::heldDropFolder() {
    if (!m_dropFolderReady) {
        return nullptr;
    }
    if (!m_drop.isOpen()) {
        platform::OpenResult opened = m_fs.openFolder(m_dropFolder);
        if (opened.outcome != platform::OpenOutcome::Opened) {
            return nullptr;
        }
        m_drop = std::move(opened.folder);
    }
    return &m_drop;
}

std::string Sorter::destinationFor(std::string_view name, bool toErr) {
    const platform::Folder* folder = destinationFolder(name, toErr);
    if (folder == nullptr) {
        return {};
    }
    std::string destination = folder->path();
    destination += name;
    return destination;
}

const platform::Folder* Sorter::destinationFolder(std::string_view name, bool toErr,
                                                  const platform::Folder* from, bool* undated) {
    refreshGroups();
    if (toErr) {
        return makePath("ERR");
    }
    return makePath(groupFolderOf(name, from, undated));
}

const GroupRule* Sorter::ruleOf(std::string_view name) {
    refreshGroups();
    return m_groupIndex->ruleFor(name);
}

std::string_view Sorter::folderOf(const GroupRule* rule, std::optional<std::int64_t> modified,
                                  bool* undated) {
    if (rule == nullptr) {
        return "Misc";
    }
    if (!rule->dated) {
        return rule->folder;
    }
    if (modified) {
        if (const std::optional<common::CalendarDate> date = platform::localDate(*modified)) {
            if (std::optional<std::string> filled = rule->dated->filled(*date, kSeparator)) {
                m_datedFolder = std::move(*filled);
                return m_datedFolder;
            }
        }
    }
    if (undated != nullptr) {
        *undated = true;
    }
    // Without a date the file goes where the folders of its dates are; a template that
    // starts with a date has no such place in the layout but the Misc folder.
    return rule->folder.empty() ? std::string_view("Misc") : std::string_view(rule->folder);
}

std::string_view Sorter::folderFor(std::string_view name, std::optional<std::int64_t> modified,
                                   bool* undated) {
    return folderOf(ruleOf(name), modified, undated);
}

std::string_view Sorter::groupFolderOf(std::string_view name, const platform::Folder* from,
                                       bool* undated) {
    const GroupRule* rule = ruleOf(name);
    std::optional<std::int64_t> modified;
    if (rule != nullptr && rule->dated && from != nullptr) {
        if (const std::optional<platform::FileInfo> info = m_fs.fileInfo(*from, name)) {
            modified = info->modified;
        }
    }
    return folderOf(rule, modified, undated);
}

const platform::Folder* Sorter::makePath(std::string_view relative) {
    return folderAt(relative, m_folders, true);
}

const platform::Folder* Sorter::folderAt(std::string_view relative, FolderCache& held, bool make) {
    if (const auto known = held.find(relative); known != held.end()) {
        return known->second.isOpen() ? &known->second : nullptr;
    }
    const platform::Folder* parent = heldDropFolder();
    if (parent == nullptr) {
        return nullptr;
    }
    // Each level is reached (and made) and held only once its parent is, so a link or a
    // file anywhere along the way stops the whole path; held levels never follow a later
    // swap.
    const std::size_t last = relative.rfind(kSeparator);
    std::string_view name = relative;
    if (last != std::string_view::npos) {
        parent = folderAt(relative.substr(0, last), held, make);
        name = relative.substr(last + 1);
    }
    platform::Folder folder;
    if (parent == &m_drop && m_dropListing) {
        // The pass's own listing tells whether the folder is there, in which case, so the
        // drop folder is not listed again to find it.
        std::optional<platform::OpenResult> opened;
        if (const std::optional<std::string> spelled = m_dropListing->find(name)) {
            opened = make ? m_fs.makeFolder(*parent, *spelled) : m_fs.openFolder(*parent, *spelled);
        } else if (make) {
            opened = m_fs.makeListedMissingFolder(*parent, name);
            if (opened->outcome == platform::OpenOutcome::Opened) {
                m_dropListing->add(std::string(name));
            }
        }
        if (opened && opened->outcome == platform::OpenOutcome::Opened) {
            folder = std::move(opened->folder);
        }
    } else if (parent != nullptr) {
        platform::OpenResult opened =
            make ? m_fs.makeFolder(*parent, name) : m_fs.openFolder(*parent, name);
        if (opened.outcome == platform::OpenOutcome::Opened) {
            folder = std::move(opened.folder);
        }
    }
    auto [slot, inserted] = held.try_emplace(std::string(relative), std::move(folder));
    (void)inserted;
    return slot->second.isOpen() ? &slot->second : nullptr;
}

std::string Sorter::uniqueName(const platform::Folder& folder, std::string_view name) {
    if (!m_fs.fileExists(folder, name)) {
        return std::string(name);
    }
    return numberedName(folder, name);
}

std::string Sorter::numberedName(const platform::Folder& folder, std::string_view name) {
    const std::size_t dot = name.rfind('.');
    const bool hasDot = dot != std::string_view::npos;
    const std::string_view stem = hasDot ? name.substr(0, dot) : name;
    const std::string_view extension = hasDot ? name.substr(dot) : std::string_view();

    // The numbers below the one remembered were taken when this pass last looked; the one
    // remembered is tried again, since the move to it may have failed.
    std::string key = folder.path();
    key += name;
    std::uint64_t& next = m_nextNumber.try_emplace(std::move(key), 1).first->second;
    std::string candidate;
    for (std::uint64_t n = next;; ++n) {
        candidate.assign(stem);
        candidate += '(';
        candidate += std::to_string(n);
        candidate += ')';
        candidate += extension;
        // Any entry at all takes a numbered name, or a folder of that name would make the
        // renamed move fail on every pass.
        if (!m_fs.entryExists(folder, candidate)) {
            next = n;
            return candidate;
        }
    }
}

bool Sorter::isKeptFolder(std::string_view relative) {
    refreshGroups();
    return m_groupIndex->keeps(platform::upperCase(relative));
}

std::optional<std::string> Sorter::ListedFolders::find(std::string_view name) const {
    if (const auto exact = names.find(std::string(name)); exact != names.end()) {
        return *exact;
    }
    if (const auto other = byUpperCase.find(platform::upperCase(name));
        other != byUpperCase.end()) {
        return other->second;
    }
    return std::nullopt;
}

void Sorter::ListedFolders::add(std::string name) {
    // emplace keeps the first in listing order, as the file system's own search would.
    byUpperCase.emplace(platform::upperCase(name), name);
    names.insert(std::move(name));
}

void Sorter::clearPassCaches() {
    m_dropListing.reset();
    m_folders.clear();
    m_nextNumber.clear();
    m_knownClashes.reset();
    m_source = platform::Folder();
    m_sourceIndex.reset();
    m_undoFolders.clear();
    m_drop = platform::Folder();
}

}  // namespace sortwick::engine
