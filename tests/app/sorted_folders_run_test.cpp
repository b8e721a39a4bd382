#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "app/application.h"
#include "platform/file_system.h"
#include "scripted_view.h"
#include "scripted_watcher.h"
#include "settings/preferences_file.h"
#include "temp_dir.h"

namespace sortwick::app {
namespace {

using engine::ClashAnswer;
using engine::PassKind;
using test::ScriptedView;
using test::ScriptedWatcher;
using test::TempDir;

// The files an undo put back, as its notice tells; none for any other notice.
std::size_t putBack(const Notice& told) {
    const auto* undone = std::get_if<notice::UndoDone>(&told);
    return undone ? undone->report.putBack : 0;
}

// The drop folder and a Downloads folder beside it, sorted in one run with a journal; the
// watchers are the test's.
class TwoFolders : public ::testing::Test {
protected:
    void SetUp() override {
        view.app = &app;
        app.setClock(view.clock());
        app.setWatcherMaker([this] {
            auto made = std::make_unique<ScriptedWatcher>();
            addedWatchers.push_back(made.get());
            return made;
        });
        config.write("Settings.ini", "Timer,30\r\npdf,Docs\r\n");
        downloads.mkdir("Downloads");
    }
    void start(const std::string& line = "folder") {
        config.write(settings::kPreferencesFileName, line + " = " + downloadsFolder() + "\n");
        app.start({desk.folder(), config.folder(), state.folder()});
        ASSERT_TRUE(view.settle());
    }
    std::string downloadsFolder() const {
        return downloads.folder() + "Downloads" + platform::kSeparator;
    }
    void inDrop(const std::string& relative, const std::string& content = "x") const {
        desk.write("Sortwick/" + relative, content);
    }
    void inDownloads(const std::string& relative, const std::string& content = "x") const {
        downloads.write("Downloads/" + relative, content);
    }
    bool dropHas(const std::string& relative) const { return desk.exists("Sortwick/" + relative); }
    bool downloadsHas(const std::string& relative) const {
        return downloads.exists("Downloads/" + relative);
    }
    // Files arrive where `watcher` watches, and the folder has been quiet for the settle
    // time: its pass is asked for.
    void arrive(ScriptedWatcher& watcher) {
        watcher.next.activity = true;
        app.watcherReady();
        view.now += Application::kSettleTime;
        view.fireTimers();
    }

    TempDir desk;
    TempDir downloads;
    TempDir config;
    TempDir state;
    std::unique_ptr<platform::FileSystem> settingsFs = platform::makeNativeFileSystem();
    ScriptedView view;
    std::unique_ptr<ScriptedWatcher> dropWatcherOwned = std::make_unique<ScriptedWatcher>();
    ScriptedWatcher& dropWatcher = *dropWatcherOwned;
    std::vector<ScriptedWatcher*> addedWatchers;
    Application app{view, *settingsFs, platform::makeNativeFileSystem(),
                    std::move(dropWatcherOwned)};
};

TEST_F(TwoFolders, EachIsSortedInPlaceWithItsClashAnsweredAndUndoneOnItsOwn) {
    inDrop("report.pdf", "drop");
    inDownloads("paper.pdf", "downloads");
    start();
    EXPECT_TRUE(dropHas("Docs/report.pdf"));
    EXPECT_TRUE(downloadsHas("Docs/paper.pdf"));
    EXPECT_FALSE(downloadsHas("paper.pdf"));
    // Each folder keeps its own journal.
    EXPECT_TRUE(std::filesystem::exists(state.path() / "folders"));
    // The status line is told which folder each pass sorted.
    ASSERT_GE(view.reports.size(), 2u);
    EXPECT_EQ(view.reports[view.reports.size() - 2].folder, app.dropFolder());
    EXPECT_EQ(view.reports.back().folder, downloadsFolder());
    EXPECT_EQ(view.reports.back().resultFolder, downloadsFolder());
    EXPECT_EQ(view.reports.back().sortedFolders, 2u);
    // So is the tray tip, which names the folder of its news.
    ASSERT_FALSE(view.tips.empty());
    EXPECT_EQ(view.tips.back().newsFolder, downloadsFolder());

    // A clash in each: the same name waits in each folder's Docs.
    inDrop("report.pdf", "drop again");
    inDownloads("paper.pdf", "downloads again");
    view.answers = {ClashAnswer::Rename, ClashAnswer::MoveToErr};
    app.sortNow();
    ASSERT_TRUE(view.settle());
    ASSERT_EQ(view.clashes.size(), 2u);
    EXPECT_EQ(desk.read("Sortwick/Docs/report(1).pdf"), "drop again");
    EXPECT_EQ(downloads.read("Downloads/ERR/paper.pdf"), "downloads again");
    EXPECT_EQ(view.clashes[1].waiting.path,
              downloadsFolder() + "Docs" + platform::kSeparator + "paper.pdf");

    // Undo Last Sort takes the newest sort of them all: the Downloads folder's pass ran
    // last, then the drop folder's.
    ASSERT_EQ(app.undoLastSort(), Application::UndoRequest::Taken);
    ASSERT_TRUE(view.settle());
    ASSERT_FALSE(view.notices.empty());
    EXPECT_EQ(putBack(view.notices.back()), 1u);
    EXPECT_EQ(downloads.read("Downloads/paper.pdf"), "downloads again");
    EXPECT_TRUE(dropHas("Docs/report(1).pdf"));

    ASSERT_EQ(app.undoLastSort(), Application::UndoRequest::Taken);
    ASSERT_TRUE(view.settle());
    EXPECT_EQ(putBack(view.notices.back()), 1u);
    EXPECT_EQ(desk.read("Sortwick/report.pdf"), "drop again");
    EXPECT_EQ(downloads.read("Downloads/paper.pdf"), "downloads again");
    // The tip's news is still the Downloads folder's last sort, named as such, whatever
    // folder an undo put files back in since.
    const std::size_t tipsBefore = view.tips.size();
    app.setNotify(false);
    ASSERT_GT(view.tips.size(), tipsBefore);
    EXPECT_EQ(view.tips.back().newsFolder, downloadsFolder());
}

TEST_F(TwoFolders, PassIdsAreUniqueAcrossFoldersAndAnUndoByIdFindsItsFolder) {
    start();
    // One Move sorts both folders; the window is in the tray, so the notice of the burst tells
    // both passes.
    inDrop("c.pdf");
    inDownloads("d.pdf");
    app.sortNow();
    ASSERT_TRUE(view.settle());
    ASSERT_FALSE(view.sortNotices.empty());
    const std::vector<std::uint64_t> passes = view.sortNotices.back().passes;
    ASSERT_EQ(passes.size(), 2u);
    EXPECT_LT(passes[0], passes[1]);
    // Each folder a file went to is named with its sorted folder.
    EXPECT_EQ(
        view.sortNotices.back().folders,
        (std::vector<FolderCount>{{"Docs", 1, app.dropFolder()}, {"Docs", 1, downloadsFolder()}}));

    // The drop folder's pass, by its id: the Downloads folder keeps its sort.
    ASSERT_EQ(app.undoPass(passes[0]), Application::UndoRequest::Taken);
    ASSERT_TRUE(view.settle());
    EXPECT_EQ(putBack(view.notices.back()), 1u);
    EXPECT_TRUE(dropHas("c.pdf"));
    EXPECT_TRUE(downloadsHas("Docs/d.pdf"));
    ASSERT_EQ(app.undoPass(passes[1]), Application::UndoRequest::Taken);
    ASSERT_TRUE(view.settle());
    EXPECT_TRUE(downloadsHas("d.pdf"));
}

TEST_F(TwoFolders, RecentMovesHoldTheMovesOfEveryFolderWithTheFolderTheyLieIn) {
    inDrop("report.pdf");
    inDownloads("paper.pdf");
    start();
    std::optional<RecentMoves> read;
    app.readRecentMoves([&read](RecentMoves moves) { read = std::move(moves); });
    ASSERT_TRUE(view.pumpUntil([&read] { return read.has_value(); }));
    ASSERT_EQ(read->size(), 2u);
    // The Downloads folder's pass ran last: its move is the newest.
    const RecentMove newest = read->row(0);
    EXPECT_EQ(newest.name, "paper.pdf");
    EXPECT_EQ(newest.folder, downloadsFolder());
    EXPECT_EQ(read->placeOf(0), downloadsFolder() + "Docs" + platform::kSeparator + "paper.pdf");
    EXPECT_EQ(read->row(1).folder, app.dropFolder());
    EXPECT_EQ(read->placeOf(1), app.dropFolder() + "Docs" + platform::kSeparator + "report.pdf");
    read->setFilter("paper");
    ASSERT_EQ(read->size(), 1u);
    EXPECT_EQ(read->row(0).folder, downloadsFolder());
}

TEST_F(TwoFolders, APreviewTellsTheWaitingFilesOfEveryFolderAndWhereTheyLie) {
    start();
    inDrop("report.pdf");
    inDownloads("paper.pdf");
    inDownloads("notes.txt");
    app.preview();
    ASSERT_TRUE(view.pumpUntil([this] { return !view.previews.empty(); }));
    const engine::Preview& preview = view.previews.back();
    EXPECT_EQ(preview.folders, (std::vector<std::string>{app.dropFolder(), downloadsFolder()}));
    ASSERT_EQ(preview.entries.size(), 3u);
    EXPECT_EQ(preview.moves, 3u);
    EXPECT_EQ(preview.entries[0].from, "report.pdf");
    EXPECT_EQ(preview.entries[0].folder, 0u);
    for (std::size_t i = 1; i < 3; ++i) {
        EXPECT_EQ(preview.entries[i].folder, 1u) << preview.entries[i].from;
    }
    // Nothing moved.
    EXPECT_TRUE(downloadsHas("paper.pdf"));
    EXPECT_EQ(app.waitingCaught("pdf"), 2u);
}

TEST_F(TwoFolders, AnotherFoldersRequestRunsRightAfterTheOpenQuestionIsAnswered) {
    start();
    ASSERT_EQ(addedWatchers.size(), 1u);
    ScriptedWatcher& downloadsWatcher = *addedWatchers.front();
    const std::size_t before = view.passes.size();

    inDrop("Docs/a.pdf", "waiting");
    inDrop("a.pdf", "incoming");
    arrive(dropWatcher);
    ASSERT_TRUE(view.pumpUntil([this] { return !view.clashes.empty(); }));

    // While the drop folder's question is open, a file arrives in Downloads, and then one
    // more in the drop folder.
    inDownloads("b.pdf");
    arrive(downloadsWatcher);
    inDrop("c.pdf");
    arrive(dropWatcher);
    EXPECT_TRUE(downloadsHas("b.pdf"));

    app.answerClash(ClashAnswer::Rename);
    ASSERT_TRUE(view.settle());
    EXPECT_TRUE(downloadsHas("Docs/b.pdf"));
    EXPECT_TRUE(dropHas("Docs/c.pdf"));
    // The drop folder's pass with the question, then the Downloads folder's, then the drop
    // folder's second: the one asked for later waits its turn.
    ASSERT_EQ(view.passes.size(), before + 3);
    EXPECT_EQ(view.passes[before].renamed, 1u);
    EXPECT_EQ(view.passes[before + 1].moved, 1u);
    EXPECT_EQ(view.passes[before + 1].found, 1u);
    EXPECT_EQ(view.passes[before + 2].moved, 1u);
}

TEST_F(TwoFolders, ExitWhileAnAddedFoldersQuestionIsOpenEndsEverything) {
    start();
    inDownloads("Docs/a.pdf", "waiting");
    inDownloads("a.pdf", "incoming");
    inDrop("b.pdf");
    // The Downloads folder's pass asks; the drop folder's pass waits behind it.
    arrive(*addedWatchers.front());
    ASSERT_TRUE(view.pumpUntil([this] { return !view.clashes.empty(); }));
    arrive(dropWatcher);
    app.exit();
    EXPECT_EQ(view.quitStatus, 0);
    EXPECT_EQ(view.clashesTakenAway, 1);
    // The file asked about stays, and the pass that waited never ran.
    EXPECT_EQ(downloads.read("Downloads/a.pdf"), "incoming");
    EXPECT_TRUE(dropHas("b.pdf"));
}

TEST_F(TwoFolders, SubFoldersAreLeftUntilTheSwitchSortsThemToo) {
    inDownloads("mine/notes.pdf");
    start();
    EXPECT_TRUE(downloadsHas("mine/notes.pdf"));
    EXPECT_EQ(addedWatchers.front()->root, downloadsFolder());

    app.setSortsSubFolders(1, true);
    ASSERT_TRUE(view.settle());
    EXPECT_TRUE(downloadsHas("Docs/notes.pdf"));
    EXPECT_FALSE(downloadsHas("mine"));

    // Off again: the user's own folders stay as they are.
    app.setSortsSubFolders(1, false);
    inDownloads("own/kept.pdf");
    app.sortNow();
    ASSERT_TRUE(view.settle());
    EXPECT_TRUE(downloadsHas("own/kept.pdf"));
}

TEST_F(TwoFolders, AFolderMissingAtStartIsToldOnceAndSortedOnceItIsBack) {
    std::filesystem::remove_all(downloads.path() / "Downloads");
    start();
    EXPECT_EQ(view.notices, std::vector<Notice>{notice::SortedFolderMissing{downloadsFolder()}});
    ASSERT_EQ(app.sortedFolders().size(), 2u);
    EXPECT_TRUE(app.sortedFolders()[1].missing);
    app.sortNow();
    ASSERT_TRUE(view.settle());
    EXPECT_EQ(view.notices.size(), 1u);

    inDownloads("back.pdf");
    app.sortNow();
    ASSERT_TRUE(view.settle());
    EXPECT_TRUE(downloadsHas("Docs/back.pdf"));
    EXPECT_FALSE(app.sortedFolders()[1].missing);
    EXPECT_FALSE(view.sortedFolders.back()[1].missing);
    EXPECT_EQ(view.notices.size(), 1u);
}

TEST_F(TwoFolders, AFolderThatGoesAndComesBackIsSortedByTheNextMove) {
    start();
    ASSERT_TRUE(view.settle());
    std::filesystem::remove_all(downloads.path() / "Downloads");
    app.sortNow();
    ASSERT_TRUE(view.settle());
    EXPECT_TRUE(app.sortedFolders()[1].missing);

    inDownloads("again.pdf");
    app.sortNow();
    ASSERT_TRUE(view.settle());
    EXPECT_TRUE(downloadsHas("Docs/again.pdf"));
    EXPECT_FALSE(app.sortedFolders()[1].missing);
}

TEST_F(TwoFolders, AFolderRemovedIsNoLongerSortedAndKeepsWhatWasSorted) {
    inDownloads("paper.pdf");
    start();
    app.removeSortedFolder(1);
    inDownloads("later.pdf");
    app.sortNow();
    ASSERT_TRUE(view.settle());
    EXPECT_TRUE(downloadsHas("Docs/paper.pdf"));
    EXPECT_TRUE(downloadsHas("later.pdf"));
}

TEST_F(TwoFolders, AFolderAddedIsSortedAtOnceAndWatched) {
    start();
    downloads.mkdir("Inbox");
    downloads.write("Inbox/new.pdf");
    app.addSortedFolder(downloads.folder() + "Inbox");
    ASSERT_TRUE(view.settle());
    EXPECT_TRUE(downloads.exists("Inbox/Docs/new.pdf"));
    ASSERT_EQ(addedWatchers.size(), 2u);
    downloads.write("Inbox/next.pdf");
    arrive(*addedWatchers.back());
    ASSERT_TRUE(view.settle());
    EXPECT_TRUE(downloads.exists("Inbox/Docs/next.pdf"));
}

}  // namespace
}  // namespace sortwick::app
