// The undo of an Overwrite on Windows: the incoming file goes back, and the file it replaced
// comes back out of the recovery folder, where the Overwrite kept it.
#include <gtest/gtest.h>

#include "drop_folder_fixture.h"
#include "engine/engine.h"
#include "engine/operation.h"

namespace sortwick::engine {
namespace {

class EngineUndoWin : public test::DropFolderTest {};

TEST_F(EngineUndoWin, OverwriteGoesBackAndTheReplacedFileComesBackFromTheRecoveryFolder) {
    put("X/report.txt", "new");
    put("Misc/report.txt", "old");
    // A download under way keeps X through the pass, so that the undo is of the file alone.
    put("X/keep.part");
    observer.answers = {ClashAnswer::Overwrite};
    sort();
    ASSERT_EQ(observer.operations.size(), 1u);
    const Operation overwritten = observer.operations[0];
    ASSERT_EQ(overwritten.kind, OperationKind::Overwritten);

    const UndoReport report = engine.undo({overwritten});
    ASSERT_EQ(report.steps.size(), 1u);
    EXPECT_EQ(report.steps[0].outcome, UndoOutcome::PutBack);
    EXPECT_EQ(report.steps[0].replaced, UndoOutcome::PutBack);
    EXPECT_EQ(report.restored, 1u);
    EXPECT_EQ(desk.read("Sortwick/X/report.txt"), "new");
    EXPECT_EQ(desk.read("Sortwick/Misc/report.txt"), "old");
}

}  // namespace
}  // namespace sortwick::engine
