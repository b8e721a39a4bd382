/*
 * Checks the wording that qt::NoticeTexts gives to notices, pass results, the undo menu item, tray
 * tips, status lines and progress. Most cases sit in tables, each built on first use by a function
 * with a static local, and a test's _data slot turns the table's rows into QtTest rows that carry
 * just an index. The English comparisons need the source strings, so they count on no translator
 * being installed; a test that installs the German one takes it out again. The last test walks
 * most of these tables a second time in German and asks that the text differs from the English,
 * while the sort notices compare their German summary exactly in their own test. Times are built
 * as 14:05 local time on the current day, so the expected "14:05" holds in whatever time zone the
 * test runs.
 */
#include "notice_texts.h"

#include <QLocale>
#include <QScopeGuard>
#include <QTranslator>
#include <QtTest>
#include <vector>

namespace {

using namespace sortwick;
using app::GroupName;
using app::Notice;
using app::UnsavableValue;
namespace n = app::notice;
using settings::GroupField;
using settings::ValueProblem;

// One row of the notice table. The same row serves two tests: in English the text must equal
// `english`, and with the German translator it must differ from it.
struct NoticeCase {
    // Labels the row in the test output, and is the failure message in the German test, whose
    // loops have no QtTest rows of their own.
    const char* name;
    Notice notice;
    // Held as UTF-8 bytes and decoded with fromUtf8 at the comparison, so a row may hold
    // characters outside ASCII, such as the two bytes \xD1\x84 for U+0444.
    const char* english;
};

// Four counts of one type stand side by side, so the compiler cannot catch a swap. undoReport(1,
// 2, 1, 3) means 1 put back, 2 restored from the trash, 1 changed and 3 missing; its text then
// says that 4 could not be put back, which is 1 + 3.
engine::UndoReport undoReport(std::size_t putBack, std::size_t restored, std::size_t changed,
                              std::size_t missing) {
    // Fields not set here, such as refused, stopped, noDropFolder and resumed, keep their
    // defaults; a case that needs one sets it on the returned report.
    engine::UndoReport report;
    report.putBack = putBack;
    report.restored = restored;
    report.changed = changed;
    report.missing = missing;
    return report;
}

// The index counts from 0 while the texts count from 1, so index 1 reads as "group 2". The
// explicit length 5 keeps the zero byte inside the folder name: without it the string would end at
// "Te". The texts must show that byte as \x00, giving "Te\x00xt", so a control character cannot
// cut a message short.
const GroupName kSecond{1, common::Group{"txt", std::string("Te\0xt", 5)}};

// Every kind of notice, as the user reads it in English.
// An undo that took up one interrupted in the sort of 14:05 today.
engine::UndoReport resumedReport(std::size_t putBack, std::size_t left) {
    // `putBack` and `left` are separate figures: resumedReport(57, 58) reads as 58 files taken up
    // and 57 put back, so the two sentences of the notice need not agree.
    engine::UndoReport report;
    report.putBack = putBack;
    // A QDateTime made from a date and a time is in local time, and toSecsSinceEpoch turns it into
    // the absolute seconds that the report holds. The text converts them back to local time, which
    // gives 14:05 again.
    const QDateTime local(QDate::currentDate(), QTime(14, 5));
    report.resumed = engine::UndoReport::Resumed{local.toSecsSinceEpoch(), left};
    return report;
}

// Returns a reference to one table that lives until the program ends, so the index handed out by a
// _data slot still names the same row when the test fetches it. New rows may go anywhere, as the
// index is worked out afresh in each run.
const std::vector<NoticeCase>& noticeCases() {
    // Some rows differ in one value to pin one rule. With three names given, 3 files put back are
    // listed in full, 4 end in "and 1 other", and 12 end in "and 9 others", as 12 - 3 = 9. A line
    // break in a file name must come out as \x0A. GroupTidied's first flag adds the sentence on
    // blanks and its second the one on the dot. Error numbers such as 13 and 28 come from the
    // std::errc values, and "File exists" from the error code's own message, as that notice
    // carries no text for it.
    static const std::vector<NoticeCase> cases = {
        {"no desktop", n::NoDesktop{},
         "No desktop folder was found, so Sortwick has no place for its drop folder and ends now. "
         "No file or folder was sorted or moved."},
        {"drop folder not made",
         n::DropFolderNotMade{"/home/ann/Desktop/Sortwick/", "/home/ann/Desktop/Sortwick",
                              std::make_error_code(std::errc::file_exists)},
         "The drop folder /home/ann/Desktop/Sortwick/ could not be created: "
         "/home/ann/Desktop/Sortwick: File exists\n\nSortwick goes on running and tries again "
         "before every sort."},
        {"settings not read",
         n::SettingsNotRead{"/opt/sortwick/", std::make_error_code(std::errc::permission_denied),
                            "Permission denied"},
         "/opt/sortwick/Settings.ini could not be read: Permission denied (error 13).\n\nThe "
         "group list starts empty, and Sortwick does not save over the file, so the groups in it "
         "are kept. Make the file readable (check its rights, or close the program that holds "
         "it) and start Sortwick again."},
        {"settings too large", n::SettingsIncomplete{"/opt/sortwick/", true, 0},
         "Settings.ini in /opt/sortwick/ is larger than 32 MB, so none of it was read. It is not "
         "overwritten, so nothing in it is lost: fix the file and start Sortwick again to save "
         "changes."},
        {"settings with too many groups", n::SettingsIncomplete{"/opt/sortwick/", false, 32769},
         "Settings.ini in /opt/sortwick/ holds 32769 groups; the list holds the first 32767. It "
         "is not overwritten, so nothing in it is lost: fix the file and start Sortwick again to "
         "save changes."},
        {"save refused, unread", n::SaveRefusedUnread{"/opt/sortwick/"},
         "Settings.ini could not be read when Sortwick started, so it is not overwritten: that "
         "would lose the groups it holds. Fix the file in /opt/sortwick/ and start Sortwick "
         "again."},
        {"settings not written",
         n::SettingsNotWritten{"/opt/sortwick/",
                               std::make_error_code(std::errc::no_space_on_device),
                               "No space left on device", false},
         "/opt/sortwick/Settings.ini could not be saved: No space left on device (error 28). The "
         "file stays as it was.\n\nFree some space on its drive, or close the program that holds "
         "the file, and click Save again."},
        {"settings read-only",
         n::SettingsNotWritten{"/opt/sortwick/", std::make_error_code(std::errc::permission_denied),
                               "Permission denied", true},
         "/opt/sortwick/Settings.ini is read-only, so the settings were not saved; the file stays "
         "as it was.\n\nClear the file's read-only mark and click Save again."},
        {"group unsavable",
         n::GroupUnsavable{UnsavableValue{kSecond, GroupField::Folder, ValueProblem::LineBreak}},
         "The folder of group 2 (\"txt\" to \"Te\\x00xt\") holds a line break, which would end "
         "its record in Settings.ini. Saving is refused until that group is deleted, so the file "
         "is never written wrong."},
        {"groups refused", n::GroupsRefused{{GroupName{0, std::nullopt}, kSecond}},
         "These groups cannot take any file: their folder or extension holds a character no file "
         "name can hold, or their folder does not lie inside the drop folder. Their files go to "
         "Misc; delete them and add them again as they should be.\n- group 1\n- group 2 "
         "(\"txt\" to \"Te\\x00xt\")"},
        {"save refused, a group's code page",
         n::SaveRefused{n::SaveProblem::Group,
                        UnsavableValue{kSecond, GroupField::Extension, ValueProblem::None},
                        ValueProblem::None, "\"\xD1\x84\" (U+0444)"},
         "The extension of group 2 (\"txt\" to \"Te\\x00xt\") holds a character that Settings.ini "
         "cannot store (\"\xD1\x84\" (U+0444)).\n\nSettings.ini was not saved and stays as it "
         "was."},
        {"save refused, interval",
         n::SaveRefused{
             n::SaveProblem::IntervalProblem, std::nullopt, ValueProblem::LeadingQuote, {}},
         "The interval text begins with a double quote (\"), which Settings.ini would read as a "
         "quoted value.\n\nSettings.ini was not saved and stays as it was."},
        {"save refused, too many groups",
         n::SaveRefused{n::SaveProblem::TooManyGroups, std::nullopt, ValueProblem::None, {}},
         "The group list is full (32767 groups); delete a group before adding another.\n\n"
         "Settings.ini was not saved and stays as it was."},
        {"save refused, too large",
         n::SaveRefused{n::SaveProblem::TooLarge, std::nullopt, ValueProblem::None, {}},
         "The groups would make Settings.ini larger than it may be.\n\nSettings.ini was not saved "
         "and stays as it was."},
        {"value refused", n::ValueRefused{GroupField::Extension, ValueProblem::ReservedName},
         "The File Extension cannot be saved: it is \"Timer\", the name of the interval record "
         "in Settings.ini.\n\nNothing was added; correct the field and click Save again."},
        {"value refused, folder", n::ValueRefused{GroupField::Folder, ValueProblem::CommaWithQuote},
         "The Folder Name cannot be saved: it holds a comma (\",\") and a double quote (\"), "
         "which Settings.ini cannot hold together.\n\nNothing was added; correct the field and "
         "click Save again."},
        {"group tidied", n::GroupTidied{{"PDF", "Docs"}, true, true},
         "The group was saved as \"PDF\" to \"Docs\". A File Extension is written without its "
         "dot, as \"pdf\" for \".pdf\" files. The blanks at the start and at the end of the "
         "fields were left out."},
        {"group tidied, dot only", n::GroupTidied{{"PDF", "Docs"}, false, true},
         "The group was saved as \"PDF\" to \"Docs\". A File Extension is written without its "
         "dot, as \"pdf\" for \".pdf\" files."},
        {"folder outside", n::FolderOutsideDropFolder{"../up"},
         "The Folder Name \"../up\" does not name a folder inside the drop folder: it must not be "
         "empty, start with \"/\" or \"\\\" or a drive, or hold a \".\" or \"..\" level.\n\n"
         "Nothing was added; correct the field and click Save again."},
        {"unknown token", n::RuleRefused{n::RuleRefused::Problem::UnknownToken, "<week>"},
         "The Folder Name holds <week>, which is no date: a folder may hold <year>, <month> and "
         "<day>, which the date of each file fills in.\n\nNothing was added; correct the field "
         "and click Save again."},
        {"token in extension", n::RuleRefused{n::RuleRefused::Problem::TokenInExtension, "<year>"},
         "The File Extension holds <year>, but only a Folder Name is filled with dates: a file's "
         "name never holds one, so the group would catch no file.\n\nNothing was added; correct "
         "the field and click Save again."},
        {"group list full", n::GroupListFull{},
         "The group list is full (32767 groups); delete a group before adding another."},
        {"nothing to undo", n::NothingToUndo{}, "There is no sort to undo."},
        {"undo done", n::UndoDone{undoReport(3, 0, 0, 0), {}}, "Put back 3 files."},
        {"undo names one", n::UndoDone{undoReport(1, 0, 0, 0), {"a.pdf"}},
         "Put back 1 file: a.pdf."},
        {"undo names all", n::UndoDone{undoReport(3, 0, 0, 0), {"a.pdf", "b.jpg", "c.txt"}},
         "Put back 3 files: a.pdf, b.jpg, c.txt."},
        {"undo names the first", n::UndoDone{undoReport(4, 0, 0, 0), {"a.pdf", "b.jpg", "c.txt"}},
         "Put back 4 files: a.pdf, b.jpg, c.txt and 1 other."},
        {"undo names the first of many",
         n::UndoDone{undoReport(12, 1, 0, 0), {"a.pdf", "b.jpg", "c\nd.txt"}},
         "Put back 12 files: a.pdf, b.jpg, c\\x0Ad.txt and 9 others, and 1 file that had been "
         "replaced came back from the trash."},
        {"undo with restored and left", n::UndoDone{undoReport(1, 2, 1, 3), {}},
         "Put back 1 file, and 2 files that had been replaced came back from the trash.\n\n4 "
         "could not be put back and stay where they are:\n- 1 changed since the sort\n- 3 no "
         "longer there"},
        {"journal unreadable", n::JournalUnreadable{"/home/ann/.local/state/sortwick/"},
         "The journal of moves in /home/ann/.local/state/sortwick/ cannot be read, so it is not "
         "known which sort was the last one, and nothing was put back. Check that the folder and "
         "its files can be read, then try again."},
        {"sorts not recorded", n::SortsNotRecorded{},
         "The latest sorts were not recorded, as the journal of moves could not be written, so "
         "nothing was put back: Undo Last Sort never puts back an older sort in their place.\n\n"
         "To put back an older sort, choose it in Recent Moves. Once the journal records again, "
         "Undo Last Sort goes on with the sorts it recorded."},
        {"undo taken up", n::UndoDone{resumedReport(57, 58), {}},
         "The undo of the sort at 14:05 had been interrupted; this one took up the remaining 58 "
         "files.\n\nPut back 57 files."},
        {"folders too deep", n::FoldersTooDeep{"/home/ann/Desktop/Sortwick/a/b/", 200},
         "The folder /home/ann/Desktop/Sortwick/a/b/ lies more than 200 folders deep in the drop "
         "folder, so Sortwick does not look inside it and its files are not sorted.\n\nMove the "
         "files you want sorted to a folder nearer the top of the drop folder."},
        {"folder refused", n::FolderRefused{"/home/ann/", app::FolderRefusal::Home},
         "Sortwick cannot keep /home/ann/ tidy: it is your home folder, and sorting it would take "
         "in everything you keep there. Choose a folder inside it, such as Downloads.\n\nNothing "
         "was changed."},
        {"sub-folders refused",
         n::FolderRefused{"/home/ann/Downloads/", app::FolderRefusal::HoldsSorted},
         "Sortwick cannot keep /home/ann/Downloads/ tidy: it holds another sorted folder, so its "
         "sub-folders cannot be sorted too.\n\nNothing was changed."},
        {"sorted folder missing", n::SortedFolderMissing{"/media/usb/Inbox/"},
         "The sorted folder /media/usb/Inbox/ is not there, so it is not sorted for now.\n\n"
         "Sortwick sorts it again once it is back. If it is gone for good, remove it in Sorted "
         "Folders."},
    };
    return cases;
}

// One row of pass results. PassNews is filled by position, so a new or moved field in it shifts
// the meaning of the numbers in the table.
struct NewsCase {
    const char* name;
    app::PassNews news;
    const char* english;
};

// 14:05 local time today.
std::chrono::system_clock::time_point at1405() {
    // The date is today's because the expected texts show a time without a date.
    const QDateTime local(QDate::currentDate(), QTime(14, 5));
    // Both QDateTime and the system clock count from the Unix epoch, so the milliseconds carry
    // over unchanged. Milliseconds are used because they convert to the clock's finer unit without
    // a cast.
    return std::chrono::system_clock::time_point(
        std::chrono::milliseconds(local.toMSecsSinceEpoch()));
}

const std::vector<NewsCase>& newsCases() {
    // A count of zero leaves its part out of the sentence: {12, 0, 0, 0, 1} gives just "Sorted 12
    // files" and "1 question". The first part shown takes the capital letter, so with nothing
    // sorted the text begins with "Renamed". When the first four counts are zero, "Nothing sorted"
    // stands in for them and the questions are still told. Counts of 1 and of more are both here
    // because they take different word forms.
    static const std::vector<NewsCase> cases = {
        {"one file", {1, 0, 0, 0, 0, at1405()}, "Sorted 1 file at 14:05"},
        {"sorted and asked", {12, 0, 0, 0, 1, at1405()}, "Sorted 12 files at 14:05; 1 question"},
        {"one answer for all",
         {0, 200, 0, 0, 1, at1405()},
         "Renamed 200 files at 14:05; 1 question"},
        {"every kind",
         {3, 2, 1, 1, 4, at1405()},
         "Sorted 3 files, renamed 2 files, moved 1 file to ERR, replaced 1 waiting file at 14:05; "
         "4 questions"},
        {"asked but closed", {0, 0, 0, 0, 2, at1405()}, "Nothing sorted at 14:05; 2 questions"},
    };
    return cases;
}

// One row for the notice shown after sorting. Summary and body are compared separately, and the
// German summary is spelt out in full because its word order differs: the verb comes last, after
// the folders.
struct SortNoticeCase {
    const char* name;
    app::SortNotice notice;
    const char* summary;
    // Empty when the notice has nothing to add below its summary; the rows with questions have
    // text here.
    const char* body;
    const char* german;  // the summary with the German translation
};

// The notice after sorting: its sentence and what it adds below.
const std::vector<SortNoticeCase>& sortNoticeCases() {
    using app::FolderCount;
    // The rows pin where the list of folders is cut. Four folders are still named one by one, but
    // with five the first three keep their names and the rest are added up: for 4, 2, 1, 1 and 1
    // files the last two become "2 to other folders". A single file is told by its name instead of
    // a count. Where a folder count carries a sorted folder's path, that path's last part goes in
    // front, so "Docs" under /home/ann/Downloads/ reads "Downloads/Docs", and an empty folder name
    // leaves just "Sortwick".
    static const std::vector<SortNoticeCase> cases{
        {"one file",
         {1, 1, {{"Pictures", 1}}, "holiday.jpg", 0, {7}},
         "Sorted holiday.jpg to Pictures",
         "",
         "holiday.jpg nach Pictures sortiert"},
        {"by folder",
         {1, 3, {{"Pictures", 2}, {"Misc", 1}}, "", 0, {7}},
         "Sorted 3 files: 2 to Pictures, 1 to Misc",
         "",
         "3 Dateien sortiert: 2 nach Pictures, 1 nach Misc"},
        {"a question",
         {1, 2, {{"Pictures/2024", 2}}, "", 1, {7, 8}},
         "Sorted 2 files: 2 to Pictures/2024",
         "Sortwick asked you about 1 file",
         "2 Dateien sortiert: 2 nach Pictures/2024"},
        {"questions",
         {1, 2, {{"ERR", 1}, {"Misc", 1}}, "", 3, {}},
         "Sorted 2 files: 1 to ERR, 1 to Misc",
         "Sortwick asked you about 3 files",
         "2 Dateien sortiert: 1 nach ERR, 1 nach Misc"},
        {"four folders",
         {1, 4, {{"A", 1}, {"B", 1}, {"C", 1}, {"D", 1}}, "", 0, {}},
         "Sorted 4 files: 1 to A, 1 to B, 1 to C, 1 to D",
         "",
         "4 Dateien sortiert: 1 nach A, 1 nach B, 1 nach C, 1 nach D"},
        {"several sorted folders",
         {1,
          3,
          {{"Docs", 2, "/home/ann/Downloads/"}, {"", 1, "/home/ann/Desktop/Sortwick/"}},
          "",
          0,
          {7, 8}},
         "Sorted 3 files: 2 to Downloads/Docs, 1 to Sortwick",
         "",
         "3 Dateien sortiert: 2 nach Downloads/Docs, 1 nach Sortwick"},
        {"five folders",
         {1, 9, {{"A", 4}, {"B", 2}, {"C", 1}, {"D", 1}, {"E", 1}}, "", 0, {}},
         "Sorted 9 files: 4 to A, 2 to B, 1 to C, 2 to other folders",
         "",
         "9 Dateien sortiert: 4 nach A, 2 nach B, 1 nach C, 2 in andere Ordner"},
    };
    return cases;
}

// What Undo Last Sort would take back, as the tray menu says it.
struct UndoActionCase {
    const char* name;
    app::UndoTarget target;
    const char* english;
};

// Rows for the menu item. "Not known" and "nothing" must read differently: the first leaves the
// plain command name, and the second says in brackets that there is nothing to undo.
const std::vector<UndoActionCase>& undoActionCases() {
    using Kind = app::UndoTarget::Kind;
    // Worked out on each call, but the static table below takes in just the value from the first
    // call.
    const std::int64_t at = QDateTime(QDate::currentDate(), QTime(14, 5)).toSecsSinceEpoch();
    // The "&" in the texts is Qt's mark for the menu's shortcut letter and is part of what is
    // compared. The last row also sets the target's flag, and its text keeps the same form as that
    // of the row before.
    static const std::vector<UndoActionCase> cases = {
        {"not known", {Kind::NotKnown, 0, 0, 0, false}, "&Undo Last Sort"},
        {"nothing", {Kind::Nothing, 0, 0, 0, false}, "&Undo Last Sort (nothing to undo)"},
        {"one file", {Kind::Sort, 7, at, 1, false}, "&Undo Last Sort (1 file, 14:05)"},
        {"many files", {Kind::Sort, 7, at, 12, true}, "&Undo Last Sort (12 files, 14:05)"},
    };
    return cases;
}

// One row of progress text. The test puts `english` after the program's name as well, to check the
// tray tip made from the same progress.
struct ProgressCase {
    const char* name;
    app::WorkProgress progress;
    const char* english;
};

// Expected numbers are grouped the American way, as in "120,000", so these texts match only while
// the default locale groups digits with commas; progressIsWorded sets such a locale before it
// compares.
const std::vector<ProgressCase>& progressCases() {
    using app::WorkProgress;
    using engine::Progress;
    // While scanning, the total is not known yet, so those rows pass 0 for it and the text gives
    // just the number found. While working, both numbers appear, as in "5 of 7". A preview has
    // wording of its own in both stages, so it cannot be mistaken for a real sort.
    static const std::vector<ProgressCase> cases = {
        {"scanning",
         {WorkProgress::Work::Sorting, {Progress::Stage::Scanning, 120000, 0}},
         "Scanning… 120,000 files found"},
        {"scanning one",
         {WorkProgress::Work::Sorting, {Progress::Stage::Scanning, 1, 0}},
         "Scanning… 1 file found"},
        {"sorting",
         {WorkProgress::Work::Sorting, {Progress::Stage::Working, 40000, 1000000}},
         "Sorting… 40,000 of 1,000,000 files"},
        {"preview scanning",
         {WorkProgress::Work::Previewing, {Progress::Stage::Scanning, 2500, 0}},
         "Preview: scanning… 2,500 files found"},
        {"preview",
         {WorkProgress::Work::Previewing, {Progress::Stage::Working, 5, 7}},
         "Preview: looking at 5 of 7 files…"},
        {"undo",
         {WorkProgress::Work::Undoing, {Progress::Stage::Working, 40000, 1000000}},
         "Undoing… 40,000 of 1,000,000 files"},
    };
    return cases;
}

// Which notices tell of a success only, and so show the information icon.
struct GoodNewsCase {
    // Names the row in the test output; the notice's text plays no part in this table.
    const char* name;
    Notice notice;
    bool good;
};

// The table is filled by a lambda because some reports need fields that undoReport does not take.
// As the initializer of a static, the lambda runs once.
const std::vector<GoodNewsCase>& goodNewsCases() {
    static const std::vector<GoodNewsCase> cases = [] {
        engine::UndoReport noDrop;
        noDrop.noDropFolder = true;
        // Both this report and `refused` start from counts that would be good news by themselves,
        // 2 put back and none left. The one field added to each is therefore what must turn the
        // answer to false.
        engine::UndoReport stopped = undoReport(2, 0, 0, 0);
        stopped.stopped = true;
        engine::UndoReport refused = undoReport(2, 0, 0, 0);
        refused.refused = 1;
        // Good news needs an undo that left nothing behind. Files restored from the trash do not
        // spoil it, nor does taking up an interrupted undo, but one changed file among three put
        // back does. "Nothing to undo" counts as no success either, although nothing went wrong.
        return std::vector<GoodNewsCase>{
            {"all put back", n::UndoDone{undoReport(3, 1, 0, 0), {"a.txt"}}, true},
            {"taken up and all put back", n::UndoDone{resumedReport(2, 2), {}}, true},
            {"some changed", n::UndoDone{undoReport(3, 0, 1, 0), {}}, false},
            {"some refused", n::UndoDone{refused, {}}, false},
            {"stopped", n::UndoDone{stopped, {}}, false},
            {"no drop folder", n::UndoDone{noDrop, {}}, false},
            {"nothing to undo", n::NothingToUndo{}, false},
            {"sorts not recorded", n::SortsNotRecorded{}, false},
        };
    }();
    return cases;
}

// QtTest runs the private slots, and before a test slot it calls the slot of the same name with
// _data to learn the rows. A table test therefore needs both names to match; a _data slot with a
// misspelt name would not be paired with its test.
class NoticeTextsTest : public QObject {
    Q_OBJECT

private slots:
    // Adds one QtTest row for each table entry, so a wrong text is reported under its own name and
    // the other rows still run. The column holds an index rather than a Notice, so the notice
    // types need not pass through Qt's meta-type system, and QFETCH reads back a plain int.
    void noticesAreWorded_data() {
        QTest::addColumn<int>("row");
        for (std::size_t i = 0; i < noticeCases().size(); ++i) {
            QTest::newRow(noticeCases()[i].name) << static_cast<int>(i);
        }
    }
    void noticesAreWorded() {
        QFETCH(int, row);
        const NoticeCase& c = noticeCases().at(static_cast<std::size_t>(row));
        // QCOMPARE prints both strings when they differ, which shows the wrong words at once.
        // Punctuation, blanks and line breaks count too, so changing a message means changing its
        // row in the table.
        QCOMPARE(qt::NoticeTexts::notice(c.notice), QString::fromUtf8(c.english));
    }

    void undoActionSaysWhatItTakes_data() {
        QTest::addColumn<int>("row");
        for (std::size_t i = 0; i < undoActionCases().size(); ++i) {
            QTest::newRow(undoActionCases()[i].name) << static_cast<int>(i);
        }
    }
    void undoActionSaysWhatItTakes() {
        QFETCH(int, row);
        const UndoActionCase& c = undoActionCases().at(static_cast<std::size_t>(row));
        // The whole label is compared, including the bracketed part, so a change to how the count
        // or the time is written shows up here.
        QCOMPARE(qt::NoticeTexts::undoAction(c.target), QString::fromUtf8(c.english));
    }

    void onlyAWholeUndoIsGoodNews_data() {
        QTest::addColumn<int>("row");
        for (std::size_t i = 0; i < goodNewsCases().size(); ++i) {
            QTest::newRow(goodNewsCases()[i].name) << static_cast<int>(i);
        }
    }
    // Checks the choice of icon apart from the wording: a notice may read correctly and still be
    // classed wrongly.
    void onlyAWholeUndoIsGoodNews() {
        QFETCH(int, row);
        const GoodNewsCase& c = goodNewsCases().at(static_cast<std::size_t>(row));
        QCOMPARE(qt::NoticeTexts::isGoodNews(c.notice), c.good);
    }

    void passNewsIsWorded_data() {
        QTest::addColumn<int>("row");
        for (std::size_t i = 0; i < newsCases().size(); ++i) {
            QTest::newRow(newsCases()[i].name) << static_cast<int>(i);
        }
    }
    void passNewsIsWorded() {
        QFETCH(int, row);
        const NewsCase& c = newsCases().at(static_cast<std::size_t>(row));
        // The time in the expected text is checked as well, so the row fails if the time point is
        // written in UTC on a machine in another time zone.
        QCOMPARE(qt::NoticeTexts::passNews(c.news), QString::fromUtf8(c.english));
    }

    void sortNoticesAreWorded_data() {
        QTest::addColumn<int>("row");
        for (std::size_t i = 0; i < sortNoticeCases().size(); ++i) {
            QTest::newRow(sortNoticeCases()[i].name) << static_cast<int>(i);
        }
    }
    // Runs each notice through both languages. The English part comes first, while no translator
    // is installed; the German part then checks the same notice again.
    void sortNoticesAreWorded() {
        QFETCH(int, row);
        const SortNoticeCase& c = sortNoticeCases().at(static_cast<std::size_t>(row));
        QCOMPARE(qt::NoticeTexts::sortNoticeSummary(c.notice), QString::fromUtf8(c.summary));
        QCOMPARE(qt::NoticeTexts::sortNoticeBody(c.notice), QString::fromUtf8(c.body));
        QTranslator german;
        // Looks in the resources built into the program, under :/i18n, for the file whose name is
        // "sortwick", "_" and the language, and falls back from the name with the country to
        // shorter ones. Without this check a missing translation would show up later as a puzzling
        // English text.
        QVERIFY(german.load(QLocale(QLocale::German, QLocale::Germany), QStringLiteral("sortwick"),
                            QStringLiteral("_"), QStringLiteral(":/i18n")));
        QCoreApplication::installTranslator(&german);
        // Both texts are fetched before anything is compared. A failing QCOMPARE returns from the
        // function at once, so comparing while the translator is installed would skip its removal
        // below.
        const QString summary = qt::NoticeTexts::sortNoticeSummary(c.notice);
        const QString body = qt::NoticeTexts::sortNoticeBody(c.notice);
        QCoreApplication::removeTranslator(&german);
        QCOMPARE(summary, QString::fromUtf8(c.german));
        // An empty body has no words to translate and passes. Any other body must differ from its
        // English text, which proves that a translation was found without fixing its wording here.
        QVERIFY(body.isEmpty() || body != QString::fromUtf8(c.body));
    }

    void progressIsWorded_data() {
        QTest::addColumn<int>("row");
        for (std::size_t i = 0; i < progressCases().size(); ++i) {
            QTest::newRow(progressCases()[i].name) << static_cast<int>(i);
        }
    }
    void progressIsWorded() {
        QFETCH(int, row);
        const ProgressCase& c = progressCases().at(static_cast<std::size_t>(row));
        // A default-constructed QLocale is a copy of the current default, so it must be taken
        // before setDefault changes it.
        const QLocale before;
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // The guard puts the old locale back on each way out, including the early return of a
        // failed QCOMPARE. Otherwise one failing row would leave American number formats set for
        // the tests that follow.
        const auto restore = qScopeGuard([&before] { QLocale::setDefault(before); });
        QCOMPARE(qt::NoticeTexts::progress(c.progress), QString::fromUtf8(c.english));
        // The tip tells the progress unless a question waits.
        QCOMPARE(qt::NoticeTexts::trayTip({false, std::nullopt, false, false, c.progress, {}}),
                 QString("Sortwick\n") + QString::fromUtf8(c.english));
        QCOMPARE(qt::NoticeTexts::trayTip({true, std::nullopt, false, false, c.progress, {}}),
                 QString("Sortwick: a question waits\nClick the icon to answer it"));
    }

    // Goes through tray tips and status lines that depend on several fields at once. From the
    // status lines on, one PassReport is changed step by step, so each expected text rests on the
    // assignments above it and the steps cannot be reordered freely.
    void tipAndStatusAreWorded() {
        const app::PassNews news{2, 0, 0, 0, 0, at1405()};
        // The news is present here too, yet the tip does not mention it: a waiting question takes
        // its place, because the user has to act on it.
        QCOMPARE(qt::NoticeTexts::trayTip({true, news, false, false, std::nullopt, {}}),
                 QString("Sortwick: a question waits\nClick the icon to answer it"));
        QCOMPARE(qt::NoticeTexts::trayTip({false, news, false, false, std::nullopt, {}}),
                 QString("Sortwick\nSorted 2 files at 14:05"));
        // With no question, news or progress, just the program's name is left, with no empty
        // second line.
        QCOMPARE(qt::NoticeTexts::trayTip({false, std::nullopt, false, false, std::nullopt, {}}),
                 QString("Sortwick"));
        // With more than one folder sorted, the news names the folder it comes from.
        QCOMPARE(qt::NoticeTexts::trayTip(
                     {false, news, false, false, std::nullopt, "/home/ann/Downloads/"}),
                 QString("Sortwick\nDownloads: Sorted 2 files at 14:05"));
        // Reused for the checks below, which replace the note while the news stays, so "Sorted 2
        // files at 14:05" must come back unchanged in front of each note.
        app::PassReport report;
        report.news = news;
        report.dropFolder = "/home/ann/Desktop/Sortwick/";
        report.note = app::PassNote{app::PassNote::Kind::JournalNotWritable, "Disk full"};
        // The reason last: the status line elides its middle when it is too narrow.
        QCOMPARE(qt::NoticeTexts::passStatus(report),
                 QString("Sorted 2 files at 14:05 (the journal of moves cannot be written, "
                         "sorting goes on without it: Disk full)"));
        report.note = app::PassNote{app::PassNote::Kind::JournalWritableAgain, {}};
        QCOMPARE(qt::NoticeTexts::passStatus(report),
                 QString("Sorted 2 files at 14:05 (the journal of moves records again)"));
        // This kind of note carries a count instead of a reason. Three files take "they went to
        // their group's folder"; the next check asks for one file, where verb and pronoun change
        // as well as the number.
        report.note = app::PassNote{app::PassNote::Kind::FilesUndated, {}, 3};
        QCOMPARE(qt::NoticeTexts::passStatus(report),
                 QString("Sorted 2 files at 14:05 (the date of 3 files could not be read: they "
                         "went to their group's folder without the date)"));
        QCOMPARE(qt::NoticeTexts::passNote({app::PassNote::Kind::FilesUndated, {}, 1}),
                 QString("the date of 1 file could not be read: it went to its group's folder "
                         "without the date"));
        report.note = app::PassNote{app::PassNote::Kind::DropFolderMadeAgain, {}};
        QCOMPARE(qt::NoticeTexts::passStatus(report),
                 QString("Sorted 2 files at 14:05 (the drop folder was removed, so Sortwick made "
                         "it again)"));
        // Files an undo put back are the latest result until a pass has news.
        report.putBack = app::PutBackNews{3};
        // Clearing the news and the note leaves the files put back as the one result to tell, so
        // the expected text holds neither the time nor a note in brackets.
        report.news.reset();
        report.note.reset();
        QCOMPARE(qt::NoticeTexts::passStatus(report),
                 QString("3 files put back stay until they change or you press Move"));
        QCOMPARE(qt::NoticeTexts::putBack({1}),
                 QString("1 file put back stays until it changes or you press Move"));
        // With more folders sorted than the drop folder, the result names its folder.
        report.resultFolder = "/home/ann/Downloads/";
        // The result folder is set, but the number of sorted folders still has its default, so the
        // text stays without a folder name. Raising the number to 2 is what brings in "Downloads:
        // ", taken from the last part of the path.
        QCOMPARE(qt::NoticeTexts::passStatus(report),
                 QString("3 files put back stay until they change or you press Move"));
        report.sortedFolders = 2;
        QCOMPARE(qt::NoticeTexts::passStatus(report),
                 QString("Downloads: 3 files put back stay until they change or you press Move"));
        QCOMPARE(qt::NoticeTexts::desktopFolder(std::nullopt), QString("Could not be determined"));
        // The blank on each side of the colon is part of the expected format: number 32 gives
        // "Error 32 : " and then the system's text.
        QCOMPARE(qt::NoticeTexts::error({32, "Sharing violation"}),
                 QString("Error 32 : Sharing violation"));
    }

    // Every text above has its German words: none stays English with the German translation.
    void everyTextHasItsGermanWords() {
        QTranslator german;
        QVERIFY(german.load(QLocale(QLocale::German, QLocale::Germany), QStringLiteral("sortwick"),
                            QStringLiteral("_"), QStringLiteral(":/i18n")));
        // If a check below fails, the function returns before the removal at its end. Then the
        // destructor of `german` takes the translator out of the application, so other tests do
        // not get German texts.
        QCoreApplication::installTranslator(&german);
        for (const NoticeCase& c : noticeCases()) {
            const QString text = qt::NoticeTexts::notice(c.notice);
            // Being different from the English is enough, so a translator can reword a message
            // without touching this test. The row's name goes along as the message because the
            // loop would otherwise not tell which entry failed.
            QVERIFY2(text != QString::fromUtf8(c.english), c.name);
            // An empty text would also differ from the English, so it is ruled out separately.
            QVERIFY2(!text.isEmpty(), c.name);
        }
        for (const NewsCase& c : newsCases()) {
            QVERIFY2(qt::NoticeTexts::passNews(c.news) != QString::fromUtf8(c.english), c.name);
        }
        for (const UndoActionCase& c : undoActionCases()) {
            QVERIFY2(qt::NoticeTexts::undoAction(c.target) != QString::fromUtf8(c.english), c.name);
        }
        const app::PassNews news{2, 0, 0, 0, 0, at1405()};
        const QString waits =
            qt::NoticeTexts::trayTip({true, news, false, false, std::nullopt, {}});
        // Comparing the whole tip would not be enough: it has two lines, and one translated line
        // would already make it different. Looking for a piece of each English line checks both,
        // and the program's name may stay as it is.
        QVERIFY2(!waits.contains("a question waits") && !waits.contains("Click the icon"),
                 qPrintable(waits));
        for (const ProgressCase& c : progressCases()) {
            QVERIFY2(qt::NoticeTexts::progress(c.progress) != QString::fromUtf8(c.english), c.name);
        }
        // The texts from here on are not in a table, so their English words are written out again.
        // When one of them changes in the program, change it here too: compared with outdated
        // words, a text left in English would still count as different and pass. This is also the
        // one place where the watch-limit note appears.
        QCOMPARE_NE(qt::NoticeTexts::passNote({app::PassNote::Kind::WatchLimitReached, {}}),
                    QString("Too many folders to watch: new files are sorted on the timer"));
        QCOMPARE_NE(
            qt::NoticeTexts::passNote({app::PassNote::Kind::JournalNotWritable, "x"}),
            QString("the journal of moves cannot be written, sorting goes on without it: x"));
        QCOMPARE_NE(qt::NoticeTexts::passNote({app::PassNote::Kind::JournalWritableAgain, {}}),
                    QString("the journal of moves records again"));
        QCOMPARE_NE(qt::NoticeTexts::passNote({app::PassNote::Kind::DropFolderMadeAgain, {}}),
                    QString("the drop folder was removed, so Sortwick made it again"));
        // One file and two files are asked for separately, since singular and plural are separate
        // entries in a translation and one may be present without the other.
        QCOMPARE_NE(qt::NoticeTexts::passNote({app::PassNote::Kind::FilesUndated, {}, 1}),
                    QString("the date of 1 file could not be read: it went to its group's folder "
                            "without the date"));
        QCOMPARE_NE(qt::NoticeTexts::passNote({app::PassNote::Kind::FilesUndated, {}, 2}),
                    QString("the date of 2 files could not be read: they went to their group's "
                            "folder without the date"));
        QCOMPARE_NE(qt::NoticeTexts::desktopFolder(std::nullopt),
                    QString("Could not be determined"));
        QCOMPARE_NE(qt::NoticeTexts::putBack({3}),
                    QString("3 files put back stay until they change or you press Move"));
        QCOMPARE_NE(qt::NoticeTexts::putBack({1}),
                    QString("1 file put back stays until it changes or you press Move"));
        QCOMPARE_NE(qt::NoticeTexts::errorCaption(), QString("Unexpected error"));
        // The number and the detail are inserted as they are, so just the word around them can
        // make the German text differ.
        QCOMPARE_NE(qt::NoticeTexts::error({32, "x"}), QString("Error 32 : x"));
        QCoreApplication::removeTranslator(&german);
    }
};

}  // namespace

// Supplies main() with the application object that installing a translator needs. The include
// below it brings in the meta-object code of the test class, which is needed there because a class
// with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(NoticeTextsTest)
#include "notice_texts_test.moc"
