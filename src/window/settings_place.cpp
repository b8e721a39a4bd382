#include "window/settings_place.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace sortwick::window {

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
    const QFileInfo program(programFolder);
    if (program.isDir() && program.isWritable()) {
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

}  // namespace sortwick::window
