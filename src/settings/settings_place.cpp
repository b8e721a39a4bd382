#include "settings/settings_place.h"

#include "settings/settings_file.h"

namespace sortwick::settings {

namespace {

// `folder` ending in one separator; empty stays empty.
std::string withSeparator(std::string folder) {
    if (!folder.empty() && folder.back() != platform::kSeparator) {
        folder += platform::kSeparator;
    }
    return folder;
}

// Creates every missing level of the absolute folder path `folder` (ending in a separator),
// from the root down; stops at the first level that cannot be made.
void makeLevels(platform::FileSystem& fs, const std::string& folder) {
    for (std::size_t end = folder.find(platform::kSeparator, platform::rootLength(folder));
         end != std::string::npos; end = folder.find(platform::kSeparator, end + 1)) {
        const std::string level = folder.substr(0, end);
        if (level.empty() || level.back() == platform::kSeparator || fs.folderExists(level)) {
            continue;  // a doubled separator, or a level that is there
        }
        if (fs.createFolder(level) && !fs.folderExists(level)) {
            return;
        }
    }
}

}  // namespace

std::string settingsFolder(platform::FileSystem& fs, const std::string& programFolder,
                           const std::optional<std::string>& userFolder, MakeFolder make) {
    const std::string program = withSeparator(programFolder);
    // Beside the program only when the file is there already: a program folder that happens
    // to be writable (a build folder, a system folder to an administrator) is no place for a
    // user's groups.
    // Hidden or not: a file the user keeps there is theirs.
    const std::string beside = program + kFileName;
    if (!programFolder.empty() && fs.entryExists(beside) && !fs.folderExists(beside)) {
        return program;
    }
    if (!userFolder || !platform::isAbsolutePath(*userFolder)) {
        return program;
    }
    const std::string user = withSeparator(*userFolder);
    if (make == MakeFolder::Yes) {
        makeLevels(fs, user);
    }
    return user;
}

}  // namespace sortwick::settings
