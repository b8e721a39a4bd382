#include "group_index.h"

#include "common/folder_levels.h"
#include "platform/file_system.h"
#include "platform/text_case.h"

namespace sortwick::engine {

void GroupIndex::rebuild(const common::GroupList& groups) {
    m_folderByExtension.clear();
    m_kept.clear();
    m_kept.insert(platform::upperCase("ERR"));
    m_kept.insert(platform::upperCase("MISC"));
    for (const common::Group& group : groups) {
        std::optional<std::string> folder =
            common::normalisedFolder(group.folder, platform::kSeparator);
        // A later group with the same extension never decides, but its folder is still kept.
        if (folder && folder->find(platform::kSeparator) == std::string::npos) {
            m_kept.insert(platform::upperCase(*folder));
        }
        m_folderByExtension.try_emplace(platform::upperCase(group.extension), std::move(folder));
    }
}

const std::string* GroupIndex::folderFor(const std::string& upperExtension) const {
    auto found = m_folderByExtension.find(upperExtension);
    if (found == m_folderByExtension.end() || !found->second) {
        return nullptr;
    }
    return &*found->second;
}

bool GroupIndex::keeps(const std::string& upperName) const { return m_kept.contains(upperName); }

}  // namespace sortwick::engine
