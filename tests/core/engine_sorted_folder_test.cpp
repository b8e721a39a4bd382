// A folder kept tidy in place beside the drop folder: its own groups' folders, Misc and ERR
// inside it, its sub-folders left alone or sorted, nothing of it ever made.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "environment.h"
#include "platform/file_services.h"
#include "platform/file_system.h"
#include "scripted_observer.h"
#include "temp_dir.h"

namespace sortwick::engine {
namespace {

using test::ScriptedObserver;
using test::TempDir;
using Files = std::vector<std::string>;

// Two engines share one native file system and one set of file services but tell separate
// observers, so a test can compare what each did. Only dropEngine gets its folder here; a test
// must call setSortedFolder on downloadsEngine before running a pass with it.
class SortedFolder : public ::testing::Test {
protected:
    void SetUp() override {
        // The freedesktop.org home trash lies below XDG_DATA_HOME, so whatever a test trashes
        // there ends up in a temporary folder instead of the user's own trash.
        test::setEnvironment("XDG_DATA_HOME", trashHome.folder());
        const auto groups = std::make_shared<const common::GroupList>(
            common::GroupList{{"pdf", "Documents"}, {"jpg", "Pictures"}});
        for (Engine* each : {&dropEngine, &downloadsEngine}) {
            each->setGroups(groups);
        }
        // A fatal failure in SetUp keeps the test body from running. The path given is the parent:
        // the drop folder itself is "Sortwick" below it, whereas setSortedFolder takes the very
        // folder to sort.
        ASSERT_TRUE(dropEngine.setDropFolder(desk.folder()).ready);
    }

    TempDir trashHome;
    TempDir desk;
    TempDir downloads;
    std::unique_ptr<platform::FileSystem> fs = platform::makeNativeFileSystem();
    std::unique_ptr<platform::FileServices> services = platform::makeNativeFileServices();
    ScriptedObserver dropObserver;
    ScriptedObserver downloadsObserver;
    // Both engines must stay declared after the members above: members are initialised in
    // declaration order, and *fs and *services would otherwise dereference pointers not yet set.
    Engine dropEngine{*fs, *services, dropObserver, dropObserver};
    Engine downloadsEngine{*fs, *services, downloadsObserver, downloadsObserver};
};

// Both folders hold the same relative names with different contents, so an engine that resolved a
// path against the other's folder would show up in the contents read back.
TEST_F(SortedFolder, IsSortedInPlaceBesideTheDropFolderAndEachUndoTakesBackItsOwn) {
    ASSERT_TRUE(
        downloadsEngine.setSortedFolder(downloads.folder(), Engine::SubFolders::Left).ready);
    EXPECT_EQ(downloadsEngine.dropFolder(), downloads.folder());
    desk.write("Sortwick/a.pdf", "drop a");
    desk.write("Sortwick/Documents/a.pdf", "drop kept");
    downloads.write("a.pdf", "downloads a");
    downloads.write("Documents/a.pdf", "downloads kept");
    downloads.write("b.jpg", "b");
    dropObserver.answers = {ClashAnswer::Rename};
    downloadsObserver.answers = {ClashAnswer::Rename};

    EXPECT_EQ(dropEngine.runPass(PassKind::Normal).renamed, 1u);
    const PassSummary pass = downloadsEngine.runPass(PassKind::Normal);
    // The two counters are apart: b.jpg went to its place under its own name and counts as moved,
    // while a.pdf became a(1).pdf and counts as renamed only.
    EXPECT_EQ(pass.moved, 1u);
    EXPECT_EQ(pass.renamed, 1u);
    ASSERT_EQ(downloadsObserver.clashes.size(), 1u);
    EXPECT_EQ(downloads.files(),
              (Files{"Documents/a(1).pdf", "Documents/a.pdf", "Pictures/b.jpg"}));
    EXPECT_EQ(downloads.read("Documents/a(1).pdf"), "downloads a");
    EXPECT_EQ(desk.read("Sortwick/Documents/a(1).pdf"), "drop a");
    // Journaled relative to the folder the engine keeps.
    for (const Operation& operation : downloadsObserver.operations) {
        EXPECT_EQ(operation.to.find("Sortwick"), std::string::npos) << operation.to;
    }

    // Only the downloads operations are handed over. "Documents/a(1).pdf" exists in both folders
    // at this point, and the one in the drop folder has to survive.
    const UndoReport undone = downloadsEngine.undo(downloadsObserver.operations);
    EXPECT_EQ(undone.putBack, 2u);
    EXPECT_EQ(downloads.files(), (Files{"Documents/a.pdf", "a.pdf", "b.jpg"}));
    EXPECT_EQ(downloads.read("a.pdf"), "downloads a");
    EXPECT_EQ(desk.read("Sortwick/Documents/a(1).pdf"), "drop a");
}

struct SubFolderCase {
    Engine::SubFolders subFolders;
    // Compared as a whole list, so the entries must stand in the order files() gives them, by byte
    // value: "Scans" comes before "return".
    Files after;
};

class SubFolderSwitch : public SortedFolder, public ::testing::WithParamInterface<SubFolderCase> {};

TEST_P(SubFolderSwitch, DecidesWhetherTheUsersFoldersAreEntered) {
    ASSERT_TRUE(downloadsEngine.setSortedFolder(downloads.folder(), GetParam().subFolders).ready);
    downloads.write("Tax 2026/return.pdf", "r");
    downloads.write("Tax 2026/Scans/page.jpg", "p");
    downloads.write("loose.pdf", "l");
    downloads.mkdir("Empty");
    downloadsEngine.runPass(PassKind::Normal);
    // A pass over Misc has to respect the switch as well; here it finds nothing more to do in
    // either case.
    downloadsEngine.runPass(PassKind::RecheckMisc);
    EXPECT_EQ(downloads.files(), GetParam().after);
    // An empty sub-folder counts as stray only when sub-folders are sorted; it is then removed at
    // the end of the pass. With Left it stays.
    EXPECT_EQ(downloads.exists("Empty"), GetParam().subFolders == Engine::SubFolders::Left);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SubFolderSwitch,
    ::testing::Values(
        SubFolderCase{Engine::SubFolders::Left,
                      {"Documents/loose.pdf", "Tax 2026/Scans/page.jpg", "Tax 2026/return.pdf"}},
        SubFolderCase{Engine::SubFolders::Sorted,
                      {"Documents/loose.pdf", "Documents/return.pdf", "Pictures/page.jpg"}}));

TEST_F(SortedFolder, AMissingFolderIsNeverMadeAndIsSortedOnceItIsThere) {
    // folder() ends with a separator, so this names a folder inside downloads.
    const std::string missing = downloads.folder() + "Later";
    const DropFolderStatus status =
        downloadsEngine.setSortedFolder(missing, Engine::SubFolders::Left);
    EXPECT_FALSE(status.ready);
    EXPECT_EQ(status.error, std::make_error_code(std::errc::no_such_file_or_directory));
    EXPECT_TRUE(downloadsEngine.runPass(PassKind::Normal).noDropFolder);
    EXPECT_FALSE(downloads.exists("Later"));

    // Writing the file creates the folder from outside. setSortedFolder is not called again: the
    // engine kept the path although it reported not ready, and the next pass picks the folder up.
    downloads.write("Later/c.jpg", "c");
    const PassSummary pass = downloadsEngine.runPass(PassKind::Normal);
    EXPECT_FALSE(pass.noDropFolder);
    EXPECT_EQ(pass.moved, 1u);
    EXPECT_EQ(downloads.read("Later/Pictures/c.jpg"), "c");

    // Removed while the program runs: unlike the drop folder, it is not made again.
    std::filesystem::remove_all(downloads.path() / "Later");
    const PassSummary gone = downloadsEngine.runPass(PassKind::Normal);
    EXPECT_TRUE(gone.noDropFolder);
    EXPECT_FALSE(gone.dropFolderMadeAgain);
    EXPECT_FALSE(downloads.exists("Later"));
}

// A relative path gets a different error from a missing folder, so callers can tell a path that is
// no use from one that may appear later.
TEST_F(SortedFolder, ARelativePathIsNoFolder) {
    const DropFolderStatus status =
        downloadsEngine.setSortedFolder("Downloads", Engine::SubFolders::Left);
    EXPECT_FALSE(status.ready);
    EXPECT_EQ(status.error, std::make_error_code(std::errc::invalid_argument));
    EXPECT_TRUE(downloadsEngine.runPass(PassKind::Normal).noDropFolder);
}

}  // namespace
}  // namespace sortwick::engine
