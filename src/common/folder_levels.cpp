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

}  // namespace sortwick::common
