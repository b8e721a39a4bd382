#include "kept_folders.h"

#include "common/folder_levels.h"
#include "platform/text_case.h"

namespace sortwick::app {

namespace {

std::string key(std::string_view relative) {
    const std::optional<std::string> normalised = common::normalisedFolder(relative, '/');
    return normalised ? platform::upperCase(*normalised) : std::string();
}

}  // namespace

KeptFolders::KeptFolders(const common::GroupList& groups) {
    m_paths.insert(key("ERR"));
    m_paths.insert(key("MISC"));
    for (const common::Group& group : groups) {
        if (std::string path = key(group.folder); !path.empty()) {
            m_paths.insert(std::move(path));
        }
    }
}

bool KeptFolders::keeps(std::string_view relative) const {
    const std::string path = key(relative);
    return !path.empty() && m_paths.contains(path);
}

}  // namespace sortwick::app
