#include <algorithm>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/text_case.h"
#include "sorter.h"

namespace sortwick::engine {

using platform::kSeparator;

namespace {

// Destination folders a preview holds at once, as for a pass.
constexpr std::size_t kMaxHeldFolders = 256;

// A file's place: its folder by number, and its name as the file system compares names.
struct Place {
    std::uint32_t folder = 0;
    std::string_view name;
    bool operator==(const Place&) const = default;
};

// The places the files moving so far go to, each with the file's position in the scan. Open
// addressing over one array of small slots sized for every file of the scan at once, half
// again as many as files: a look costs one hash and, as a rule, one probe into memory that
// stays in the processor's cache, where a node-based map costs an allocation and cache misses
// a file, as much as the scan itself over 100,000 files.
class MovingPlaces {
public:
    explicit MovingPlaces(std::size_t files) : m_slots(files + files / 2 + 1), m_places(files) {}

    // Where `place` would be stored: the slot, and the file already there, if any.
    struct Look {
        std::size_t slot = 0;
        std::uint32_t check = 0;
        std::optional<std::size_t> file;
    };
    Look find(const Place& place) const {
        Look look;
        const std::size_t hash = std::hash<std::string_view>()(place.name) * 31u + place.folder;
        look.check = static_cast<std::uint32_t>(hash >> 32) | 1u;
        for (look.slot = hash % m_slots.size();; look.slot = (look.slot + 1) % m_slots.size()) {
            const Slot& slot = m_slots[look.slot];
            if (slot.check == 0) {
                return look;
            }
            if (slot.check == look.check && m_places[slot.file] == place) {
                look.file = slot.file;
                return look;
            }
        }
    }
    // Stores `place` for the file at `file` where find() left it free; nothing is stored in
    // between. The table never fills: it has more slots than the scan has files.
    void insert(const Look& look, const Place& place, std::size_t file) {
        m_slots[look.slot] = Slot{look.check, static_cast<std::uint32_t>(file)};
        m_places[file] = place;
    }

private:
    struct Slot {
        std::uint32_t check = 0;  // high bits of the place's hash, never 0; 0: free
        std::uint32_t file = 0;   // its position in the scan
    };
    std::vector<Slot> m_slots;
    std::vector<Place> m_places;  // by the file's position in the scan
};

}  // namespace

struct Sorter::PreviewDestination {
    // The deepest level of the folder there is (the drop folder when none), and the folder's
    // path relative to the drop folder ("/" between levels and at the end).
    const platform::Folder* deepest = nullptr;
    std::string relative;
    std::uint32_t id = 0;  // PreviewPlaces::folderIds
    // The scanned folder it is, when the scan listed files in it.
    std::optional<std::uint32_t> scanned;
    bool missing = false;  // levels are missing: the pass would make them
    bool blocked = false;  // a level's name is taken by something that is no folder
};

struct Sorter::PreviewPlaces {
    explicit PreviewPlaces(const FileList& files) : moving(files.files.size()) {
        for (std::uint32_t folder = 0; folder < files.folders.size(); ++folder) {
            scannedFolders.emplace(platform::upperCase(files.folders[folder].relative), folder);
        }
        moved.assign(files.files.size(), false);
    }

    // The number of the folder `relative` ("/" between levels and at the end); folders are
    // found whatever their case, so their paths are folded.
    std::uint32_t folderId(std::string_view relative) {
        const auto next = static_cast<std::uint32_t>(folderIds.size());
        return folderIds.try_emplace(platform::upperCase(relative), next).first->second;
    }

    // True when a file of the scan named `name` (as the file system compares names) lay in
    // the scanned folder `scanned` and moves before the file looked at.
    bool vacated(const FileList& files, std::uint32_t scanned, std::string_view name) {
        auto names = scannedNames.find(scanned);
        if (names == scannedNames.end()) {
            if (scannedRanges.empty()) {
                // A folder's files are listed together.
                scannedRanges.assign(files.folders.size(), {0, 0});
                for (std::size_t at = 0; at < files.files.size(); ++at) {
                    auto& range = scannedRanges[files.files[at].folder];
                    if (range.first == range.second) {
                        range.first = at;
                    }
                    range.second = at + 1;
                }
            }
            names = scannedNames.try_emplace(scanned).first;
            const auto [first, last] = scannedRanges[scanned];
            for (std::size_t at = first; at < last; ++at) {
                const std::string& own = files.files[at].name;
                names->second.emplace(
                    platform::kFileNamesIgnoreCase ? platform::upperCase(own) : own, at);
            }
        }
        const auto found = names->second.find(name);
        return found != names->second.end() && moved[found->second];
    }

    FolderCache existing;  // destination folders as they stand
    std::unordered_map<std::string, PreviewDestination, TextHash, std::equal_to<>> destinations;
    std::unordered_map<std::string, std::uint32_t, TextHash, std::equal_to<>> folderIds;
    // Each scanned folder by its folded path; made when a destination is one of them, its
    // files' names (folded where names compare without case) -> their position in the scan;
    // and each one's files as positions [first, last), made with the first of those.
    std::unordered_map<std::string, std::uint32_t, TextHash, std::equal_to<>> scannedFolders;
    std::unordered_map<std::uint32_t,
                       std::unordered_map<std::string, std::size_t, TextHash, std::equal_to<>>>
        scannedNames;
    std::vector<std::pair<std::size_t, std::size_t>> scannedRanges;
    std::deque<std::string> foldedNames;  // where names compare without case
    MovingPlaces moving;
    std::vector<bool> moved;  // by position in the scan: the file moves
};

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
    // What is in use is told as a pass starting now would learn it, from one look that runs
    // while the scan does.
    m_services.previewStarted();
    // Unlike a pass, a preview makes nothing: a drop folder that is not there holds no file.
    if (!m_dropFolderReady || heldDropFolder() == nullptr) {
        m_scanOnly = false;
        result.noDropFolder = true;
        return result;
    }
    FileList files;
    collectFiles(PassKind::Normal, files);
    result.cancelled = scanStopped();
    PreviewPlaces places(files);
    result.entries.reserve(files.files.size());
    for (std::size_t at = 0; at < files.files.size() && !result.cancelled; ++at) {
        if (at % 256 == 0 && scanStopped()) {
            result.cancelled = true;
            break;
        }
        if (m_folders.size() > kMaxHeldFolders) {
            m_folders.clear();
        }
        if (places.existing.size() > kMaxHeldFolders) {
            places.destinations.clear();  // they point into the held folders
            places.existing.clear();
        }
        m_observer.progress(Progress{Progress::Stage::Working, at + 1, files.files.size()});
        PreviewEntry entry;
        if (!previewOne(files, at, places, entry)) {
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

const Sorter::PreviewDestination& Sorter::previewDestination(std::string_view folder,
                                                             PreviewPlaces& places) {
    if (const auto known = places.destinations.find(folder); known != places.destinations.end()) {
        return known->second;
    }
    // Level by level as it stands; what is missing the pass would make, unless a level's
    // name is taken by something that is no folder.
    PreviewDestination destination;
    const platform::Folder* to = heldDropFolder();
    for (std::size_t start = 0; start <= folder.size();) {
        const std::size_t end = std::min(folder.find(kSeparator, start), folder.size());
        const std::string_view level = folder.substr(start, end - start);
        if (!destination.missing) {
            const platform::Folder* next = folderAt(folder.substr(0, end), places.existing, false);
            if (next != nullptr) {
                to = next;
                destination.relative = relativeOf(*next);
            } else if (m_fs.entryExists(*to, level)) {
                destination.blocked = true;
                break;
            } else {
                destination.missing = true;
            }
        }
        if (destination.missing) {
            destination.relative += level;
            destination.relative += '/';
        }
        start = end + 1;
    }
    destination.deepest = to;
    destination.id = places.folderId(destination.relative);
    if (!destination.missing && !destination.blocked) {
        if (const auto scanned =
                places.scannedFolders.find(platform::upperCase(destination.relative));
            scanned != places.scannedFolders.end()) {
            destination.scanned = scanned->second;
        }
    }
    return places.destinations.emplace(std::string(folder), std::move(destination)).first->second;
}

bool Sorter::previewOne(const FileList& files, std::size_t at, PreviewPlaces& places,
                        PreviewEntry& entry) {
    const FoundFile& file = files.files[at];
    const ScannedFolder& scanned = files.folders[file.folder];
    entry.from = scanned.relative + file.name;
    const platform::Folder* from = sourceFolder(files, file.folder);
    if (!m_heldBack.empty()) {
        if (const auto held = m_heldBack.find(entry.from); held != m_heldBack.end()) {
            // Looked at, not let go: a changed file is let go by the pass itself.
            const std::optional<platform::FileInfo> now =
                from != nullptr ? m_fs.fileInfo(*from, file.name) : std::nullopt;
            if (now && *now == held->second.file) {
                entry.fate = PreviewFate::HeldBack;
                return true;
            }
        }
    }
    if (from == nullptr) {
        return false;  // its folder has gone or was swapped: the pass leaves it alone
    }

    const PreviewDestination& destination =
        previewDestination(groupFolderOf(file.name, from, &entry.undated), places);
    if (destination.blocked) {
        entry.fate = PreviewFate::Blocked;
        return true;
    }
    if (!destination.missing && from->sameAs(*destination.deepest)) {
        entry.fate = PreviewFate::InPlace;
        return true;
    }
    if (file.downloading || m_services.inUse(*from, file.name, file.id)) {
        entry.fate = PreviewFate::InUse;
        return true;
    }
    entry.to = destination.relative + file.name;
    // Names keep the file system's own rule.
    std::string_view name = file.name;
    if constexpr (platform::kFileNamesIgnoreCase) {
        name = places.foldedNames.emplace_back(platform::upperCase(file.name));
    }
    const Place place{destination.id, name};
    const MovingPlaces::Look look = places.moving.find(place);
    if (look.file) {
        // An earlier file of the pass takes the place first.
        const FoundFile& before = files.files[*look.file];
        entry.fate = PreviewFate::Clashes;
        entry.clashWith = files.folders[before.folder].relative + before.name;
        return true;
    }
    if (!destination.missing) {
        // What waits there stays, unless it is a file of this scan that moves on first.
        const bool waitingFile = m_fs.fileExists(*destination.deepest, file.name);
        if ((waitingFile || m_fs.entryExists(*destination.deepest, file.name)) &&
            !(destination.scanned && places.vacated(files, *destination.scanned, name))) {
            entry.fate = waitingFile ? PreviewFate::Clashes : PreviewFate::Blocked;
            if (waitingFile) {
                entry.clashWith = entry.to;
            } else {
                entry.to.clear();
            }
            return true;
        }
    }
    entry.fate = PreviewFate::Moves;
    places.moving.insert(look, place, at);
    places.moved[at] = true;
    return true;
}

}  // namespace sortwick::engine
