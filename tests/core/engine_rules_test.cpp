/*
 * Checks where files go and which folders may be made for them: how the drop folder is set up and
 * restored, how group texts turn into destinations, how free names are numbered, and which folders
 * count as kept. Tests either drive an engine through setDropFolder and runPass, or ask the rules
 * object directly for a destination, path or name. Tables of cases feed the parameterised
 * fixtures, which build on one shared fixture with a temporary desktop. Groups have to be set
 * before a destination is asked for, since the answer depends on the current list.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "drop_folder_fixture.h"
#include "engine/engine.h"
#include "platform/file_system.h"
#include "platform/text_case.h"
#include "scripted_observer.h"
#include "sorter.h"
#include "temp_dir.h"

namespace sortwick::engine {
namespace {

using common::Group;
using common::GroupList;
using test::linkTo;
using test::native;
using test::ScriptedObserver;
using test::TempDir;

class EngineRules : public test::DropFolderTest {};

// A folder text of `levels` levels "d/d/d...".
std::string deepFolder(int levels) {
    // The first level is written before the loop, so the separator goes only between levels: 3
    // gives "d/d/d", and 1 gives "d" without entering the loop.
    std::string folder = "d";
    for (int i = 1; i < levels; ++i) {
        folder += "/d";
    }
    return folder;
}

TEST_F(EngineRules, DropFolderIsTheDesktopsSortwickFolder) {
    EXPECT_EQ(drop, desk.folder() + "Sortwick" + platform::kSeparator);
    EXPECT_TRUE(std::filesystem::is_directory(desk.path() / "Sortwick"));

    // Neither "deep" nor "er" exists yet, and the text ends in two separators. The checks below
    // expect both levels to be created and the reported path to have the surplus separator
    // removed.
    std::string doubled = desk.folder() + "deep" + platform::kSeparator + "er" +
                          platform::kSeparator + platform::kSeparator;
    EXPECT_TRUE(engine.setDropFolder(doubled).ready);
    EXPECT_EQ(engine.dropFolder(), desk.folder() + native("deep/er/Sortwick/"));
    EXPECT_TRUE(desk.exists("deep/er/Sortwick"));
}

TEST_F(EngineRules, DesktopThatIsNoAbsolutePathCreatesNothingAndPassesDoNothing) {
    // A relative text and an empty one both fail to name an absolute place. Each gets its own
    // Sorter and observer, so nothing set up by the fixture can hide a mistake.
    for (const std::string& desktop : {std::string("relative/desk/"), std::string()}) {
        TempDir other;
        ScriptedObserver otherObserver;
        Sorter lost(fs, services, otherObserver, otherObserver);
        // The callback turns any scan into a test failure, so the pass must stop before it looks
        // at files, not merely end without moving them.
        otherObserver.onScan = [&] { ADD_FAILURE() << "a pass scanned for " << desktop; };
        EXPECT_FALSE(lost.setDropFolder(desktop).ready) << desktop;
        EXPECT_TRUE(lost.runPass(engine::PassKind::Normal).noDropFolder);
        EXPECT_EQ(lost.destinationFor("a.txt", false), "");
        EXPECT_TRUE(other.files().empty());
    }
    // A relative desktop would be resolved against the working directory, so this is where a
    // wrongly created folder would show up.
    EXPECT_FALSE(std::filesystem::exists("relative"));
}

TEST_F(EngineRules, DropFolderThatIsAFileOrALinkIsNeverUsed) {
    TempDir outside;
    TempDir fileDesk;
    fileDesk.write("Sortwick", "not a folder");
    TempDir linkDesk;
    std::vector<const TempDir*> blocked{&fileDesk};
    // The link case joins the list only where a link can be made. The case of a plain file in the
    // way runs everywhere.
    if (linkTo(outside.path(), linkDesk.path() / "Sortwick")) {
        blocked.push_back(&linkDesk);
    }

    for (const TempDir* desktop : blocked) {
        Engine other(fs, services, observer, observer);
        const DropFolderStatus status = other.setDropFolder(desktop->folder());
        EXPECT_FALSE(status.ready);
        // The reported path ends in a separator, while failedLevel names the blocked entry without
        // one. Code comparing the two has to allow for that.
        EXPECT_EQ(status.path, desktop->folder() + native("Sortwick/"));
        EXPECT_EQ(status.failedLevel, desktop->folder() + "Sortwick");
        EXPECT_TRUE(status.error);
        EXPECT_TRUE(other.runPass(engine::PassKind::Normal).noDropFolder);
    }
    EXPECT_EQ(fileDesk.read("Sortwick"), "not a folder");
    // Had the link been followed, group folders or Misc could have appeared in its target, so the
    // target must still be empty.
    EXPECT_TRUE(std::filesystem::is_empty(outside.path()));
}

// What went from under a running program's drop folder, and what its next pass does.
struct GoneCase {
    const char* name;
    bool desktopGone;     // the desktop folder itself went, not only the drop folder
    bool fileInItsPlace;  // a file now has the drop folder's name
    bool madeAgain;       // the pass makes the drop folder again and says so
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name in
// failure messages in place of the raw bytes of the struct.
void PrintTo(const GoneCase& c, std::ostream* out) { *out << c.name; }

class DropFolderGone : public EngineRules, public ::testing::WithParamInterface<GoneCase> {};

TEST_P(DropFolderGone, OnlyItsOwnLevelIsMadeAgain) {
    const GoneCase& c = GetParam();
    TempDir home;
    const std::filesystem::path desktop = home.path() / "Desktop";
    std::filesystem::create_directory(desktop);
    Engine other(fs, services, observer, observer);
    // Groups are set once, before the drop folder exists. The last check of this test relies on
    // them still applying after the folder has been lost and made again.
    other.setGroups(std::make_shared<const GroupList>(GroupList{{"jpg", "Images"}}));
    ASSERT_TRUE(other.setDropFolder(home.folder() + "Desktop" + platform::kSeparator).ready);
    const std::filesystem::path dropFolder = desktop / "Sortwick";
    EXPECT_FALSE(other.runPass(PassKind::Normal).dropFolderMadeAgain);  // it was there

    // Removing the desktop takes the drop folder with it, so this one call serves both kinds of
    // loss. The file that replaces the folder can only be written afterwards, when the name is
    // free.
    std::filesystem::remove_all(c.desktopGone ? desktop : dropFolder);
    if (c.fileInItsPlace) {
        home.write("Desktop/Sortwick", "not a folder");
    }
    const PassSummary summary = other.runPass(PassKind::Normal);
    EXPECT_EQ(summary.dropFolderMadeAgain, c.madeAgain);
    // In these cases a pass reports exactly one of the two: it made the folder again, or it had
    // none to work in. That is why both checks can be derived from madeAgain.
    EXPECT_EQ(summary.noDropFolder, !c.madeAgain);
    EXPECT_EQ(std::filesystem::is_directory(dropFolder), c.madeAgain);
    // A missing desktop must stay missing. Making it again could, for example, fill the mount
    // point of a disk that is not mounted.
    EXPECT_EQ(std::filesystem::exists(desktop), !c.desktopGone);
    if (c.fileInItsPlace) {
        EXPECT_EQ(home.read("Desktop/Sortwick"), "not a folder");
        // The file still holds the name, so the sorting below could not work in this case.
        return;
    }
    if (c.desktopGone) {
        // The desktop back (a disk mounted again): the drop folder is made in it.
        std::filesystem::create_directory(desktop);
        EXPECT_TRUE(other.runPass(PassKind::Normal).dropFolderMadeAgain);
    }
    home.write("Desktop/Sortwick/a.jpg", "x");
    // Both remaining cases meet here with the folder present again. The flag must now be clear,
    // because it reports a single event and not a lasting state.
    const PassSummary after = other.runPass(PassKind::Normal);
    EXPECT_FALSE(after.dropFolderMadeAgain);
    EXPECT_TRUE(home.exists("Desktop/Sortwick/Images/a.jpg"));
}

// The lambda makes each case's name part of the test name, so names must be unique within the
// suite and use only characters that GoogleTest accepts, without spaces or hyphens.
INSTANTIATE_TEST_SUITE_P(Cases, DropFolderGone,
                         ::testing::Values(GoneCase{"DropFolderRemoved", false, false, true},
                                           GoneCase{"DesktopRemoved", true, false, false},
                                           GoneCase{"FileInItsPlace", false, true, false}),
                         [](const auto& c) { return std::string(c.param.name); });

struct DestinationCase {
    const char* name;
    GroupList groups;
    const char* source;  // relative to the drop folder
    bool toErr;
    const char* expected;             // relative to the drop folder
    std::vector<const char*> absent;  // folders that must not have been created
};

void PrintTo(const DestinationCase& c, std::ostream* out) { *out << c.name; }

class Destinations : public EngineRules, public ::testing::WithParamInterface<DestinationCase> {};

TEST_P(Destinations, NameTheFolderAndCreateIt) {
    const DestinationCase& c = GetParam();
    useGroups(c.groups);
    const std::string source = c.source;
    // Only the last component is passed on. Without a "/", rfind gives npos, and adding 1 wraps it
    // to 0, so "README" is taken whole, while "X/Y/r.pdf" becomes "r.pdf".
    std::string destination = rules.destinationFor(source.substr(source.rfind('/') + 1), c.toErr);
    EXPECT_EQ(destination, at(c.expected));
    // No source file is written to disk. The folder must exist merely because its destination was
    // asked for, so destinationFor is not a pure query.
    std::filesystem::path folder = std::filesystem::path(destination).parent_path();
    EXPECT_TRUE(std::filesystem::is_directory(folder)) << folder;
    for (const char* absent : c.absent) {
        EXPECT_FALSE(desk.exists(std::string("Sortwick/") + absent)) << absent;
    }
}

// A refused folder text sends the file to Misc, and the first matching group decides even then:
// with pdf mapped to ".." and later to "Docs", a.pdf goes to Misc and Docs is never made. Texts
// with a NUL are built with an explicit length, because a plain literal would end at the NUL. The
// absent folders show that such a text is refused whole, not cut short to "Te" or created as far
// as "Docs".
INSTANTIATE_TEST_SUITE_P(
    Cases, Destinations,
    ::testing::Values(
        DestinationCase{"ExtensionIgnoresCase",
                        {{"jpg", "Images"}},
                        "Photo.JPG",
                        false,
                        "Images/Photo.JPG",
                        {}},
        DestinationCase{"UnicodeCase", {{"été", "Summer"}}, "x.ÉTÉ", false, "Summer/x.ÉTÉ", {}},
        DestinationCase{"FirstGroupDecides",
                        {{"pdf", "First"}, {"PDF", "Second"}},
                        "a.pdf",
                        false,
                        "First/a.pdf",
                        {"Second"}},
        DestinationCase{"LastDotGivesTheExtension",
                        {{"tar", "Tars"}, {"gz", "Zips"}},
                        "archive.tar.gz",
                        false,
                        "Zips/archive.tar.gz",
                        {"Tars"}},
        DestinationCase{
            "DotFileHasAnExtension", {{"profile", "Dots"}}, ".profile", false, "Dots/.profile", {}},
        DestinationCase{
            "NoDotGoesToMisc", {{"", "Empty"}}, "README", false, "Misc/README", {"Empty"}},
        DestinationCase{"NestedFolderFromAnyDepth",
                        {{"pdf", "Docs\\Pdf"}},
                        "X/Y/r.pdf",
                        false,
                        "Docs/Pdf/r.pdf",
                        {}},
        DestinationCase{"SurplusSeparatorsDropped",
                        {{"pdf", "Docs//Pdf\\\\"}},
                        "r.pdf",
                        false,
                        "Docs/Pdf/r.pdf",
                        {}},
        DestinationCase{"ToErr", {{"doc", "Letters"}}, "X/x.doc", true, "ERR/x.doc", {"Letters"}},
        DestinationCase{
            "ParentFolderRefused", {{"pdf", "../Out"}}, "a.pdf", false, "Misc/a.pdf", {}},
        DestinationCase{"RefusedFirstGroupStillDecides",
                        {{"pdf", ".."}, {"pdf", "Docs"}},
                        "a.pdf",
                        false,
                        "Misc/a.pdf",
                        {"Docs"}},
        DestinationCase{"AbsoluteRefused", {{"pdf", "/tmp"}}, "a.pdf", false, "Misc/a.pdf", {}},
        DestinationCase{"DriveRefused", {{"pdf", "C:\\Temp"}}, "a.pdf", false, "Misc/a.pdf", {}},
        DestinationCase{"EmptyRefused", {{"pdf", ""}}, "a.pdf", false, "Misc/a.pdf", {}},
        DestinationCase{
            "DotLevelRefused", {{"pdf", "Docs/./Pdf"}}, "a.pdf", false, "Misc/a.pdf", {"Docs"}},
        DestinationCase{
            "TooDeepRefused", {{"pdf", deepFolder(65)}}, "a.pdf", false, "Misc/a.pdf", {"d"}},
        DestinationCase{"NulInAFolderRefused",
                        {{"pdf", std::string("Te\0xt", 5)}},
                        "a.pdf",
                        false,
                        "Misc/a.pdf",
                        {"Te"}},
        DestinationCase{"NulInALowerLevelRefused",
                        {{"pdf", std::string("Docs/P\0df", 10)}},
                        "a.pdf",
                        false,
                        "Misc/a.pdf",
                        {"Docs", "P"}},
        DestinationCase{"NulInAnExtensionMatchesNothing",
                        {{std::string("pdf\0", 4), "Docs"}},
                        "a.pdf",
                        false,
                        "Misc/a.pdf",
                        {"Docs"}}),
    [](const auto& c) { return std::string(c.param.name); });

TEST_F(EngineRules, ExistingFolderIsUsedWhateverItsCase) {
    // The folder on disk is spelled in lower case and the group in mixed case, so using the
    // group's spelling for a new folder would leave two folders on a case-sensitive system.
    desk.mkdir("Sortwick/images");
    useGroups({{"jpg", "Images"}});
    // Where the system tells case apart, the texts even take the spelling on disk.
    EXPECT_TRUE(
        platform::equalsIgnoreCase(rules.destinationFor("p.jpg", false), at("images/p.jpg")));
    ASSERT_NE(rules.makePath("MISC"), nullptr);
    EXPECT_EQ(rules.makePath("MISC")->path(), at("MISC/"));
    // The previous call created MISC, so this one must find that folder under another spelling and
    // not add a second.
    ASSERT_NE(rules.makePath("misc"), nullptr);
    EXPECT_TRUE(platform::equalsIgnoreCase(rules.makePath("misc")->path(), at("MISC/")));
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(desk.path() / "Sortwick")) {
        names.push_back(entry.path().filename().string());
    }
    // Directory iteration has no specified order, hence the sort. Capitals sort before lower case,
    // which puts "MISC" ahead of "images". Comparing the whole list also proves that neither
    // "Images" nor "misc" was added.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"MISC", "images"}));
}

TEST_F(EngineRules, FolderLevelThatIsALinkOrAFileStopsTheDestination) {
    TempDir outside;
    if (!linkTo(outside.path(), desk.path() / "Sortwick" / "Out")) {
        GTEST_SKIP() << "no symbolic links here";
    }
    desk.write("Sortwick/Plain", "a file");
    // Three ways to be blocked: the link is the destination itself, the link is a level above it,
    // or a plain file stands where an upper level should be.
    useGroups({{"jpg", "Out"}, {"png", "Out\\Sub"}, {"gif", "Plain/Sub"}});

    for (const char* source : {"a.jpg", "a.png", "a.gif"}) {
        // The result is empty and not a path in Misc. A group text that is refused falls back to
        // Misc, but a valid text whose folder can't be used on disk gives no destination at all.
        EXPECT_EQ(rules.destinationFor(source, false), "") << source;
    }
    EXPECT_EQ(rules.makePath(native("Out/Sub")), nullptr);
    EXPECT_TRUE(std::filesystem::is_empty(outside.path()));
    EXPECT_EQ(desk.read("Sortwick/Plain"), "a file");
}

struct UniqueCase {
    const char* name;
    std::vector<const char*> files;    // in Misc
    std::vector<const char*> folders;  // in Misc
    const char* path;
    const char* expected;
};

void PrintTo(const UniqueCase& c, std::ostream* out) { *out << c.name; }

class UniqueNames : public EngineRules, public ::testing::WithParamInterface<UniqueCase> {};

// The folder is filled with the case's files and folders first, since uniqueName answers from what
// is there. It takes a bare name and returns a bare name, without the folder's path.
TEST_P(UniqueNames, FindTheLowestFreeNumber) {
    const UniqueCase& c = GetParam();
    desk.mkdir("Sortwick/Misc");
    for (const char* file : c.files) {
        desk.write(std::string("Sortwick/Misc/") + file);
    }
    for (const char* folder : c.folders) {
        desk.mkdir(std::string("Sortwick/Misc/") + folder);
    }
    const platform::Folder* misc = rules.makePath("Misc");
    ASSERT_NE(misc, nullptr);
    EXPECT_EQ(rules.uniqueName(*misc, c.path), c.expected);
}

// Numbers start at 1 and the lowest free one wins, so a.txt beside a(2).txt gives a(1).txt. An
// existing number is part of the stem: a(1).txt becomes a(1)(2).txt when a(1)(1).txt is taken.
// Folders count unevenly: one with the wanted name leaves that name unchanged, but one called
// a(1).txt makes the search go on to a(2).txt.
INSTANTIATE_TEST_SUITE_P(
    Cases, UniqueNames,
    ::testing::Values(UniqueCase{"FreeNameUnchanged", {"b.txt"}, {}, "a.txt", "a.txt"},
                      UniqueCase{"FolderIsNoFile", {}, {"a.txt"}, "a.txt", "a.txt"},
                      UniqueCase{"NextNumber", {"a.txt", "a(1).txt"}, {}, "a.txt", "a(2).txt"},
                      UniqueCase{"GapFilled", {"a.txt", "a(2).txt"}, {}, "a.txt", "a(1).txt"},
                      UniqueCase{"NumbersFromTheOriginalStem",
                                 {"a(1).txt", "a(1)(1).txt"},
                                 {},
                                 "a(1).txt",
                                 "a(1)(2).txt"},
                      UniqueCase{"LastDotSplits", {"x.tar.gz"}, {}, "x.tar.gz", "x.tar(1).gz"},
                      UniqueCase{"NoDot", {"README", "README(1)"}, {}, "README", "README(2)"},
                      UniqueCase{
                          "FolderTakesACandidate", {"a.txt"}, {"a(1).txt"}, "a.txt", "a(2).txt"}),
    [](const auto& c) { return std::string(c.param.name); });

struct KeptCase {
    const char* label;
    const char* relative;  // below the drop folder, written with "/"
    bool kept;
};

class KeptFolders : public EngineRules, public ::testing::WithParamInterface<KeptCase> {};

TEST_P(KeptFolders, AreTheLayoutsFolderPaths) {
    // The list mixes nested, trailing-separator, refused and non-ASCII folders. The second jpg
    // group never receives a file, because the first one decides, yet its folder must still count
    // as kept.
    useGroups({{"jpg", "Images"},
               {"pdf", "Docs\\Pdf"},
               {"doc", "Letters\\"},
               {"x", "../Up"},
               {"y", "/Root"},
               {"txt", "Ébauches"},
               {"jpg", "Second"}});
    EXPECT_EQ(rules.isKeptFolder(native(GetParam().relative)), GetParam().kept);
}

// The whole relative path is compared, ignoring case. With "Docs\Pdf" as a group, "docs/PDF" is
// kept, but "Docs" and "Pdf" alone are not, and neither is a kept name below another folder, such
// as "Holiday/Misc". Refused texts keep nothing, not even under their last level: "../Up" does not
// protect "Up".
INSTANTIATE_TEST_SUITE_P(
    Cases, KeptFolders,
    ::testing::Values(
        KeptCase{"ErrLower", "err", true}, KeptCase{"ErrUpper", "ERR", true},
        KeptCase{"Misc", "Misc", true}, KeptCase{"MiscUpper", "MISC", true},
        KeptCase{"GroupFolder", "images", true}, KeptCase{"GroupFolderUpper", "IMAGES", true},
        KeptCase{"TrailingSeparatorDropped", "Letters", true},
        KeptCase{"UnicodeCase", "ébauches", true},
        KeptCase{"LaterGroupOfAnExtension", "Second", true},
        KeptCase{"NestedGroupFolder", "docs/PDF", true},
        KeptCase{"TopOfANestedGroupIsStray", "Docs", false},
        KeptCase{"LastLevelAloneIsStray", "Pdf", false}, KeptCase{"RefusedFolder", "Up", false},
        KeptCase{"DotDot", "..", false}, KeptCase{"AbsoluteFolder", "Root", false},
        KeptCase{"LongerName", "Errs", false}, KeptCase{"ShorterName", "Image", false},
        KeptCase{"MiscInADroppedFolder", "Holiday/Misc", false},
        KeptCase{"GroupInADroppedFolder", "Holiday/Images", false},
        KeptCase{"ErrInsideMisc", "Misc/Err", false},
        KeptCase{"GroupInsideMisc", "Misc/Images", false}),
    [](const auto& c) { return std::string(c.param.label); });

TEST_F(EngineRules, OnlyErrAndMiscAreKeptWithoutGroups) {
    EXPECT_TRUE(rules.isKeptFolder("Err"));
    EXPECT_TRUE(rules.isKeptFolder("misc"));
    EXPECT_FALSE(rules.isKeptFolder("images"));
    useGroups({{"jpg", "Images"}});  // read afresh on every call
    EXPECT_TRUE(rules.isKeptFolder("images"));
}

struct ProblemCase {
    const char* name;
    common::Group group;
    GroupProblem problem;
};

// This derives from the plain GoogleTest base, because groupProblem judges the text of a group
// alone and needs neither a drop folder nor an engine.
class GroupProblems : public ::testing::TestWithParam<ProblemCase> {};

TEST_P(GroupProblems, NameWhatIsRefused) {
    EXPECT_EQ(groupProblem(GetParam().group), GetParam().problem);
}

// An empty extension is accepted as a group, although it does not catch names without a dot, which
// go to Misc. An empty folder, by contrast, is refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, GroupProblems,
    ::testing::Values(
        ProblemCase{"Plain", {"pdf", "Docs\\Pdf"}, GroupProblem::None},
        ProblemCase{"EmptyExtension", {"", "NoExtension"}, GroupProblem::None},
        ProblemCase{"ParentLevel", {"pdf", "../Out"}, GroupProblem::FolderRefused},
        ProblemCase{"EmptyFolder", {"pdf", ""}, GroupProblem::FolderRefused},
        ProblemCase{"NulInFolder", {"txt", std::string("Te\0xt", 5)}, GroupProblem::FolderRefused},
        ProblemCase{
            "NulInExtension", {std::string("t\0xt", 4), "Texts"}, GroupProblem::ExtensionRefused}),
    [](const auto& c) { return std::string(c.param.name); });

TEST(RefusedGroups, ArePositionsInListOrder) {
    const GroupList groups{{"pdf", "Docs"},
                           {"txt", std::string("Te\0xt", 5)},
                           {"jpg", "Images"},
                           {"x", ".."},
                           {std::string("d\0c", 3), "Letters"}};
    // Positions count from 0 and refer to the full list, valid groups included. Entry 1 has a NUL
    // in its folder, 3 is a parent level, and 4 has a NUL in its extension, so both kinds of
    // refusal are reported together.
    EXPECT_EQ(refusedGroups(groups), (std::vector<std::size_t>{1, 3, 4}));
    EXPECT_TRUE(refusedGroups({}).empty());
}

}  // namespace
}  // namespace sortwick::engine
