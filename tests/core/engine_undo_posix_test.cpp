// The undo of an Overwrite on POSIX: the replaced file comes back out of the freedesktop.org
// trash, and only a file whose record names that very place.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "drop_folder_fixture.h"
#include "engine/engine.h"
#include "engine/operation.h"

namespace sortwick::engine {
namespace {

namespace fs = std::filesystem;
using Contents = std::map<std::string, std::string>;

// The tests compare whole snapshots of desktop and trash, so a stray extra file or a lost trash
// record fails them just as a wrong content does.
class EngineUndoPosix : public test::DropFolderTest {
public:
    // For the cases of the table, which change things from outside.
    using test::DropFolderTest::drop;
    using test::DropFolderTest::put;
    using test::DropFolderTest::trashHome;

    // Every regular file below the desktop and the trash, the trash's prefixed "trash:".
    Contents everything() const {
        // The prefix keeps the two trees apart in one map. Only files are listed, so an empty
        // folder left behind does not count as a difference.
        Contents found;
        for (const std::string& file : desk.files()) {
            found[file] = desk.read(file);
        }
        for (const std::string& file : trashHome.files()) {
            found["trash:" + file] = trashHome.read(file);
        }
        return found;
    }
    // Queues a single answer, so the caller must have set up exactly one clash. The operations
    // come back as a copy, which stays whole when the observer's list is cleared before the undo.
    std::vector<Operation> overwrite() {
        observer.answers = {ClashAnswer::Overwrite};
        observer.operations.clear();
        sort();
        return observer.operations;
    }
};

TEST_F(EngineUndoPosix, OverwriteComesBackWholeAndTheTrashLetsGoOfIt) {
    // A download under way keeps X through the pass, so that the undo is of the file alone.
    put("X/keep.part");
    // The space matters for the trash record, whose Path is percent-encoded: the undo must still
    // recognise the place it names.
    put("X/report 1.txt", "new");
    put("Misc/report 1.txt", "old");
    // Takes the plain name in the trash, so the replaced file has to be kept under another one,
    // here "report 1(2).txt". The undo must go by keptAt and not by the file's original name.
    trashHome.write("Trash/files/report 1.txt", "trashed before");
    trashHome.write("Trash/info/report 1.txt.trashinfo", "[Trash Info]\n");
    const Contents before = everything();
    const std::vector<Operation> pass = overwrite();
    ASSERT_EQ(pass.size(), 1u);
    ASSERT_EQ(pass[0].kind, OperationKind::Overwritten);
    EXPECT_EQ(pass[0].keptAt, trashHome.folder() + "Trash/files/report 1(2).txt");

    observer.operations.clear();
    const UndoReport report = engine.undo(pass);
    // The snapshot covers the trash too: the replaced file and its record are both gone from it,
    // while the pair that was there before is untouched.
    EXPECT_EQ(everything(), before);
    // One operation gives one step with two results: outcome is for the file that came in,
    // replaced for the one it displaced.
    ASSERT_EQ(report.steps.size(), 1u);
    EXPECT_EQ(report.steps[0].outcome, UndoOutcome::PutBack);
    EXPECT_EQ(report.steps[0].replaced, UndoOutcome::PutBack);
    EXPECT_EQ(report.putBack, 1u);
    EXPECT_EQ(report.restored, 1u);
    // The order is forced: the incoming file has to leave "Misc/report 1.txt" before the old one
    // can take that place again.
    ASSERT_EQ(observer.operations.size(), 2u);
    EXPECT_EQ(observer.operations[0].kind, OperationKind::PutBack);
    EXPECT_EQ(observer.operations[0].from, "Misc/report 1.txt");
    EXPECT_EQ(observer.operations[0].to, "X/report 1.txt");
    EXPECT_EQ(observer.operations[1].kind, OperationKind::Restored);
    // For a restored file, from is the full path in the trash, while to is relative to the drop
    // folder like the other paths.
    EXPECT_EQ(observer.operations[1].from, pass[0].keptAt);
    EXPECT_EQ(observer.operations[1].to, "Misc/report 1.txt");
    // Three bytes, the length of "old"; the size told is that of the file restored.
    EXPECT_EQ(observer.operations[1].size, 3u);
}

// The pass puts "first" over "old", then "second" over "first", so the trash ends up with "old"
// and "first". Going newest first, the undo returns "second" to X/Y and restores "first" to Misc,
// which is then the file the older operation moved; that one goes back to X and "old" is restored.
TEST_F(EngineUndoPosix, TwoOverwritesOfOneNameComeBackInTurn) {
    put("X/r.txt", "first");
    put("X/Y/r.txt", "second");  // nested, so that the scan meets the files in this order
    // A download under way keeps X/Y through the pass, so that the undo is of the files alone.
    put("X/Y/keep.part");
    put("Misc/r.txt", "old");
    const Contents before = everything();
    observer.answers = {ClashAnswer::Overwrite, ClashAnswer::Overwrite};
    sort();
    ASSERT_EQ(observer.operations.size(), 2u);
    ASSERT_EQ(desk.read("Sortwick/Misc/r.txt"), "second");
    const UndoReport report = engine.undo(observer.operations);
    EXPECT_EQ(everything(), before);
    EXPECT_EQ(report.restored, 2u);
}

struct ReplacedCase {
    const char* name;
    // Done between the pass and the undo, to the operation or on disk.
    std::function<void(EngineUndoPosix&, Operation&)> meddle;
    UndoOutcome outcome;
    // Empty when the undo never got as far as the replaced file, which differs from having tried
    // and found it missing.
    std::optional<UndoOutcome> replaced;
    // Leaves out X/keep.part, which the test adds for every case.
    Contents after;  // the drop folder's files
};

// Found by GoogleTest through argument-dependent lookup, so it must stay in the struct's
// namespace; without it a failure would print the raw bytes of the case.
void PrintTo(const ReplacedCase& c, std::ostream* out) { *out << c.name; }

class UndoReplaced : public EngineUndoPosix, public ::testing::WithParamInterface<ReplacedCase> {};

TEST_P(UndoReplaced, StaysInTheTrashUnlessItIsTheFileOfThatPlace) {
    const ReplacedCase& c = GetParam();
    // A download under way keeps X through the pass, so that the undo is of the file alone.
    put("X/keep.part");
    put("X/report.txt", "new");
    put("Misc/report.txt", "old");
    std::vector<Operation> pass = overwrite();
    ASSERT_EQ(pass.size(), 1u);
    c.meddle(*this, pass[0]);
    // Taken after meddle has run, because several cases change the trash themselves; only what the
    // undo does to it is to be measured.
    Contents trashBefore;
    for (const auto& [path, content] : everything()) {
        if (path.starts_with("trash:")) {
            trashBefore[path] = content;
        }
    }
    const UndoReport report = engine.undo(pass);
    ASSERT_EQ(report.steps.size(), 1u);
    EXPECT_EQ(report.steps[0].outcome, c.outcome);
    EXPECT_EQ(report.steps[0].replaced, c.replaced);
    EXPECT_EQ(report.restored, 0u);
    Contents inDrop;
    Contents trash;
    for (const auto& [path, content] : everything()) {
        (path.starts_with("trash:") ? trash : inDrop)[path] = content;
    }
    Contents after = c.after;
    // "x" is the content put() writes when none is given.
    after["Sortwick/X/keep.part"] = "x";
    EXPECT_EQ(inDrop, after);
    EXPECT_EQ(trash, trashBefore);  // nothing taken out of the trash, its records kept
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UndoReplaced,
    ::testing::Values(
        ReplacedCase{"TrashEmptied",
                     [](EngineUndoPosix& undoTest, Operation&) {
                         // Takes away both the kept file and its record, so there is nothing to
                         // restore, yet the incoming file still goes back to X.
                         fs::remove_all(undoTest.trashHome.path() / "Trash");
                     },
                     UndoOutcome::PutBack,
                     UndoOutcome::Missing,
                     {{"Sortwick/X/report.txt", "new"}}},
        ReplacedCase{"FileGoneFromTheTrash",
                     [](EngineUndoPosix& undoTest, Operation&) {
                         // The record stays behind without its file. The undo reports the file
                         // missing and leaves the orphaned record where it is.
                         fs::remove(undoTest.trashHome.path() / "Trash/files/report.txt");
                     },
                     UndoOutcome::PutBack,
                     UndoOutcome::Missing,
                     {{"Sortwick/X/report.txt", "new"}}},
        ReplacedCase{"RecordGone",
                     [](EngineUndoPosix& undoTest, Operation&) {
                         // The file is still in the trash, but nothing says which place it came
                         // from, so it is refused rather than reported missing.
                         fs::remove(undoTest.trashHome.path() / "Trash/info/report.txt.trashinfo");
                     },
                     UndoOutcome::PutBack,
                     UndoOutcome::Refused,
                     {{"Sortwick/X/report.txt", "new"}}},
        ReplacedCase{"RecordNamesAnotherPlace",
                     [](EngineUndoPosix& undoTest, Operation&) {
                         // A well-formed record, but for Misc/other.txt: the file under this name
                         // may have been trashed from there, so it must not land on
                         // Misc/report.txt.
                         undoTest.trashHome.write(
                             "Trash/info/report.txt.trashinfo",
                             "[Trash Info]\nPath=" + undoTest.drop +
                                 "Misc/other.txt\nDeletionDate=2024-01-01T00:00:00\n");
                     },
                     UndoOutcome::PutBack,
                     UndoOutcome::Refused,
                     {{"Sortwick/X/report.txt", "new"}}},
        ReplacedCase{"KeptAtOutsideATrash",
                     [](EngineUndoPosix& undoTest, Operation& operation) {
                         // File and record match and name the right place; the only thing wrong is
                         // that the folder holding them is not a trash. That alone has to be
                         // enough for a refusal.
                         undoTest.trashHome.write("Elsewhere/files/report.txt", "not trashed");
                         undoTest.trashHome.write(
                             "Elsewhere/info/report.txt.trashinfo",
                             "[Trash Info]\nPath=" + undoTest.drop + "Misc/report.txt\n");
                         operation.keptAt =
                             undoTest.trashHome.folder() + "Elsewhere/files/report.txt";
                     },
                     UndoOutcome::PutBack,
                     UndoOutcome::Refused,
                     {{"Sortwick/X/report.txt", "new"}}},
        ReplacedCase{"DeletedByTheOverwrite",
                     [](EngineUndoPosix&, Operation& operation) { operation.keptAt.clear(); },
                     UndoOutcome::PutBack,
                     UndoOutcome::Missing,
                     {{"Sortwick/X/report.txt", "new"}}},
        ReplacedCase{"IncomingFileChanged",
                     [](EngineUndoPosix& undoTest, Operation&) {
                         // The file at the destination is no longer the one the pass moved
                         // ("edited" is six bytes, "new" was three), so it stays. Its place is
                         // then still occupied, and the replaced file is not tried at all.
                         undoTest.put("Misc/report.txt", "edited");
                     },
                     UndoOutcome::Changed,
                     std::nullopt,
                     {{"Sortwick/Misc/report.txt", "edited"}}}),
    [](const auto& c) { return std::string(c.param.name); });

}  // namespace
}  // namespace sortwick::engine
