#pragma once

#include <QString>

#include "settings/settings_place.h"

namespace sortwick::qt {

// The folder of "Settings.ini" (settings::settingsFolder), as a native path ending in a
// separator, with the program's own folder and the per-user config folder
// (~/.config/Sortwick). With `make` No nothing is created, for a reader.
QString settingsFolder(settings::MakeFolder make = settings::MakeFolder::Yes);

}  // namespace sortwick::qt
