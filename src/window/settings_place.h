#pragma once

#include <QString>

namespace sortwick::window {

// The folder of "Settings.ini" as a native path ending in a separator: the program's own
// folder when it can be written (a copy run from where it was built or unpacked), else the
// per-user configuration folder of an installed program, created when missing.
QString settingsFolder();

// The same choice for the program folder `programFolder`, with `configFolder` the
// per-user place.
QString settingsFolderFor(const QString& programFolder, const QString& configFolder);

}  // namespace sortwick::window
