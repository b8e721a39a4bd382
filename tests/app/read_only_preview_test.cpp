/*
 * Checks that readOnlyPreview foretells from the disk what the next pass would do with the drop
 * folder, and leaves that disk as it was. The fixture keeps the desktop, settings and journal
 * folders side by side under one temporary folder; a test writes files there, calls preview() and
 * compares the rows it returns. Where the claim is that nothing changes, a snapshot from
 * everything() is taken after the setup and compared once the preview has returned. The last test
 * first runs a real engine pass and an undo, because held-back files are known from the journal
 * those two leave behind.
 */
#include "app/read_only_preview.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "app/undo_runner.h"
#include "engine/engine.h"
#include "engine/journal.h"
#include "platform/file_services.h"
#include "platform/file_system.h"
#include "scripted_observer.h"
#include "temp_dir.h"

namespace sortwick::app {
namespace {

using engine::PreviewFate;
using test::TempDir;

// Every entry below the folder, folders too, with each file's content.
std::vector<std::pair<std::string, std::string>> everything(const TempDir& dir) {
    std::vector<std::pair<std::string, std::string>> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path())) {
        const std::string relative = entry.path().lexically_relative(dir.path()).generic_string();
        // The "/" stands for a folder, so even an empty folder that a preview made would show up
        // as a difference.
        found.emplace_back(relative, entry.is_regular_file() ? dir.read(relative) : "/");
    }
    // Directory iteration has no fixed order, so two snapshots can be compared only once sorted.
    std::sort(found.begin(), found.end());
    return found;
}

using Row = std::tuple<std::string, std::string, PreviewFate>;

std::vector<Row> rowsOf(const engine::Preview& preview) {
    std::vector<Row> rows;
    for (const engine::PreviewEntry& entry : preview.entries) {
        rows.emplace_back(entry.from, entry.to, entry.fate);
    }
    // Sorted by source path, so the tests do not depend on the order of the entries. Upper case
    // sorts before lower case: "Trip/c.pdf" comes ahead of "a.pdf" in the expected rows.
    std::sort(rows.begin(), rows.end());
    return rows;
}

class ReadOnlyPreviewTest : public ::testing::Test {
protected:
    // With `withJournal` false the journal's path is withheld even when one has been written,
    // which lets a test compare both answers over the same files.
    ReadOnlyPreview preview(bool withJournal = true) {
        return readOnlyPreview(*fs, *services, folder("desk"), folder("config"),
                               withJournal ? std::optional(journal()) : std::nullopt);
    }
    // The folder `relative` ("/" between levels) as a core folder path.
    std::string folder(std::string relative) const {
        std::replace(relative.begin(), relative.end(), '/', platform::kSeparator);
        // The result ends in a separator: folder("desk/Sortwick") is the root, "desk", "Sortwick"
        // and a closing separator.
        return root.folder() + relative + platform::kSeparator;
    }
    std::string journal() const { return folder("state"); }

    TempDir root;
    std::unique_ptr<platform::FileSystem> fs = platform::makeNativeFileSystem();
    std::unique_ptr<platform::FileServices> services = platform::makeNativeFileServices();
};

// a.pdf falls under pdf and goes to Docs. deal_Signed.pdf fits both *_signed*, whatever the case,
// and pdf, and goes to Signed, the group listed first. b.zzz fits no group and goes to Misc.
// Trip/c.pdf clashes with the c.pdf already in Docs, which gets no row of its own. The .part file
// counts as in use, so it has no destination and is the one that stays.
TEST_F(ReadOnlyPreviewTest, TellsWhatTheNextPassDoesWithTheSavedGroupsAndChangesNothing) {
    root.write("config/Settings.ini", "Timer,30\r\n*_signed*,Signed\r\npdf,Docs\r\n");
    root.write("desk/Sortwick/a.pdf");
    root.write("desk/Sortwick/deal_Signed.pdf");
    root.write("desk/Sortwick/b.zzz");
    root.write("desk/Sortwick/Trip/c.pdf");
    root.write("desk/Sortwick/Docs/c.pdf", "waiting");
    root.write("desk/Sortwick/big.iso.part");
    const auto before = everything(root);

    const ReadOnlyPreview found = preview();
    ASSERT_EQ(found.status, ReadOnlyPreviewStatus::Done);
    EXPECT_EQ(
        rowsOf(found.preview),
        (std::vector<Row>{{"Trip/c.pdf", "Docs/c.pdf", PreviewFate::Clashes},
                          {"a.pdf", "Docs/a.pdf", PreviewFate::Moves},
                          {"b.zzz", "Misc/b.zzz", PreviewFate::Moves},
                          {"big.iso.part", "", PreviewFate::InUse},
                          {"deal_Signed.pdf", "Signed/deal_Signed.pdf", PreviewFate::Moves}}));
    EXPECT_EQ(found.preview.moves, 3u);
    EXPECT_EQ(found.preview.clashes, 1u);
    EXPECT_EQ(found.preview.stays, 1u);
    EXPECT_FALSE(found.journalUnreadable);
    // No Misc, Signed or journal folder made, nothing moved.
    EXPECT_EQ(everything(root), before);
}

// As the program's first start would have it: the starter groups, with no file written.
TEST_F(ReadOnlyPreviewTest, WithoutASettingsFileTheStarterGroupsSortAndNoFileIsMade) {
    root.write("desk/Sortwick/a.pdf");
    root.write("desk/Sortwick/b.zzz");
    const auto before = everything(root);
    const ReadOnlyPreview found = preview();
    ASSERT_EQ(found.status, ReadOnlyPreviewStatus::Done);
    // The starter groups send pdf to Documents, where the saved settings of the test above say
    // Docs, so the row shows which groups were used.
    EXPECT_EQ(rowsOf(found.preview),
              (std::vector<Row>{{"a.pdf", "Documents/a.pdf", PreviewFate::Moves},
                                {"b.zzz", "Misc/b.zzz", PreviewFate::Moves}}));
    EXPECT_EQ(everything(root), before);
}

TEST_F(ReadOnlyPreviewTest, UnreadableSettingsOrNoDropFolderLookAtNothing) {
    root.mkdir("config/Settings.ini");  // a folder in the file's place cannot be read
    root.write("desk/Sortwick/a.pdf");
    ReadOnlyPreview found = preview();
    EXPECT_EQ(found.status, ReadOnlyPreviewStatus::SettingsUnreadable);
    EXPECT_FALSE(found.settingsFailure.ok());
    EXPECT_EQ(found.settingsFolder, folder("config"));
    EXPECT_TRUE(found.preview.entries.empty());

    // With the obstacle gone there is simply no settings file, which is no failure, so the next
    // status can come from the missing drop folder.
    std::filesystem::remove(root.path() / "config/Settings.ini");
    std::filesystem::remove_all(root.path() / "desk/Sortwick");
    const auto before = everything(root);
    found = preview();
    EXPECT_EQ(found.status, ReadOnlyPreviewStatus::NoDropFolder);
    EXPECT_EQ(found.dropFolder, folder("desk/Sortwick"));
    EXPECT_EQ(everything(root), before);  // the drop folder is not made
}

// The running program holds back what an undo put back; so does a preview started on its own,
// from the journal.
TEST_F(ReadOnlyPreviewTest, FilesAnUndoPutBackStayAsTheJournalTells) {
    root.write("config/Settings.ini", "pdf,Docs\r\n");
    root.write("desk/Sortwick/a.pdf");
    {
        // The block ends the engine and the journal writer before the undo below opens the same
        // journal.
        test::ScriptedObserver observer;
        engine::Engine sorter(*fs, *services, observer, observer);
        ASSERT_TRUE(sorter.setDropFolder(folder("desk")).ready);
        // The same group as in Settings.ini, handed over directly because this engine is not given
        // the settings.
        sorter.setGroups(
            std::make_shared<const common::GroupList>(common::GroupList{{"pdf", "Docs"}}));
        (void)sorter.runPass(engine::PassKind::Normal);
        engine::Journal written(*fs);
        ASSERT_TRUE(written.open(journal()));
        const std::uint64_t pass = written.nextPassId();
        for (engine::Operation operation : observer.operations) {
            // All the operations get one pass number, so the journal shows them as a single pass
            // for the undo to take back.
            operation.pass = pass;
            written.append(operation);
        }
        written.sync();
    }
    ASSERT_EQ(undoWithoutProgram(*fs, *services, folder("desk"), journal()).report.putBack, 1u);
    ASSERT_TRUE(root.exists("desk/Sortwick/a.pdf"));

    // The same file gets two answers: held back with the journal, moved to Docs without it. The
    // difference can come only from the journal.
    EXPECT_EQ(rowsOf(preview().preview), (std::vector<Row>{{"a.pdf", "", PreviewFate::HeldBack}}));
    EXPECT_EQ(rowsOf(preview(false).preview),
              (std::vector<Row>{{"a.pdf", "Docs/a.pdf", PreviewFate::Moves}}));
}

}  // namespace
}  // namespace sortwick::app
