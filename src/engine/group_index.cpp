#include "group_index.h"

#include <algorithm>

#include "common/folder_levels.h"
#include "common/name_pattern.h"
#include "engine/engine.h"
#include "platform/file_system.h"
#include "platform/text_case.h"

namespace sortwick::engine {

namespace {

// A date no token fills with a character a name cannot hold, to check a dated level's text.
constexpr common::CalendarDate kSampleDate{2000, 1, 1};

// `level` as a name it gives: a dated level filled with a sample date.
std::string sampleName(std::string_view level) {
    if (!common::holdsDateToken(level)) {
        return std::string(level);
    }
    const auto dated = common::FolderTemplate::of(level);
    return dated ? dated->filled(kSampleDate, '/').value_or(std::string()) : std::string();
}

}  // namespace

std::optional<std::string> GroupIndex::safeFolder(std::string_view folder) {
    const auto levels = common::folderLevels(folder);
    if (!levels) {
        return std::nullopt;
    }
    std::string joined;
    for (std::string_view level : *levels) {
        // A level the file system cannot take would be cut short or refused on disk.
        if (!platform::isValidName(sampleName(level))) {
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
    // A file's extension is part of its name: what no name can hold matches no file. A
    // pattern's "*" and "?" stand for characters of a name.
    std::string extension = group.extension;
    std::replace_if(
        extension.begin(), extension.end(), [](char c) { return c == '*' || c == '?'; }, 'x');
    if (!extension.empty() && !platform::isValidName(extension)) {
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
    m_rules.clear();
    m_firstByExtension.clear();
    m_patterns.clear();
    m_kept.clear();
    m_keptTemplates.clear();
    m_kept.insert(platform::upperCase("ERR"));
    m_kept.insert(platform::upperCase("MISC"));
    m_rules.reserve(groups.size());
    for (std::size_t position = 0; position < groups.size(); ++position) {
        const common::Group& group = groups[position];
        std::optional<GroupRule> rule;
        if (groupProblem(group) == GroupProblem::None) {
            const std::string folder = *safeFolder(group.folder);
            rule.emplace();
            rule->dated = common::FolderTemplate::of(folder);
            if (rule->dated) {
                rule->folder = rule->dated->fixedPart(platform::kSeparator);
                // Every folder it gives is kept where it stands, so sorted files stay sorted.
                m_keptTemplates.push_back(*common::FolderTemplate::of(platform::upperCase(folder)));
            } else {
                rule->folder = folder;
                // A later group that never decides still has its folder kept.
                m_kept.insert(platform::upperCase(folder));
            }
        }
        m_rules.push_back(std::move(rule));
        if (common::isNamePattern(group.extension)) {
            m_patterns.push_back(Pattern{position, platform::upperCase(group.extension)});
        } else {
            m_firstByExtension.try_emplace(platform::upperCase(group.extension), position);
        }
    }
}

const GroupRule* GroupIndex::ruleFor(std::string_view name) const {
    std::size_t position = m_rules.size();
    // A name without "." has no extension and matches no extension.
    if (const std::size_t dot = name.rfind('.'); dot != std::string_view::npos) {
        if (const auto found = m_firstByExtension.find(platform::upperCase(name.substr(dot + 1)));
            found != m_firstByExtension.end()) {
            position = found->second;
        }
    }
    // Only a pattern above the group of the extension can decide before it.
    if (!m_patterns.empty() && m_patterns.front().position < position) {
        const std::string upperName = platform::upperCase(name);
        for (const Pattern& pattern : m_patterns) {
            if (pattern.position >= position) {
                break;
            }
            if (common::matchesNamePattern(pattern.upperPattern, upperName)) {
                position = pattern.position;
                break;
            }
        }
    }
    if (position >= m_rules.size() || !m_rules[position]) {
        return nullptr;
    }
    return &*m_rules[position];
}

bool GroupIndex::keeps(const std::string& upperRelative) const {
    if (m_kept.contains(upperRelative)) {
        return true;
    }
    return datedFrom(upperRelative).has_value();
}

std::optional<std::size_t> GroupIndex::datedFrom(const std::string& upperRelative) const {
    for (const common::FolderTemplate& dated : m_keptTemplates) {
        if (dated.gives(upperRelative, platform::kSeparator)) {
            return dated.fixedLevels();
        }
    }
    return std::nullopt;
}

}  // namespace sortwick::engine
