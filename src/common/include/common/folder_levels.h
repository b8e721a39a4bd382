#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sortwick::common {

// Both "\" and "/" separate levels in a group's folder text, on every platform, so a
// settings file written on Windows works unchanged elsewhere.
constexpr bool isLevelSeparator(char c) { return c == '\\' || c == '/'; }

// The most levels a group's folder text may have.
inline constexpr std::size_t kMaxFolderLevels = 64;

// Splits a group's folder text into its levels, dropping empty levels (doubled or
// trailing separators). Returns nothing when the text cannot name a folder inside the
// drop folder: it is empty or only separators, starts with a separator (absolute or a
// network path), starts with a drive such as "C:", holds a "." or ".." level, or has more
// than kMaxFolderLevels levels.
std::optional<std::vector<std::string_view>> folderLevels(std::string_view folder);

// The folder text with its levels joined by `separator`, or nothing as above.
std::optional<std::string> normalisedFolder(std::string_view folder, char separator);

}  // namespace sortwick::common
