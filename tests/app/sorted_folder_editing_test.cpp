#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/application.h"
#include "platform/file_system.h"
#include "platform/folder_places.h"
#include "scripted_view.h"
#include "settings/preferences_file.h"
#include "temp_dir.h"

namespace sortwick::app {
namespace {

using test::ScriptedView;
using test::TempDir;

// The application on a temporary desktop, with its settings in `base`/conf and its journal
// in `base`/journal, and `other` a folder beside them that may be kept tidy.
class SortedFolderEditing : public ::testing::Test {
protected:
    // No preferences file is written here, so a test that gives `start` no text begins with the
    // drop folder as its only row.
    void SetUp() override {
        view.app = &app;
        app.setClock(view.clock());
        base.mkdir("conf");
        base.mkdir("journal");
        base.write("conf/Settings.ini", "Timer,30\r\npdf,Docs\r\n");
    }
    // The text has to be on disk before the application starts, because its folder lines are taken
    // up during the start. An empty `conf` writes no file.
    void start(const std::string& conf = {}) {
        if (!conf.empty()) {
            base.write(confPath(), conf);
        }
        app.start({desk.folder(), settingsFolder(), journalFolder()});
        ASSERT_TRUE(view.settle());
    }
    std::string settingsFolder() const { return base.folder() + "conf" + platform::kSeparator; }
    std::string journalFolder() const { return base.folder() + "journal" + platform::kSeparator; }
    static std::string confPath() { return std::string("conf/") + settings::kPreferencesFileName; }
    // The folder lines the preferences file holds now.
    std::vector<settings::FolderLine> keptFolders() const {
        // A missing file counts as no folder lines, so a test can ask before anything was kept.
        if (!base.exists(confPath())) {
            return {};
        }
        return settings::PreferencesFile::parse(base.read(confPath())).folders();
    }
    // Makes the folder as well as naming it, since adding a path that does not exist is refused as
    // NotFound. The separator at the end is the form the list keeps, so the result can be compared
    // with a row directly.
    std::string inOther(const std::string& name) const {
        other.mkdir(name);
        return other.folder() + name + platform::kSeparator;
    }
    // The drop folder is sorted with its sub-folders. Of the two outer flags, the first is set for
    // this row alone in the expected lists, the second for a folder that is missing.
    SortedFolderRow dropRow() const { return {{app.dropFolder(), true}, true, false}; }

    TempDir desk;
    TempDir base;
    TempDir other;
    // Declared before `app`, as `view` is: the application is built from both, and members are
    // destroyed in reverse order, so it goes while they still exist.
    std::unique_ptr<platform::FileSystem> settingsFs = platform::makeNativeFileSystem();
    ScriptedView view;
    Application app{view, *settingsFs, platform::makeNativeFileSystem()};
};

TEST_F(SortedFolderEditing, AddSwitchAndRemoveAreShownAndKept) {
    start();
    // The view gathers each list it is shown, the newest last. The start accounts for one, so a
    // later count tells whether an edit showed another.
    ASSERT_EQ(view.sortedFolders.size(), 1u);
    EXPECT_EQ(view.sortedFolders.back(), std::vector<SortedFolderRow>{dropRow()});

    const std::string downloads = inOther("Downloads");
    app.addSortedFolder(downloads);
    const std::vector<SortedFolderRow> added{dropRow(), {{downloads, false}, false, false}};
    EXPECT_EQ(view.sortedFolders.back(), added);
    EXPECT_EQ(app.sortedFolders(), added);
    EXPECT_EQ(keptFolders(), (std::vector<settings::FolderLine>{{downloads, false}}));

    app.setSortsSubFolders(1, true);
    EXPECT_EQ(view.sortedFolders.back()[1].folder, (SortedFolder{downloads, true}));
    EXPECT_EQ(keptFolders(), (std::vector<settings::FolderLine>{{downloads, true}}));

    // The drop folder's row keeps its switch, and stays.
    app.setSortsSubFolders(0, false);
    app.removeSortedFolder(0);
    // With two rows the last index is 1, so 2 lies just past the end and must be ignored.
    app.removeSortedFolder(2);
    EXPECT_EQ(app.sortedFolders().size(), 2u);
    EXPECT_TRUE(app.sortedFolders()[0].folder.withSubFolders);

    app.removeSortedFolder(1);
    EXPECT_EQ(view.sortedFolders.back(), std::vector<SortedFolderRow>{dropRow()});
    EXPECT_TRUE(keptFolders().empty());
    EXPECT_TRUE(view.notices.empty());
}

TEST_F(SortedFolderEditing, KeptFoldersComeBackAtTheNextStartAndAMissingOneIsToldOnce) {
    const std::string music = inOther("Music");
    // Only the path is built, the folder is never made, which is what turns its row into a missing
    // one.
    const std::string gone = other.folder() + "Gone" + platform::kSeparator;
    // `folder` sorts a folder alone and `folder-tree` sorts it with its sub-folders. The missing
    // folder keeps its row, while the relative path gets none and is only told.
    start("folder = " + music + "\nfolder-tree = " + gone + "\nfolder = relative/path\n");
    EXPECT_EQ(app.sortedFolders(), (std::vector<SortedFolderRow>{
                                       dropRow(),
                                       {{music, false}, false, false},
                                       {{gone, true}, false, true},
                                   }));
    EXPECT_EQ(view.notices, (std::vector<Notice>{
                                notice::SortedFolderMissing{gone},
                                notice::FolderRefused{"relative/path", FolderRefusal::NotAbsolute},
                            }));

    // A second start over the same files: what the first one added is there again.
    app.addSortedFolder(inOther("Downloads"));
    // The first application ends before another one starts on the same settings and journal
    // folders.
    app.exit();
    ScriptedView secondView;
    Application second{secondView, *settingsFs, platform::makeNativeFileSystem()};
    secondView.app = &second;
    second.start({desk.folder(), settingsFolder(), journalFolder()});
    ASSERT_TRUE(secondView.settle());
    // Four rows: the drop folder, Music, the missing Gone and Downloads. Gone still counts, so
    // saving the new folder did not drop the line of one that could not be found.
    ASSERT_EQ(second.sortedFolders().size(), 4u);
    EXPECT_EQ(second.sortedFolders()[3].folder.path,
              other.folder() + "Downloads" + platform::kSeparator);
    second.exit();
}

// Declared ahead because the case's function takes the fixture, while the fixture's base class
// needs the complete case.
class EditRefusal;

// The path is a function because the table is built before any fixture exists, and the temporary
// folders have their names only once a test runs.
struct EditRefusalCase {
    // Becomes the end of the test's name, so it must be unique in the table and hold only letters
    // and digits.
    const char* name;
    // The path chosen, from the test's folders.
    std::function<std::string(const EditRefusal&)> chosen;
    FolderRefusal reason;
};

class EditRefusal : public SortedFolderEditing,
                    public ::testing::WithParamInterface<EditRefusalCase> {
public:
    // These are public since the table's lambdas stand outside the class and cannot reach the
    // protected members of the base fixture.
    std::string drop() const { return app.dropFolder(); }
    std::string baseFolder() const { return base.folder(); }
    std::string missing() const { return other.folder() + "none" + platform::kSeparator; }
    std::string file() const {
        other.write("a.txt");
        return other.folder() + "a.txt";
    }
    // The folder really exists, so the refusal comes from where it lies and not from its absence.
    std::string insideDrop() const {
        desk.mkdir("Sortwick/Docs");
        return app.dropFolder() + "Docs";
    }
    std::string conf() const { return settingsFolder(); }
    std::string journal() const { return journalFolder(); }
};

TEST_P(EditRefusal, NothingChanges) {
    start();
    // Asked for after `start`, as several paths are built from the application's drop folder. The
    // notice must repeat this path exactly as given.
    const std::string chosen = GetParam().chosen(*this);
    app.addSortedFolder(chosen);
    EXPECT_EQ(view.notices,
              (std::vector<Notice>{notice::FolderRefused{chosen, GetParam().reason}}));
    EXPECT_EQ(app.sortedFolders(), std::vector<SortedFolderRow>{dropRow()});
    EXPECT_EQ(view.sortedFolders.size(), 1u);
    EXPECT_TRUE(keptFolders().empty());
}

// Takes the root from a real path, so the Root case fits whatever form roots have on this system.
std::string rootOf(const std::string& path) { return path.substr(0, platform::rootLength(path)); }

INSTANTIATE_TEST_SUITE_P(
    Table, EditRefusal,
    testing::Values(
        EditRefusalCase{"Relative", [](const auto&) { return std::string("Downloads"); },
                        FolderRefusal::NotAbsolute},
        EditRefusalCase{"DotDot",
                        [](const EditRefusal& test) {
                            // Resolved, this would be the folder holding the settings and the
                            // journal. NotAbsolute as the reason shows that the `..` is judged in
                            // the path as written.
                            return test.baseFolder() + "conf" + platform::kSeparator + "..";
                        },
                        FolderRefusal::NotAbsolute},
        EditRefusalCase{"Missing", [](const EditRefusal& test) { return test.missing(); },
                        FolderRefusal::NotFound},
        EditRefusalCase{"AFile", [](const EditRefusal& test) { return test.file(); },
                        FolderRefusal::NotFound},
        EditRefusalCase{"Root", [](const EditRefusal& test) { return rootOf(test.drop()); },
                        FolderRefusal::Root},
        EditRefusalCase{"DropFolder", [](const EditRefusal& test) { return test.drop(); },
                        FolderRefusal::AlreadySorted},
        EditRefusalCase{"InsideDropFolder",
                        [](const EditRefusal& test) { return test.insideDrop(); },
                        FolderRefusal::InsideSorted},
        EditRefusalCase{"SettingsFolder", [](const EditRefusal& test) { return test.conf(); },
                        FolderRefusal::HoldsSettings},
        EditRefusalCase{"JournalFolder", [](const EditRefusal& test) { return test.journal(); },
                        FolderRefusal::HoldsJournal}),
    [](const testing::TestParamInfo<EditRefusalCase>& param) { return param.param.name; });

// Kept out of the table because a system may name no home folder, and then the test has to be
// skipped while it runs.
TEST_F(SortedFolderEditing, TheHomeFolderIsRefused) {
    const std::optional<std::string> home = platform::homeFolder();
    if (!home) {
        GTEST_SKIP() << "the system names no home folder";
    }
    start();
    app.addSortedFolder(*home);
    EXPECT_EQ(view.notices,
              (std::vector<Notice>{notice::FolderRefused{*home, FolderRefusal::Home}}));
    EXPECT_EQ(app.sortedFolders().size(), 1u);
}

TEST_F(SortedFolderEditing, ALinkIsFollowedBeforeTheRules) {
    start();
    std::error_code error;
    // The error code keeps a system that denies links from throwing, so the test can skip. The
    // second link below may throw, since links are known to work by then.
    std::filesystem::create_directory_symlink(std::filesystem::path(app.dropFolder()),
                                              other.path() / "link", error);
    if (error) {
        GTEST_SKIP() << "no links here: " << error.message();
    }
    const std::string link = other.folder() + "link";
    app.addSortedFolder(link);
    EXPECT_EQ(view.notices,
              (std::vector<Notice>{notice::FolderRefused{link, FolderRefusal::AlreadySorted}}));
    // A link to a folder that may be sorted adds the folder itself.
    const std::string music = inOther("Music");
    std::filesystem::create_directory_symlink(other.path() / "Music", other.path() / "tunes");
    app.addSortedFolder(other.folder() + "tunes");
    ASSERT_EQ(app.sortedFolders().size(), 2u);
    EXPECT_EQ(app.sortedFolders()[1].folder.path, music);
}

TEST_F(SortedFolderEditing, SubFoldersOfAFolderHoldingASortedOneAreRefused) {
    start();
    const std::string inner = inOther("Downloads") + "Inner" + platform::kSeparator;
    other.mkdir("Downloads/Inner");
    // The inner folder goes first: below a folder already sorted, even one sorted alone, it would
    // be refused as InsideSorted.
    app.addSortedFolder(inner);
    // Sorted without its sub-folders, the outer folder never enters the inner one.
    app.addSortedFolder(other.folder() + "Downloads");
    ASSERT_EQ(app.sortedFolders().size(), 3u);
    const std::size_t shown = view.sortedFolders.size();

    app.setSortsSubFolders(2, true);
    EXPECT_EQ(view.notices, (std::vector<Notice>{notice::FolderRefused{
                                app.sortedFolders()[2].folder.path, FolderRefusal::HoldsSorted}}));
    EXPECT_FALSE(app.sortedFolders()[2].folder.withSubFolders);
    // The window's check box is told to go back.
    EXPECT_EQ(view.sortedFolders.size(), shown + 1);
    EXPECT_FALSE(keptFolders()[1].withSubFolders);

    // Once the inner folder is no longer sorted, the switch is taken.
    app.removeSortedFolder(1);
    // Removing Inner moved Downloads up from row 2 to row 1.
    app.setSortsSubFolders(1, true);
    EXPECT_TRUE(app.sortedFolders()[1].folder.withSubFolders);
    EXPECT_EQ(keptFolders(), (std::vector<settings::FolderLine>{
                                 {other.folder() + "Downloads" + platform::kSeparator, true}}));
}

}  // namespace
}  // namespace sortwick::app
