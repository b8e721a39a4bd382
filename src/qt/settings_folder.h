#pragma once

#include <QString>

namespace sortwick::qt {

// The folder of "Settings.ini", as a native path ending in a separator: `programFolder` when
// a Settings.ini is already there (a portable copy, or a file kept from earlier), otherwise
// `configFolder`, which is created when missing.
QString settingsFolderFor(const QString& programFolder, const QString& configFolder);

// settingsFolderFor with the program's own folder and the per-user config folder
// (~/.config/Sortwick).
QString settingsFolder();

}  // namespace sortwick::qt
