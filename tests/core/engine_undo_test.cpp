// The undo of a pass, on real temporary folders: the tree the pass found comes back exactly;
// a file that is no longer the one the pass moved, or whose old place is taken, stays; no link
// is followed; files put back are held back from later passes; every operation is told.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "drop_folder_fixture.h"
#include "engine/engine.h"
#include "engine/operation.h"
#include "platform/file_system.h"
#include "temp_dir.h"

namespace sortwick::engine {
namespace {

namespace fs = std::filesystem;
using test::linkTo;
using test::TempDir;
// Every entry below the drop folder: a file with its content, a folder as "path/" with "",
// a link as "path@" with "".
using Tree = std::map<std::string, std::string>;

const char* kindName(OperationKind kind) {
    switch (kind) {
        case OperationKind::Moved:
            return "Moved";
        case OperationKind::Renamed:
            return "Renamed";
        case OperationKind::MovedToErr:
            return "MovedToErr";
        case OperationKind::Overwritten:
            return "Overwritten";
        case OperationKind::FolderRemoved:
            return "FolderRemoved";
        case OperationKind::PutBack:
            return "PutBack";
        case OperationKind::Restored:
            return "Restored";
        case OperationKind::FolderMade:
            return "FolderMade";
    }
    return "?";
}

// "Kind from -> to", the keptAt left out (it is a native path of the trash).
std::vector<std::string> described(const std::vector<Operation>& operations) {
    std::vector<std::string> lines;
    for (const Operation& operation : operations) {
        lines.push_back(std::string(kindName(operation.kind)) + " " + operation.from + " -> " +
                        operation.to);
    }
    return lines;
}

class EngineUndo : public test::DropFolderTest {
public:
    // For the cases of the tables, which change the drop folder from outside.
    using test::DropFolderTest::put;
    fs::path pathOf(const std::string& relative) const {
        return desk.path() / "Sortwick" / relative;
    }

protected:
    Tree tree() const {
        Tree found;
        const fs::path root = desk.path() / "Sortwick";
        for (auto entry = fs::recursive_directory_iterator(root);
             entry != fs::recursive_directory_iterator(); ++entry) {
            const std::u8string relative = fs::relative(entry->path(), root).generic_u8string();
            std::string name(relative.begin(), relative.end());
            if (name == platform::kRecoveryFolderName) {
                entry.disable_recursion_pending();  // the program's own, like the trash
            } else if (entry->is_symlink()) {
                found[name + "@"] = "";
                entry.disable_recursion_pending();
            } else if (entry->is_directory()) {
                found[name + "/"] = "";
            } else {
                found[name] = desk.read("Sortwick/" + name);
            }
        }
        return found;
    }
    void putTree(const Tree& files) const {
        for (const auto& [path, content] : files) {
            if (path.ends_with("/")) {
                desk.mkdir("Sortwick/" + path);
            } else {
                put(path, content);
            }
        }
    }
    // Runs a pass and returns the operations it told.
    std::vector<Operation> sortRecorded(PassKind kind = PassKind::Normal) {
        observer.operations.clear();
        engine.runPass(kind);
        return observer.operations;
    }
    UndoReport undo(const std::vector<Operation>& operations) {
        observer.operations.clear();
        return engine.undo(operations);
    }
};

// ---- the tree comes back exactly ----

struct TreeCase {
    const char* name;
    common::GroupList groups;
    Tree before;  // destination folders included, so that the whole listing compares
    std::vector<ClashAnswer> answers;
    bool secondPass;  // a second pass, finding nothing left to sort, before the undo
    bool undoBoth;    // undo both passes (else the first alone)
    std::size_t putBack;
    std::size_t foldersMade;
};

void PrintTo(const TreeCase& c, std::ostream* out) { *out << c.name; }

class UndoTree : public EngineUndo, public ::testing::WithParamInterface<TreeCase> {};

TEST_P(UndoTree, RestoresTheTreeThePassFound) {
    const TreeCase& c = GetParam();
    useGroups(c.groups);
    putTree(c.before);
    ASSERT_EQ(tree(), c.before);
    observer.answers.assign(c.answers.begin(), c.answers.end());
    std::vector<Operation> operations = sortRecorded();
    ASSERT_NE(tree(), c.before);
    if (c.secondPass) {
        const std::vector<Operation> second = sortRecorded();
        if (c.undoBoth) {
            operations.insert(operations.end(), second.begin(), second.end());
        }
    }
    const UndoReport report = undo(operations);
    EXPECT_EQ(tree(), c.before);
    EXPECT_EQ(report.putBack, c.putBack);
    EXPECT_EQ(report.foldersMade, c.foldersMade);
    EXPECT_EQ(report.changed + report.missing + report.placeTaken + report.refused + report.failed,
              0u);
    ASSERT_EQ(report.steps.size(), operations.size());
    for (const UndoStep& step : report.steps) {
        EXPECT_EQ(step.outcome, UndoOutcome::PutBack) << step.operation;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UndoTree,
    ::testing::Values(
        TreeCase{
            "LooseFiles",
            {{"jpg", "Images"}},
            {{"a.txt", "a"}, {"Photo.JPG", "p"}, {"README", "r"}, {"Images/", ""}, {"Misc/", ""}},
            {},
            false,
            false,
            3,
            0},
        TreeCase{"NestedStrayFoldersMadeAgain",
                 {{"pdf", "Docs/Pdf"}},
                 {{"Trip/", ""},
                  {"Trip/Day 1/", ""},
                  {"Trip/Day 1/notes.pdf", "n"},
                  {"Trip/x.txt", "x"},
                  {"Deep/", ""},
                  {"Deep/A/", ""},
                  {"Deep/A/B/", ""},
                  {"Deep/A/B/c.txt", "c"},
                  {"Docs/", ""},
                  {"Docs/Pdf/", ""},
                  {"Misc/", ""}},
                 {},
                 true,
                 false,
                 3,
                 5},
        TreeCase{"BothPassesOfNestedFolders",
                 {},
                 {{"Trip/", ""}, {"Trip/Day 1/", ""}, {"Trip/Day 1/a.txt", "a"}, {"Misc/", ""}},
                 {},
                 true,
                 true,
                 1,
                 2},
        TreeCase{"EmptyStrayFolders",
                 {},
                 {{"Empty/", ""}, {"Empty/Inner/", ""}, {"Empty/Inner/Most/", ""}},
                 {},
                 false,
                 false,
                 0,
                 3},
        TreeCase{"Rename",
                 {},
                 {{"X/", ""},
                  {"X/report.txt", "new"},
                  {"Misc/", ""},
                  {"Misc/report.txt", "old"},
                  {"Misc/report(1).txt", "one"}},
                 {ClashAnswer::Rename},
                 false,
                 false,
                 1,
                 1},
        TreeCase{"MoveToErr",
                 {},
                 {{"X/", ""},
                  {"X/report.txt", "new"},
                  {"Misc/", ""},
                  {"Misc/report.txt", "old"},
                  {"ERR/", ""},
                  {"ERR/report.txt", "err"}},
                 {ClashAnswer::MoveToErr},
                 false,
                 false,
                 1,
                 1}),
    [](const auto& c) { return std::string(c.param.name); });

// ---- a file that is not the one the pass moved, or a taken place, stays ----

struct RefusalCase {
    const char* name;
    // Done to the drop folder between the pass and the undo (paths relative to it).
    std::function<void(const EngineUndo&)> meddle;
    UndoOutcome outcome;
    Tree after;  // besides Misc/ and X/
};

void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.name; }

class UndoRefusal : public EngineUndo, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(UndoRefusal, LeavesTheFileAndReplacesNothing) {
    const RefusalCase& c = GetParam();
    // A download under way keeps X through the pass, so that the undo is of the file alone.
    put("X/keep.part");
    put("X/a.txt", "pass");
    const std::vector<Operation> operations = sortRecorded();
    ASSERT_EQ(operations.size(), 1u);
    c.meddle(*this);
    const UndoReport report = undo(operations);
    ASSERT_EQ(report.steps.size(), 1u);
    EXPECT_EQ(report.steps[0].outcome, c.outcome);
    EXPECT_EQ(report.putBack, 0u);
    EXPECT_TRUE(observer.operations.empty());
    Tree expected = c.after;
    expected["Misc/"] = "";
    expected["X/"] = "";
    expected["X/keep.part"] = "x";
    EXPECT_EQ(tree(), expected);
}

void setModified(const fs::path& path, fs::file_time_type time) { fs::last_write_time(path, time); }

INSTANTIATE_TEST_SUITE_P(
    Cases, UndoRefusal,
    ::testing::Values(
        RefusalCase{"Modified",
                    [](const EngineUndo& undoTest) { undoTest.put("Misc/a.txt", "edited"); },
                    UndoOutcome::Changed,
                    {{"Misc/a.txt", "edited"}}},
        RefusalCase{"SameSizeLaterTime",
                    [](const EngineUndo& undoTest) {
                        const fs::path file = undoTest.pathOf("Misc/a.txt");
                        setModified(file, fs::last_write_time(file) + std::chrono::seconds(10));
                    },
                    UndoOutcome::Changed,
                    {{"Misc/a.txt", "pass"}}},
        RefusalCase{"ReplacedByAnotherFileOfTheSameSizeAndTime",
                    [](const EngineUndo& undoTest) {
                        const fs::path file = undoTest.pathOf("Misc/a.txt");
                        const fs::file_time_type time = fs::last_write_time(file);
                        // Made before the old one goes, so it cannot get its inode number.
                        undoTest.put("Misc/b.txt", "pass");
                        fs::remove(file);
                        fs::rename(undoTest.pathOf("Misc/b.txt"), file);
                        setModified(file, time);
                    },
                    UndoOutcome::Changed,
                    {{"Misc/a.txt", "pass"}}},
        RefusalCase{"ReplacedByAFolder",
                    [](const EngineUndo& undoTest) {
                        fs::remove(undoTest.pathOf("Misc/a.txt"));
                        fs::create_directory(undoTest.pathOf("Misc/a.txt"));
                    },
                    UndoOutcome::Changed,
                    {{"Misc/a.txt/", ""}}},
        RefusalCase{"MovedAway",
                    [](const EngineUndo& undoTest) {
                        fs::rename(undoTest.pathOf("Misc/a.txt"), undoTest.pathOf("Misc/b.txt"));
                    },
                    UndoOutcome::Missing,
                    {{"Misc/b.txt", "pass"}}},
        RefusalCase{"DestinationFolderGone",
                    [](const EngineUndo& undoTest) {
                        fs::rename(undoTest.pathOf("Misc/a.txt"), undoTest.pathOf("X/b.txt"));
                        fs::remove(undoTest.pathOf("Misc"));
                        fs::create_directory(undoTest.pathOf("Misc"));
                    },
                    UndoOutcome::Missing,
                    {{"X/b.txt", "pass"}}},
        RefusalCase{"OldPlaceTakenByAFile",
                    [](const EngineUndo& undoTest) { undoTest.put("X/a.txt", "newcomer"); },
                    UndoOutcome::PlaceTaken,
                    {{"Misc/a.txt", "pass"}, {"X/a.txt", "newcomer"}}},
        RefusalCase{
            "OldPlaceTakenByAFolder",
            [](const EngineUndo& undoTest) { fs::create_directory(undoTest.pathOf("X/a.txt")); },
            UndoOutcome::PlaceTaken,
            {{"Misc/a.txt", "pass"}, {"X/a.txt/", ""}}}),
    [](const auto& c) { return std::string(c.param.name); });

// Where no trash takes a replaced file (Windows always: nothing takes a file back out of its
// Recycle Bin; POSIX here: the home trash is a plain file), it goes to the recovery folder of
// the drop folder, its place is what the operation records, and the undo takes it back.
TEST_F(EngineUndo, OverwriteWithoutATrashIsTakenBackFromTheRecoveryFolder) {
    trashHome.write("Trash", "no trash can be made here");
    put("report.txt", "new");
    put("Misc/report.txt", "old");
    const Tree before = tree();
    observer.answers = {ClashAnswer::Overwrite};
    const std::vector<Operation> pass = sortRecorded();
    ASSERT_EQ(pass.size(), 1u);
    ASSERT_EQ(pass[0].kind, OperationKind::Overwritten);
    const std::string recovery = drop + std::string(platform::kRecoveryFolderName);
    ASSERT_TRUE(pass[0].keptAt.starts_with(recovery + platform::kSeparator)) << pass[0].keptAt;
    EXPECT_TRUE(pass[0].keptAt.ends_with(platform::kSeparator + std::string("report.txt")));
    EXPECT_EQ(desk.read("Sortwick/Misc/report.txt"), "new");
    const fs::path kept = fs::u8path(pass[0].keptAt);
    EXPECT_EQ(desk.read(fs::relative(kept, desk.path()).generic_string()), "old");
    // Hidden, so no pass sorts what it keeps.
    sort();
    EXPECT_TRUE(fs::exists(kept));

    const UndoReport report = undo(pass);
    ASSERT_EQ(report.steps.size(), 1u);
    EXPECT_EQ(report.steps[0].outcome, UndoOutcome::PutBack);
    EXPECT_EQ(report.steps[0].replaced, UndoOutcome::PutBack);
    EXPECT_EQ(report.restored, 1u);
    EXPECT_EQ(tree(), before);
    // Its time folder goes with it.
    EXPECT_TRUE(fs::is_empty(fs::u8path(recovery)));
}

TEST_F(EngineUndo, StrayFolderGoneAndTheFileChangedMakesNoFolder) {
    put("X/a.txt", "pass");
    std::vector<Operation> operations = sortRecorded();
    ASSERT_FALSE(has("X"));  // emptied and removed by the pass
    ASSERT_EQ(operations.size(), 2u);
    operations.resize(1);  // the file's move alone
    put("Misc/a.txt", "edited");
    const UndoReport report = undo(operations);
    ASSERT_EQ(report.steps.size(), 1u);
    EXPECT_EQ(report.steps[0].outcome, UndoOutcome::Changed);
    EXPECT_EQ(report.foldersMade, 0u);
    EXPECT_EQ(tree(), (Tree{{"Misc/", ""}, {"Misc/a.txt", "edited"}}));
}

// An undo killed between a move and its record left the very file back already: taking that
// undo up counts it as put back (and tells it), where a file of another identity stays missing.
TEST_F(EngineUndo, FileFoundBackAlreadyCountsAsPutBack) {
    // A download under way keeps X through the pass, so that the undo is of the file alone.
    put("X/keep.part");
    put("X/a.txt", "pass");
    put("b.txt", "other");
    const std::vector<Operation> operations = sortRecorded();
    ASSERT_EQ(operations.size(), 2u);
    fs::rename(pathOf("Misc/a.txt"), pathOf("X/a.txt"));
    fs::remove(pathOf("Misc/b.txt"));
    put("b.txt", "another");  // the same name, but another file
    const UndoReport report = undo(operations);
    EXPECT_EQ(report.putBack, 1u);
    EXPECT_EQ(report.missing, 1u);
    ASSERT_EQ(observer.operations.size(), 1u);
    EXPECT_EQ(observer.operations[0].kind, OperationKind::PutBack);
    EXPECT_EQ(observer.operations[0].to, "X/a.txt");
    EXPECT_EQ(tree(), (Tree{{"Misc/", ""},
                            {"X/", ""},
                            {"X/a.txt", "pass"},
                            {"X/keep.part", "x"},
                            {"b.txt", "another"}}));
}

// ---- paths and kinds that no pass of this drop folder can have told ----

struct ForeignCase {
    const char* name;
    OperationKind kind;
    const char* from;
    const char* to;
};

void PrintTo(const ForeignCase& c, std::ostream* out) { *out << c.name; }

class UndoForeign : public EngineUndo, public ::testing::WithParamInterface<ForeignCase> {};

TEST_P(UndoForeign, IsRefusedAndMovesNothing) {
    const ForeignCase& c = GetParam();
    // A download under way keeps X through the pass, so that the undo is of the file alone.
    put("X/keep.part");
    put("X/a.txt", "pass");
    std::vector<Operation> operations = sortRecorded();
    ASSERT_EQ(operations.size(), 1u);
    operations[0].kind = c.kind;
    operations[0].from = c.from;
    operations[0].to = c.to;
    const Tree before = tree();
    const std::vector<std::string> outside = trashHome.files();
    const UndoReport report = undo(operations);
    ASSERT_EQ(report.steps.size(), 1u);
    EXPECT_EQ(report.steps[0].outcome, UndoOutcome::Refused);
    EXPECT_EQ(report.refused, 1u);
    EXPECT_EQ(tree(), before);
    EXPECT_EQ(trashHome.files(), outside);
    EXPECT_TRUE(observer.operations.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UndoForeign,
    ::testing::Values(
        ForeignCase{"FromAboveTheDropFolder", OperationKind::Moved, "../a.txt", "Misc/a.txt"},
        ForeignCase{"FromADotLevel", OperationKind::Moved, "X/./a.txt", "Misc/a.txt"},
        ForeignCase{"FromAnEmptyLevel", OperationKind::Moved, "X//a.txt", "Misc/a.txt"},
        ForeignCase{"FromAnAbsolutePath", OperationKind::Moved, "/tmp/a.txt", "Misc/a.txt"},
        ForeignCase{"ToAboveTheDropFolder", OperationKind::Moved, "X/a.txt", "Misc/../../a.txt"},
        ForeignCase{"EmptyPaths", OperationKind::Renamed, "", ""},
        ForeignCase{"AnUndosOwnStep", OperationKind::PutBack, "X/a.txt", "Misc/a.txt"},
        ForeignCase{"ARemovedFolderAbove", OperationKind::FolderRemoved, "..", ""}),
    [](const auto& c) { return std::string(c.param.name); });

// ---- a level swapped for a link is never followed ----

struct LinkCase {
    const char* name;
    const char* file;   // where the file waits before the pass
    const char* level;  // the level swapped for a link to a folder outside after the pass
};

void PrintTo(const LinkCase& c, std::ostream* out) { *out << c.name; }

class UndoLinks : public EngineUndo, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(UndoLinks, AreRefusedAndNothingCrossesTheDropFoldersBoundary) {
    const LinkCase& c = GetParam();
    put(c.file, "pass");
    // A download under way keeps the file's folders through the pass, so that the undo is of
    // the file alone.
    const std::string file = c.file;
    put(file.substr(0, file.rfind('/') + 1) + "keep.part");
    const std::vector<Operation> operations = sortRecorded();
    ASSERT_EQ(operations.size(), 1u);
    TempDir outside;
    // The level's content goes outside, and a link to it takes its place.
    const fs::path level = pathOf(c.level);
    for (const auto& entry : fs::directory_iterator(level)) {
        fs::rename(entry.path(), outside.path() / entry.path().filename());
    }
    fs::remove(level);
    if (!linkTo(outside.path(), level)) {
        GTEST_SKIP() << "no symbolic links here";
    }
    const std::vector<std::string> outsideBefore = outside.files();
    const Tree before = tree();
    const UndoReport report = undo(operations);
    ASSERT_EQ(report.steps.size(), 1u);
    EXPECT_EQ(report.steps[0].outcome, UndoOutcome::Refused);
    EXPECT_EQ(tree(), before);
    EXPECT_EQ(outside.files(), outsideBefore);
}

INSTANTIATE_TEST_SUITE_P(Cases, UndoLinks,
                         ::testing::Values(LinkCase{"DestinationFolder", "X/a.txt", "Misc"},
                                           LinkCase{"SourceFolder", "X/a.txt", "X"},
                                           LinkCase{"SourceFolderAbove", "X/Y/a.txt", "X"},
                                           LinkCase{"InnerSourceFolder", "X/Y/a.txt", "X/Y"}),
                         [](const auto& c) { return std::string(c.param.name); });

// ---- files put back are held back ----

struct HeldBackCase {
    const char* name;
    std::function<void(const EngineUndo&)> change;  // done to X/a.txt after the undo
    PassKind kind;                                  // the next pass
    bool sorted;                                    // whether it moves X/a.txt
};

void PrintTo(const HeldBackCase& c, std::ostream* out) { *out << c.name; }

class UndoHeldBack : public EngineUndo, public ::testing::WithParamInterface<HeldBackCase> {};

TEST_P(UndoHeldBack, UntilItChangesOrTheUserSorts) {
    const HeldBackCase& c = GetParam();
    // A download under way keeps X through the pass, so that the undo is of the file alone.
    put("X/keep.part");
    put("X/a.txt", "pass");
    put("X/b.txt", "b");
    const std::vector<Operation> operations = sortRecorded();
    ASSERT_EQ(operations.size(), 2u);
    // a.txt alone goes back; b.txt stays sorted.
    const UndoReport report =
        undo({operations[0].to == "Misc/a.txt" ? operations[0] : operations[1]});
    ASSERT_EQ(report.putBack, 1u);
    put("X/c.txt", "c");  // a newcomer is sorted as ever
    if (c.change) {
        c.change(*this);
    }
    const PassSummary summary = engine.runPass(c.kind);
    EXPECT_EQ(has("X/a.txt"), !c.sorted);
    EXPECT_EQ(has("Misc/a.txt"), c.sorted);
    EXPECT_TRUE(has("Misc/c.txt"));
    EXPECT_EQ(summary.heldBack, c.sorted ? 0u : 1u);
    EXPECT_EQ(summary.moved, c.sorted ? 2u : 1u);
    // And so on the pass after.
    sort();
    EXPECT_EQ(has("X/a.txt"), !c.sorted);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UndoHeldBack,
    ::testing::Values(HeldBackCase{"NormalPassLeavesIt", nullptr, PassKind::Normal, false},
                      HeldBackCase{"UserSortSortsIt", nullptr, PassKind::UserSort, true},
                      HeldBackCase{
                          "SizeChanged",
                          [](const EngineUndo& undoTest) { undoTest.put("X/a.txt", "edited"); },
                          PassKind::Normal, true},
                      HeldBackCase{"TimeChanged",
                                   [](const EngineUndo& undoTest) {
                                       const fs::path file = undoTest.pathOf("X/a.txt");
                                       setModified(file, fs::last_write_time(file) +
                                                             std::chrono::seconds(10));
                                   },
                                   PassKind::Normal, true},
                      HeldBackCase{"ReplacedByAnotherFile",
                                   [](const EngineUndo& undoTest) {
                                       const fs::path file = undoTest.pathOf("X/a.txt");
                                       const fs::file_time_type time = fs::last_write_time(file);
                                       undoTest.put("X/new", "pass");
                                       fs::remove(file);
                                       fs::rename(undoTest.pathOf("X/new"), file);
                                       setModified(file, time);
                                   },
                                   PassKind::Normal, true}),
    [](const auto& c) { return std::string(c.param.name); });

TEST_F(EngineUndo, HeldBackFileRenamedIsSortedAgain) {
    put("X/a.txt", "pass");
    const std::vector<Operation> operations = sortRecorded();
    ASSERT_EQ(undo(operations).putBack, 1u);
    EXPECT_EQ(sort().heldBack, 1u);
    fs::rename(pathOf("X/a.txt"), pathOf("X/b.txt"));
    sort();
    EXPECT_TRUE(has("Misc/b.txt"));
}

// ---- every operation is told once, with its kind, its paths and the file ----

TEST_F(EngineUndo, EveryOperationIsToldOnceWithItsKindAndPaths) {
    useGroups({{"jpg", "Images"}});
    desk.mkdir("Sortwick/Empty/Inner");
    put("Photo.jpg", "p");
    put("X/r.txt", "renamed");
    put("X/Y/e.txt", "to err");  // nested, so that the scan meets the files in this order
    put("Misc/r.txt", "old r");
    put("Misc/e.txt", "old e");
    observer.answers = {ClashAnswer::Rename, ClashAnswer::MoveToErr};
    const std::vector<Operation> pass = sortRecorded();
    EXPECT_EQ(described(pass),
              (std::vector<std::string>{
                  "Moved Photo.jpg -> Images/Photo.jpg", "Renamed X/r.txt -> Misc/r(1).txt",
                  "MovedToErr X/Y/e.txt -> ERR/e.txt", "FolderRemoved Empty/Inner -> ",
                  "FolderRemoved Empty -> ", "FolderRemoved X/Y -> ", "FolderRemoved X -> "}));
    // The file as it is at its destination now.
    const platform::OpenResult dropFolder = real->openFolder(drop);
    ASSERT_EQ(dropFolder.outcome, platform::OpenOutcome::Opened);
    for (const Operation& operation : pass) {
        EXPECT_EQ(operation.time, 0);
        EXPECT_EQ(operation.pass, 0u);
        if (operation.kind == OperationKind::FolderRemoved) {
            continue;
        }
        const std::size_t slash = operation.to.find('/');
        const platform::OpenResult folder =
            real->openFolder(dropFolder.folder, operation.to.substr(0, slash));
        ASSERT_EQ(folder.outcome, platform::OpenOutcome::Opened);
        const std::optional<platform::FileInfo> now =
            real->fileInfo(folder.folder, operation.to.substr(slash + 1));
        ASSERT_TRUE(now.has_value()) << operation.to;
        EXPECT_EQ((platform::FileInfo{operation.size, operation.modified, operation.volume,
                                      operation.id}),
                  *now)
            << operation.to;
        EXPECT_NE(operation.id, 0u);
        EXPECT_TRUE(operation.keptAt.empty());
    }

    const UndoReport report = undo(pass);
    EXPECT_EQ(described(observer.operations),
              (std::vector<std::string>{
                  "FolderMade  -> X", "FolderMade  -> X/Y", "FolderMade  -> Empty",
                  "FolderMade  -> Empty/Inner", "PutBack ERR/e.txt -> X/Y/e.txt",
                  "PutBack Misc/r(1).txt -> X/r.txt", "PutBack Images/Photo.jpg -> Photo.jpg"}));
    EXPECT_EQ(report.putBack, 3u);
    EXPECT_EQ(report.foldersMade, 4u);
    // Each put back tells the file it moved, as the pass told it.
    for (std::size_t i = 0; i < 3; ++i) {
        const Operation& back = observer.operations[4 + i];
        const Operation& done = pass[2 - i];
        EXPECT_EQ((std::vector<std::uint64_t>{back.volume, back.id, back.size}),
                  (std::vector<std::uint64_t>{done.volume, done.id, done.size}));
        EXPECT_EQ(back.modified, done.modified);
    }
    // The steps come newest first and name their operations.
    ASSERT_EQ(report.steps.size(), pass.size());
    for (std::size_t i = 0; i < report.steps.size(); ++i) {
        EXPECT_EQ(report.steps[i].operation, pass.size() - 1 - i);
    }
}

TEST_F(EngineUndo, StopsBetweenOperationsWhenAskedTo) {
    // A download under way keeps X through the pass, so that the undo is of the file alone.
    put("X/keep.part");
    put("X/a.txt", "a");
    put("X/b.txt", "b");
    const std::vector<Operation> operations = sortRecorded();
    ASSERT_EQ(operations.size(), 2u);
    engine.requestStop();
    const UndoReport report = undo(operations);
    EXPECT_TRUE(report.stopped);
    EXPECT_TRUE(report.steps.empty());
    EXPECT_TRUE(has("Misc/a.txt"));
}

}  // namespace
}  // namespace sortwick::engine
