#include "app/sorted_folders.h"

#include <cstdint>

#include "platform/file_system.h"
#include "platform/folder_places.h"
#include "platform/text_case.h"

namespace sortwick::app {

namespace {

bool isSeparator(char c) {
    // Windows takes "/" as well as "\" between levels.
    return c == platform::kSeparator || c == '/';
}

bool sameText(std::string_view a, std::string_view b) {
    if constexpr (platform::kFileNamesIgnoreCase) {
        return platform::equalsIgnoreCase(a, b);
    } else {
        return a == b;
    }
}

}  // namespace

std::optional<std::string> normalFolderPath(std::string_view path) {
    const std::string given(path);
    if (!platform::isAbsolutePath(given)) {
        return std::nullopt;
    }
    const std::size_t root = platform::rootLength(given);
    std::string normal;
    normal.reserve(given.size() + 1);
    for (std::size_t i = 0; i < root; ++i) {
        normal += isSeparator(given[i]) ? platform::kSeparator : given[i];
    }
    if (normal.empty() || !isSeparator(normal.back())) {
        normal += platform::kSeparator;
    }
    for (std::size_t start = root; start < given.size();) {
        std::size_t end = start;
        while (end < given.size() && !isSeparator(given[end])) {
            ++end;
        }
        const std::string_view level = std::string_view(given).substr(start, end - start);
        if (level == "." || level == "..") {
            return std::nullopt;
        }
        if (!level.empty()) {
            normal += level;
            normal += platform::kSeparator;
        }
        start = end + 1;
    }
    return normal;
}

bool isSameOrBelow(std::string_view inner, std::string_view outer) {
    // Normal paths end in a separator, so a prefix that ends there is a whole level:
    // "/home/u/Downloads2/" is not below "/home/u/Downloads/".
    return inner.size() >= outer.size() && sameText(inner.substr(0, outer.size()), outer);
}

std::optional<FolderRefusal> refusalOf(const SortedFolder& candidate, const FolderPlaces& places) {
    const std::optional<std::string> folder = normalFolderPath(candidate.path);
    if (!folder) {
        return FolderRefusal::NotAbsolute;
    }
    if (folder->size() == platform::rootLength(*folder)) {
        return FolderRefusal::Root;
    }
    // Places that are no absolute path (a setting not found) hold and match nothing.
    const auto normal = [](std::string_view place) {
        return normalFolderPath(place).value_or(std::string());
    };
    const auto holds = [](const std::string& outer, const std::string& inner) {
        return !outer.empty() && !inner.empty() && isSameOrBelow(inner, outer);
    };
    const std::string home = normal(places.home);
    if (!home.empty() && sameText(*folder, home)) {
        return FolderRefusal::Home;
    }
    for (const SortedFolder& sorted : places.sorted) {
        const std::string other = normal(sorted.path);
        if (!other.empty() && sameText(*folder, other)) {
            return FolderRefusal::AlreadySorted;
        }
    }
    for (const SortedFolder& sorted : places.sorted) {
        const std::string other = normal(sorted.path);
        if (holds(other, *folder)) {
            return FolderRefusal::InsideSorted;
        }
        if (candidate.withSubFolders && holds(*folder, other)) {
            return FolderRefusal::HoldsSorted;
        }
    }
    if (holds(*folder, normal(places.settingsFolder))) {
        return FolderRefusal::HoldsSettings;
    }
    if (holds(*folder, normal(places.journalFolder))) {
        return FolderRefusal::HoldsJournal;
    }
    return std::nullopt;
}

FolderPlaces resolvedPlaces(FolderPlaces places) {
    const auto resolve = [](std::string& path) {
        if (!path.empty()) {
            path = platform::resolvedFolder(path).value_or(path);
        }
    };
    resolve(places.home);
    resolve(places.settingsFolder);
    resolve(places.journalFolder);
    for (SortedFolder& folder : places.sorted) {
        resolve(folder.path);
    }
    return places;
}

std::vector<KeptFolder> keptFolders(const std::vector<settings::FolderLine>& lines,
                                    FolderPlaces places) {
    std::vector<KeptFolder> kept;
    kept.reserve(lines.size());
    for (const settings::FolderLine& line : lines) {
        KeptFolder folder;
        folder.written = line.path;
        const std::optional<std::string> normal =
            platform::isAbsolutePath(line.path) ? normalFolderPath(line.path) : std::nullopt;
        if (!normal) {
            folder.refusal = FolderRefusal::NotAbsolute;
            kept.push_back(std::move(folder));
            continue;
        }
        // A folder not there now keeps its path as written, and is sorted once it is back.
        const std::optional<std::string> resolved = platform::resolvedFolder(*normal);
        folder.folder = SortedFolder{resolved.value_or(*normal), line.withSubFolders};
        folder.missing = !resolved;
        folder.refusal = refusalOf(folder.folder, places);
        if (!folder.refusal) {
            places.sorted.push_back(folder.folder);
        }
        kept.push_back(std::move(folder));
    }
    return kept;
}

std::string addedFolderJournal(const std::string& journalFolder, const std::string& path) {
    const std::string compared = platform::kFileNamesIgnoreCase ? platform::upperCase(path) : path;
    // FNV-1a, 64 bits: a fixed function, so the name stays the same from run to run.
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : compared) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    }
    std::string name = path.substr(0, path.size() - 1);
    name = name.substr(name.find_last_of(platform::kSeparator) + 1);
    // Short enough for any file system, cut where no UTF-8 character is split.
    constexpr std::size_t kLongest = 64;
    if (name.size() > kLongest) {
        std::size_t cut = kLongest;
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) {
            --cut;
        }
        name.resize(cut);
    }
    static constexpr char kDigits[] = "0123456789abcdef";
    name += '-';
    for (int shift = 60; shift >= 0; shift -= 4) {
        name += kDigits[(hash >> shift) & 0xF];
    }
    return journalFolder + "folders" + platform::kSeparator + name + platform::kSeparator;
}

}  // namespace sortwick::app
