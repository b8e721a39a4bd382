#pragma once

#include <string>

#include "engine/engine.h"
#include "settings/settings_file.h"

// The texts the application shows, in one place.
namespace sortwick::app::messages {

inline constexpr const char* kNoDesktopFound = "Could not be determined";

std::string noDesktop();
std::string dropFolderNotMade(const engine::DropFolderStatus& status);
std::string settingsUnreadable(const std::string& settingsFolder);
// The refusal of a value typed into the field `fieldName` ("File Extension", "Folder Name").
std::string valueRefused(const std::string& fieldName, settings::ValueProblem problem);
std::string folderOutsideDropFolder(const std::string& folder);
std::string groupListFull();
std::string watchLimitReached();

}  // namespace sortwick::app::messages
