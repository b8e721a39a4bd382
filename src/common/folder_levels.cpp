#include "common/folder_levels.h"

namespace sortwick::common {

namespace {

bool isDriveLevel(std::string_view level) {
    // "C:", "c:x", and the like: a drive, which on Windows would leave the drop folder.
    return level.size() >= 2 && level[1] == ':' &&
           ((level[0] >= 'A' && level[0] <= 'Z') || (level[0] >= 'a' && level[0] <= 'z'));
}

}  // namespace

std::optional<std::vector<std::string_view>> folderLevels(std::string_view folder) {
    if (folder.empty() || isLevelSeparator(folder.front())) {
        return std::nullopt;
    }
    std::vector<std::string_view> levels;
    std::size_t start = 0;
    while (start <= folder.size()) {
        std::size_t end = start;
        while (end < folder.size() && !isLevelSeparator(folder[end])) {
            ++end;
        }
        std::string_view level = folder.substr(start, end - start);
        if (level == "." || level == "..") {
            return std::nullopt;
        }
        if (!level.empty()) {
            if (levels.empty() && isDriveLevel(level)) {
                return std::nullopt;
            }
            if (levels.size() == kMaxFolderLevels) {
                return std::nullopt;
            }
            levels.push_back(level);
        }
        start = end + 1;
    }
    if (levels.empty()) {
        return std::nullopt;
    }
    return levels;
}

std::optional<std::string> normalisedFolder(std::string_view folder, char separator) {
    auto levels = folderLevels(folder);
    if (!levels) {
        return std::nullopt;
    }
    std::string joined;
    for (std::string_view level : *levels) {
        if (!joined.empty()) {
            joined += separator;
        }
        joined += level;
    }
    return joined;
}

std::string_view lastLevel(std::string_view path) {
    const std::size_t end = path.find_last_not_of("/\\");
    if (end == std::string_view::npos) {
        return {};
    }
    const std::size_t start = path.find_last_of("/\\", end);
    const std::size_t first = start == std::string_view::npos ? 0 : start + 1;
    return path.substr(first, end - first + 1);
}

std::string inFolderNamed(std::string_view folder, std::string_view relative) {
    const std::string_view level = lastLevel(folder);
    // An absolute path (where the trash keeps a file that came back from it) is no path
    // inside the folder: it is left as it is.
    const bool absolute = !relative.empty() && (isLevelSeparator(relative.front()) ||
                                                (relative.size() > 1 && relative[1] == ':'));
    std::string path;
    if (!relative.empty() && !level.empty() && !absolute) {
        path.append(level).append("/");
    }
    return path.append(relative);
}

}  // namespace sortwick::common
