/*
 * Turns the program's notices, pass reports, undo results and progress into the translated text
 * that the user reads. NoticeTexts is the outward side: its methods either hand their argument to
 * NoticeWords or build a longer line from several of its answers. NoticeWords in turn assembles
 * sentences from smaller pieces, and some pieces are mere fragments that rely on their caller for
 * a subject or a full stop. Nothing is kept between calls, so the calls may come in any order.
 * Which of several facts gets shown is settled here by the order of the tests, above all in the
 * status line and the tray tip.
 */
#include "notice_texts.h"

#include <QDateTime>
#include <QDir>
#include <QLocale>
#include <QStringList>

#include "common/folder_levels.h"
#include "common/utf8.h"
#include "settings/preferences_file.h"

namespace sortwick::qt {

namespace {

// fromStdString decodes the bytes as UTF-8, so text in another encoding would come out garbled.
QString fromUtf8(const std::string& text) { return QString::fromStdString(text); }

// Changes the separators for display only: on Windows "/" becomes "\", elsewhere the path stays as
// it is.
QString native(const std::string& path) { return QDir::toNativeSeparators(fromUtf8(path)); }

QString fileName() { return QString::fromLatin1(settings::kFileName); }

// The settings file's full path in `folder` (which ends in a separator).
QString settingsPath(const std::string& folder) {
    // No separator is put in between, so a folder without its trailing one would run into the file
    // name.
    return native(folder) + QString::fromLatin1(settings::kFileName);
}

// For text that came from a field or a file and is quoted back to the user. withControlsVisible
// works on the UTF-8 bytes, so it has to run before the conversion to QString.
QString shown(const std::string& text) { return fromUtf8(common::withControlsVisible(text)); }

// The last level of the folder path `path`, as a list of folders names it.
QString lastLevel(const std::string& path) {
    // If the path yields no last level, the whole path is shown instead, so the name in front of a
    // result is not left blank.
    const std::string_view level = common::lastLevel(path);
    return level.empty() ? native(path) : fromUtf8(std::string(level));
}

}  // namespace

namespace {

// Finishes a sentence that may end in a system's text without a full stop.
QString withFullStop(QString text) {
    // The test for empty text keeps a missing reason from turning into a lone full stop, and the
    // test for the ending keeps a sentence that is already complete from getting a second one.
    if (!text.isEmpty() && !text.endsWith(QLatin1Char('.'))) {
        text += QLatin1Char('.');
    }
    return text;
}

}  // namespace

// The pieces below are built in one class so lupdate files them under one context.
class NoticeWords {
    // Translations are looked up under this context name. With another name here the existing ones
    // would no longer be found and the source text would show instead.
    Q_DECLARE_TR_FUNCTIONS(NoticeTexts)

public:
    // `what` a sort did, said of the sorted folder `folder` by its name; as it is without one.
    static QString inSortedFolder(const std::string& folder, const QString& what) {
        // The second argument of tr is a note for translators and also part of the lookup key. It
        // keeps this "%1: %2" apart from the same pattern in filesNamed, so the two can be
        // translated differently.
        return folder.empty() ? what
                              : tr("%1: %2", "a sorted folder's name: what its latest sort did")
                                    .arg(lastLevel(folder), what);
    }
    // Returns the end of a sentence, without a subject and without a full stop: callers put "The
    // extension of group 3", "The interval text" or "it" in front. A reworded text must still read
    // well after each of these.
    static QString problem(settings::ValueProblem problem) {
        switch (problem) {
            case settings::ValueProblem::CommaWithQuote:
                return tr("holds a comma (\",\") and a double quote (\"), which %1 cannot hold "
                          "together")
                    .arg(fileName());
            case settings::ValueProblem::LineBreak:
                return tr("holds a line break, which would end its record in %1").arg(fileName());
            case settings::ValueProblem::LeadingQuote:
                return tr("begins with a double quote (\"), which %1 would read as a quoted value")
                    .arg(fileName());
            case settings::ValueProblem::ReservedName:
                return tr("is \"Timer\", the name of the interval record in %1").arg(fileName());
            // None has no wording here. unsavable catches it before calling and says something
            // else for it.
            case settings::ValueProblem::None:
                break;
        }
        // The switch has no default, so a compiler that checks enum switches can point out a new
        // value that lacks a text.
        return {};
    }

    static QString group(const app::GroupName& group) {
        // The position counts from 0 and the user's list from 1: position 0 is shown as "group 1".
        const QString number = QString::number(group.position + 1);
        if (!group.values) {
            return tr("group %1").arg(number);
        }
        // All three values go in with a single arg call, which replaces the markers in one pass.
        // With chained calls an extension or folder that itself contains "%3" would be taken for a
        // marker and filled in.
        return tr("group %1 (\"%2\" to \"%3\")")
            .arg(number, shown(group.values->extension), shown(group.values->folder));
    }

    // Gives a sentence without its full stop. saveRefused may still add a detail in brackets
    // before it closes the sentence, and the GroupUnsavable notice adds its own ". ".
    static QString unsavable(const app::UnsavableValue& value) {
        const QString where = value.field == settings::GroupField::Extension
                                  ? tr("The extension of %1").arg(group(value.group))
                                  : tr("The folder of %1").arg(group(value.group));
        // An unsavable value with the problem None is one whose structure is fine but which has a
        // character the settings file cannot store. It needs a sentence of its own, as problem()
        // returns nothing for None.
        if (value.problem == settings::ValueProblem::None) {
            return tr("%1 holds a character that %2 cannot store").arg(where, fileName());
        }
        return tr("%1 %2", "the value of a group, then what it holds")
            .arg(where, problem(value.problem));
    }

    static QString groupListFull() {
        return tr("The group list is full (%1 groups); delete a group before adding another.")
            .arg(QString::number(settings::kMaxGroups));
    }

    static QString saveRefused(const app::notice::SaveRefused& refused) {
        QString why;
        // Each case only sets the reason. The detail, the full stop and the assurance that the
        // file is unchanged are added once, after the switch.
        switch (refused.problem) {
            case app::notice::SaveProblem::Group:
                why = refused.value ? unsavable(*refused.value) : QString();
                break;
            case app::notice::SaveProblem::IntervalCodePage:
                why =
                    tr("The interval text holds a character that %1 cannot store").arg(fileName());
                break;
            case app::notice::SaveProblem::IntervalProblem:
                // The interval goes through the same problem() fragments as the group values, so a
                // new ValueProblem gets its wording for both in one place.
                why = tr("The interval text %1").arg(problem(refused.intervalProblem));
                break;
            case app::notice::SaveProblem::TooManyGroups:
                why = groupListFull();
                break;
            case app::notice::SaveProblem::TooLarge:
                why = tr("The groups would make %1 larger than it may be").arg(fileName());
                break;
        }
        // The detail goes in before the full stop, so that the brackets belong to the sentence:
        // "The interval text ... (detail)."
        if (!refused.detail.empty()) {
            why += QStringLiteral(" (") + fromUtf8(refused.detail) + QLatin1Char(')');
        }
        // withFullStop is needed because the reasons differ: groupListFull already ends in a full
        // stop, the other reasons do not.
        return withFullStop(why) + QStringLiteral("\n\n") +
               tr("%1 was not saved and stays as it was.").arg(fileName());
    }

    // Singular and plural are two separate strings chosen by the count. Zero takes the plural: "0
    // files".
    static QString files(std::size_t n) {
        return n == 1 ? tr("1 file") : tr("%1 files").arg(QString::number(n));
    }

    // "12 files: a.pdf, b.jpg, c.txt and 9 others", or the count alone without names.
    static QString filesNamed(std::size_t count, const std::vector<std::string>& names) {
        // The names are only the first few, so their number may be lower than the count. With no
        // names, or a count of 0, a colon would have nothing to introduce.
        if (names.empty() || count == 0) {
            return files(count);
        }
        QStringList shownNames;
        for (const std::string& name : names) {
            shownNames << shown(name);
        }
        const QString list = shownNames.join(QStringLiteral(", "));
        // The counts are unsigned: subtracting 3 names from a count of 2 would wrap round to a
        // huge number, so that case is set to 0. For 12 files and 3 names it gives 9.
        const std::size_t others = count > names.size() ? count - names.size() : 0;
        if (others == 0) {
            return tr("%1: %2", "files put back: their names").arg(files(count), list);
        }
        return others == 1 ? tr("%1: %2 and 1 other", "files put back: the first names")
                                 .arg(files(count), list)
                           : tr("%1: %2 and %3 others", "files put back: the first names")
                                 .arg(files(count), list, QString::number(others));
    }

    // Builds the report from the middle outwards: first what was put back, then a paragraph before
    // it if an interrupted undo was taken up, then the list of what stayed behind. Without
    // firstFiles the files are counted but not named.
    static QString undoReport(const engine::UndoReport& report,
                              const std::vector<std::string>& firstFiles = {}) {
        // This has to be tested first: without a drop folder the counts have nothing to tell, and
        // "Put back 0 files." would hide the reason.
        if (report.noDropFolder) {
            return tr("The drop folder is not there, so nothing was put back.");
        }
        // Kept apart because both wordings below use it, the longer one only if files that had
        // been replaced came back too.
        const QString putBack = filesNamed(report.putBack, firstFiles);
        QString text = report.restored > 0
                           ? tr("Put back %1, and %2 that had been replaced came back from the "
                                "trash.")
                                 .arg(putBack, files(report.restored))
                           : tr("Put back %1.").arg(putBack);
        // passTime is in seconds since the epoch and is shown as local time. The paragraph goes in
        // front of the text built so far, so this must come after "Put back ..." and before the
        // list of leftovers.
        if (report.resumed) {
            const QString clock = QDateTime::fromSecsSinceEpoch(report.resumed->passTime)
                                      .toString(QStringLiteral("HH:mm"));
            text = tr("The undo of the sort at %1 had been interrupted; this one took up the "
                      "remaining %2.")
                       .arg(clock, files(report.resumed->files)) +
                   QStringLiteral("\n\n") + text;
        }
        // The sum of the reasons listed below. A new reason must be added here, as a line below,
        // and in isGoodNews, or the total, the list and the verdict would disagree.
        const std::size_t left =
            report.changed + report.missing + report.placeTaken + report.refused + report.failed;
        if (left == 0) {
            return text;
        }
        // With 2 changed and 1 missing the total is 3, followed by "- 2 changed since the sort"
        // and "- 1 no longer there".
        text += QStringLiteral("\n\n") +
                tr("%1 could not be put back and stay where they are:").arg(QString::number(left));
        // Reasons with a count of 0 are left out, so the list holds only what really happened. The
        // lambda appends to text through a reference, and the order of the calls is the order of
        // the lines.
        const auto line = [&text](std::size_t n, const QString& why) {
            if (n > 0) {
                text += QStringLiteral("\n- ") + QString::number(n) + QLatin1Char(' ') + why;
            }
        };
        line(report.changed, tr("changed since the sort"));
        line(report.missing, tr("no longer there"));
        line(report.placeTaken, tr("their old place is taken by another file"));
        line(report.refused, tr("a folder on the way is a link or no folder"));
        line(report.failed, tr("the system refused"));
        return text;
    }

    // Gives the second half of "Sortwick cannot keep ... tidy: ...". Unlike the fragments of
    // problem(), these bring their own full stop, and the caller adds none.
    static QString folderRefusal(app::FolderRefusal reason) {
        switch (reason) {
            case app::FolderRefusal::NotAbsolute:
                return tr("it is not the full path of a folder.");
            case app::FolderRefusal::Root:
                return tr(
                    "it is the top of a drive, and sorting it would take in everything on "
                    "it.");
            case app::FolderRefusal::Home:
                return tr(
                    "it is your home folder, and sorting it would take in everything you "
                    "keep there. Choose a folder inside it, such as Downloads.");
            case app::FolderRefusal::AlreadySorted:
                return tr("it is sorted already.");
            case app::FolderRefusal::InsideSorted:
                return tr(
                    "it lies inside a folder that is sorted already, whose sort would move "
                    "its files.");
            case app::FolderRefusal::HoldsSorted:
                return tr(
                    "it holds another sorted folder, so its sub-folders cannot be sorted "
                    "too.");
            case app::FolderRefusal::HoldsSettings:
                return tr("it holds Sortwick's settings.");
            case app::FolderRefusal::HoldsJournal:
                return tr("it holds Sortwick's journal of moves.");
            case app::FolderRefusal::NotFound:
                return tr("no folder is there.");
        }
        return {};
    }

    static QString notice(const app::Notice& shown);
    static QString passNews(const app::PassNews& news);
    static QString preferencesProblem(const app::notice::PreferencesProblem& problem);
    static QString passNote(const app::PassNote& note);
};

// Tries the kinds of notice one after the other and returns at the first that matches. A variant
// holds one alternative at a time, so the order of the tests does not change the result. A new
// kind needs a branch here, otherwise it falls through to the empty string at the end.
QString NoticeWords::notice(const app::Notice& shown) {
    namespace n = app::notice;
    // Shared by the refusals of a new group's fields: a value that cannot be stored, a folder
    // outside the drop folder and a date token in the wrong place.
    const QString againToSave = tr("Nothing was added; correct the field and click Save again.");
    if (std::holds_alternative<n::NoDesktop>(shown)) {
        return tr(
            "No desktop folder was found, so Sortwick has no place for its drop folder and "
            "ends now. No file or folder was sorted or moved.");
    }
    // Names both the whole path and the level at which creating it failed, since the cause may lie
    // in a folder further up than the drop folder itself.
    if (const auto* drop = std::get_if<n::DropFolderNotMade>(&shown)) {
        return tr("The drop folder %1 could not be created: %2: %3")
                   .arg(native(drop->path), native(drop->failedLevel),
                        fromUtf8(drop->error.message())) +
               QStringLiteral("\n\n") +
               tr("Sortwick goes on running and tries again before every sort.");
    }
    // Shows the system's description together with the error number, because the description may
    // be in the system's language while the number can be looked up in any.
    if (const auto* unread = std::get_if<n::SettingsNotRead>(&shown)) {
        return tr("%1 could not be read: %2 (error %3).")
                   .arg(settingsPath(unread->folder), fromUtf8(unread->description),
                        QString::number(unread->error.value())) +
               QStringLiteral("\n\n") +
               tr("The group list starts empty, and Sortwick does not save over the file, so "
                  "the groups in it are kept. Make the file readable (check its rights, or close "
                  "the program that holds it) and start Sortwick again.");
    }
    if (const auto* incomplete = std::get_if<n::SettingsIncomplete>(&shown)) {
        const QString folder = native(incomplete->folder);
        // Two ways in which the list can fall short of the file: too large means that nothing was
        // read, otherwise the groups beyond kMaxGroups were left out. The limit in bytes is shown
        // in whole megabytes, as the division drops any remainder.
        const QString read =
            incomplete->tooLarge
                ? tr("%1 in %2 is larger than %3 MB, so none of it was read.")
                      .arg(fileName(), folder,
                           QString::number(settings::kMaxFileBytes / (1024 * 1024)))
                : tr("%1 in %2 holds %3 groups; the list holds the first %4.")
                      .arg(fileName(), folder, QString::number(incomplete->groupsInFile),
                           QString::number(settings::kMaxGroups));
        // The same advice fits both cases, so it is joined to whichever sentence was chosen.
        return read + QLatin1Char(' ') +
               tr("It is not overwritten, so nothing in it is lost: fix the file and start "
                  "Sortwick again to save changes.");
    }
    if (const auto* unread = std::get_if<n::SaveRefusedUnread>(&shown)) {
        return tr("%1 could not be read when Sortwick started, so it is not overwritten: that "
                  "would lose the groups it holds. Fix the file in %2 and start Sortwick again.")
            .arg(fileName(), native(unread->folder));
    }
    if (const auto* unwritten = std::get_if<n::SettingsNotWritten>(&shown)) {
        // A read-only file has its own text because the remedy differs: freeing space or closing
        // another program would not help there.
        if (unwritten->readOnly) {
            return tr("%1 is read-only, so the settings were not saved; the file stays as it "
                      "was.")
                       .arg(settingsPath(unwritten->folder)) +
                   QStringLiteral("\n\n") +
                   tr("Clear the file's read-only mark and click Save again.");
        }
        return tr("%1 could not be saved: %2 (error %3). The file stays as it was.")
                   .arg(settingsPath(unwritten->folder), fromUtf8(unwritten->description),
                        QString::number(unwritten->error.value())) +
               QStringLiteral("\n\n") +
               tr("Free some space on its drive, or close the program that holds the file, and "
                  "click Save again.");
    }
    // unsavable leaves its sentence open, which is why the full stop is added here.
    if (const auto* unsavableGroup = std::get_if<n::GroupUnsavable>(&shown)) {
        return unsavable(unsavableGroup->value) + QStringLiteral(". ") +
               tr("Saving is refused until that group is deleted, so the file is never written "
                  "wrong.");
    }
    if (const auto* refused = std::get_if<n::GroupsRefused>(&shown)) {
        QString text =
            tr("These groups cannot take any file: their folder or extension holds a "
               "character no file name can hold, or their folder does not lie inside "
               "the drop folder. Their files go to Misc; delete them and add them "
               "again as they should be.");
        // One line for each group, named by its number and, where they are known, its values, so
        // that the user can find the rows to delete.
        for (const app::GroupName& name : refused->groups) {
            text += QStringLiteral("\n- ") + group(name);
        }
        return text;
    }
    if (const auto* refused = std::get_if<n::SaveRefused>(&shown)) {
        return saveRefused(*refused);
    }
    if (const auto* refused = std::get_if<n::ValueRefused>(&shown)) {
        // Picks a whole sentence for each field instead of inserting the field's name, so that
        // translators can fit the grammar to each.
        const QString field = refused->field == settings::GroupField::Extension
                                  ? tr("The File Extension cannot be saved: it %1.")
                                  : tr("The Folder Name cannot be saved: it %1.");
        return field.arg(problem(refused->problem)) + QStringLiteral("\n\n") + againToSave;
    }
    if (const auto* outside = std::get_if<n::FolderOutsideDropFolder>(&shown)) {
        return tr("The Folder Name \"%1\" does not name a folder inside the drop folder: it must "
                  "not be empty, start with \"/\" or \"\\\" or a drive, or hold a \".\" or \"..\" "
                  "level.")
                   .arg(fromUtf8(outside->folder)) +
               QStringLiteral("\n\n") + againToSave;
    }
    if (const auto* refused = std::get_if<n::RuleRefused>(&shown)) {
        // Both sentences have a single marker for the token. It is filled in after the choice, and
        // the shared advice is added after that, outside the reach of arg.
        const QString text =
            refused->problem == n::RuleRefused::Problem::UnknownToken
                ? tr("The Folder Name holds %1, which is no date: a folder may hold <year>, "
                     "<month> and <day>, which the date of each file fills in.")
                : tr("The File Extension holds %1, but only a Folder Name is filled with dates: "
                     "a file's name never holds one, so the group would catch no file.");
        return text.arg(fromUtf8(refused->token)) + QStringLiteral("\n\n") + againToSave;
    }
    if (const auto* tidied = std::get_if<n::GroupTidied>(&shown)) {
        // The parameter named shown hides the helper of the same name, so the helper has to be
        // called as qt::shown in this function.
        QString text =
            tr("The group was saved as \"%1\" to \"%2\".")
                .arg(qt::shown(tidied->group.extension), qt::shown(tidied->group.folder));
        // The two remarks are independent: either, both or neither may follow the sentence with
        // the saved values.
        if (tidied->dotRemoved) {
            text += QLatin1Char(' ') + tr("A File Extension is written without its dot, as "
                                          "\"pdf\" for \".pdf\" files.");
        }
        if (tidied->blanksTrimmed) {
            text += QLatin1Char(' ') +
                    tr("The blanks at the start and at the end of the fields were left out.");
        }
        return text;
    }
    if (std::holds_alternative<n::GroupListFull>(shown)) {
        return groupListFull();
    }
    if (std::holds_alternative<n::NothingToUndo>(shown)) {
        return tr("There is no sort to undo.");
    }
    if (std::holds_alternative<n::SortsNotRecorded>(shown)) {
        return tr("The latest sorts were not recorded, as the journal of moves could not be "
                  "written, so nothing was put back: Undo Last Sort never puts back an older "
                  "sort in their place.") +
               QStringLiteral("\n\n") +
               tr("To put back an older sort, choose it in Recent Moves. Once the journal "
                  "records again, Undo Last Sort goes on with the sorts it recorded.");
    }
    if (const auto* unreadable = std::get_if<n::JournalUnreadable>(&shown)) {
        return tr("The journal of moves in %1 cannot be read, so it is not known which sort was "
                  "the last one, and nothing was put back. Check that the folder and its files "
                  "can be read, then try again.")
            .arg(native(unreadable->folder));
    }
    // Passes the first file names along, so this text can say "12 files: a.pdf, b.jpg, c.txt and 9
    // others" where NoticeTexts::undoReport gives only "12 files".
    if (const auto* undone = std::get_if<n::UndoDone>(&shown)) {
        return undoReport(undone->report, undone->firstFiles);
    }
    if (const auto* problem = std::get_if<n::PreferencesProblem>(&shown)) {
        return preferencesProblem(*problem);
    }
    if (const auto* deep = std::get_if<n::FoldersTooDeep>(&shown)) {
        return tr("The folder %1 lies more than %2 folders deep in the drop folder, so Sortwick "
                  "does not look inside it and its files are not sorted.")
                   .arg(native(deep->folder), QString::number(deep->levels)) +
               QStringLiteral("\n\n") +
               tr("Move the files you want sorted to a folder nearer the top of the drop folder.");
    }
    if (const auto* refused = std::get_if<n::FolderRefused>(&shown)) {
        return tr("Sortwick cannot keep %1 tidy: %2")
                   .arg(native(refused->path), folderRefusal(refused->reason)) +
               QStringLiteral("\n\n") + tr("Nothing was changed.");
    }
    if (const auto* missing = std::get_if<n::SortedFolderMissing>(&shown)) {
        return tr("The sorted folder %1 is not there, so it is not sorted for now.")
                   .arg(native(missing->path)) +
               QStringLiteral("\n\n") +
               tr("Sortwick sorts it again once it is back. If it is gone for good, remove it in "
                  "Sorted Folders.");
    }
    // Reached only by a notice that no branch above has taken; the caller then gets an empty text.
    return {};
}

QString NoticeWords::preferencesProblem(const app::notice::PreferencesProblem& problem) {
    using Kind = app::notice::PreferencesProblem::Kind;
    // As in settingsPath, the folder must end in a separator, since the file name is attached
    // directly.
    const QString path =
        native(problem.folder) + QString::fromLatin1(settings::kPreferencesFileName);
    switch (problem.kind) {
        case Kind::NotRead:
            return tr("%1 could not be read: %2 (error %3). Sortwick uses the default "
                      "preferences and does not write over the file.")
                       .arg(path, fromUtf8(problem.description),
                            QString::number(problem.error.value())) +
                   QStringLiteral("\n\n") +
                   tr("Give Sortwick the right to read the file, or remove it, and start Sortwick "
                      "again.");
        case Kind::TooLarge:
            return tr("%1 is larger than a preferences file can be, so it was not read. Sortwick "
                      "uses the default preferences and does not write over the file.")
                       .arg(path) +
                   QStringLiteral("\n\n") + tr("Remove the file and start Sortwick again.");
        // The key and the value come straight from the file, so they pass through shown() before
        // they are quoted.
        case Kind::BadValue:
            return tr("Line %1 of %2 gives %3 the value \"%4\", which is neither true nor "
                      "false; the default is used.")
                       .arg(QString::number(problem.line), path, shown(problem.key),
                            shown(problem.value)) +
                   QStringLiteral("\n\n") +
                   tr("Set the value to true or false, or change the preference from the tray "
                      "menu.");
        case Kind::NotWritten:
            return tr("%1 could not be saved: %2 (error %3). The change holds until Sortwick "
                      "ends.")
                .arg(path, fromUtf8(problem.description), QString::number(problem.error.value()));
        case Kind::SaveRefused:
            return tr("%1 was not read at start, so the change was not saved over it. The change "
                      "holds until Sortwick ends.")
                .arg(path);
    }
    return {};
}

// Joins what the pass did into one line. With 12 files sorted, 1 moved to ERR and 2 questions it
// gives "Sorted 12 files, moved 1 file to ERR at 14:05; 2 questions".
QString NoticeWords::passNews(const app::PassNews& news) {
    QStringList parts;
    // Skips counts of 0 and picks the singular for 1. The order of the calls below is the order in
    // the line.
    const auto add = [&parts](std::size_t n, const QString& one, const QString& many) {
        if (n > 0) {
            parts << (n == 1 ? one : many.arg(QString::number(n)));
        }
    };
    add(news.moved, tr("sorted 1 file"), tr("sorted %1 files"));
    add(news.renamed, tr("renamed 1 file"), tr("renamed %1 files"));
    add(news.movedToErr, tr("moved 1 file to ERR"), tr("moved %1 files to ERR"));
    add(news.overwritten, tr("replaced 1 waiting file"), tr("replaced %1 waiting files"));
    // The fallback also makes sure that done is not empty, which the access to its first character
    // below relies on.
    QString done = parts.isEmpty() ? tr("nothing sorted") : parts.join(QStringLiteral(", "));
    // The parts are written in lower case because any of them may come first; only the one that
    // does gets a capital letter.
    done[0] = done[0].toUpper();
    // Takes the clock's epoch to be the Unix epoch, as Qt counts from there, and shows the result
    // in local time with hours from 00 to 23.
    const QString clock =
        QDateTime::fromMSecsSinceEpoch(
            std::chrono::duration_cast<std::chrono::milliseconds>(news.ended.time_since_epoch())
                .count())
            .toString(QStringLiteral("HH:mm"));
    QString text = tr("%1 at %2", "what a pass did, and when").arg(done, clock);
    // Wraps the finished line in another template; with no questions it stays as it is.
    if (news.questions == 1) {
        text = tr("%1; 1 question").arg(text);
    } else if (news.questions > 1) {
        text = tr("%1; %2 questions").arg(text, QString::number(news.questions));
    }
    return text;
}

// Gives a short remark without a full stop, which passStatus puts in brackets after the status.
// The fields used depend on the kind: why belongs to a journal that cannot be written, files to
// undated files.
QString NoticeWords::passNote(const app::PassNote& note) {
    switch (note.kind) {
        case app::PassNote::Kind::WatchLimitReached:
            return tr("Too many folders to watch: new files are sorted on the timer");
        case app::PassNote::Kind::JournalNotWritable:
            // The system's reason last: a status line too narrow cuts its middle.
            return tr("the journal of moves cannot be written, sorting goes on without it: %1")
                .arg(fromUtf8(note.why));
        case app::PassNote::Kind::JournalWritableAgain:
            return tr("the journal of moves records again");
        case app::PassNote::Kind::FilesUndated:
            return note.files == 1
                       ? tr("the date of 1 file could not be read: it went to its group's folder "
                            "without the date")
                       : tr("the date of %1 files could not be read: they went to their group's "
                            "folder without the date")
                             .arg(QString::number(note.files));
        case app::PassNote::Kind::DropFolderMadeAgain:
            return tr("the drop folder was removed, so Sortwick made it again");
    }
    return {};
}

QString NoticeTexts::notice(const app::Notice& notice) { return NoticeWords::notice(notice); }

QString NoticeTexts::undoReport(const engine::UndoReport& report) {
    return NoticeWords::undoReport(report);
}

// Only a finished undo can be good news; every other kind of notice answers false, even a harmless
// one such as GroupTidied.
bool NoticeTexts::isGoodNews(const app::Notice& notice) {
    const auto* undone = std::get_if<app::notice::UndoDone>(&notice);
    if (!undone) {
        return false;
    }
    const engine::UndoReport& report = undone->report;
    // Good means that the drop folder was there, the undo was not stopped and no file was left
    // behind. The five counts are the ones undoReport adds up as its leftovers and must stay the
    // same.
    return !report.noDropFolder && !report.stopped &&
           report.changed + report.missing + report.placeTaken + report.refused + report.failed ==
               0;
}

// The text of the menu entry, where "&" marks the access key. For 3 files sorted at 14:05 it is
// "&Undo Last Sort (3 files, 14:05)".
QString NoticeTexts::undoAction(const app::UndoTarget& target) {
    switch (target.kind) {
        // As long as the target is not known, the plain label below is used: it claims neither
        // that there is a sort to undo nor that there is none.
        case app::UndoTarget::Kind::NotKnown:
            break;
        case app::UndoTarget::Kind::Nothing:
            return tr("&Undo Last Sort (nothing to undo)");
        case app::UndoTarget::Kind::Sort: {
            const QString clock =
                QDateTime::fromSecsSinceEpoch(target.time).toString(QStringLiteral("HH:mm"));
            return target.files == 1 ? tr("&Undo Last Sort (1 file, %1)").arg(clock)
                                     : tr("&Undo Last Sort (%1 files, %2)")
                                           .arg(QString::number(target.files), clock);
        }
    }
    return tr("&Undo Last Sort");
}

QString NoticeTexts::passNews(const app::PassNews& news) { return NoticeWords::passNews(news); }

QString NoticeTexts::passNote(const app::PassNote& note) { return NoticeWords::passNote(note); }

// The verb changes with the number as well ("stays", "stay"), so singular and plural are whole
// sentences.
QString NoticeTexts::putBack(const app::PutBackNews& putBack) {
    return putBack.files == 1 ? tr("1 file put back stays until it changes or you press Move")
                              : tr("%1 files put back stay until they change or you press Move")
                                    .arg(QString::number(putBack.files));
}

QString NoticeTexts::paused() { return tr("Paused"); }

// The folder is already a QString here, so the separators are changed directly instead of through
// native(), which takes UTF-8.
QString NoticeTexts::dropFolderNotOpened(const QString& folder) {
    return tr("No file manager opened the drop folder %1.").arg(QDir::toNativeSeparators(folder)) +
           QStringLiteral("\n\n") + tr("Install a file manager, or open the folder by hand.");
}

// Shows one main fact, in this order: files put back, else the news of the pass, else the path of
// the drop folder. The additions are wrapped around it from the inside out, as in "Paused;
// Downloads: Sorted 3 files at 14:05 (note)".
QString NoticeTexts::passStatus(const app::PassReport& report, bool whilePaused) {
    QString status = report.putBack ? putBack(*report.putBack)
                     : report.news  ? passNews(*report.news)
                                    : native(report.dropFolder);
    // A result is given its folder's name only when several folders are sorted and it could belong
    // to any of them. The drop folder's path needs no such name, so it is left out of the test.
    if ((report.putBack || report.news) && report.sortedFolders > 1) {
        status = NoticeWords::inSortedFolder(report.resultFolder, status);
    }
    // Comes after the folder's name is added, so that "Paused" stands at the very front and is not
    // read as the state of that one folder.
    if (whilePaused) {
        status = paused() + QStringLiteral("; ") + status;
    }
    if (report.note) {
        status += QStringLiteral(" (") + passNote(*report.note) + QLatin1Char(')');
    }
    return status;
}

QString NoticeTexts::progress(const app::WorkProgress& progress) {
    // Large counts are read at a glance only with their thousands apart, in every locale.
    QLocale locale;
    // The C locale leaves out the thousands separators by default; resetting the options brings
    // them back, so 1234567 is shown as "1,234,567" there too.
    locale.setNumberOptions(QLocale::DefaultNumberOptions);
    const QString done = locale.toString(static_cast<qulonglong>(progress.progress.done));
    // While scanning, only the number found so far is given and no total. Sorting and undoing
    // share the plain wording; a preview says what it is, so that it is not taken for a real sort.
    if (progress.progress.stage == engine::Progress::Stage::Scanning) {
        // Compares the number itself, not its formatted text, which depends on the locale.
        const bool one = progress.progress.done == 1;
        return progress.work == app::WorkProgress::Work::Previewing
                   ? (one ? tr("Preview: scanning… 1 file found")
                          : tr("Preview: scanning… %1 files found").arg(done))
                   : (one ? tr("Scanning… 1 file found")
                          : tr("Scanning… %1 files found").arg(done));
    }
    const QString total = locale.toString(static_cast<qulonglong>(progress.progress.total));
    switch (progress.work) {
        case app::WorkProgress::Work::Sorting:
            return tr("Sorting… %1 of %2 files").arg(done, total);
        case app::WorkProgress::Work::Previewing:
            return tr("Preview: looking at %1 of %2 files…").arg(done, total);
        case app::WorkProgress::Work::Undoing:
            return tr("Undoing… %1 of %2 files").arg(done, total);
    }
    return {};
}

// Builds at most two lines: the program's name with its state, then what is running or what was
// done last.
QString NoticeTexts::trayTip(const app::TrayTip& tip) {
    // A waiting question takes the place of everything else, even of "Paused" and of progress,
    // because it is the one thing that needs the user.
    if (tip.questionWaits) {
        return tr("Sortwick: a question waits") + QLatin1Char('\n') +
               tr("Click the icon to answer it");
    }
    QString text = QStringLiteral("Sortwick");
    // If both hold, "Paused" wins over the first sort, so the first line names one state only.
    if (tip.paused) {
        text += QStringLiteral(": ") + paused();
    } else if (tip.firstSortRuns) {
        text += QStringLiteral(": ") + tr("the first sort is running");
    }
    // Running work goes before the news of the last pass, which is shown again once there is no
    // progress to report.
    if (tip.progress) {
        text += QStringLiteral("\n") + progress(*tip.progress);
    } else if (tip.news) {
        text +=
            QStringLiteral("\n") + NoticeWords::inSortedFolder(tip.newsFolder, passNews(*tip.news));
    }
    return text;
}

QString NoticeTexts::sortNoticeSummary(const app::SortNotice& notice) {
    // With several folders sorted, a folder is named with the sorted folder it lies in.
    const auto folderName = [](const app::FolderCount& count) {
        // The folder is attached below the sorted folder's name, as "Downloads", separator, "pdf",
        // so it has to be a path relative to that folder. If it is empty, the files went to the
        // sorted folder itself.
        if (!count.sortedFolder.empty()) {
            const QString sorted = lastLevel(count.sortedFolder);
            return count.folder.empty() ? sorted
                                        : sorted + QDir::separator() + native(count.folder);
        }
        return count.folder.empty() ? tr("the drop folder") : native(count.folder);
    };
    // The file is named only when there is one file, one folder and a known name. The test for a
    // single folder is also what makes front() valid.
    if (notice.files == 1 && notice.folders.size() == 1 && !notice.name.empty()) {
        return tr("Sorted %1 to %2", "one file, its folder")
            .arg(fromUtf8(notice.name), folderName(notice.folders.front()));
    }
    // The first folders are taken in the order they arrive, without sorting, so the caller's order
    // decides which ones are named.
    constexpr std::size_t kFoldersNamed = 3;
    QStringList parts;
    std::size_t others = 0;
    for (std::size_t i = 0; i < notice.folders.size(); ++i) {
        const app::FolderCount& count = notice.folders[i];
        // A fourth part only when it names a single folder of its own.
        if (i < kFoldersNamed || notice.folders.size() == kFoldersNamed + 1) {
            parts << tr("%1 to %2", "files, their folder")
                         .arg(QString::number(count.files), folderName(count));
        } else {
            others += count.files;
        }
    }
    // Counts the files, not the folders, so the numbers of all parts add up to the total as long
    // as the folder counts do.
    if (others > 0) {
        parts << tr("%1 to other folders").arg(QString::number(others));
    }
    return tr("Sorted %1 files: %2")
        .arg(QString::number(notice.files), parts.join(QStringLiteral(", ")));
}

// An empty text means that the notice has no body: the summary already says everything when no
// question was asked.
QString NoticeTexts::sortNoticeBody(const app::SortNotice& notice) {
    if (notice.questions == 0) {
        return {};
    }
    return notice.questions == 1
               ? tr("Sortwick asked you about 1 file")
               : tr("Sortwick asked you about %1 files").arg(QString::number(notice.questions));
}

// Without a path the text says so, instead of leaving a field that looks as if it had not been
// filled yet.
QString NoticeTexts::desktopFolder(const std::optional<std::string>& path) {
    return path ? native(*path) : tr("Could not be determined");
}

QString NoticeTexts::errorCaption() { return tr("Unexpected error"); }

QString NoticeTexts::error(const app::ErrorReport& error) {
    // Both values go in with one arg call, so a "%1" or "%2" in the description is left as it is.
    return tr("Error %1 : %2").arg(QString::number(error.number), fromUtf8(error.description));
}

}  // namespace sortwick::qt
