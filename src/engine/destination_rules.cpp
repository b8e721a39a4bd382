#include <algorithm>
#include <string_view>

#include "engine/engine.h"
#include "group_index.h"
#include "path_text.h"
#include "platform/text_case.h"

namespace sortwick::engine {

using platform::kSeparator;

Engine::Engine(platform::FileSystem& fs, Host& host)
    : m_fs(fs), m_host(host), m_groupIndex(std::make_unique<GroupIndex>()) {}

Engine::~Engine() = default;

DropFolderState Engine::SetDropFolder(const std::string& desktopFolder) {
    m_dropFolder.clear();
    m_dropFolderError.clear();
    clearPassCaches();
    if (desktopFolder == kNotDetermined || !platform::isAbsolutePath(desktopFolder)) {
        return DropFolderState::NoDesktop;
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

    std::string error;
    makeLevelsOutside(drop, &error);
    m_fs.setCaseFoldRoot(drop);
    if (!m_fs.folderExists(std::string(entryPath(drop)))) {
        // A link or a file named like the drop folder is never used: files would leave it.
        m_fs.setCaseFoldRoot({});
        m_dropFolderError = error.empty() ? "Not a folder" : error;
        return DropFolderState::CannotCreate;
    }
    m_dropFolder = std::move(drop);
    return DropFolderState::Ready;
}

std::string Engine::DestinationFor(const std::string& path, bool ToErr) {
    if (!m_passRunning) {
        clearPassCaches();
    }
    return destinationIn(path, ToErr);
}

std::string Engine::destinationIn(const std::string& path, bool toErr) {
    if (m_dropFolder.empty()) {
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

std::string Engine::FolderForExtension(const std::string& extension) {
    if (!m_passRunning) {
        clearPassCaches();
    }
    if (m_dropFolder.empty()) {
        return {};
    }
    const std::string upperExtension = platform::upperCase(extension);
    return groupFolder(&upperExtension);
}

const std::string& Engine::groupFolder(const std::string* upperExtension) {
    m_groupIndex->refresh(m_host.groups());
    const std::string* relative =
        upperExtension != nullptr ? m_groupIndex->folderFor(*upperExtension) : nullptr;
    std::string folder = m_dropFolder;
    folder += relative != nullptr ? std::string_view(*relative) : std::string_view("Misc");
    folder += kSeparator;
    return usableFolder(folder);
}

std::string Engine::MakePath(const std::string& path) {
    if (!m_passRunning) {
        clearPassCaches();
    }
    if (path.empty() || path.back() != kSeparator) {
        // The text after the last separator names no folder to create.
        std::size_t last = path.rfind(kSeparator);
        return last == std::string::npos ? std::string() : MakePath(path.substr(0, last + 1));
    }
    return usableFolder(path);
}

const std::string& Engine::usableFolder(const std::string& folder) {
    static const std::string kUnusable;
    if (auto known = m_folders.find(folder); known != m_folders.end()) {
        return known->second;
    }
    bool usable = false;
    const bool inside = !m_dropFolder.empty() && folder.size() > m_dropFolder.size() &&
                        folder.starts_with(m_dropFolder);
    if (inside) {
        // Each level below the drop folder is made usable only once its parent is, so a
        // link or a file anywhere along the way stops the whole path.
        std::size_t parentEnd = folder.rfind(kSeparator, folder.size() - 2) + 1;
        const std::string& parent = usableFolder(folder.substr(0, parentEnd));
        usable = !parent.empty() && makeLevelInside(folder);
    } else {
        makeLevelsOutside(folder, nullptr);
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

void Engine::makeLevelsOutside(const std::string& folder, std::string* error) {
    // Levels at and above the drop folder may be links (a desktop on another disk); only
    // missing ones are created, and a failure only matters if the last level is missing.
    for (std::size_t at = folder.find(kSeparator); at != std::string::npos;
         at = folder.find(kSeparator, at + 1)) {
        if (at == 0 || folder[at - 1] == kSeparator || folder[at - 1] == ':') {
            continue;  // the root, a drive or a network prefix: never created
        }
        std::string level = folder.substr(0, at);
        if (m_fs.entryExists(level)) {
            if (error != nullptr && !m_fs.folderExists(level)) {
                *error = m_fs.createFolder(level).message;
            }
            continue;
        }
        platform::Status status = m_fs.createFolder(level);
        if (!status.ok() && error != nullptr) {
            *error = status.message;
        }
    }
}

std::string Engine::UniqueName(const std::string& path) {
    if (!m_passRunning) {
        clearPassCaches();
    }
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

bool Engine::IsKeptFolder(const std::string& name) const {
    m_groupIndex->refresh(m_host.groups());
    return m_groupIndex->keeps(platform::upperCase(name));
}

void Engine::clearPassCaches() {
    m_folders.clear();
    m_nextNumber.clear();
}

}  // namespace sortwick::engine
