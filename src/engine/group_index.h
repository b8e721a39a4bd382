#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "common/groups.h"

namespace sortwick::engine {

// The group list prepared for lookups: upper-cased extensions and kept-folder paths and
// each group's folder made safe. Built once for each list the engine is handed.
class GroupIndex {
public:
    // Builds the index of `groups`, replacing what it held.
    void rebuild(const common::GroupList& groups);

    // The folder, relative to the drop folder with its levels joined by the native
    // separator, of the first group whose extension is `upperExtension` (already
    // upper-cased). Null when no group matches or that group's folder is refused.
    const std::string* folderFor(const std::string& upperExtension) const;

    // True for "ERR", "MISC" and every group's folder path that is not refused;
    // `upperRelative` is the upper-cased path below the drop folder, levels joined by the
    // native separator.
    bool keeps(const std::string& upperRelative) const;

    // The folder of `folder` text relative to the drop folder, levels joined by the native
    // separator; nothing when it is refused (see GroupProblem::FolderRefused).
    static std::optional<std::string> safeFolder(std::string_view folder);

private:
    // Upper-cased extension -> the normalised folder of its first group (nullopt: refused).
    std::unordered_map<std::string, std::optional<std::string>> m_folderByExtension;
    std::unordered_set<std::string> m_kept;
};

}  // namespace sortwick::engine
