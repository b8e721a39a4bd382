#include "desktop_folder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace sortwick::qt {

std::optional<QString> desktopFolderFrom(const QString& path) {
    if (path.isEmpty() || !QDir::isAbsolutePath(path)) {
        return std::nullopt;
    }
    const QString cleaned = QDir::cleanPath(path);
    // A desktop directly under the root comes from a missing home folder ("//Desktop" when
    // HOME is unset), not from the user. The root itself the application refuses.
    if (!QDir(cleaned).isRoot() && QDir(QFileInfo(cleaned).path()).isRoot()) {
        return std::nullopt;
    }
    return cleaned.endsWith(QLatin1Char('/')) ? cleaned : cleaned + QLatin1Char('/');
}

std::optional<QString> desktopFolder() {
    return desktopFolderFrom(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
}

}  // namespace sortwick::qt
