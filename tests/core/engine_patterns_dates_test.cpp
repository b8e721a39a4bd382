// Name patterns and dated folders: which folder a name and a file time give, which folders a
// dated group keeps, and a pass and its undo over dated folders on real temporary folders.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "drop_folder_fixture.h"
#include "engine/engine.h"
#include "platform/file_system.h"
#include "sorter.h"

namespace sortwick::engine {
namespace {

namespace fs = std::filesystem;
using common::GroupList;
using test::native;

// The moment of the local time given, as seconds since 1970 UTC.
std::int64_t localMoment(int year, int month, int day, int hour, int minute, int second) {
    std::tm local{};
    // tm_year counts from 1900 and tm_mon from zero, so March 2026 is stored as 126 and 2.
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    local.tm_isdst = -1;  // as the zone has it on that day
    // mktime reads the fields in the machine's own time zone. A case that expects 2026/03
    // therefore needs no fixed zone, as long as the folder names are made from local time too.
    return static_cast<std::int64_t>(std::mktime(&local));
}

// The same two groups in both orders, because the first group that matches decides. A name such as
// invoice-7.pdf fits both entries: it goes to Invoices with this list and to Documents with the
// next.
const GroupList kInvoicesFirst{{"invoice*.pdf", "Invoices"}, {"pdf", "Documents"}};
const GroupList kDocumentsFirst{{"pdf", "Documents"}, {"invoice*.pdf", "Invoices"}};
// Each template has a different shape: tokens on levels of their own after a backslash, three
// tokens within one level, and a capitalised token with no fixed level before it. The last one
// leaves nothing to fall back on when a file has no time.
const GroupList kDated{
    {"jpg", "Pictures\\<year>\\<month>"}, {"png", "Days/<year>-<month>-<day>"}, {"gif", "<Year>"}};

struct FolderCase {
    const char* name;
    GroupList groups;
    const char* fileName;
    // Empty stands for a file whose time is not known. Groups without tokens give their folder all
    // the same.
    std::optional<std::int64_t> modified;
    const char* expected;  // relative, "/" between levels
    // Cases that leave this out also check that the flag stays clear, even when no time is given,
    // as long as the matching group has no tokens.
    bool undated = false;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// FolderCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const FolderCase& c, std::ostream* out) { *out << c.name; }

class EngineFolderFor : public test::DropFolderTest,
                        public ::testing::WithParamInterface<FolderCase> {};

TEST_P(EngineFolderFor, NameAndTimeGiveTheFolder) {
    const FolderCase& c = GetParam();
    useGroups(c.groups);
    // Set beforehand so that the comparison below has a defined value even if the call leaves the
    // flag untouched.
    bool undated = false;
    EXPECT_EQ(std::string(rules.folderFor(c.fileName, c.modified, &undated)), native(c.expected))
        << c.fileName;
    EXPECT_EQ(undated, c.undated);
}

// Misc is the result when no group gives a folder. IMG_12345.jpg has five characters where the
// pattern has four question marks, so it ends there. So does a.txt under "a*" with the folder
// "..": the pattern has already decided, and the later txt group is not tried. For a.b.tar.gz only
// gz counts as the extension. The cases one second either side of New Year pin the local year, and
// p.jpg without a time keeps just Pictures, the levels before the first token.
INSTANTIATE_TEST_SUITE_P(
    Cases, EngineFolderFor,
    ::testing::Values(
        FolderCase{"ExtensionIgnoresCase", {{"jpg", "Images"}}, "Photo.JPG", {}, "Images"},
        FolderCase{"PatternAboveExtensionDecides", kInvoicesFirst, "Invoice-7.PDF", {}, "Invoices"},
        FolderCase{"ExtensionWhenPatternMisses", kInvoicesFirst, "report.pdf", {}, "Documents"},
        FolderCase{
            "ExtensionAbovePatternDecides", kDocumentsFirst, "invoice-7.pdf", {}, "Documents"},
        FolderCase{
            "PatternIgnoresCase", {{"*_Signed_*", "Signed"}}, "deal_SIGNED_v2.docx", {}, "Signed"},
        FolderCase{"PatternFoldsUnicode", {{"été*", "Summer"}}, "ÉTÉ 2026.txt", {}, "Summer"},
        FolderCase{
            "QuestionMarksCount", {{"IMG_????.jpg", "Camera"}}, "img_1234.JPG", {}, "Camera"},
        FolderCase{
            "QuestionMarksTooFew", {{"IMG_????.jpg", "Camera"}}, "IMG_12345.jpg", {}, "Misc"},
        FolderCase{
            "SeveralDotsPattern", {{"gz", "Zips"}, {"*.tar.gz", "Tars"}}, "a.b.tar.gz", {}, "Zips"},
        FolderCase{"SeveralDotsPatternFirst",
                   {{"*.tar.gz", "Tars"}, {"gz", "Zips"}},
                   "a.b.tar.gz",
                   {},
                   "Tars"},
        FolderCase{"NoDotMatchesNoExtension", {{"", "Empty"}}, "README", {}, "Misc"},
        FolderCase{"NoDotMatchesAPattern", {{"READ*", "Readme"}}, "ReadMe", {}, "Readme"},
        FolderCase{
            "LoneStarCatchesAll", {{"pdf", "Documents"}, {"*", "Rest"}}, "x.zzz", {}, "Rest"},
        FolderCase{"LoneStarBelowAnExtension",
                   {{"pdf", "Documents"}, {"*", "Rest"}},
                   "x.pdf",
                   {},
                   "Documents"},
        FolderCase{"LoneStarTakesNoDot", {{"*", "Rest"}}, "Makefile", {}, "Rest"},
        FolderCase{"PatternWithRefusedFolderDecides",
                   {{"a*", ".."}, {"txt", "Texts"}},
                   "a.txt",
                   {},
                   "Misc"},
        FolderCase{"YearAndMonth", kDated, "p.JPG", localMoment(2026, 3, 7, 12, 0, 0),
                   "Pictures/2026/03"},
        FolderCase{"Day", kDated, "p.png", localMoment(2026, 3, 7, 0, 0, 0), "Days/2026-03-07"},
        FolderCase{"YearsLastSecond", kDated, "p.gif", localMoment(2025, 12, 31, 23, 59, 59),
                   "2025"},
        FolderCase{"NextYearsFirstSecond", kDated, "p.gif", localMoment(2026, 1, 1, 0, 0, 0),
                   "2026"},
        FolderCase{"MonthsLastSecond", kDated, "p.jpg", localMoment(2026, 4, 30, 23, 59, 59),
                   "Pictures/2026/04"},
        FolderCase{"NoTimeGoesToTheFixedPart", kDated, "p.jpg", {}, "Pictures", true},
        FolderCase{"NoTimeNoFixedPartGoesToMisc", kDated, "p.gif", {}, "Misc", true},
        FolderCase{"DatedPatternGroup",
                   {{"IMG_*", "Camera/<year>"}},
                   "IMG_1.heic",
                   localMoment(2024, 6, 1, 9, 0, 0),
                   "Camera/2024"},
        FolderCase{"TokenAfterTheFixedLevels",
                   {{"raw", "Photos/Raw/<year>/Day <day>"}},
                   "a.raw",
                   localMoment(2023, 2, 9, 9, 0, 0),
                   "Photos/Raw/2023/Day 09"}),
    [](const auto& c) { return std::string(c.param.name); });

struct KeptCase {
    const char* name;
    const char* relative;
    bool kept;
};

class EngineDatedKept : public test::DropFolderTest,
                        public ::testing::WithParamInterface<KeptCase> {};

TEST_P(EngineDatedKept, WhereTheTemplateStandsOnly) {
    // The jpg and txt groups share the level Pictures. Notes does not fit the year token, so it
    // can be kept only because the txt group names it outright.
    useGroups({{"jpg", "Pictures/<year>/<month>"},
               {"png", "Shots/<year>-<month>-<day>"},
               {"txt", "Pictures/Notes"}});
    EXPECT_EQ(rules.isKeptFolder(native(GetParam().relative)), GetParam().kept);
}

// A path is kept only when it fills the whole template with plausible values. Pictures/2026 stops
// a level short and Pictures/2026/12/x goes one too deep; 13 is no month, 202a is no year, and
// 2026-12-1 lacks the second digit of its day.
INSTANTIATE_TEST_SUITE_P(Cases, EngineDatedKept,
                         ::testing::Values(KeptCase{"Given", "Pictures/2026/12", true},
                                           KeptCase{"AnyCase", "pictures/2026/12", true},
                                           KeptCase{"FixedPart", "Pictures", false},
                                           KeptCase{"YearLevel", "Pictures/2026", false},
                                           KeptCase{"OtherName", "Pictures/Holiday", false},
                                           KeptCase{"NamedByAnotherGroup", "Pictures/Notes", true},
                                           KeptCase{"Elsewhere", "Other/2026/12", false},
                                           KeptCase{"AtTheTop", "2026/12", false},
                                           KeptCase{"Below", "Pictures/2026/12/x", false},
                                           KeptCase{"LookAlikeMonth", "Pictures/2026/13", false},
                                           KeptCase{"LookAlikeYear", "Pictures/202a/12", false},
                                           KeptCase{"Day", "Shots/2026-12-31", true},
                                           KeptCase{"LookAlikeDay", "Shots/2026-12-1", false}),
                         [](const auto& c) { return std::string(c.param.name); });

class EngineDatedPass : public test::DropFolderTest {
protected:
    void putAt(const std::string& relative, std::int64_t moment) {
        // The file has to exist first, since last_write_time throws for a missing path.
        put(relative);
        // The fixture also has an object called fs, used in the tests below. Before "::" the
        // lookup skips objects, so this still means the namespace. The moment goes through
        // from_sys because the file clock may count from another epoch than 1970.
        fs::last_write_time(desk.path() / "Sortwick" / relative,
                            std::chrono::file_clock::from_sys(
                                std::chrono::sys_seconds(std::chrono::seconds(moment))));
    }
};

TEST_F(EngineDatedPass, SortsIntoDatedFoldersAndNeverAgain) {
    // The invoice group comes first and has no tokens, so Invoice 12.jpg goes to Invoices although
    // the jpg group fits it too.
    useGroups({{"invoice*", "Invoices"}, {"jpg", "Pictures/<year>/<month>"}});
    // This time and the next are one second apart across New Year, so the two files must part at
    // the year level.
    putAt("a.jpg", localMoment(2026, 12, 31, 23, 59, 59));
    putAt("Trip/b.jpg", localMoment(2027, 1, 1, 0, 0, 0));
    put("Invoice 12.jpg");
    // Holiday does not fit the year level, so it is not kept and its file is sorted out of it,
    // although it already lies under Pictures.
    put("Pictures/Holiday/c.jpg");
    putAt("Pictures/Holiday/c.jpg", localMoment(2025, 8, 1, 12, 0, 0));

    const PassSummary first = sort();
    EXPECT_EQ(first.moved, 4U);
    EXPECT_EQ(first.undated, 0U);
    EXPECT_TRUE(has("Pictures/2026/12/a.jpg"));
    EXPECT_TRUE(has("Pictures/2027/01/b.jpg"));
    EXPECT_TRUE(has("Invoices/Invoice 12.jpg"));
    EXPECT_TRUE(has("Pictures/2025/08/c.jpg"));

    // The folders a date gave are kept: a second pass does not even list them.
    observer.scanned.clear();
    const PassSummary second = sort();
    EXPECT_EQ(second.found, 0U);
    for (const char* kept : {"Pictures/2026/12/", "Pictures/2027/01/", "Pictures/2025/08/"}) {
        // The paths are compared with their trailing slash. The check after this loop expects one
        // hit in the same form, which shows that a zero here is not just a mismatch in spelling.
        EXPECT_EQ(std::count(observer.scanned.begin(), observer.scanned.end(), at(kept)), 0)
            << kept;
    }
    // The year levels are no group's: entered as stray folders, and they stay while full.
    EXPECT_EQ(std::count(observer.scanned.begin(), observer.scanned.end(), at("Pictures/2026/")),
              1);
    EXPECT_TRUE(has("Pictures/2026/12/a.jpg"));
}

TEST_F(EngineDatedPass, FileWithoutATimeGoesToTheFixedPartAndIsCounted) {
    useGroups({{"jpg", "Pictures/<year>/<month>"}});
    put("a.jpg");
    put("b.jpg");
    // A returned status makes reading the file's details fail for that one path; nullopt leaves
    // the others, here b.jpg, as they are.
    fs.onFileInfo = [&](const std::string& path) -> std::optional<platform::Status> {
        if (path == at("a.jpg")) {
            return platform::Status{5, "I/O error"};
        }
        return std::nullopt;
    };
    const PassSummary summary = sort();
    EXPECT_EQ(summary.undated, 1U);
    EXPECT_TRUE(has("Pictures/a.jpg"));
    EXPECT_FALSE(has("a.jpg"));
    // b.jpg has the time at which the test created it, so its dated folder changes with the day of
    // the run. Only its absence from the fixed part can be checked.
    EXPECT_FALSE(has("Pictures/b.jpg"));

    // In the fixed part it is where it belongs while its time stays unreadable; once it can
    // be read the file goes on to its dated folder.
    fs.onFileInfo = [&](const std::string& path) -> std::optional<platform::Status> {
        // The file has moved, so the failure must now be tied to its new path.
        if (path == at("Pictures/a.jpg")) {
            return platform::Status{5, "I/O error"};
        }
        return std::nullopt;
    };
    EXPECT_EQ(sort().moved, 0U);
    EXPECT_TRUE(has("Pictures/a.jpg"));
    fs.onFileInfo = nullptr;
    // The destination again depends on the current date, so the test checks the count and that the
    // file has left the fixed part.
    EXPECT_EQ(sort().moved, 1U);
    EXPECT_FALSE(has("Pictures/a.jpg"));
}

TEST_F(EngineDatedPass, UndoPutsBackAndRemovesTheDatedFoldersItEmptied) {
    useGroups({{"jpg", "Pictures/<year>/<month>"}});
    putAt("Trip/a.jpg", localMoment(2026, 5, 1, 12, 0, 0));
    // Shares 2026/05 with a.jpg, so that folder is empty only once both files are back.
    putAt("b.jpg", localMoment(2026, 5, 2, 12, 0, 0));
    putAt("c.jpg", localMoment(2026, 6, 1, 12, 0, 0));
    // Already in a kept folder, so the pass leaves it alone and the count below is three, not
    // four. It also keeps 2026/06 from becoming empty in the undo.
    put("Pictures/2026/06/keep.jpg");
    ASSERT_EQ(sort().moved, 3U);
    ASSERT_TRUE(has("Pictures/2026/05/a.jpg"));

    // Only one pass has run, so the recorded operations are exactly the ones to undo.
    const std::vector<Operation> pass = observer.operations;
    const UndoReport undone = engine.undo(pass);
    EXPECT_EQ(undone.putBack, 3U);
    EXPECT_TRUE(has("Trip/a.jpg"));
    EXPECT_TRUE(has("b.jpg"));
    EXPECT_TRUE(has("c.jpg"));
    EXPECT_FALSE(has("Pictures/2026/05"));
    EXPECT_TRUE(has("Pictures/2026/06/keep.jpg"));  // not emptied: it stays
    EXPECT_TRUE(has("Pictures"));                   // the group's own part stays
}

TEST_F(EngineDatedPass, UndoRemovesEveryDatedLevelItEmptied) {
    useGroups({{"jpg", "Pictures/<year>/<month>"}});
    putAt("a.jpg", localMoment(2026, 5, 1, 12, 0, 0));
    ASSERT_EQ(sort().moved, 1U);
    engine.undo(observer.operations);
    EXPECT_TRUE(has("a.jpg"));
    // With its only month gone the year level is empty as well, so both go. Pictures comes before
    // the first token and stays, though it is empty too.
    EXPECT_FALSE(has("Pictures/2026"));
    EXPECT_TRUE(has("Pictures"));
}

}  // namespace
}  // namespace sortwick::engine
