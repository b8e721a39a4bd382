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

// The last level of the folder path `path` ("Downloads" of "/home/a/Downloads/"), with
// either separator and trailing ones left out; empty when it has none.
std::string_view lastLevel(std::string_view path);

// `relative` (levels joined by "/") begun with the last level of `folder`: how a list that
// holds the paths of several sorted folders names one. `relative` alone when it is empty or
// absolute (a place in the trash), or `folder` has no level.
std::string inFolderNamed(std::string_view folder, std::string_view relative);

}  // namespace sortwick::common
