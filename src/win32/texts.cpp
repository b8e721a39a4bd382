/*
 * Keeps the user-visible wording in one table and builds finished sentences from it. An entry's
 * position in the table is its key: the numeric value of a Text enumerator is used directly as the
 * index, so the table and the enumeration must change together. words hands out an entry as it
 * stands, which suits labels and menu items without placeholders, and text goes through words to
 * fetch a pattern and then fills in %1 to %9. Nothing here changes after start, so calls share no
 * mutable state and need no particular order.
 */
#include "texts.h"

#include <iterator>
#include <string_view>

namespace sortwick::win32 {

namespace {

// The order must match the enumerators of Text, one entry each; equal wordings such as "Sort &Now"
// still take separate places, so do not merge them. Literals without a comma between them join
// into one entry, which is how long sentences span lines. Counted things have two entries, "1
// file" and "%1 files", and the caller picks one, as nothing here looks at the number. In menu
// items and control labels, & marks the access key. When rewording, keep each placeholder's
// number, since the callers pass their values by position; the placeholders themselves may move
// within the sentence.
constexpr const wchar_t* kTexts[] = {
    L"holds a comma (\",\") and a double quote (\"), which Settings.ini cannot hold together",
    L"holds a line break, which would end its record in Settings.ini",
    L"begins with a double quote (\"), which Settings.ini would read as a quoted value",
    L"is \"Timer\", the name of the interval record in Settings.ini",
    L"group %1",
    L"group %1 (\"%2\" to \"%3\")",
    L"The extension of %1",
    L"The folder of %1",
    L"%1 holds a character that Settings.ini cannot store",
    L"The group list is full (%1 groups); delete a group before adding another.",
    L"The interval text holds a character that Settings.ini cannot store",
    L"The interval text %1",
    L"The groups would make Settings.ini larger than it may be",
    L"Settings.ini was not saved and stays as it was.",
    L"1 file",
    L"%1 files",
    L"The drop folder is not there, so nothing was put back.",
    L"Put back %1.",
    L"Put back %1, and %2 that had been replaced came back from the trash.",
    L"%1 could not be put back and stay where they are:",
    L"changed since the sort",
    L"no longer there",
    L"their old place is taken by another file",
    L"a folder on the way is a link or no folder",
    L"the system refused",
    L"No desktop folder was found, so Sortwick has no place for its drop folder and ends now. "
    L"No file or folder was sorted or moved.",
    L"The drop folder %1 could not be created: %2: %3",
    L"Sortwick goes on running and tries again before every sort.",
    L"%1 could not be read: %2 (error %3).",
    L"The group list starts empty, and Sortwick does not save over the file, so the groups in "
    L"it are kept. Make the file readable (check its rights, or close the program that holds "
    L"it) and start Sortwick again.",
    L"Settings.ini in %1 is larger than %2 MB, so none of it was read.",
    L"Settings.ini in %1 holds %2 groups; the list holds the first %3.",
    L"It is not overwritten, so nothing in it is lost: fix the file and start Sortwick again "
    L"to save changes.",
    L"Settings.ini could not be read when Sortwick started, so it is not overwritten: that "
    L"would lose the groups it holds. Fix the file in %1 and start Sortwick again.",
    L"%1 is read-only, so the settings were not saved; the file stays as it was.",
    L"Clear the file's read-only mark and click Save again.",
    L"%1 could not be saved: %2 (error %3). The file stays as it was.",
    L"Free some space on its drive, or close the program that holds the file, and click Save "
    L"again.",
    L"Saving is refused until that group is deleted, so the file is never written wrong.",
    L"These groups cannot take any file: their folder or extension holds a character no file "
    L"name can hold, or their folder does not lie inside the drop folder. Their files go to "
    L"Misc; delete them and add them again as they should be.",
    L"The File Extension cannot be saved: it %1.",
    L"The Folder Name cannot be saved: it %1.",
    L"Nothing was added; correct the field and click Save again.",
    L"The Folder Name \"%1\" does not name a folder inside the drop folder: it must not be "
    L"empty, start with \"/\" or \"\\\" or a drive, or hold a \".\" or \"..\" level.",
    L"The Folder Name holds %1, which is no date: a folder may hold <year>, <month> and <day>, "
    L"which the date of each file fills in.",
    L"The File Extension holds %1, but only a Folder Name is filled with dates: a file's name "
    L"never holds one, so the group would catch no file.",
    L"There is no sort to undo.",
    L"The journal of moves in %1 cannot be read, so it is not known which sort was the last "
    L"one, and nothing was put back. Check that the folder and its files can be read, then try "
    L"again.",
    L"The undo of the sort at %1 had been interrupted; this one took up the remaining %2.",
    L"The latest sorts were not recorded, as the journal of moves could not be written, so "
    L"nothing was put back: Undo Last Sort never puts back an older sort in their place.",
    L"To put back an older sort, choose it in Recent Moves. Once the journal records again, "
    L"Undo Last Sort goes on with the sorts it recorded.",
    L"The folder %1 lies more than %2 folders deep in the drop folder, so Sortwick does not "
    L"look inside it and its files are not sorted.",
    L"Move the files you want sorted to a folder nearer the top of the drop folder.",
    L"sorted 1 file",
    L"sorted %1 files",
    L"renamed 1 file",
    L"renamed %1 files",
    L"moved 1 file to ERR",
    L"moved %1 files to ERR",
    L"replaced 1 waiting file",
    L"replaced %1 waiting files",
    L"nothing sorted",
    L"%1 at %2",
    L"%1; 1 question",
    L"%1; %2 questions",
    L"Too many folders to watch: new files are sorted on the timer",
    L"the journal of moves cannot be written (%1): sorting goes on without it",
    L"the journal of moves records again",
    L"the drop folder was removed, so Sortwick made it again",
    L"the date of 1 file could not be read: it went to its group's folder without the date",
    L"the date of %1 files could not be read: they went to their group's folder without the "
    L"date",
    L"1 file put back stays until it changes or you press Move",
    L"%1 files put back stay until they change or you press Move",
    L"Sortwick: a question waits",
    L"%1 already exists: Sortwick asks what to do with the incoming file.",
    L"Could not be determined",
    L"Unexpected error",
    L"Error %1 : %2",
    L"%1 could not be read: %2 (error %3). Sortwick uses the default preferences and does not "
    L"write over the file.",
    L"Give Sortwick the right to read the file, or remove it, and start Sortwick again.",
    L"%1 is larger than a preferences file can be, so it was not read. Sortwick uses the "
    L"default preferences and does not write over the file.",
    L"Remove the file and start Sortwick again.",
    L"Line %1 of %2 gives %3 the value \"%4\", which is neither true nor false; the default is "
    L"used.",
    L"Set the value to true or false, or change the preference from the tray menu.",
    L"%1 could not be saved: %2 (error %3). The change holds until Sortwick ends.",
    L"%1 was not read at start, so the change was not saved over it. The change holds until "
    L"Sortwick ends.",
    L"Paused",
    L"the first sort is running",
    L"No program opened the drop folder %1.",
    L"Open the folder in Explorer by hand.",
    L"Sortwick cannot keep %1 tidy: %2",
    L"it is not the full path of a folder.",
    L"it is the top of a drive, and sorting it would take in everything on it.",
    L"it is your home folder, and sorting it would take in everything you keep there. Choose "
    L"a folder inside it, such as Downloads.",
    L"it is sorted already.",
    L"it lies inside a folder that is sorted already, whose sort would move its files.",
    L"it holds another sorted folder, so its sub-folders cannot be sorted too.",
    L"it holds Sortwick's settings.",
    L"it holds Sortwick's journal of moves.",
    L"no folder is there.",
    L"Nothing was changed.",
    L"The sorted folder %1 is not there, so it is not sorted for now.",
    L"Sortwick sorts it again once it is back. If it is gone for good, remove it in Sorted "
    L"Folders.",
    L"%1: %2",
    L"&File types to automatically move",
    L"File E&xtension",
    L"Folder &Name",
    L"An extension without the dot, or a pattern for the whole file name: * stands for any "
    L"characters, ? for one. Example: invoice*.pdf",
    L"A folder inside the drop folder; \\ or / between levels. <year>, <month> and <day> are "
    L"filled from each file's date. Example: Pictures\\<year>\\<month>",
    L"&Recheck Every",
    L"Seconds",
    L"User Desktop",
    L"Desktop",
    L"Toolbar",
    L"Save",
    L"Delete",
    L"Move",
    L"Tray",
    L"Exit",
    L"Save the settings and recheck the Misc Folder",
    L"Delete the selected group",
    L"Move the files now",
    L"Send to the System Tray",
    L"Close the program",
    L"Extension",
    L"Folder",
    L"&Settings",
    L"Pre&view\u2026",
    L"Recent &Moves\u2026",
    L"&Undo Last Sort",
    L"Start at &Login",
    L"E&xit",
    L"Recent Moves",
    L"Time",
    L"Name",
    L"From",
    L"To",
    L"Moved",
    L"Renamed",
    L"To ERR",
    L"Replaced",
    L"Folder removed",
    L"Put back",
    L"Restored",
    L"Folder made",
    L"%1: %2",
    L"%1 (partly undone: %2 of %3 put back)",
    L"Filter by name",
    L"&Show in Folder",
    L"&Undo",
    L"Reading the journal\u2026",
    L"1 operation",
    L"%1 operations",
    L"%1 of %2",
    L"%1; files of the journal that could not be read: %2",
    L"The journal in %1 cannot be read.",
    L"&Open Drop Folder",
    L"Sort &Now",
    L"&Pause Sorting",
    L"No&tify After Sorting",
    L"&Overwrite",
    L"&Rename",
    L"Move To &Err",
    L"%1 already exists, do you want to?",
    L"1 more file of this pass clashes.",
    L"%1 more files of this pass clash.",
    L"Incoming:",
    L"Waiting:",
    L"size unknown",
    L"%1 (%2 bytes)",
    L"modified: unknown",
    L"modified %1 %2",
    L"Sortwick could not be removed from the programs that start at login",
    L"Sortwick could not be set to start at login",
    L"%1 (%2).",
    L"The group was saved as \"%1\" to \"%2\".",
    L"A File Extension is written without its dot, as \"pdf\" for \".pdf\" files.",
    L"The blanks at the start and at the end of the fields were left out.",
    L"Preview",
    L"File",
    L"Destination",
    L"Reason",
    L"Filter by name",
    L"Looking at the drop folder\u2026",
    L"The drop folder is not there.",
    L"%1: %2 to move, %3 would clash, %4 stay",
    L"Sort &Now",
    L"would clash with %1",
    L"stays: in use or still downloading",
    L"stays: put back by an undo",
    L"stays: already in its folder",
    L"stays: a file or folder is in the way",
    L"its date cannot be read",
    L"%1; %2",
    L"Sorted %1 to %2",
    L"Sorted %1 files: %2",
    L"%1 to %2",
    L"%1 to other folders",
    L", ",
    L"the drop folder",
    L"Sortwick asked you about 1 file",
    L"Sortwick asked you about %1 files",
    L"Click to see them in Recent Moves; Undo is in the tray menu.",
    L"&Undo: %1",
    L"catches 1 waiting file",
    L"catches %1 waiting files",
    L"%1: %2",
    L"%1: %2 and 1 other",
    L"%1: %2 and %3 others",
    L"&Undo Last Sort (nothing to undo)",
    L"&Undo Last Sort (1 file, %1)",
    L"&Undo Last Sort (%1 files, %2)",
    L"Sorted Folders",
    L"&Folders kept tidy (checked: sort the folders' sub-folders too):",
    L"Folder",
    L"Sub-folders",
    L"State",
    L"sorted too",
    L"left alone",
    L"missing: skipped until it is there",
    L"the drop folder",
    L"&Add\u2026",
    L"&Remove",
    L"&Close",
    L"Choose a folder to keep tidy",
    L"Sorted &Folders\u2026",
    L"Scanning\u2026 1 file found",
    L"Scanning\u2026 %1 files found",
    L"Preview: scanning\u2026 1 file found",
    L"Preview: scanning\u2026 %1 files found",
    L"Sorting\u2026 %1 of %2 files",
    L"Preview: looking at %1 of %2 files\u2026",
    L"Undoing\u2026 %1 of %2 files",
};
// Stops the build when an entry is added on one side only, or when a lost comma joins two entries
// and leaves the table one short. For this, Count has to stay the last enumerator, with the others
// numbered from 0 without gaps. It compares the counts alone: two entries in swapped places still
// pass, and the program would then show the wrong wording, so insert a new text at the same
// position in both lists.
static_assert(std::size(kTexts) == static_cast<std::size_t>(Text::Count),
              "one text for every entry");

}  // namespace

// Returns a pointer into the constant table, which stays valid for the whole run, so callers
// neither free it nor need to copy it. The id is not checked against the table: it must be a real
// entry, below Text::Count. Placeholders come back unfilled; a pattern such as "%1 of %2" belongs
// in text instead.
const wchar_t* words(Text id) { return kTexts[static_cast<int>(id)]; }

// Builds the result in one pass from left to right: plain characters are copied, and %1 to %9 are
// replaced by the first to ninth value. With "a.pdf" and "120", the pattern "%1 (%2 bytes)" gives
// "a.pdf (120 bytes)". Inserted values are not scanned again, so a file name that itself contains
// "%2" appears unchanged. A value may be used several times or in any order, and surplus values
// are ignored. Numbers must be turned into text by the caller.
std::wstring text(Text id, std::initializer_list<std::wstring> values) {
    // The view copies nothing; it points into the table, which outlives this call.
    const std::wstring_view pattern = words(id);
    std::wstring result;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // The length test has to come before the look at the next character, as a view does not
        // check its index and the percent sign may be the last character. Just one digit is read,
        // so "%10" means the first value followed by a "0". A percent sign before anything but 1
        // to 9 is ordinary text, "%0" and "%%" included.
        if (pattern[i] == L'%' && i + 1 < pattern.size() && pattern[i + 1] >= L'1' &&
            pattern[i + 1] <= L'9') {
            // Placeholders count from 1 and values from 0: "%1" gives index 0, "%3" gives index 2.
            const auto index = static_cast<std::size_t>(pattern[i + 1] - L'1');
            // A placeholder without a value vanishes from the result, with no error: "%1 of %2"
            // given only "3" becomes "3 of ". The check also keeps the read below inside the list.
            if (index < values.size()) {
                result += *(values.begin() + index);
            }
            // Steps over the digit, with or without a value for it; the loop's own increment
            // passes the percent sign. Without this step the digit would be copied after the
            // value, and "%1 files" with "5" would read "51 files".
            ++i;
        } else {
            result += pattern[i];
        }
    }
    return result;
}

}  // namespace sortwick::win32
