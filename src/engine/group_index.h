#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "common/date_folder.h"
#include "common/groups.h"

namespace sortwick::engine {

// Where the files of one group go.
struct GroupRule {
    // Relative to the drop folder, levels joined by the native separator; for a dated group,
    // its fixed part (empty when its first level is dated already).
    std::string folder;
    // A dated group's folder as typed, split into levels; its levels from fixedLevels() on
    // are filled from each file's time.
    std::optional<common::FolderTemplate> dated;
};

// The group list prepared for lookups: upper-cased extensions, name patterns and kept-folder
// paths, and each group's folder made safe. Built once for each list the engine is handed.
class GroupIndex {
public:
    // Builds the index of `groups`, replacing what it held.
    void rebuild(const common::GroupList& groups);

    // The rule of the first group in list order that takes a file named `name`: by its
    // extension (the text after the last ".", ignoring case) or, for a group whose Extension
    // is a name pattern, by the whole name (ignoring case alike). Null when no group takes
    // it or the group that does is refused (its files go to the Misc folder).
    const GroupRule* ruleFor(std::string_view name) const;
    // True when ruleFor answers from a name's extension alone: no group is a name pattern.
    bool byExtensionOnly() const { return m_patterns.empty(); }

    // True for "ERR", "MISC", every group's folder path that is not refused, and every
    // folder a dated group's folder gives for some date; `upperRelative` is the upper-cased
    // path below the drop folder, levels joined by the native separator.
    bool keeps(const std::string& upperRelative) const;

    // For a folder that a dated group's folder gives (as for keeps), how many of its levels,
    // from the first, are that group's fixed part; the levels below are filled from dates.
    // Nothing when no dated group gives it.
    std::optional<std::size_t> datedFrom(const std::string& upperRelative) const;

    // The folder of `folder` text relative to the drop folder, levels joined by the native
    // separator; nothing when it is refused (see GroupProblem::FolderRefused). Date tokens
    // are kept as they stand.
    static std::optional<std::string> safeFolder(std::string_view folder);

private:
    struct Pattern {
        std::size_t position;
        std::string upperPattern;
    };
    // One per group in list order; nothing for a refused one.
    std::vector<std::optional<GroupRule>> m_rules;
    // Upper-cased extension -> the position of its first group.
    std::unordered_map<std::string, std::size_t> m_firstByExtension;
    // The groups whose Extension is a name pattern, in list order.
    std::vector<Pattern> m_patterns;
    std::unordered_set<std::string> m_kept;
    // Upper-cased dated folders, for the folders they give.
    std::vector<common::FolderTemplate> m_keptTemplates;
};

}  // namespace sortwick::engine
