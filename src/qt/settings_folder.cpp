/*
 * Gathers the program's folder and the user's config folder as clean native paths and leaves the
 * choice between them to settings::settingsFolder.
 */
#include "settings_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>
#include <memory>
#include <optional>
#include <string>

#include "platform/file_system.h"
#include "settings/settings_place.h"

namespace sortwick::qt {

QString settingsFolder(settings::MakeFolder make) {
    const QString config = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    // Stays unset when Qt names no config location, so that the callee can tell "no user folder"
    // from an empty path.
    std::optional<std::string> userFolder;
    if (!config.isEmpty()) {
        userFolder = QDir::toNativeSeparators(QDir::cleanPath(config)).toStdString();
    }
    const std::string program =
        QDir::toNativeSeparators(QDir::cleanPath(QCoreApplication::applicationDirPath()))
            .toStdString();
    const std::unique_ptr<platform::FileSystem> fs = platform::makeNativeFileSystem();
    return QString::fromStdString(settings::settingsFolder(*fs, program, userFolder, make));
}

}  // namespace sortwick::qt
