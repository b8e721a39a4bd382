/*
 * Turns what the application reports, such as notices, undo results, pass news and progress, into
 * the wide strings that boxes, menus, balloons and the status line show. Data comes in as structs
 * with UTF-8 strings and counts. Small helpers widen paths, make control characters visible and
 * choose between singular and plural, and the results go as arguments into the sentences of the
 * table behind text(). Longer messages put what happened first and, after a blank line, what
 * follows from it. Nothing is kept between calls, but times and grouped numbers depend on the
 * user's locale and clock settings at the moment of the call.
 */
#include "notice_texts.h"

#include <windows.h>

#include <chrono>
#include <cwctype>
#include <initializer_list>
#include <iterator>

#include "common/folder_levels.h"
#include "common/utf8.h"
#include "settings/preferences_file.h"
#include "text.h"
#include "texts.h"

namespace sortwick::win32 {

namespace {

std::wstring number(std::size_t n) { return std::to_wstring(n); }

// `n` with its thousands apart, as the user's locale writes them ("1,000,000").
std::wstring grouped(std::size_t n) {
    wchar_t separator[8] = L",";
    if (GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_STHOUSAND, separator,
                        static_cast<int>(std::size(separator))) == 0) {
        // A failed call returns 0. The comma is written again here so that the result does not
        // rest on what the call left in the buffer.
        separator[0] = L',';  // the locale could not be read: the English mark
        separator[1] = L'\0';
    }
    const std::wstring digits = std::to_wstring(n);
    std::wstring result;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A separator goes in front of a digit when the digits still to come, this one included,
        // are a multiple of three. For 1234567 that is at i = 1 (6 left) and i = 4 (3 left),
        // giving "1,234,567". The test for i > 0 keeps a number such as 123 from starting with a
        // separator.
        if (i > 0 && (digits.size() - i) % 3 == 0) {
            result += separator;
        }
        result += digits[i];
    }
    return result;
}

// Paths are kept with "/" inside the application, and this gives them the backslashes Windows
// users expect. Use it for display only where the text is a path, since every slash is replaced.
std::wstring native(const std::string& path) {
    std::wstring wide = widen(path);
    for (wchar_t& c : wide) {
        if (c == L'/') {
            c = L'\\';
        }
    }
    return wide;
}

// The last level of the folder path `path`, as a list of folders names it.
std::wstring lastLevel(const std::string& path) {
    // The view points into `path`, so it is copied into a string for widen before it is used
    // further. When no level is found the whole path is shown, so that a sentence does not end up
    // with an empty name.
    const std::string_view level = common::lastLevel(path);
    return level.empty() ? native(path) : widen(std::string(level));
}

// `what` a sort did, said of the sorted folder `folder` by its name; as it is without one.
std::wstring inSortedFolder(const std::string& folder, const std::wstring& what) {
    return folder.empty() ? what : text(Text::FolderResult, {lastLevel(folder), what});
}

// Nothing is put between the folder and the file name, so `folder` has to bring its closing
// separator.
std::wstring settingsPath(const std::string& folder) {
    return native(folder) + widen(settings::kFileName);
}

// For text that users or files supply, such as extensions, folders and file names. Control
// characters are made visible before widening, so that a line break in a value does not pull a
// message apart.
std::wstring shown(const std::string& value) { return widen(common::withControlsVisible(value)); }

// An empty text stays empty instead of becoming a lone full stop, and one that already ends in a
// full stop gets no second one.
std::wstring withFullStop(std::wstring value) {
    if (!value.empty() && value.back() != L'.') {
        value += L'.';
    }
    return value;
}

// The value None has no words and gives an empty string, which is why unsavableText tests for it
// before it joins sentences. There is no default label, so a compiler that checks switches over
// enums can point out a new problem that lacks its words here.
std::wstring problemText(settings::ValueProblem problem) {
    switch (problem) {
        case settings::ValueProblem::CommaWithQuote:
            return text(Text::ProblemCommaWithQuote);
        case settings::ValueProblem::LineBreak:
            return text(Text::ProblemLineBreak);
        case settings::ValueProblem::LeadingQuote:
            return text(Text::ProblemLeadingQuote);
        case settings::ValueProblem::ReservedName:
            return text(Text::ProblemReservedName);
        case settings::ValueProblem::None:
            break;
    }
    return {};
}

// Positions count from 0 inside the application and from 1 for the user, so position 0 is shown as
// group 1. The values are optional; without them the number alone has to identify the group.
std::wstring groupText(const app::GroupName& group) {
    if (!group.values) {
        return text(Text::Group, {number(group.position + 1)});
    }
    return text(Text::GroupWithValues, {number(group.position + 1), shown(group.values->extension),
                                        shown(group.values->folder)});
}

// Builds the text from the inside out: the group's name goes into the name of its field, and that
// goes before the problem. A value whose problem is None is one that cannot be stored for another
// reason, and has a sentence of its own. Callers add the closing full stop themselves:
// saveRefusedText through withFullStop, noticeText by appending one.
std::wstring unsavableText(const app::UnsavableValue& value) {
    const std::wstring where =
        text(value.field == settings::GroupField::Extension ? Text::ExtensionOf : Text::FolderOf,
             {groupText(value.group)});
    if (value.problem == settings::ValueProblem::None) {
        return text(Text::HoldsUnstorable, {where});
    }
    return where + L" " + problemText(value.problem);
}

std::wstring groupListFull() { return text(Text::GroupListFull, {number(settings::kMaxGroups)}); }

// Puts the reason first and, after a blank line, the statement that nothing was saved. The value
// of a Group refusal is optional and is tested before it is read; without it the reason stays
// empty.
std::wstring saveRefusedText(const app::notice::SaveRefused& refused) {
    std::wstring why;
    switch (refused.problem) {
        case app::notice::SaveProblem::Group:
            why = refused.value ? unsavableText(*refused.value) : std::wstring();
            break;
        case app::notice::SaveProblem::IntervalCodePage:
            why = text(Text::IntervalUnstorable);
            break;
        case app::notice::SaveProblem::IntervalProblem:
            why = text(Text::IntervalProblem, {problemText(refused.intervalProblem)});
            break;
        case app::notice::SaveProblem::TooManyGroups:
            why = groupListFull();
            break;
        case app::notice::SaveProblem::TooLarge:
            why = text(Text::GroupsTooLarge);
            break;
    }
    // The detail is added before withFullStop runs, so the full stop closes the whole sentence, as
    // in "reason (detail)." and does not stand before the bracket.
    if (!refused.detail.empty()) {
        why += L" (" + widen(refused.detail) + L")";
    }
    return withFullStop(why) + L"\n\n" + text(Text::NotSaved);
}

// Only 1 takes the singular; 0 is worded like the larger counts.
std::wstring files(std::size_t n) {
    return n == 1 ? text(Text::OneFile) : text(Text::Files, {number(n)});
}

// The time is cut to whole seconds and turned into local time. If that conversion gives nothing,
// the present local time stands in, so that the formatting call gets a valid time either way. The
// buffer starts zeroed, so a failed formatting gives an empty string and not stray characters.
std::wstring clockText(std::chrono::system_clock::time_point when) {
    SYSTEMTIME local{};
    if (const std::optional<SYSTEMTIME> converted = localTimeOf(
            std::chrono::duration_cast<std::chrono::seconds>(when.time_since_epoch()).count())) {
        local = *converted;
    } else {
        GetLocalTime(&local);
    }
    wchar_t clock[64] = {};
    GetTimeFormatEx(LOCALE_NAME_USER_DEFAULT, TIME_NOSECONDS, &local, nullptr, clock, 64);
    return clock;
}

}  // namespace

// "12 files: a.pdf, b.jpg, c.txt and 9 others", or the count alone without names.
std::wstring filesNamed(std::size_t count, const std::vector<std::string>& names) {
    if (names.empty() || count == 0) {
        return files(count);
    }
    std::wstring list;
    for (const std::string& name : names) {
        list += (list.empty() ? L"" : L", ") + shown(name);
    }
    // `names` may hold just the first few of the files, and `count` is the full number. Both are
    // unsigned, so the comparison has to come before the subtraction: 12 files with 3 names leave
    // 9 others, while 2 files with 3 names give 0 and not a huge wrapped number.
    const std::size_t others = count > names.size() ? count - names.size() : 0;
    if (others == 0) {
        return text(Text::FilesNamed, {files(count), list});
    }
    return others == 1 ? text(Text::FilesNamedAndOneOther, {files(count), list})
                       : text(Text::FilesNamedAndOthers, {files(count), list, number(others)});
}

std::wstring undoReportText(const engine::UndoReport& report,
                            const std::vector<std::string>& firstFiles) {
    // Without a drop folder this one sentence is the whole report; none of the counts are looked
    // at.
    if (report.noDropFolder) {
        return text(Text::UndoNoDropFolder);
    }
    const std::wstring putBack = filesNamed(report.putBack, firstFiles);
    std::wstring result = report.restored > 0
                              ? text(Text::PutBackAndRestored, {putBack, files(report.restored)})
                              : text(Text::PutBack, {putBack});
    // An undo that was resumed is told of first, with the time and file count of the pass it
    // belongs to, and the result built so far follows after a blank line. `passTime` counts
    // seconds since the epoch of the system clock.
    if (report.resumed) {
        result = text(Text::UndoResumed, {clockText(std::chrono::system_clock::time_point(
                                              std::chrono::seconds(report.resumed->passTime))),
                                          files(report.resumed->files)}) +
                 L"\n\n" + result;
    }
    // The total that heads the list of reasons below. With 2 changed and 1 failed it says 3,
    // followed by a line for 2 and a line for 1. A new reason has to be added to this sum, to the
    // lines below and to the sum in isGoodNews, or the total and its parts no longer agree.
    const std::size_t left =
        report.changed + report.missing + report.placeTaken + report.refused + report.failed;
    if (left == 0) {
        return result;
    }
    result += L"\n\n" + text(Text::NotPutBack, {number(left)});
    // Appends to `result` by reference. A reason with no files gets no line, so the list holds
    // just the reasons that occurred, in the order of the calls.
    const auto line = [&result](std::size_t n, Text why) {
        if (n > 0) {
            result += L"\n- " + number(n) + L" " + text(why);
        }
    };
    line(report.changed, Text::UndoChanged);
    line(report.missing, Text::UndoMissing);
    line(report.placeTaken, Text::UndoPlaceTaken);
    line(report.refused, Text::UndoRefused);
    line(report.failed, Text::UndoFailed);
    return result;
}

namespace {

// Gives only the reason, which noticeText puts into its sentence after the path. As in
// problemText, the missing default label lets a compiler report a new reason without words.
std::wstring folderRefusalText(app::FolderRefusal reason) {
    switch (reason) {
        case app::FolderRefusal::NotAbsolute:
            return text(Text::RefusedNotAbsolute);
        case app::FolderRefusal::Root:
            return text(Text::RefusedRoot);
        case app::FolderRefusal::Home:
            return text(Text::RefusedHome);
        case app::FolderRefusal::AlreadySorted:
            return text(Text::RefusedAlreadySorted);
        case app::FolderRefusal::InsideSorted:
            return text(Text::RefusedInsideSorted);
        case app::FolderRefusal::HoldsSorted:
            return text(Text::RefusedHoldsSorted);
        case app::FolderRefusal::HoldsSettings:
            return text(Text::RefusedHoldsSettings);
        case app::FolderRefusal::HoldsJournal:
            return text(Text::RefusedHoldsJournal);
        case app::FolderRefusal::NotFound:
            return text(Text::RefusedNotFound);
    }
    return {};
}

}  // namespace

// A notice holds one alternative at a time, so each test either returns the finished text or falls
// through to the next, and the order of the tests does not change the result. An alternative
// without a branch still compiles and ends at the empty string at the bottom, so a new kind of
// notice needs its branch added here by hand.
std::wstring noticeText(const app::Notice& notice) {
    namespace n = app::notice;
    if (std::holds_alternative<n::NoDesktop>(notice)) {
        return text(Text::NoDesktop);
    }
    if (const auto* drop = std::get_if<n::DropFolderNotMade>(&notice)) {
        return text(Text::DropFolderNotMade,
                    {native(drop->path), native(drop->failedLevel), widen(drop->error.message())}) +
               L"\n\n" + text(Text::GoesOn);
    }
    if (const auto* unread = std::get_if<n::SettingsNotRead>(&notice)) {
        // The error number goes through std::to_wstring and not through number(), which takes an
        // unsigned size and would turn a negative code into a huge one.
        return text(Text::SettingsNotRead,
                    {settingsPath(unread->folder), widen(unread->description),
                     std::to_wstring(unread->error.value())}) +
               L"\n\n" + text(Text::SettingsNotReadWhat);
    }
    if (const auto* incomplete = std::get_if<n::SettingsIncomplete>(&notice)) {
        // A file over the size limit is described by that limit alone, without a group count. The
        // limit is given in units of 1024 * 1024 bytes by whole division, so a limit that is not a
        // multiple of it would be shown rounded down.
        const std::wstring read =
            incomplete->tooLarge
                ? text(Text::SettingsTooLarge, {native(incomplete->folder),
                                                number(settings::kMaxFileBytes / (1024 * 1024))})
                : text(Text::SettingsTooManyGroups,
                       {native(incomplete->folder), number(incomplete->groupsInFile),
                        number(settings::kMaxGroups)});
        return read + L" " + text(Text::SettingsKept);
    }
    if (const auto* unread = std::get_if<n::SaveRefusedUnread>(&notice)) {
        return text(Text::SaveRefusedUnread, {native(unread->folder)});
    }
    if (const auto* unwritten = std::get_if<n::SettingsNotWritten>(&notice)) {
        // A read-only file gets its own explanation, without the system's description and error
        // number that other write failures show.
        if (unwritten->readOnly) {
            return text(Text::SettingsReadOnly, {settingsPath(unwritten->folder)}) + L"\n\n" +
                   text(Text::SettingsReadOnlyWhat);
        }
        return text(Text::SettingsNotWritten,
                    {settingsPath(unwritten->folder), widen(unwritten->description),
                     std::to_wstring(unwritten->error.value())}) +
               L"\n\n" + text(Text::SettingsNotWrittenWhat);
    }
    if (const auto* unsavable = std::get_if<n::GroupUnsavable>(&notice)) {
        // unsavableText leaves its sentence open, so the full stop and the space before the next
        // sentence are put in here.
        return unsavableText(unsavable->value) + L". " + text(Text::SavingRefused);
    }
    if (const auto* refused = std::get_if<n::GroupsRefused>(&notice)) {
        std::wstring result = text(Text::GroupsRefused);
        for (const app::GroupName& name : refused->groups) {
            result += L"\n- " + groupText(name);
        }
        return result;
    }
    if (const auto* refused = std::get_if<n::SaveRefused>(&notice)) {
        return saveRefusedText(*refused);
    }
    if (const auto* refused = std::get_if<n::ValueRefused>(&notice)) {
        return text(refused->field == settings::GroupField::Extension ? Text::ExtensionRefused
                                                                      : Text::FolderRefused,
                    {problemText(refused->problem)}) +
               L"\n\n" + text(Text::CorrectTheField);
    }
    if (const auto* outside = std::get_if<n::FolderOutsideDropFolder>(&notice)) {
        return text(Text::FolderOutside, {widen(outside->folder)}) + L"\n\n" +
               text(Text::CorrectTheField);
    }
    if (const auto* refused = std::get_if<n::RuleRefused>(&notice)) {
        return text(refused->problem == n::RuleRefused::Problem::UnknownToken
                        ? Text::UnknownToken
                        : Text::TokenInExtension,
                    {widen(refused->token)}) +
               L"\n\n" + text(Text::CorrectTheField);
    }
    // The two flags are independent, so neither, one or both remarks can follow the sentence about
    // the group. Each brings its own leading space, which keeps the text free of a trailing blank
    // when neither applies.
    if (const auto* tidied = std::get_if<n::GroupTidied>(&notice)) {
        std::wstring said =
            text(Text::GroupTidied, {shown(tidied->group.extension), shown(tidied->group.folder)});
        if (tidied->dotRemoved) {
            said += L' ';
            said += words(Text::ExtensionDotRemoved);
        }
        if (tidied->blanksTrimmed) {
            said += L' ';
            said += words(Text::FieldBlanksTrimmed);
        }
        return said;
    }
    if (std::holds_alternative<n::GroupListFull>(notice)) {
        return groupListFull();
    }
    if (std::holds_alternative<n::NothingToUndo>(notice)) {
        return text(Text::NothingToUndo);
    }
    if (std::holds_alternative<n::SortsNotRecorded>(notice)) {
        return text(Text::SortsNotRecorded) + L"\n\n" + text(Text::SortsNotRecordedWhat);
    }
    if (const auto* unreadable = std::get_if<n::JournalUnreadable>(&notice)) {
        return text(Text::JournalUnreadable, {native(unreadable->folder)});
    }
    if (const auto* undone = std::get_if<n::UndoDone>(&notice)) {
        return undoReportText(undone->report, undone->firstFiles);
    }
    if (const auto* problem = std::get_if<n::PreferencesProblem>(&notice)) {
        return preferencesProblemText(*problem);
    }
    if (const auto* deep = std::get_if<n::FoldersTooDeep>(&notice)) {
        return text(Text::FoldersTooDeep, {native(deep->folder), number(deep->levels)}) + L"\n\n" +
               text(Text::FoldersTooDeepWhat);
    }
    if (const auto* refused = std::get_if<n::FolderRefused>(&notice)) {
        return text(Text::SortedFolderRefused,
                    {native(refused->path), folderRefusalText(refused->reason)}) +
               L"\n\n" + text(Text::NothingChanged);
    }
    if (const auto* missing = std::get_if<n::SortedFolderMissing>(&notice)) {
        return text(Text::SortedFolderMissing, {native(missing->path)}) + L"\n\n" +
               text(Text::SortedFolderMissingWhat);
    }
    return {};
}

bool isGoodNews(const app::Notice& notice) {
    const auto* undone = std::get_if<app::notice::UndoDone>(&notice);
    if (!undone) {
        return false;
    }
    const engine::UndoReport& report = undone->report;
    // An undo that was stopped or had no drop folder is not good news even with all the counts at
    // zero. How many files were put back plays no part, and restored files do not count against
    // it.
    return !report.noDropFolder && !report.stopped &&
           report.changed + report.missing + report.placeTaken + report.refused + report.failed ==
               0;
}

// When it is not known what could be undone, the plain menu text at the end is used, without count
// or time. That differs from Nothing, which says there is nothing to undo.
std::wstring undoActionText(const app::UndoTarget& target) {
    switch (target.kind) {
        case app::UndoTarget::Kind::NotKnown:
            break;
        case app::UndoTarget::Kind::Nothing:
            return text(Text::MenuUndoNothing);
        case app::UndoTarget::Kind::Sort: {
            const std::wstring clock =
                clockText(std::chrono::system_clock::time_point(std::chrono::seconds(target.time)));
            return target.files == 1 ? text(Text::MenuUndoOneFile, {clock})
                                     : text(Text::MenuUndoFiles, {number(target.files), clock});
        }
    }
    return text(Text::MenuUndo);
}

// Collects the counts that are not zero into one list, then adds the time and, around all of that,
// the open questions. With 3 moved and 1 renamed the list has two parts, the first with its number
// and the second in its singular wording. If nothing was counted, a phrase saying so takes the
// list's place, so the time always has something to refer to.
std::wstring passNewsText(const app::PassNews& news) {
    std::wstring done;
    const auto add = [&done](std::size_t n, Text one, Text many) {
        if (n > 0) {
            done += (done.empty() ? L"" : L", ") + (n == 1 ? text(one) : text(many, {number(n)}));
        }
    };
    add(news.moved, Text::SortedOne, Text::Sorted);
    add(news.renamed, Text::RenamedOne, Text::Renamed);
    add(news.movedToErr, Text::MovedToErrOne, Text::MovedToErr);
    add(news.overwritten, Text::ReplacedOne, Text::Replaced);
    if (done.empty()) {
        done = text(Text::NothingSorted);
    }
    // Any of the parts can come first, depending on the counts, so the capital letter is set on
    // the finished list and not in the words of one part.
    done[0] = static_cast<wchar_t>(std::towupper(done[0]));
    std::wstring result = text(Text::At, {done, clockText(news.ended)});
    if (news.questions == 1) {
        result = text(Text::OneQuestion, {result});
    } else if (news.questions > 1) {
        result = text(Text::Questions, {result, number(news.questions)});
    }
    return result;
}

std::wstring putBackText(const app::PutBackNews& putBack) {
    return putBack.files == 1 ? text(Text::StayPutBackOne)
                              : text(Text::StayPutBack, {number(putBack.files)});
}

std::wstring preferencesProblemText(const app::notice::PreferencesProblem& problem) {
    using Kind = app::notice::PreferencesProblem::Kind;
    // As in settingsPath, the folder has to bring its closing separator.
    const std::wstring path = native(problem.folder) + widen(settings::kPreferencesFileName);
    switch (problem.kind) {
        case Kind::NotRead:
            return text(Text::PreferencesNotRead, {path, widen(problem.description),
                                                   std::to_wstring(problem.error.value())}) +
                   L"\n\n" + text(Text::PreferencesNotReadWhat);
        case Kind::TooLarge:
            return text(Text::PreferencesTooLarge, {path}) + L"\n\n" +
                   text(Text::PreferencesTooLargeWhat);
        case Kind::BadValue:
            // The key and value are shown as they were found, so they pass through shown() to keep
            // control characters from disturbing the message. The line number lets the user find
            // the entry.
            return text(Text::PreferencesBadValue, {std::to_wstring(problem.line), path,
                                                    shown(problem.key), shown(problem.value)}) +
                   L"\n\n" + text(Text::PreferencesBadValueWhat);
        case Kind::NotWritten:
            return text(Text::PreferencesNotWritten,
                        {path, widen(problem.description), std::to_wstring(problem.error.value())});
        case Kind::SaveRefused:
            return text(Text::PreferencesSaveRefused, {path});
    }
    return {};
}

std::wstring pausedText() { return text(Text::Paused); }

std::wstring dropFolderNotOpenedText(const std::string& folder) {
    return text(Text::DropFolderNotOpened, {native(folder)}) + L"\n\n" +
           text(Text::DropFolderNotOpenedWhat);
}

// Built from the back to the front: first the result, then the sorted folder's name, the paused
// state and the note are each put before what is there. With everything present the line reads
// note; paused; folder and result. Files put back by an undo win over pass news, and the drop
// folder's path appears only when there is neither.
std::wstring passStatusText(const app::PassReport& report, bool paused) {
    std::wstring status = report.putBack ? putBackText(*report.putBack)
                          : report.news  ? passNewsText(*report.news)
                                         : native(report.dropFolder);
    // Only a result needs the folder's name, and only when several folders are sorted. The bare
    // drop folder path already names its folder.
    if ((report.putBack || report.news) && report.sortedFolders > 1) {
        status = inSortedFolder(report.resultFolder, status);
    }
    if (paused) {
        status = text(Text::Paused) + L"; " + status;
    }
    if (report.note) {
        std::wstring note;
        switch (report.note->kind) {
            case app::PassNote::Kind::WatchLimitReached:
                note = text(Text::WatchLimit);
                break;
            case app::PassNote::Kind::JournalNotWritable:
                note = text(Text::JournalNotWritable, {widen(report.note->why)});
                break;
            case app::PassNote::Kind::JournalWritableAgain:
                note = text(Text::JournalWritableAgain);
                break;
            case app::PassNote::Kind::DropFolderMadeAgain:
                note = text(Text::DropFolderMadeAgain);
                break;
            case app::PassNote::Kind::FilesUndated:
                note = report.note->files == 1
                           ? text(Text::FilesUndatedOne)
                           : text(Text::FilesUndated, {number(report.note->files)});
                break;
        }
        // The note first: the status line cuts its end when it is too narrow.
        note[0] = static_cast<wchar_t>(std::towupper(note[0]));
        status = note + L"; " + status;
    }
    return status;
}

// The singular is chosen by the raw count, since `done` is already text with separators in it.
std::wstring progressText(const app::WorkProgress& progress) {
    const std::wstring done = grouped(progress.progress.done);
    const bool previewing = progress.work == app::WorkProgress::Work::Previewing;
    // While scanning, only the files found so far are given, so this returns before the total is
    // read. Previewing has its own wording here; sorting and undoing share the other one.
    if (progress.progress.stage == engine::Progress::Stage::Scanning) {
        if (progress.progress.done == 1) {
            return text(previewing ? Text::PreviewScanningOne : Text::ScanningOne);
        }
        return text(previewing ? Text::PreviewScanning : Text::Scanning, {done});
    }
    const std::wstring total = grouped(progress.progress.total);
    switch (progress.work) {
        case app::WorkProgress::Work::Sorting:
            return text(Text::SortingProgress, {done, total});
        case app::WorkProgress::Work::Previewing:
            return text(Text::PreviewProgress, {done, total});
        case app::WorkProgress::Work::Undoing:
            return text(Text::UndoProgress, {done, total});
    }
    return {};
}

// A waiting question replaces the whole tip, whatever else is going on. Otherwise the first line
// holds the program's name with at most one state, paused going before the first sort, and a
// second line holds the running progress or, without any, the latest news.
std::wstring trayTipText(const app::TrayTip& tip) {
    if (tip.questionWaits) {
        return text(Text::QuestionWaits);
    }
    std::wstring tipText = L"Sortwick";
    if (tip.paused) {
        tipText += L": " + text(Text::Paused);
    } else if (tip.firstSortRuns) {
        tipText += L": " + text(Text::FirstSortRuns);
    }
    if (tip.progress) {
        tipText += L"\n" + progressText(*tip.progress);
    } else if (tip.news) {
        tipText += L"\n" + inSortedFolder(tip.newsFolder, passNewsText(*tip.news));
    }
    return tipText;
}

std::wstring questionWaitsText(const app::ClashQuestion& question) {
    return text(Text::QuestionWaitsBalloon, {widen(question.waiting.name)});
}

namespace {

// A file name short enough for a balloon line: its middle left out.
std::wstring shortName(const std::string& name) {
    constexpr std::size_t kKept = 28;
    std::wstring wide = widen(common::withControlsVisible(name));
    // The limit is the length of a shortened name: 28 characters, the ellipsis and 28 more make
    // 57. A name of 57 is therefore kept whole, and one of 58 comes out at 57. Keeping the end
    // leaves the file's extension readable.
    if (wide.size() <= 2 * kKept + 1) {
        return wide;
    }
    return wide.substr(0, kKept) + L"\u2026" + wide.substr(wide.size() - kKept);
}

// With several folders sorted, a folder is named with the sorted folder it lies in.
std::wstring noticeFolder(const app::FolderCount& count) {
    // An empty `folder` stands for the sorted folder itself. For the sorted folder "D:/In" and the
    // folder "Pictures/Trips" this gives "In\Pictures\Trips", and without a sorted folder just
    // "Pictures\Trips".
    if (!count.sortedFolder.empty()) {
        const std::wstring sorted = lastLevel(count.sortedFolder);
        return count.folder.empty() ? sorted : sorted + L"\\" + native(count.folder);
    }
    return count.folder.empty() ? std::wstring(words(Text::TheDropFolder)) : native(count.folder);
}

}  // namespace

std::wstring sortNoticeSummary(const app::SortNotice& notice) {
    // The short sentence needs the file's name and exactly one folder. A single file without a
    // name falls through to the counting sentence below.
    if (notice.files == 1 && notice.folders.size() == 1 && !notice.name.empty()) {
        return text(Text::SortedOneTo,
                    {shortName(notice.name), noticeFolder(notice.folders.front())});
    }
    constexpr std::size_t kFoldersNamed = 3;
    std::wstring parts;
    std::size_t others = 0;
    for (std::size_t i = 0; i < notice.folders.size(); ++i) {
        const app::FolderCount& count = notice.folders[i];
        // A fourth part only when it names a single folder of its own.
        if (i < kFoldersNamed || notice.folders.size() == kFoldersNamed + 1) {
            if (!parts.empty()) {
                parts += words(Text::FolderListSeparator);
            }
            parts += text(Text::FilesToFolder, {std::to_wstring(count.files), noticeFolder(count)});
        } else {
            others += count.files;
        }
    }
    // Files are left over only when there are at least five folders, so `parts` already holds
    // three entries and the separator needs no test for an empty list.
    if (others > 0) {
        parts += words(Text::FolderListSeparator);
        parts += text(Text::FilesToOtherFolders, {std::to_wstring(others)});
    }
    return text(Text::SortedFilesTo, {std::to_wstring(notice.files), parts});
}

std::wstring sortNoticeBalloonText(const app::SortNotice& notice) {
    std::wstring balloon = sortNoticeSummary(notice);
    if (notice.questions == 1) {
        balloon += L"\n" + text(Text::AskedAboutOne);
    } else if (notice.questions > 1) {
        balloon += L"\n" + text(Text::AskedAbout, {std::to_wstring(notice.questions)});
    }
    // The hint appears only when the notice refers to passes; without them the balloon ends after
    // the sentence and the line about questions.
    if (!notice.passes.empty()) {
        balloon += L"\n" + text(Text::SortNoticeHint);
    }
    return balloon;
}

std::wstring sortNoticeUndoItem(const app::SortNotice& notice) {
    // A menu item takes "&" for its access key: the ones of names are doubled.
    std::wstring summary;
    // "R&D.pdf" becomes "R&&D.pdf", which a menu shows with a single "&". Only the summary is
    // treated this way, before it goes into the menu text, so an access key in the menu text
    // itself keeps working.
    for (const wchar_t c : sortNoticeSummary(notice)) {
        summary += c;
        if (c == L'&') {
            summary += L'&';
        }
    }
    return text(Text::MenuUndoNotice, {summary});
}

std::wstring desktopFolderText(const std::optional<std::string>& path) {
    if (!path) {
        return text(Text::NoDesktopFolder);
    }
    // Shown as a folder, with its closing separator, as the other paths of the window are.
    std::wstring folder = native(*path);
    // The test for an empty text comes first because back() must not be called on an empty string.
    // A path that already ends in a separator, such as "C:/", gets no second one.
    if (!folder.empty() && folder.back() != L'\\' && folder.back() != L'/') {
        folder += L'\\';
    }
    return folder;
}

std::wstring errorCaption() { return text(Text::ErrorCaption); }

std::wstring errorText(const app::ErrorReport& error) {
    return text(Text::Error, {std::to_wstring(error.number), widen(error.description)});
}

}  // namespace sortwick::win32
