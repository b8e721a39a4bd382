/*
 * Words the program's messages as English text, built from the arguments and constants alone. The
 * helpers in the unnamed namespaces return fragments without a final period, and the functions
 * that callers use put a subject before them and an ending after. Groups are named by their
 * position in a list, so that list must be the one the positions were taken from. describePass, at
 * the end, words the result of one pass and returns an empty string when there is nothing to tell.
 */
#include "messages.h"

#include "app/view.h"

namespace sortwick::app::messages {

namespace {

// Held as a std::string, so that + joins it to the literals beside it.
const std::string kFile = settings::kFileName;

// Returns a predicate without subject or period, to follow words such as "The interval text". None
// gives an empty string, so a caller that may hold None has to word that case itself, as
// unsavableText does.
std::string problemText(settings::ValueProblem problem) {
    switch (problem) {
        case settings::ValueProblem::CommaWithQuote:
            return "holds a comma (\",\") and a double quote (\"), which " + kFile +
                   " cannot hold together";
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

// Only TooLarge is told apart: every other outcome is worded as a list cut at kMaxGroups, so it is
// for a result whose groupsInFile holds the file's full count.
std::string settingsIncomplete(const settings::LoadResult& loaded,
                               const std::string& settingsFolder) {
    const std::string what =
        loaded.outcome == settings::LoadOutcome::TooLarge
            ? "is larger than " + std::to_string(settings::kMaxFileBytes / (1024 * 1024)) +
                  " MB, so none of it was read"
            : "holds " + std::to_string(loaded.groupsInFile) +
                  " groups; the list holds the first " + std::to_string(settings::kMaxGroups);
    return kFile + " in " + settingsFolder + " " + what +
           ". It is not overwritten, so nothing in it is lost: fix the file and start Sortwick "
           "again to save changes.";
}

namespace {

// `text` with its control characters (a NUL from a hand-edited file, say) made visible.
std::string shown(const std::string& text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string visible;
    for (const char c : text) {
        // Where char is signed, a byte above 0x7F is negative and would pass the test for control
        // characters; unsigned, the bytes of a UTF-8 letter are copied as they are.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            visible += "\\x";
            // The high half of the byte comes first: a tab (0x09) becomes \x09, and 0x7F becomes
            // \x7F.
            visible += kHex[byte >> 4];
            visible += kHex[byte & 0xF];
        } else {
            visible += c;
        }
    }
    return visible;
}

// Positions count from 0 and the text from 1: position 2 reads group 3 ("pdf" to "Docs"). A
// position past the end of `groups` gives the number alone, so nothing is read outside the list.
std::string groupName(std::size_t position, const common::GroupList& groups) {
    std::string name = "group " + std::to_string(position + 1);
    if (position < groups.size()) {
        name += " (\"" + shown(groups[position].extension) + "\" to \"" +
                shown(groups[position].folder) + "\")";
    }
    return name;
}

std::string unsavableText(const settings::UnsavableGroup& group, const common::GroupList& groups) {
    const char* field = group.field == settings::GroupField::Extension ? "extension" : "folder";
    std::string text = "The " + std::string(field) + " of " + groupName(group.position, groups);
    // With None, problemText would return nothing and the sentence would break off after the
    // group's name.
    if (group.problem == settings::ValueProblem::None) {
        return text + " holds a character that " + kFile + " cannot store";
    }
    return text + " " + problemText(group.problem);
}

}  // namespace

std::string groupsRefused(const std::vector<std::size_t>& positions,
                          const common::GroupList& groups) {
    std::string names;
    for (std::size_t position : positions) {
        // Each name brings its own line break, so the list can follow the sentence directly, and
        // the last one leaves no empty line behind.
        names += "\n- " + groupName(position, groups);
    }
    return "These groups cannot take any file: their folder or extension holds a character no "
           "file name can hold, or their folder does not lie inside the drop folder. Their files "
           "go to Misc; delete them and add them again as they should be." +
           names;
}

std::string groupUnsavable(const settings::UnsavableGroup& group, const common::GroupList& groups) {
    return unsavableText(group, groups) +
           ". Saving is refused until that group is deleted, so the file is never written wrong.";
}

// Picks the reason by outcome, ends it in one period and adds that the file stays as it was. That
// ending is added whatever the outcome, so call this only for a save that did not succeed.
std::string saveRefused(const settings::SaveResult& saved, const common::GroupList& groups) {
    std::string why;
    switch (saved.outcome) {
        case settings::SaveOutcome::UnsavableGroup:
        case settings::SaveOutcome::NotInCodePage:
            // Without a group, the value that could not be stored is the interval text.
            why = saved.group
                      ? unsavableText(*saved.group, groups)
                      : "The interval text holds a character that " + kFile + " cannot store";
            if (!saved.status.message.empty()) {
                why += " (" + saved.status.message + ")";
            }
            break;
        case settings::SaveOutcome::UnsavableInterval:
            why = "The interval text " + problemText(saved.intervalProblem);
            break;
        case settings::SaveOutcome::TooManyGroups:
            why = groupListFull();
            break;
        case settings::SaveOutcome::TooLarge:
            why = "The groups would make " + kFile + " larger than it may be";
            break;
        case settings::SaveOutcome::Saved:
        case settings::SaveOutcome::WriteFailed:
            why = saved.status.message;
            break;
    }
    // The reasons differ in their ending: groupListFull() brings its period, the fragments do not,
    // and a status message may do either. The check for empty comes first because back() must not
    // be called on an empty string.
    if (!why.empty() && why.back() != '.') {
        why += '.';
    }
    return why + "\n\n" + kFile + " was not saved and stays as it was.";
}

// `problem` must not be None, which would leave the sentence unfinished after "it".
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

std::string journalNotWritable(const std::string& why) {
    return "the journal of moves cannot be written (" + why + "): sorting goes on without it";
}

std::string nothingToUndo() { return "There is no sort to undo."; }

// Tells what came back, then what stayed, by reason. With putBack 3, restored 1 and changed 2 it
// reads "Put back 3 files, and 1 file that had been replaced came back from the trash.", then "2
// could not be put back and stay where they are:" and the line "- 2 changed since the sort".
std::string undoReport(const engine::UndoReport& report) {
    const auto files = [](std::size_t n) {
        return std::to_string(n) + (n == 1 ? " file" : " files");
    };
    std::string text = "Put back " + files(report.putBack);
    if (report.restored > 0) {
        text +=
            ", and " + files(report.restored) + " that had been replaced came back from the trash";
    }
    text += ".";
    // Adds up the same five counts that are listed below; a new reason needs both a term here and
    // a line there, or the total and the list disagree.
    const std::size_t left =
        report.changed + report.missing + report.placeTaken + report.refused + report.failed;
    if (left > 0) {
        text += "\n\n" + std::to_string(left) + " could not be put back and stay where they are:";
        const auto line = [&text](std::size_t n, const char* why) {
            if (n > 0) {
                text += "\n- " + std::to_string(n) + " " + why;
            }
        };
        line(report.changed, "changed since the sort");
        line(report.missing, "no longer there");
        line(report.placeTaken, "their old place is taken by another file");
        line(report.refused, "a folder on the way is a link or no folder");
        line(report.failed, "the system refused");
    }
    // Comes last because it replaces the whole text, whatever the counts have put together before.
    if (report.noDropFolder) {
        text = "The drop folder is not there, so nothing was put back.";
    }
    return text;
}

std::string watchLimitReached() {
    return "Too many folders to watch: new files are sorted on the timer";
}

}  // namespace sortwick::app::messages

namespace sortwick::app {

namespace {

std::string count(std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

// Joins the counts that are not zero with commas, then adds the time and the questions. With moved
// 3, renamed 1, two questions and the time "14:05" it gives "Sorted 3 files, renamed 1 file at
// 14:05; 2 questions".
std::string describePass(const PassReport& report, const std::string& clockTime) {
    const engine::PassSummary& done = report.summary;
    std::string text;
    const auto add = [&text](const std::string& part) {
        text += text.empty() ? part : ", " + part;
    };
    if (done.moved > 0) {
        add("Sorted " + count(done.moved, "file", "files"));
    }
    if (done.renamed > 0) {
        // An empty text means this part opens the sentence and takes the capital; the parts below
        // choose theirs the same way, so the order of these blocks is the order of the words.
        add((text.empty() ? "Renamed " : "renamed ") + count(done.renamed, "file", "files"));
    }
    if (done.movedToErr > 0) {
        add((text.empty() ? "Moved " : "moved ") + count(done.movedToErr, "file", "files") +
            " to ERR");
    }
    if (done.overwritten > 0) {
        add((text.empty() ? "Replaced " : "replaced ") +
            count(done.overwritten, "waiting file", "waiting files"));
    }
    if (text.empty() && report.questions == 0) {
        return {};
    }
    // Reached only when questions were asked, as the return above took the other case: one
    // question alone gives "Nothing sorted at 14:05; 1 question".
    if (text.empty()) {
        text = "Nothing sorted";
    }
    text += " at " + clockTime;
    if (report.questions > 0) {
        text += "; " + count(report.questions, "question", "questions");
    }
    return text;
}

}  // namespace sortwick::app
