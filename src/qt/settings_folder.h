#pragma once

#include <QString>

namespace sortwick::qt {

// The folder of "Settings.ini" (settings::settingsFolder), as a native path ending in a
// separator, with the program's own folder and the per-user config folder
// (~/.config/Sortwick).
QString settingsFolder();

}  // namespace sortwick::qt
