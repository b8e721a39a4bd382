#pragma once

#include <QString>
#include <optional>

namespace sortwick::qt {

// The user's desktop folder as an absolute path ending in "/", from the XDG user dirs
// (else ~/Desktop). Nothing when there is none: no absolute path, or one directly under the
// file-system root (as when HOME is unset). The root itself comes back as it is.
std::optional<QString> desktopFolder();

// The answer desktopFolder gives for the raw path `path` that the platform reported.
std::optional<QString> desktopFolderFrom(const QString& path);

}  // namespace sortwick::qt
