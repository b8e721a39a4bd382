#include <string>
#include <string_view>

#include "platform/text_case.h"
#include "sorter.h"

namespace sortwick::engine {

using platform::kSeparator;

namespace {

// Destination folders a preview holds at once, as for a pass.
constexpr std::size_t kMaxHeldFolders = 256;

// A place by its path relative to the drop folder ("/" between levels, ending in "/") and a
// name: folders are found whatever their case, so their part is folded; the name keeps the
// file system's own rule.
std::string placeKey(std::string_view folder, std::string_view name) {
    std::string key = platform::upperCase(folder);
    if constexpr (platform::kFileNamesIgnoreCase) {
        key += platform::upperCase(name);
    } else {
        key += name;
    }
    return key;
}

}  // namespace

Preview Sorter::preview(std::uint64_t ticket) {
    Preview result;
    m_previewTicket = ticket;
    m_scanOnly = true;
    if (scanStopped()) {
        m_scanOnly = false;
        result.cancelled = true;
        return result;
    }
    clearPassCaches();
    refreshGroups();
    // What is in use is told as a pass starting now would learn it.
    m_services.passStarted();
    // Unlike a pass, a preview makes nothing: a drop folder that is not there holds no file.
    if (!m_dropFolderReady || heldDropFolder() == nullptr) {
        m_scanOnly = false;
        result.noDropFolder = true;
        return result;
    }
    FileList files;
    collectFiles(PassKind::Normal, files);
    result.cancelled = scanStopped();
    PreviewPlaces places;
    for (std::size_t at = 0; at < files.files.size() && !result.cancelled; ++at) {
        if (at % 256 == 0 && scanStopped()) {
            result.cancelled = true;
            break;
        }
        if (m_folders.size() > kMaxHeldFolders) {
            m_folders.clear();
        }
        if (places.existing.size() > kMaxHeldFolders) {
            places.existing.clear();
        }
        PreviewEntry entry;
        if (!previewOne(files, files.files[at], places, entry)) {
            continue;
        }
        switch (entry.fate) {
            case PreviewFate::Moves:
                ++result.moves;
                break;
            case PreviewFate::Clashes:
                ++result.clashes;
                break;
            case PreviewFate::InUse:
            case PreviewFate::HeldBack:
            case PreviewFate::InPlace:
            case PreviewFate::Blocked:
                ++result.stays;
                break;
        }
        result.entries.push_back(std::move(entry));
    }
    m_scanOnly = false;
    clearPassCaches();
    return result;
}

bool Sorter::previewOne(const FileList& files, const FoundFile& file, PreviewPlaces& places,
                        PreviewEntry& entry) {
    const ScannedFolder& scanned = files.folders[file.folder];
    entry.from = scanned.relative + file.name;
    const platform::Folder* from = sourceFolder(files, file.folder);
    if (const auto held = m_heldBack.find(entry.from); held != m_heldBack.end()) {
        // Looked at, not let go: a changed file is let go by the pass itself.
        const std::optional<platform::FileInfo> now =
            from != nullptr ? m_fs.fileInfo(*from, file.name) : std::nullopt;
        if (now && *now == held->second.file) {
            entry.fate = PreviewFate::HeldBack;
            return true;
        }
    }
    if (from == nullptr) {
        return false;  // its folder has gone or was swapped: the pass leaves it alone
    }

    // The destination folder as it stands, level by level; what is missing the pass would
    // make, unless a level's name is taken by something that is no folder.
    const std::string folder(groupFolderOf(file.name, from, &entry.undated));
    const platform::Folder* to = heldDropFolder();
    std::string toFolder;  // relative, "/" between levels and at the end
    bool missing = false;
    for (std::size_t start = 0; start <= folder.size();) {
        const std::size_t end = std::min(folder.find(kSeparator, start), folder.size());
        const std::string_view level = std::string_view(folder).substr(start, end - start);
        if (!missing) {
            const platform::Folder* next = folderAt(folder.substr(0, end), places.existing, false);
            if (next != nullptr) {
                to = next;
                toFolder = relativeOf(*next);
            } else {
                if (m_fs.entryExists(*to, level)) {
                    entry.fate = PreviewFate::Blocked;
                    return true;
                }
                missing = true;
            }
        }
        if (missing) {
            toFolder += level;
            toFolder += '/';
        }
        start = end + 1;
    }
    if (!missing && from->sameAs(*to)) {
        entry.fate = PreviewFate::InPlace;
        return true;
    }
    if (file.downloading || m_services.inUse(*from, file.name, file.id)) {
        entry.fate = PreviewFate::InUse;
        return true;
    }
    entry.to = toFolder + file.name;
    std::string key = placeKey(toFolder, file.name);
    if (const auto earlier = places.moving.find(key); earlier != places.moving.end()) {
        entry.fate = PreviewFate::Clashes;
        entry.clashWith = earlier->second;
        return true;
    }
    if (!missing && !places.vacated.contains(key)) {
        if (m_fs.fileExists(*to, file.name)) {
            entry.fate = PreviewFate::Clashes;
            entry.clashWith = entry.to;
            return true;
        }
        if (m_fs.entryExists(*to, file.name)) {
            entry.fate = PreviewFate::Blocked;
            entry.to.clear();
            return true;
        }
    }
    entry.fate = PreviewFate::Moves;
    places.moving.emplace(std::move(key), entry.from);
    places.vacated.insert(placeKey(scanned.relative, file.name));
    return true;
}

}  // namespace sortwick::engine
