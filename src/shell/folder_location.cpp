#include "shell/folder_location.h"

#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QStandardPaths>

#include "engine/engine.h"

namespace sortwick::shell {

namespace {

QString withTrailingSlash(QString path) {
    if (path.isEmpty()) {
        return path;
    }
    if (!path.endsWith(QLatin1Char('/'))) {
        path += QLatin1Char('/');
    }
    return path;
}

QString notDetermined() { return QString::fromUtf8(engine::kNotDetermined); }

}  // namespace

QString cFolderLocation::desktopFrom(const QString& path) {
    if (path.isEmpty() || !QDir::isAbsolutePath(path)) {
        return notDetermined();
    }
    const QString cleaned = QDir::cleanPath(path);
    // A desktop at or directly under the root comes from a missing home folder ("//Desktop"
    // when HOME is unset); the drop folder must not land there.
    if (QDir(cleaned).isRoot() || QDir(QFileInfo(cleaned).path()).isRoot()) {
        return notDetermined();
    }
    return withTrailingSlash(cleaned);
}

QString cFolderLocation::FolderLocation(int lFolder) const {
    if (lFolder != CSIDL_DESKTOPDIRECTORY) {
        return notDetermined();
    }
    return desktopFrom(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
}

QString cFolderLocation::SystemDir() const {
    return withTrailingSlash(QLibraryInfo::path(QLibraryInfo::LibrariesPath));
}

QString cFolderLocation::TempDir() const { return withTrailingSlash(QDir::tempPath()); }

}  // namespace sortwick::shell
