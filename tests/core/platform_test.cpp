// Cases every platform's file system layer must pass, written against the interface alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "environment.h"
#include "held_open.h"
#include "move_by_id.h"
#include "platform/file_services.h"
#include "platform/file_system.h"
#include "platform/text_case.h"
#include "temp_dir.h"
#include "write_temporary.h"

namespace sortwick::platform {
namespace {

using test::TempDir;

// "a/b/" in the native spelling.
std::string native(std::string relative) {
    // Where kSeparator is '/' this changes nothing, so the tests can spell every path with '/'.
    std::replace(relative.begin(), relative.end(), '/', kSeparator);
    return relative;
}

// gtest builds a new fixture for each test, so no files, held folders or services carry over from
// one test to the next.
class PlatformFs : public ::testing::Test {
protected:
    // The folder is opened here and not in a constructor because ASSERT_EQ returns from the
    // function, which a constructor does not allow.
    void SetUp() override {
        // Replaced files go to a trash of the test's own.
        test::setEnvironment("XDG_DATA_HOME", m_trashHome.folder());
        OpenResult opened = m_fs->openFolder(m_dir.folder());
        ASSERT_EQ(opened.outcome, OpenOutcome::Opened);
        m_root = std::move(opened.folder);
    }

    // Relies on folder() ending with a separator, as the relative part is appended directly.
    std::string at(const std::string& relative) const { return m_dir.folder() + native(relative); }

    // The sub-folder `name` of the test's folder, held.
    Folder held(const std::string& name) {
        OpenResult opened = m_fs->openFolder(m_root, name);
        // A function that returns a value cannot use ASSERT, so a failed open is reported here and
        // the test goes on with whatever folder came back.
        EXPECT_EQ(opened.outcome, OpenOutcome::Opened) << name;
        // A member of a local variable is not moved by a plain return, so the move has to be
        // spelled out.
        return std::move(opened.folder);
    }

    std::vector<Entry> listed(const Folder& folder) {
        std::vector<Entry> entries;
        // list() gives an error that tests true on failure, so EXPECT_FALSE means success.
        // Reading, writing and removing files follow the same convention below.
        EXPECT_FALSE(m_fs->list(folder, entries));
        return entries;
    }

    TempDir m_trashHome;
    TempDir m_dir;
    std::unique_ptr<FileSystem> m_fs = makeNativeFileSystem();
    // Built before SetUp() sets XDG_DATA_HOME, so the tests depend on the variable being read
    // later, when a file is replaced.
    std::unique_ptr<FileServices> m_services = makeNativeFileServices();
    // Declared last and so destroyed first: the folder is closed before the file system object and
    // the temporary directories go away.
    Folder m_root;
};

// Paths of held folders end with a separator, which lets a name be appended directly.
TEST_F(PlatformFs, AHeldFolderKnowsItsPathAndItself) {
    m_dir.mkdir("Sub");
    EXPECT_EQ(m_root.path(), m_dir.folder());
    Folder sub = held("Sub");
    EXPECT_EQ(sub.path(), at("Sub/"));
    // The folder is opened a second time here, so sameAs() has to compare the folders themselves
    // and not the two handles.
    EXPECT_TRUE(sub.sameAs(held("Sub")));
    EXPECT_FALSE(sub.sameAs(m_root));
    Folder moved = std::move(sub);
    EXPECT_TRUE(moved.isOpen());
    EXPECT_FALSE(sub.isOpen());  // NOLINT(bugprone-use-after-move): moved-from is closed
}

TEST_F(PlatformFs, ListingGivesFilesAndFoldersWithTheirKinds) {
    m_dir.write("a.txt");
    m_dir.mkdir("Sub");
    const std::vector<Entry> entries = listed(m_root);
    // Exactly two: the "." and ".." entries must not be listed.
    ASSERT_EQ(entries.size(), 2u);
    for (const Entry& entry : entries) {
        EXPECT_EQ(entry.kind, entry.name == "Sub" ? EntryKind::Folder : EntryKind::File)
            << entry.name;
        EXPECT_FALSE(entry.hidden || entry.system) << entry.name;
    }
}

// A missing name and a name taken by something else are separate outcomes, so a caller can tell
// when making the folder could help.
TEST_F(PlatformFs, OpeningTellsMissingFromNoFolder) {
    m_dir.write("a.txt");
    EXPECT_EQ(m_fs->openFolder(m_root, "gone").outcome, OpenOutcome::Missing);
    EXPECT_EQ(m_fs->openFolder(m_root, "a.txt").outcome, OpenOutcome::NotAFolder);
    EXPECT_EQ(m_fs->openFolder(at("gone/")).outcome, OpenOutcome::Missing);
    EXPECT_EQ(m_fs->makeFolder(m_root, "a.txt").outcome, OpenOutcome::NotAFolder);
    // "x" is what write() puts in a file when no content is given; the failed makeFolder() must
    // leave it alone.
    EXPECT_EQ(m_dir.read("a.txt"), "x");
}

// fileExists() and folderExists() ask for one kind, while entryExists() is true for both. Both
// ways of naming an entry are covered: a held folder with a name, and a whole path.
TEST_F(PlatformFs, ExistenceTestsTellFilesFromFolders) {
    m_dir.write("a.txt");
    m_dir.mkdir("Sub");
    EXPECT_TRUE(m_fs->fileExists(m_root, "a.txt"));
    EXPECT_FALSE(m_fs->fileExists(m_root, "Sub"));
    EXPECT_FALSE(m_fs->fileExists(m_root, "b.txt"));
    EXPECT_TRUE(m_fs->entryExists(m_root, "a.txt"));
    EXPECT_TRUE(m_fs->entryExists(m_root, "Sub"));
    EXPECT_FALSE(m_fs->entryExists(m_root, "b.txt"));
    EXPECT_TRUE(m_fs->folderExists(at("Sub/")));
    EXPECT_FALSE(m_fs->folderExists(at("a.txt")));
    EXPECT_TRUE(m_fs->entryExists(at("a.txt")));
    EXPECT_FALSE(m_fs->entryExists(at("b.txt")));
    const auto info = m_fs->fileInfo(m_root, "a.txt");
    ASSERT_TRUE(info.has_value());
    // One byte, the length of the default content "x".
    EXPECT_EQ(info->size, 1u);
    // A folder has no file info: the result is empty rather than a size of zero.
    EXPECT_FALSE(m_fs->fileInfo(m_root, "Sub").has_value());
}

// An empty string in folder or file means that nothing is created. As the test removes "X", folder
// must be "X" or empty, and file needs a folder to stand in.
struct RemoveCase {
    const char* name;
    const char* folder;  // created before the removal, when given
    const char* file;    // created inside the folder, when given
    RemoveOutcome outcome;
};

class RemoveFolder : public PlatformFs, public ::testing::WithParamInterface<RemoveCase> {};

TEST_P(RemoveFolder, GivesTheExpectedOutcome) {
    const RemoveCase& c = GetParam();
    if (*c.folder != '\0') {
        m_dir.mkdir(c.folder);
    }
    if (*c.file != '\0') {
        m_dir.write(std::string(c.folder) + "/" + c.file);
    }
    const RemoveResult result = m_fs->removeFolder(m_root, "X");
    EXPECT_EQ(result.outcome, c.outcome) << result.error.message();
    // "X" is left over only in the row that puts a file into it: the empty folder was removed, and
    // the missing one never existed.
    EXPECT_EQ(m_dir.exists("X"), *c.file != '\0');
    // Every outcome but Removed must carry an error with a readable text, and that includes a
    // folder that was not there.
    if (result.outcome != RemoveOutcome::Removed) {
        EXPECT_TRUE(result.error);
        EXPECT_FALSE(result.error.message().empty());
    }
}

// A missing folder counts as Busy and not as Removed, so a caller cannot take it for a folder it
// has just removed.
INSTANTIATE_TEST_SUITE_P(Cases, RemoveFolder,
                         ::testing::Values(RemoveCase{"Empty", "X", "", RemoveOutcome::Removed},
                                           RemoveCase{"HoldsAFile", "X", "a.txt",
                                                      RemoveOutcome::NotEmpty},
                                           RemoveCase{"Missing", "", "", RemoveOutcome::Busy}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(PlatformFs, MoveMovesIntoAnotherFolder) {
    m_dir.write("a.txt", "source");
    m_dir.mkdir("Docs");
    const Folder docs = held("Docs");
    // An id of 0 asks for no check that the file is still the one listed earlier; the name alone
    // decides.
    EXPECT_EQ(test::moveById(*m_fs, m_root, "a.txt", 0, docs, "b.txt"), MoveResult::Moved);
    // files() gives files and no folders, with paths relative to the test's folder, so one entry
    // proves that a.txt has left its old place.
    EXPECT_EQ(m_dir.files(), std::vector<std::string>{"Docs/b.txt"});
    EXPECT_EQ(m_dir.read("Docs/b.txt"), "source");
}

// A file and a folder block the destination alike: a move never overwrites, and putting one file
// in place of another is left to replace().
TEST_F(PlatformFs, MoveOntoAnExistingEntryChangesNeither) {
    m_dir.write("a.txt", "source");
    m_dir.write("b.txt", "waiting");
    m_dir.mkdir("c.txt");
    EXPECT_EQ(test::moveById(*m_fs, m_root, "a.txt", 0, m_root, "b.txt"),
              MoveResult::DestinationTaken);
    EXPECT_EQ(test::moveById(*m_fs, m_root, "a.txt", 0, m_root, "c.txt"),
              MoveResult::DestinationTaken);
    EXPECT_EQ(m_dir.read("a.txt"), "source");
    EXPECT_EQ(m_dir.read("b.txt"), "waiting");
}

// The two refusals differ: a source that is gone gives Failed, while a folder under the source
// name gives SourceChanged, since moves are for files.
TEST_F(PlatformFs, MoveOfAVanishedSourceOrAFolderMovesNothing) {
    m_dir.mkdir("Sub");
    EXPECT_EQ(test::moveById(*m_fs, m_root, "gone.txt", 0, m_root, "b.txt"), MoveResult::Failed);
    EXPECT_EQ(test::moveById(*m_fs, m_root, "Sub", 0, m_root, "Moved"), MoveResult::SourceChanged);
    EXPECT_TRUE(m_dir.exists("Sub"));
    EXPECT_TRUE(m_dir.files().empty());
}

TEST_F(PlatformFs, ReplaceTakesThePlaceOfTheWaitingFile) {
    m_dir.write("a.txt", "source");
    m_dir.write("Docs/b.txt", "waiting");
    const Folder docs = held("Docs");
    const ReplaceResult result = m_services->replace(m_root, "a.txt", 0, docs, "b.txt");
    ASSERT_EQ(result.outcome, ReplaceOutcome::Replaced) << result.error.message();
    // The replaced file is kept where it can be taken back from: the trash, or (Windows) the
    // recovery folder of the destination.
    std::vector<std::string> files = m_dir.files();
    // Takes the recovery folder's files out of the list, so that one expectation holds on every
    // platform: a.txt gone and b.txt in place.
    std::erase_if(files, [](const std::string& file) {
        return file.starts_with("Docs/" + std::string(kRecoveryFolderName) + "/");
    });
    EXPECT_EQ(files, std::vector<std::string>{"Docs/b.txt"});
    EXPECT_EQ(m_dir.read("Docs/b.txt"), "source");
    // keptAt is UTF-8, so it is converted explicitly; Windows would read a plain narrow path in
    // the system code page. Binary mode keeps the bytes as they are.
    std::ifstream kept(std::filesystem::u8path(result.keptAt), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "waiting") << result.keptAt;
}

// Both names lead to the same data, so a replace would gain nothing and cost one of the names. It
// has to be noticed by comparing the files, as the names differ.
TEST_F(PlatformFs, ReplaceBetweenTwoNamesOfOneFileKeepsBoth) {
    m_dir.write("a.txt", "same");
    std::filesystem::create_hard_link(m_dir.path() / "a.txt", m_dir.path() / "link.txt");
    EXPECT_EQ(m_services->replace(m_root, "a.txt", 0, m_root, "link.txt").outcome,
              ReplaceOutcome::SameFile);
    // With no waiting file there is nothing to replace, and the source is not simply moved into
    // the free place.
    EXPECT_EQ(m_services->replace(m_root, "a.txt", 0, m_root, "gone.txt").outcome,
              ReplaceOutcome::WaitingGone);
    EXPECT_EQ(m_dir.files(), (std::vector<std::string>{"a.txt", "link.txt"}));
}

// Where no trash takes the replaced file (here the home trash is a plain file; Windows never
// uses its Recycle Bin), it is kept in the recovery folder, which replace() cleans by age and
// size, never of the file it has just kept nor of anything not its own.
TEST_F(PlatformFs, ReplaceKeepsTheReplacedFileInTheRecoveryFolderWithinItsLimits) {
    // A plain file where the trash folder belongs makes creating the trash fail, which leads to
    // the recovery folder.
    m_trashHome.write("Trash", "no trash can be made here");
    const std::string recovery = std::string(kRecoveryFolderName) + "/";
    // Kept files lie in folders named by three numbers, the first being the time in seconds since
    // 1970. This one is a minute old, while "1000-1-1" below dates from the first hour of 1970.
    const std::string recent = std::to_string(std::time(nullptr) - 60) + "-1-1";
    m_dir.write(recovery + "1000-1-1/ancient.txt", "kept too long");
    m_dir.write(recovery + recent + "/recent.txt", "kept a minute ago");
    // "notes" does not have the form of such a time folder, so the cleaning must pass over it.
    m_dir.write(recovery + "notes/mine.txt", "not kept by a replace");
    m_dir.write("a.txt", "source");
    m_dir.write("Docs/b.txt", "waiting");
    const Folder docs = held("Docs");
    ReplaceCheck check;
    // Puts the recovery folder into the test's folder instead of Docs, the folder of the replaced
    // file. The check holds a pointer, so the folder must stay alive while the check is used.
    check.recoveryIn = &m_root;
    const ReplaceResult result =
        m_services->replaceChecked(m_root, "a.txt", 0, docs, "b.txt", check);
    ASSERT_EQ(result.outcome, ReplaceOutcome::Replaced) << result.error.message();
    EXPECT_EQ(m_dir.read("Docs/b.txt"), "source");
    ASSERT_TRUE(result.keptAt.starts_with(at(recovery))) << result.keptAt;
    // keptAt is a whole path, while TempDir takes relative ones, so the leading folder is cut off.
    const std::string kept = result.keptAt.substr(m_dir.folder().size());
    EXPECT_EQ(m_dir.read(kept), "waiting");
    EXPECT_FALSE(m_dir.exists(recovery + "1000-1-1"));
    EXPECT_EQ(m_dir.read(recovery + recent + "/recent.txt"), "kept a minute ago");

    // Over its size, the oldest go first; the file just kept stays whatever its size.
    m_dir.write("c.txt", "another source");
    // With a limit of zero bytes, every earlier kept file is over the size, whatever its age.
    check.keepBytes = 0;
    const ReplaceResult again =
        m_services->replaceChecked(m_root, "c.txt", 0, docs, "b.txt", check);
    ASSERT_EQ(again.outcome, ReplaceOutcome::Replaced) << again.error.message();
    // The file kept this time holds "source", because the first replace had put that content into
    // Docs/b.txt.
    EXPECT_EQ(m_dir.read(again.keptAt.substr(m_dir.folder().size())), "source");
    // The minute-old file passed the age limit before and goes now because of the size, together
    // with the file kept by the first replace.
    EXPECT_FALSE(m_dir.exists(recovery + recent));
    EXPECT_FALSE(m_dir.exists(kept));
    EXPECT_EQ(m_dir.read(recovery + "notes/mine.txt"), "not kept by a replace");
}

TEST_F(PlatformFs, ReplaceOfAWaitingFileOtherThanTheExpectedOneChangesNothing) {
    m_dir.write("a.txt", "source");
    m_dir.write("b.txt", "waiting");
    const std::optional<FileInfo> seen = m_fs->fileInfo(m_root, "b.txt");
    ASSERT_TRUE(seen.has_value());
    ReplaceCheck check;
    // check.waiting holds what the caller saw of the waiting file. The tests that leave it unset
    // replace whatever file is there.
    check.waiting = *seen;
    // One byte more stands for a file that was written to between the look and the replace; that
    // difference alone must stop it.
    check.waiting->size += 1;
    EXPECT_EQ(m_services->replaceChecked(m_root, "a.txt", 0, m_root, "b.txt", check).outcome,
              ReplaceOutcome::WaitingChanged);
    EXPECT_EQ(m_dir.read("a.txt"), "source");
    EXPECT_EQ(m_dir.read("b.txt"), "waiting");
    // The same call with the true values goes through, which shows that the size caused the
    // refusal and that the refused attempt left nothing in the way.
    check.waiting = *seen;
    EXPECT_EQ(m_services->replaceChecked(m_root, "a.txt", 0, m_root, "b.txt", check).outcome,
              ReplaceOutcome::Replaced);
}

TEST_F(PlatformFs, RestoreFromARecoveryFolderTakesOnlyItsOwnFiles) {
    m_trashHome.write("Trash", "no trash can be made here");
    m_dir.write("Docs/a.txt", "source");
    m_dir.write("Docs/b.txt", "waiting");
    // Looks like a kept file, time folder included, but lies in the recovery folder of Other,
    // which is not above the destination Docs.
    m_dir.write("Other/" + std::string(kRecoveryFolderName) + "/1-1-1/b.txt", "elsewhere");
    // This one is in the right recovery folder, but under a name that is no time folder.
    m_dir.write(std::string(kRecoveryFolderName) + "/notes/b.txt", "no time folder");
    const Folder docs = held("Docs");
    ReplaceCheck check;
    check.recoveryIn = &m_root;
    const ReplaceResult result = m_services->replaceChecked(docs, "a.txt", 0, docs, "b.txt", check);
    ASSERT_EQ(result.outcome, ReplaceOutcome::Replaced) << result.error.message();
    const std::string recovery = at(std::string(kRecoveryFolderName)) + kSeparator;
    // The third path is the real one with a letter added. It is Refused, whereas the exact path
    // gives Missing once its file has been taken back.
    for (const std::string& forged :
         {at(native("Other/" + std::string(kRecoveryFolderName) + "/1-1-1/b.txt")),
          recovery + native("notes/b.txt"), result.keptAt + "x"}) {
        EXPECT_EQ(m_services->restoreFromTrash(forged, docs, "b.txt").outcome,
                  RestoreOutcome::Refused)
            << forged;
    }
    // Docs/b.txt still holds the new content, and a restore must not overwrite it.
    EXPECT_EQ(m_services->restoreFromTrash(result.keptAt, docs, "b.txt").outcome,
              RestoreOutcome::PlaceTaken);
    // Frees the place for the restore; the name a.txt is free because the replace moved that file
    // to b.txt.
    std::filesystem::rename(m_dir.path() / "Docs/b.txt", m_dir.path() / "Docs/a.txt");
    const RestoreResult restored = m_services->restoreFromTrash(result.keptAt, docs, "b.txt");
    ASSERT_EQ(restored.outcome, RestoreOutcome::Restored) << restored.error.message();
    EXPECT_EQ(m_dir.read("Docs/b.txt"), "waiting");
    // A kept file can be restored once: the first restore moved it out of the recovery folder.
    EXPECT_EQ(m_services->restoreFromTrash(result.keptAt, docs, "b.txt").outcome,
              RestoreOutcome::Missing);
}

// A file another program holds open is either reported in use or refuses to move, as a
// download still being written must stay where it is; once released it moves.
TEST_F(PlatformFs, AFileHeldOpenElsewhereStaysUntilReleased) {
    m_dir.write("a.txt", "being written");
    m_dir.mkdir("Docs");
    const Folder docs = held("Docs");
    {
        test::HeldOpenElsewhere holder(at("a.txt"));
        ASSERT_TRUE(holder.held());
        // Either answer is accepted: a platform may report the file in use, or say nothing and
        // then refuse the move. What must not happen is a file reported free that then moves.
        if (!m_services->inUse(m_root, "a.txt", 0)) {
            EXPECT_NE(test::moveById(*m_fs, m_root, "a.txt", 0, docs, "a.txt"), MoveResult::Moved);
        }
        EXPECT_TRUE(m_dir.exists("a.txt"));
    }
    // The holder has gone at the end of the block above. New objects are used so that no answer
    // remembered from the time it was held can count.
    const auto fresh = makeNativeFileSystem();
    EXPECT_FALSE(makeNativeFileServices()->inUse(m_root, "a.txt", 0));
    EXPECT_EQ(test::moveById(*fresh, m_root, "a.txt", 0, docs, "a.txt"), MoveResult::Moved);
}

// Folders are found whatever their case; a folder of that name in another case is the
// folder itself, so no second one is made beside it.
TEST_F(PlatformFs, FoldersAreFoundInAnyCase) {
    m_dir.write("Misc/a.txt", "in misc");
    // Even on a case-sensitive file system "MISC" must open the folder "Misc".
    const Folder misc = held("MISC");
    EXPECT_TRUE(m_fs->fileExists(misc, "a.txt"));
    const std::vector<Entry> entries = listed(misc);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, "a.txt");

    // A third spelling. On a case-sensitive file system a plain mkdir would succeed here and leave
    // "misc" beside "Misc".
    OpenResult made = m_fs->makeFolder(m_root, "misc");
    ASSERT_EQ(made.outcome, OpenOutcome::Opened);
    EXPECT_TRUE(made.folder.sameAs(misc));
    // The root must still hold a single entry, which a second folder would make two.
    EXPECT_EQ(listed(m_root).size(), 1u);
}

TEST_F(PlatformFs, MakeFolderCreatesAFolderOnlyOnce) {
    OpenResult made = m_fs->makeFolder(m_root, "New");
    ASSERT_EQ(made.outcome, OpenOutcome::Opened);
    EXPECT_EQ(made.folder.path(), at("New/"));
    EXPECT_TRUE(m_dir.exists("New"));
    // Making a folder that exists is no error: it is opened, and the result is the same folder as
    // the first time.
    OpenResult again = m_fs->makeFolder(m_root, "New");
    ASSERT_EQ(again.outcome, OpenOutcome::Opened);
    EXPECT_TRUE(again.folder.sameAs(made.folder));
}

struct NameCase {
    const char* label;
    // A std::string and not a const char*, because one row holds a zero byte, at which a C string
    // would end.
    std::string name;
    bool valid;
};

class Names : public ::testing::TestWithParam<NameCase> {};

TEST_P(Names, AreValidWhenTheFileSystemCanTakeThem) {
    EXPECT_EQ(isValidName(GetParam().name), GetParam().valid);
}

// The length 5 in the last row matters: without it the string would stop at the zero byte and
// become "Te", which is a valid name.
INSTANTIATE_TEST_SUITE_P(Cases, Names,
                         ::testing::Values(NameCase{"Plain", "Texts", true},
                                           NameCase{"Unicode", "\xC3\x89t\xC3\xA9", true},
                                           NameCase{"Empty", "", false},
                                           NameCase{"Dot", ".", false},
                                           NameCase{"DotDot", "..", false},
                                           NameCase{"Separator", "a/b", false},
                                           NameCase{"Nul", std::string("Te\0xt", 5), false}),
                         [](const auto& param) { return std::string(param.param.label); });

TEST_F(PlatformFs, ReadFileGivesTheBytesExactly) {
    // Holds what a text-mode or string-based read could change or cut: a CR LF pair, a zero byte
    // and a byte that is not valid UTF-8. The length 8 counts the zero byte in.
    const std::string content("line\r\n\0\xE9", 8);
    m_dir.write("s.ini", content);
    std::string bytes;
    ASSERT_FALSE(m_fs->readFile(at("s.ini"), bytes));
    EXPECT_EQ(bytes, content);
    EXPECT_TRUE(m_fs->readFile(at("gone.ini"), bytes));
}

TEST_F(PlatformFs, ReadFileStartStopsAtTheLimit) {
    m_dir.write("s.ini", "0123456789");
    // The old content shows that the buffer is replaced and not appended to.
    std::string bytes = "stale";
    ASSERT_FALSE(m_fs->readFileStart(at("s.ini"), 4, bytes));
    EXPECT_EQ(bytes, "0123");
    ASSERT_FALSE(m_fs->readFileStart(at("s.ini"), 10, bytes));
    EXPECT_EQ(bytes, "0123456789");
    // A limit beyond the end is no error: a limit of 11 on 10 bytes gives all 10.
    ASSERT_FALSE(m_fs->readFileStart(at("s.ini"), 11, bytes));
    EXPECT_EQ(bytes, "0123456789");
    // A limit of zero succeeds too and empties the buffer.
    ASSERT_FALSE(m_fs->readFileStart(at("s.ini"), 0, bytes));
    EXPECT_EQ(bytes, "");
    EXPECT_TRUE(m_fs->readFileStart(at("gone.ini"), 4, bytes));
}

TEST_F(PlatformFs, RemoveFileRemovesFilesAndNeverFolders) {
    m_dir.write("a.tmp");
    m_dir.write("Sub/b.txt");
    EXPECT_FALSE(m_fs->removeFile(at("a.tmp")));
    // The second removal finds nothing and must report an error, not success.
    EXPECT_TRUE(m_fs->removeFile(at("a.tmp")));
    // Folders are refused with and without the closing separator, and the file inside survives.
    EXPECT_TRUE(m_fs->removeFile(at("Sub")));
    EXPECT_TRUE(m_fs->removeFile(at("Sub/")));
    EXPECT_EQ(m_dir.files(), std::vector<std::string>{"Sub/b.txt"});
}

// The form accepted is a dot, the target's name, ".tmp-", digits, a dash and digits. The match
// must be strict, since a looser one would take a user's own file for a leftover of a write.
TEST(WriteTemporary, ItsNamesAreKnownAndNothingElse) {
    EXPECT_TRUE(isWriteTemporaryOf(writeTemporaryName("Settings.ini", 4321, 7), "Settings.ini"));
    EXPECT_TRUE(isWriteTemporaryOf(".Settings.ini.tmp-1-0", "Settings.ini"));
    // These miss the form in different ways: a number absent or not all digits, no leading dot,
    // text before or after, another target, or the target's name in another case.
    for (const char* other :
         {"Settings.ini", ".Settings.ini.tmp-", ".Settings.ini.tmp-12", ".Settings.ini.tmp-12-",
          ".Settings.ini.tmp--3", ".Settings.ini.tmp-1-2x", ".Settings.ini.tmp-a-2",
          "Settings.ini.tmp-1-2", ".settings.ini.tmp-1-2", ".Other.ini.tmp-1-2",
          ".Settings.ini.bak.tmp-1-2", "x.Settings.ini.tmp-1-2"}) {
        EXPECT_FALSE(isWriteTemporaryOf(other, "Settings.ini")) << other;
    }
}

TEST_F(PlatformFs, CreateEmptyFileNeverTouchesAnExistingEntry) {
    ASSERT_FALSE(m_fs->createEmptyFile(at("new.ini")));
    EXPECT_EQ(m_dir.read("new.ini"), "");
    m_dir.write("old.ini", "kept");
    // An existing file gives an error and keeps its content, so two callers cannot both believe
    // they created it.
    EXPECT_TRUE(m_fs->createEmptyFile(at("old.ini")));
    EXPECT_EQ(m_dir.read("old.ini"), "kept");
}

// Covers a target that exists and one that does not. The final list of files would show any
// temporary left behind.
TEST_F(PlatformFs, WriteFileAtomicReplacesTheContentAndLeavesNoTemporaryFile) {
    m_dir.write("Settings.ini", "old");
    ASSERT_FALSE(m_fs->writeFileAtomic(at("Settings.ini"), "new"));
    EXPECT_EQ(m_dir.read("Settings.ini"), "new");
    ASSERT_FALSE(m_fs->writeFileAtomic(at("Other.ini"), "first"));
    EXPECT_EQ(m_dir.read("Other.ini"), "first");
    EXPECT_EQ(m_dir.files(), (std::vector<std::string>{"Other.ini", "Settings.ini"}));
}

TEST_F(PlatformFs, WriteFileAtomicFailsCleanlyOntoAFolderOrIntoAMissingFolder) {
    // Writing a file below "Settings.ini" makes that name a folder, which the atomic write cannot
    // replace.
    m_dir.write("Settings.ini/inside", "kept");
    const std::error_code ontoFolder = m_fs->writeFileAtomic(at("Settings.ini"), "new");
    EXPECT_TRUE(ontoFolder);
    EXPECT_FALSE(ontoFolder.message().empty());
    const std::error_code intoMissing = m_fs->writeFileAtomic(at("gone/Settings.ini"), "new");
    EXPECT_TRUE(intoMissing);
    EXPECT_FALSE(intoMissing.message().empty());
    // Neither failure may leave a temporary file behind, in the folder or beside it.
    EXPECT_EQ(m_dir.files(), std::vector<std::string>{"Settings.ini/inside"});
    EXPECT_EQ(m_dir.read("Settings.ini/inside"), "kept");
}

struct CaseCase {
    const char* name;
    const char* a;
    const char* b;
    bool equal;
};

class IgnoreCase : public ::testing::TestWithParam<CaseCase> {};

// Besides being symmetric, the comparison must agree with upperCase(): two texts are equal exactly
// when their upper-case forms are. Code may use either one, so a change to the mapping has to
// reach both.
TEST_P(IgnoreCase, AgreesWithUpperCase) {
    const CaseCase& c = GetParam();
    EXPECT_EQ(equalsIgnoreCase(c.a, c.b), c.equal);
    EXPECT_EQ(equalsIgnoreCase(c.b, c.a), c.equal);
    EXPECT_EQ(upperCase(c.a) == upperCase(c.b), c.equal);
}

// ß has no single upper-case letter in this mapping and stays, so it does not equal "SS". Invalid
// bytes equal only themselves, and a lone C3 is not the É that it could begin. Some literals are
// split because a hex escape swallows any hex digits after it: "\x9F" followed directly by "e"
// would be read as one escape.
INSTANTIATE_TEST_SUITE_P(
    Cases, IgnoreCase,
    ::testing::Values(
        CaseCase{"Ascii", "misc", "MISC", true}, CaseCase{"AsciiDiffers", "misc", "MISCX", false},
        CaseCase{"Empty", "", "", true},
        CaseCase{"AccentedLetter", "\xC3\xA9t\xC3\xA9", "\xC3\x89T\xC3\x89", true},
        CaseCase{"AccentIsNotPlain", "\xC3\xA9", "E", false},
        CaseCase{"SharpSStays",
                 "stra\xC3\x9F"
                 "e",
                 "STRASSE", false},
        CaseCase{"Greek", "\xCE\xB1\xCF\x83\xCF\x89", "\xCE\x91\xCE\xA3\xCE\xA9", true},
        CaseCase{"Cyrillic", "\xD0\xB4\xD0\xBE\xD0\xBA", "\xD0\x94\xD0\x9E\xD0\x9A", true},
        CaseCase{"InvalidBytesKept",
                 "a\xFF"
                 "b",
                 "A\xFF"
                 "B",
                 true},
        CaseCase{"InvalidBytesDiffer", "a\xFF", "a\xFE", false},
        CaseCase{"CutSequenceIsNotTheLetter", "\xC3", "\xC3\x89", false}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(UpperCase, MapsLettersAndKeepsEverythingElse) {
    EXPECT_EQ(upperCase("abc.txt"), "ABC.TXT");
    EXPECT_EQ(upperCase("caf\xC3\xA9"), "CAF\xC3\x89");
    EXPECT_EQ(upperCase("stra\xC3\x9F"
                        "e"),
              "STRA\xC3\x9F"
              "E");
    // ω is CF 89 and Ω is CE A9, so both bytes change; the mapping has to work on whole characters
    // and not on single bytes.
    EXPECT_EQ(upperCase("\xCE\xB1\xCF\x89"), "\xCE\x91\xCE\xA9");
    // Only the "a" changes. C3 lacks its second byte, FF never occurs in UTF-8, and ED A0 80 would
    // encode a surrogate, which UTF-8 does not allow; all of them are passed through as they are.
    EXPECT_EQ(upperCase("a\xC3(\xFF\xED\xA0\x80"), "A\xC3(\xFF\xED\xA0\x80");
}

}  // namespace
}  // namespace sortwick::platform
