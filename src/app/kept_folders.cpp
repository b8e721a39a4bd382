/*
 * Collects the folders of the layout once, from the groups given to the constructor, and answers
 * keeps() from that set alone. Stored and queried paths both pass through key(), so they compare
 * as plain strings.
 */
#include "kept_folders.h"

#include <algorithm>

#include "common/folder_levels.h"
#include "platform/text_case.h"

namespace sortwick::app {

namespace {

// Gives an empty string for a path normalisedFolder refuses; both callers take that as no folder.
std::string key(std::string_view relative) {
    const std::optional<std::string> normalised = common::normalisedFolder(relative, '/');
    return normalised ? platform::upperCase(*normalised) : std::string();
}

}  // namespace

KeptFolders::KeptFolders(const common::GroupList& groups) {
    m_paths.insert(key("ERR"));
    m_paths.insert(key("MISC"));
    for (const common::Group& group : groups) {
        std::string path = key(group.folder);
        if (path.empty()) {
            continue;
        }
        // Built from the upper-cased path, since keeps() hands gives() an upper-cased one.
        if (auto dated = common::FolderTemplate::of(path)) {
            m_dated.push_back(std::move(*dated));
        } else {
            m_paths.insert(std::move(path));
        }
    }
}

bool KeptFolders::keeps(std::string_view relative) const {
    const std::string path = key(relative);
    if (path.empty()) {
        return false;
    }
    return m_paths.contains(path) ||
           std::any_of(m_dated.begin(), m_dated.end(),
                       [&](const common::FolderTemplate& dated) { return dated.gives(path, '/'); });
}

}  // namespace sortwick::app
