#include "group_index.h"

#include "common/folder_levels.h"
#include "engine/engine.h"
#include "platform/file_system.h"
#include "platform/text_case.h"

namespace sortwick::engine {

std::optional<std::string> GroupIndex::safeFolder(std::string_view folder) {
    const auto levels = common::folderLevels(folder);
    if (!levels) {
        return std::nullopt;
    }
    std::string joined;
    for (std::string_view level : *levels) {
        // A level the file system cannot take would be cut short or refused on disk.
        if (!platform::isValidName(level)) {
            return std::nullopt;
        }
        if (!joined.empty()) {
            joined += platform::kSeparator;
        }
        joined += level;
    }
    return joined;
}

GroupProblem groupProblem(const common::Group& group) {
    if (!GroupIndex::safeFolder(group.folder)) {
        return GroupProblem::FolderRefused;
    }
    // A file's extension is part of its name: what no name can hold matches no file.
    if (!group.extension.empty() && !platform::isValidName(group.extension)) {
        return GroupProblem::ExtensionRefused;
    }
    return GroupProblem::None;
}

std::vector<std::size_t> refusedGroups(const common::GroupList& groups) {
    std::vector<std::size_t> refused;
    for (std::size_t i = 0; i < groups.size(); ++i) {
        if (groupProblem(groups[i]) != GroupProblem::None) {
            refused.push_back(i);
        }
    }
    return refused;
}

void GroupIndex::rebuild(const common::GroupList& groups) {
    m_folderByExtension.clear();
    m_kept.clear();
    m_kept.insert(platform::upperCase("ERR"));
    m_kept.insert(platform::upperCase("MISC"));
    for (const common::Group& group : groups) {
        std::optional<std::string> folder;
        if (groupProblem(group) == GroupProblem::None) {
            folder = safeFolder(group.folder);
            // A later group with the same extension never decides, but its folder is kept.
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

bool GroupIndex::keeps(const std::string& upperRelative) const {
    return m_kept.contains(upperRelative);
}

}  // namespace sortwick::engine
