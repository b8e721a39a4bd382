#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "group_index.h"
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
// addressing over a power of two of slots, at least half again as many as files, so the
// table never fills. A look probes one byte a slot (a tag from the place's hash, 0 for a free
// slot): the tags of 100,000 files take a few hundred kilobytes, which stay in the
// processor's cache, so a look costs no trip to memory unless a tag matches; the positions
// and the places themselves are only written, and read again on a match.
class MovingPlaces {
public:
    // Room for `files` files, made at the first look.
    explicit MovingPlaces(std::size_t files) : m_capacity(files) {}

    // Where `place` would be stored: the slot, and the file already there, if any.
    struct Look {
        std::size_t slot = 0;
        std::uint8_t tag = 0;
        std::optional<std::size_t> file;
    };
    Look find(const Place& place) {
        if (m_tags.empty()) {
            std::size_t slots = 16;
            while (slots < m_capacity + m_capacity / 2 + 1) {
                slots *= 2;
            }
            m_tags.assign(slots, 0);
            m_files.resize(slots);
            m_places.resize(m_capacity);
        }
        Look look;
        // The name's hash is mixed with the folder so that one name in many folders spreads.
        const std::uint64_t hash =
            (std::hash<std::string_view>()(place.name) ^ place.folder) * 0x9E3779B97F4A7C15u;
        look.tag = std::max<std::uint8_t>(static_cast<std::uint8_t>(hash >> 56), 1);
        const std::size_t mask = m_tags.size() - 1;
        for (look.slot = static_cast<std::size_t>(hash >> 8) & mask;;
             look.slot = (look.slot + 1) & mask) {
            const std::uint8_t tag = m_tags[look.slot];
            if (tag == 0) {
                return look;
            }
            if (tag == look.tag && m_places[m_files[look.slot]] == place) {
                look.file = m_files[look.slot];
                return look;
            }
        }
    }
    // Stores `place` for the file at `file` where find() left it free; nothing is stored in
    // between.
    void insert(const Look& look, const Place& place, std::size_t file) {
        m_tags[look.slot] = look.tag;
        m_files[look.slot] = static_cast<std::uint32_t>(file);
        m_places[file] = place;
    }

private:
    std::size_t m_capacity = 0;
    std::vector<std::uint8_t> m_tags;    // by slot: 0 free, else the tag of its place
    std::vector<std::uint32_t> m_files;  // by slot: the file's position in the scan
    std::vector<Place> m_places;         // by the file's position in the scan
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
        // A folder's files are listed together, and names within one folder differ as the
        // file system compares them, so two files of one folder never share a place: the
        // files of the first folder find no earlier place taken, and those of the last
        // leave none that a later file could find.
        if constexpr (!platform::kFileNamesIgnoreCase) {
            const auto& found = files.files;
            while (firstOfSecondFolder < found.size() &&
                   found[firstOfSecondFolder].folder == found.front().folder) {
                ++firstOfSecondFolder;
            }
            firstOfLastFolder = found.size();
            while (firstOfLastFolder > 0 &&
                   found[firstOfLastFolder - 1].folder == found.back().folder) {
                --firstOfLastFolder;
            }
        }
        if (firstOfSecondFolder < files.files.size()) {
            markSharedNames(files);
        }
    }

    // Marks the files whose name (as the file system compares names) another file of the scan
    // may have too, from one bit a name hash: a bit met twice marks the files of its names.
    // Only a marked file can share a place with another file. Every file is looked at in two
    // tight rounds whose looks do not wait for each other, which costs far less than a look
    // into the table of places for each file, where other work stands between the looks.
    void markSharedNames(const FileList& files) {
        constexpr unsigned kBits = 22;  // 4 Mi bits: few names of 100,000 share one
        std::vector<std::uint64_t> seen(std::size_t{1} << (kBits - 6));
        std::vector<std::uint64_t> twice(seen.size());
        std::vector<std::uint32_t> bitOf(files.files.size());
        for (std::size_t at = 0; at < files.files.size(); ++at) {
            const std::string& name = files.files[at].name;
            const std::uint64_t hash =
                std::hash<std::string_view>()(platform::kFileNamesIgnoreCase
                                                  ? std::string_view(platform::upperCase(name))
                                                  : std::string_view(name)) *
                0x9E3779B97F4A7C15u;
            const auto bit = static_cast<std::uint32_t>(hash >> (64 - kBits));
            bitOf[at] = bit;
            const std::uint64_t mask = std::uint64_t{1} << (bit & 63);
            twice[bit >> 6] |= seen[bit >> 6] & mask;
            seen[bit >> 6] |= mask;
        }
        sharedName.resize(files.files.size());
        for (std::size_t at = 0; at < files.files.size(); ++at) {
            sharedName[at] =
                static_cast<std::uint8_t>((twice[bitOf[at] >> 6] >> (bitOf[at] & 63)) & 1);
        }
    }

    // True when the file at `at` may share a place with another file of the scan.
    bool mayShare(std::size_t at) const {
        return (at >= firstOfSecondFolder || at < firstOfLastFolder) &&
               (sharedName.empty() || sharedName[at] != 0);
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

    // The held folder of files.folders[index], reached level by level from the held drop
    // folder `drop` without following a link; the levels the folder before it shares are
    // kept, so a tree of stray folders is not reopened from the top for each of its
    // folders. Null when a level has gone or is no real folder any more.
    const platform::Folder* source(platform::FileSystem& fs, const platform::Folder* drop,
                                   const FileList& files, std::uint32_t index) {
        const std::vector<std::string>& levels = files.folders[index].levels;
        if (drop == nullptr || levels.empty()) {
            return drop;
        }
        if (sourceIndex == index) {
            return sourceReached ? &heldLevels.back() : nullptr;
        }
        sourceIndex = index;
        sourceReached = false;
        std::size_t shared = 0;
        while (shared < heldNames.size() && shared < levels.size() &&
               heldNames[shared] == levels[shared]) {
            ++shared;
        }
        heldLevels.resize(shared);
        heldNames.resize(shared);
        while (heldLevels.size() < levels.size()) {
            const std::string& level = levels[heldLevels.size()];
            platform::OpenResult opened =
                fs.openFolder(heldLevels.empty() ? *drop : heldLevels.back(), level);
            if (opened.outcome != platform::OpenOutcome::Opened) {
                return nullptr;
            }
            heldLevels.push_back(std::move(opened.folder));
            heldNames.push_back(level);
        }
        sourceReached = true;
        return &heldLevels.back();
    }

    // The text after the last "." of `name`, up to seven bytes, with its length as one
    // number (never 0); nothing for a name without "." or a longer extension.
    static std::optional<std::uint64_t> extensionKey(std::string_view name) {
        const std::size_t dot = name.rfind('.');
        if (dot == std::string_view::npos || name.size() - dot > 8) {
            return std::nullopt;
        }
        std::uint64_t key = name.size() - dot;
        for (const char c : name.substr(dot + 1)) {
            key = (key << 8) | static_cast<unsigned char>(c);
        }
        return key;
    }
    // Destinations by extension (destinationOf), for the groups of `groupsVersion`.
    struct ExtensionSlot {
        std::uint64_t key = 0;
        const PreviewDestination* destination = nullptr;
    };
    std::array<ExtensionSlot, 64> byExtension{};
    std::uint64_t groupsVersion = 0;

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
    // The files from this position on may find a place taken by a file of another folder,
    // and those before that one may take a place a file of another folder looks for.
    std::size_t firstOfSecondFolder = 0;
    std::size_t firstOfLastFolder = std::numeric_limits<std::size_t>::max();
    // By position in the scan: another file may have its name (markSharedNames). Empty when
    // not looked at.
    std::vector<std::uint8_t> sharedName;
    std::vector<bool> moved;  // by position in the scan: the file moves
    // The levels of the last source folder (source()), held, and their names.
    std::vector<platform::Folder> heldLevels;
    std::vector<std::string> heldNames;
    std::optional<std::uint32_t> sourceIndex;
    bool sourceReached = false;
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
            places.byExtension.fill({});  // and these into them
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

const Sorter::PreviewDestination& Sorter::destinationOf(std::string_view name,
                                                        const platform::Folder* from,
                                                        PreviewPlaces& places, bool& undated) {
    refreshGroups();
    // Without patterns, an extension that no dated group takes decides the destination
    // alone: once looked at, it is known for every later file of that extension.
    const std::optional<std::uint64_t> key =
        m_groupIndex->byExtensionOnly() ? PreviewPlaces::extensionKey(name) : std::nullopt;
    PreviewPlaces::ExtensionSlot* slot = nullptr;
    if (key) {
        if (places.groupsVersion != m_usedGroupsVersion) {
            places.byExtension.fill({});
            places.groupsVersion = m_usedGroupsVersion;
        }
        slot = &places.byExtension[(*key * 0x9E3779B97F4A7C15u) >> 58];
        if (slot->key == *key) {
            return *slot->destination;
        }
    }
    const GroupRule* rule = ruleOf(name);
    const PreviewDestination& destination =
        previewDestination(groupFolderOf(name, from, &undated), places);
    if (slot != nullptr && (rule == nullptr || !rule->dated)) {
        *slot = {*key, &destination};
    }
    return destination;
}

bool Sorter::previewOne(const FileList& files, std::size_t at, PreviewPlaces& places,
                        PreviewEntry& entry) {
    const FoundFile& file = files.files[at];
    const ScannedFolder& scanned = files.folders[file.folder];
    entry.from = scanned.relative + file.name;
    const platform::Folder* from = places.source(m_fs, heldDropFolder(), files, file.folder);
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

    const PreviewDestination& destination = destinationOf(file.name, from, places, entry.undated);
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
    // Where no other file can share its place, none is looked for nor kept.
    const bool mayShare = places.mayShare(at);
    MovingPlaces::Look look;
    if (mayShare) {
        look = places.moving.find(place);
    }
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
    if (mayShare && at < places.firstOfLastFolder) {
        places.moving.insert(look, place, at);
    }
    places.moved[at] = true;
    return true;
}

}  // namespace sortwick::engine
