#include "settings_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "settings/settings_file.h"

namespace sortwick::qt {

namespace {

QString asFolderPath(const QString& folder) {
    QString path = QDir::toNativeSeparators(QDir::cleanPath(folder));
    if (!path.endsWith(QDir::separator())) {
        path += QDir::separator();
    }
    return path;
}

}  // namespace

QString settingsFolderFor(const QString& programFolder, const QString& configFolder) {
    // Beside the program only when the file is there already: a program folder that happens
    // to be writable (a build folder, /usr/bin as root) is no place for a user's groups.
    if (QFileInfo(QDir(programFolder).filePath(QString::fromLatin1(settings::kFileName)))
            .isFile()) {
        return asFolderPath(programFolder);
    }
    // A failure here shows when the settings are loaded, with the system's own text.
    QDir().mkpath(configFolder);
    return asFolderPath(configFolder);
}

QString settingsFolder() {
    return settingsFolderFor(QCoreApplication::applicationDirPath(),
                             QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation));
}

}  // namespace sortwick::qt
