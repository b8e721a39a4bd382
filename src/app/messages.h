#pragma once

#include <string>
#include <vector>

#include "engine/engine.h"
#include "settings/settings_file.h"

// The texts the application shows, in one place.
namespace sortwick::app::messages {

inline constexpr const char* kNoDesktopFound = "Could not be determined";

std::string noDesktop();
std::string dropFolderNotMade(const engine::DropFolderStatus& status);
std::string settingsUnreadable(const std::string& settingsFolder);
// A file read only in part: too large, or more groups than the list holds.
std::string settingsIncomplete(const settings::LoadResult& loaded,
                               const std::string& settingsFolder);
// A loaded group that no form of the file can hold.
std::string groupUnsavable(const settings::UnsavableGroup& group, const common::GroupList& groups);
// Groups whose folder or extension no file name can hold (positions from 0).
std::string groupsRefused(const std::vector<std::size_t>& positions,
                          const common::GroupList& groups);
// A save the settings layer refused, the file left as it was.
std::string saveRefused(const settings::SaveResult& saved, const common::GroupList& groups);
// The refusal of a value typed into the field `fieldName` ("File Extension", "Folder Name").
std::string valueRefused(const std::string& fieldName, settings::ValueProblem problem);
std::string folderOutsideDropFolder(const std::string& folder);
std::string groupListFull();
std::string watchLimitReached();
std::string journalNotWritable(const std::string& why);
std::string nothingToUndo();
// What an undo put back and what it could not.
std::string undoReport(const engine::UndoReport& report);

}  // namespace sortwick::app::messages
