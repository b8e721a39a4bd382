#pragma once

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "common/date_folder.h"
#include "common/groups.h"

namespace sortwick::app {

// The folders of the drop folder's layout, by their paths relative to it: "ERR", "MISC",
// each group's folder (all its levels: "Docs/Pdf" keeps Pdf inside Docs, not Docs) and every
// folder a dated group's folder gives for some date, where it stands ("Pictures/<year>"
// keeps "Pictures/2026", not "Pictures/Holiday"). Letter case does not count, and "\" and
// "/" both separate levels.
class KeptFolders {
public:
    explicit KeptFolders(const common::GroupList& groups);

    // True when `relative` (levels joined by "/" or "\") names a kept folder.
    bool keeps(std::string_view relative) const;

private:
    std::unordered_set<std::string> m_paths;      // upper-cased, levels joined by "/"
    std::vector<common::FolderTemplate> m_dated;  // upper-cased
};

}  // namespace sortwick::app
