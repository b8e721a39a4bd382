#include "messages.h"

namespace sortwick::app::messages {

namespace {

const std::string kFile = settings::kFileName;

std::string problemText(settings::ValueProblem problem) {
    switch (problem) {
        case settings::ValueProblem::Comma:
            return "holds a comma (\",\"), which would split its record in " + kFile;
        case settings::ValueProblem::LineBreak:
            return "holds a line break, which would end its record in " + kFile;
        case settings::ValueProblem::LeadingQuote:
            return "begins with a double quote (\"), which " + kFile +
                   " would read as a quoted value";
        case settings::ValueProblem::ReservedName:
            return "is \"Timer\", the name of the interval record in " + kFile;
        case settings::ValueProblem::None:
            break;
    }
    return {};
}

}  // namespace

std::string noDesktop() {
    return "No desktop folder was found, so Sortwick has no place for its drop folder and ends "
           "now. No file or folder was sorted or moved.";
}

std::string dropFolderNotMade(const engine::DropFolderStatus& status) {
    return "The drop folder " + status.path + " could not be created: " + status.failedLevel +
           ": " + status.error.message() +
           "\n\nSortwick goes on running and tries again before every sort.";
}

std::string settingsUnreadable(const std::string& settingsFolder) {
    return kFile +
           " could not be read when Sortwick started, so it is not overwritten: that "
           "would lose the groups it holds. Fix the file in " +
           settingsFolder + " and start Sortwick again.";
}

std::string valueRefused(const std::string& fieldName, settings::ValueProblem problem) {
    return "The " + fieldName + " cannot be saved: it " + problemText(problem) +
           ".\n\nNothing was added; correct the field and click Save again.";
}

std::string folderOutsideDropFolder(const std::string& folder) {
    return "The Folder Name \"" + folder +
           "\" does not name a folder inside the drop folder: it must not be empty, start "
           "with \"/\" or \"\\\" or a drive, or hold a \".\" or \"..\" level.\n\nNothing was "
           "added; correct the field and click Save again.";
}

std::string groupListFull() {
    return "The group list is full (32767 groups); delete a group before adding another.";
}

std::string watchLimitReached() {
    return "Too many folders to watch: new files are sorted on the timer";
}

}  // namespace sortwick::app::messages
