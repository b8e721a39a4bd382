// Windows cases: attributes, sharing, the system's error numbers and texts, long paths and
// the ANSI code page. Only built for Windows; the portable cases live in platform_test.cpp.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine.h"
#include "file_call_path.h"
#include "held_open.h"
#include "move_by_id.h"
#include "platform/file_services.h"
#include "platform/file_system.h"
#include "platform/text_case.h"
#include "platform/text_codec.h"
#include "scripted_observer.h"
#include "settings/settings_file.h"
#include "sorter.h"
#include "temp_dir.h"

namespace sortwick::platform {
namespace {

using test::TempDir;

// The copy in the parameter is changed and returned, so the caller's text stays as it is.
// "Misc/a.txt" comes back as "Misc\a.txt", which lets the cases spell their paths with plain
// slashes.
std::string native(std::string relative) {
    std::replace(relative.begin(), relative.end(), '/', '\\');
    return relative;
}

// A case's text as a test name: letters and digits kept, anything else "_", and its
// position, so that every case has a name of its own.
std::string caseName(std::string_view text, std::size_t index) {
    std::string name;
    for (const char c : text) {
        // The ranges are ASCII only, so each byte of a longer UTF-8 character becomes its own "_".
        // "caf\xC3\xA9" at position 1 gives "caf___1", and the empty text at position 12 gives
        // "_12", which is where the position keeps the name usable.
        const bool plain =
            (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        name += plain ? c : '_';
    }
    return name + "_" + std::to_string(index);
}

// Holds a scratch folder open through m_root, and most cases pass that held folder plus a name
// instead of a full path. Members are destroyed in reverse order, so m_root lets go of the folder
// before m_fs and m_dir are destroyed; keep m_root last.
class WinFs : public ::testing::Test {
protected:
    void SetUp() override {
        OpenResult opened = m_fs->openFolder(m_dir.folder());
        // A fatal failure in SetUp keeps the test body from running, so no case works with an
        // m_root that was not opened.
        ASSERT_EQ(opened.outcome, OpenOutcome::Opened);
        m_root = std::move(opened.folder);
    }

    // The two parts are joined without a separator, so m_dir.folder() has to end in one. Only the
    // relative part goes through native().
    std::string at(const std::string& relative) const { return m_dir.folder() + native(relative); }

    Folder held(const Folder& parent, const std::string& name) {
        OpenResult opened = m_fs->openFolder(parent, name);
        // ASSERT macros need a function that returns void, so a failure is recorded here and the
        // test carries on with whatever openFolder left in the result.
        EXPECT_EQ(opened.outcome, OpenOutcome::Opened) << name;
        return std::move(opened.folder);
    }
    std::vector<Entry> listed(const Folder& folder) {
        std::vector<Entry> entries;
        // list() hands back an error code, and a code that tests as false means success. If it
        // fails, the case still gets the entries, so most callers check the count before they
        // index.
        EXPECT_FALSE(m_fs->list(folder, entries));
        return entries;
    }

    // Sets the attributes of an existing entry and reads them back, so a file system that
    // cannot keep them fails the test here rather than in a confusing place later.
    void mark(const std::string& relative, DWORD attributes) const {
        const std::wstring path = win::fileCallPath(at(relative));
        // The ASSERTs leave this function, not the test that called it; the case is marked as
        // failed but goes on.
        ASSERT_NE(SetFileAttributesW(path.c_str(), attributes), 0) << relative;
        const DWORD read = GetFileAttributesW(path.c_str());
        // The comparison masks the bits that were asked for, because the file may carry others,
        // such as the archive bit, that do not matter here.
        ASSERT_EQ(read & attributes, attributes)
            << relative << ": the attributes did not stick (under Wine they need user xattrs)";
    }

    TempDir m_dir;
    std::unique_ptr<FileSystem> m_fs = makeNativeFileSystem();
    std::unique_ptr<FileServices> m_services = makeNativeFileServices();
    Folder m_root;
};

TEST_F(WinFs, ListingCarriesTheAttributes) {
    m_dir.write("plain.txt");
    m_dir.write("hidden.txt");
    m_dir.write("system.txt");
    m_dir.mkdir("HiddenDir");
    mark("hidden.txt", FILE_ATTRIBUTE_HIDDEN);
    mark("system.txt", FILE_ATTRIBUTE_SYSTEM);
    mark("HiddenDir", FILE_ATTRIBUTE_HIDDEN);
    const std::vector<Entry> entries = listed(m_root);
    ASSERT_EQ(entries.size(), 4u);
    for (const Entry& entry : entries) {
        EXPECT_EQ(entry.kind, entry.name == "HiddenDir" ? EntryKind::Folder : EntryKind::File)
            << entry.name;
        // The prefix test is case-sensitive, so "hidden.txt" matches it and "HiddenDir" has to be
        // named separately.
        EXPECT_EQ(entry.hidden, entry.name.starts_with("hidden") || entry.name == "HiddenDir")
            << entry.name;
        EXPECT_EQ(entry.system, entry.name == "system.txt") << entry.name;
    }
    // fileExists answers true for the ordinary file and false for a hidden file, a system file and
    // a folder. A false answer therefore does not mean that the name is free; entryExists still
    // reports the hidden file.
    EXPECT_TRUE(m_fs->fileExists(m_root, "plain.txt"));
    EXPECT_FALSE(m_fs->fileExists(m_root, "hidden.txt"));
    EXPECT_FALSE(m_fs->fileExists(m_root, "system.txt"));
    EXPECT_FALSE(m_fs->fileExists(m_root, "HiddenDir"));
    EXPECT_TRUE(m_fs->entryExists(m_root, "hidden.txt"));
}

TEST_F(WinFs, NamesIgnoreCase) {
    m_dir.write("Misc/a.txt", "a");
    // The folder was created as "Misc" and is opened here as "MISC"; the later lookup as "misc"
    // has to reach the same folder, which sameAs confirms.
    const Folder misc = held(m_root, "MISC");
    const std::vector<Entry> entries = listed(misc);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, "a.txt");
    EXPECT_TRUE(m_fs->folderExists(at("MISC")));
    EXPECT_TRUE(m_fs->fileExists(misc, "A.TXT"));
    EXPECT_TRUE(held(m_root, "misc").sameAs(misc));
    // The two spellings name one file, so replace has to notice that source and destination are
    // the same instead of setting the destination aside and losing the source with it.
    EXPECT_EQ(m_services->replace(misc, "a.txt", 0, misc, "A.TXT").outcome,
              ReplaceOutcome::SameFile);
    EXPECT_EQ(test::moveById(*m_fs, misc, "A.TXT", 0, m_root, "b.txt"), MoveResult::Moved);
    // The emptied Misc folder does not show up here, because files() lists files and not folders.
    EXPECT_EQ(m_dir.files(), std::vector<std::string>{"b.txt"});
}

TEST_F(WinFs, LinksAreSystemEntries) {
    m_dir.write("target.txt");
    m_dir.mkdir("Target");
    const std::wstring link = win::fileCallPath(at("link"));
    const std::wstring target = win::fileCallPath(at("Target"));
    // The return value is not used, since success does not prove that a link was made. The
    // attributes read back below decide that.
    CreateSymbolicLinkW(
        link.c_str(), target.c_str(),
        SYMBOLIC_LINK_FLAG_DIRECTORY | SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE);
    // GetFileAttributesW describes the link itself and not its target, so the reparse bit shows
    // whether a link is there.
    const DWORD attributes = GetFileAttributesW(link.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
        // Wine 8 answers the call with success and creates nothing; Windows needs developer
        // mode or the right to create links.
        GTEST_SKIP() << "this system cannot create a symbolic link here";
    }
    const std::vector<Entry> entries = listed(m_root);
    const auto found = std::find_if(entries.begin(), entries.end(),
                                    [](const Entry& entry) { return entry.name == "link"; });
    ASSERT_NE(found, entries.end());
    // A link to a folder is listed as a system entry, not as a folder, and the other calls have to
    // agree: it cannot be opened as a folder, removal leaves it in place and reports Busy, and it
    // does not count as a file. Following it would let work reach outside the folder being
    // handled.
    EXPECT_EQ(found->kind, EntryKind::System);
    EXPECT_FALSE(m_fs->folderExists(at("link")));
    EXPECT_EQ(m_fs->openFolder(m_root, "link").outcome, OpenOutcome::NotAFolder);
    EXPECT_EQ(m_fs->removeFolder(m_root, "link").outcome, RemoveOutcome::Busy);
    EXPECT_FALSE(m_fs->fileExists(m_root, "link"));
    EXPECT_TRUE(m_fs->entryExists(m_root, "link"));
}

struct QuietRemovalCase {
    const char* name;
    bool holdsFile;
    bool heldOpen;
    bool exists;

    // GoogleTest finds this by argument-dependent lookup and prints the case's name in failure
    // messages; without it the struct would be shown as raw bytes.
    friend void PrintTo(const QuietRemovalCase& c, std::ostream* out) { *out << c.name; }
};

// WinFs already derives from testing::Test, so the parameter comes in through WithParamInterface;
// TestWithParam would bring in a second Test base.
class QuietRemoval : public WinFs, public ::testing::WithParamInterface<QuietRemovalCase> {};

TEST_P(QuietRemoval, IsNotEmptyOrBusy) {
    const QuietRemovalCase& c = GetParam();
    if (c.exists) {
        m_dir.mkdir("Folder");
    }
    if (c.holdsFile) {
        m_dir.write("Folder/a.txt");
    }
    HANDLE folder = INVALID_HANDLE_VALUE;
    if (c.heldOpen) {
        // Share mode 0 refuses other opens, including the one needed to delete the folder, and
        // FILE_FLAG_BACKUP_SEMANTICS is required to get a handle to a directory at all.
        folder = CreateFileW(win::fileCallPath(at("Folder")).c_str(), GENERIC_READ, 0, nullptr,
                             OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        ASSERT_NE(folder, INVALID_HANDLE_VALUE);
    }
    const RemoveResult result = m_fs->removeFolder(m_root, "Folder");
    // The handle is closed before any expectation runs, so the checks and the clean-up of the
    // scratch folder do not meet the block set up for the removal.
    if (folder != INVALID_HANDLE_VALUE) {
        CloseHandle(folder);
    }
    // A folder that is held and a folder that is already gone share the outcome Busy; a folder
    // with content is told apart as NotEmpty. In all three cases the disk has to look as it did
    // before the call.
    EXPECT_EQ(result.outcome, c.holdsFile ? RemoveOutcome::NotEmpty : RemoveOutcome::Busy);
    EXPECT_EQ(m_dir.exists("Folder"), c.exists);
    EXPECT_EQ(m_dir.exists("Folder/a.txt"), c.holdsFile);
}

INSTANTIATE_TEST_SUITE_P(Cases, QuietRemoval,
                         ::testing::Values(QuietRemovalCase{"HoldsAFile", true, false, true},
                                           QuietRemovalCase{"HeldOpen", false, true, true},
                                           QuietRemovalCase{"AlreadyGone", false, false, false}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(WinFs, AFileWhereAFolderWasListedIsLeftAloneQuietly) {
    m_dir.write("file.txt");
    const RemoveResult result = m_fs->removeFolder(m_root, "file.txt");
    EXPECT_EQ(result.outcome, RemoveOutcome::Busy);
    EXPECT_EQ(result.error.value(), static_cast<int>(ERROR_DIRECTORY));
    // Windows says "The directory name is invalid.", Wine "Directory name invalid.".
    const std::string message = result.error.message();
    // The first letter is left out of the search because its case differs between the two texts
    // quoted above.
    EXPECT_NE(message.find("irectory name"), std::string::npos) << message;
    // FormatMessage ends the system's texts with a line break, which would spoil a message shown
    // on one line, so message() has to return the text without it.
    EXPECT_EQ(message.find_first_of("\r\n"), std::string::npos) << message;
    EXPECT_NE(message.back(), ' ');
    EXPECT_TRUE(m_dir.exists("file.txt"));
}

// A held folder cannot be renamed away or deleted by anyone while it is held, so a path
// through it stays the folder itself.
TEST_F(WinFs, AHeldFolderCannotBeRenamedAway) {
    m_dir.mkdir("Texts");
    const Folder texts = held(m_root, "Texts");
    // MoveFileExW returns 0 on failure. The local variable texts has to stay alive across this
    // call, since it is what holds the folder.
    EXPECT_EQ(MoveFileExW(win::fileCallPath(at("Texts")).c_str(),
                          win::fileCallPath(at("Parked")).c_str(), 0),
              0);
    EXPECT_TRUE(m_dir.exists("Texts"));
    EXPECT_FALSE(m_dir.exists("Parked"));
}

TEST_F(WinFs, ReplaceKeepsBothWhenTheSourceIsNoRegularFile) {
    m_dir.write("waiting.txt", "waiting");
    m_dir.mkdir("Folder");
    // A folder and a missing name get the same answer, SourceChanged, and the check has to come
    // before the waiting file is set aside. The same rule holds for moveById with a folder as its
    // source.
    EXPECT_EQ(m_services->replace(m_root, "Folder", 0, m_root, "waiting.txt").outcome,
              ReplaceOutcome::SourceChanged);
    EXPECT_EQ(m_services->replace(m_root, "gone.txt", 0, m_root, "waiting.txt").outcome,
              ReplaceOutcome::SourceChanged);
    EXPECT_EQ(test::moveById(*m_fs, m_root, "Folder", 0, m_root, "Moved"),
              MoveResult::SourceChanged);
    EXPECT_EQ(m_dir.read("waiting.txt"), "waiting");
    EXPECT_TRUE(m_dir.exists("Folder"));
}

TEST_F(WinFs, HeldOpenFileFailsToMoveAndStays) {
    m_dir.write("busy.txt", "busy");
    test::HeldOpenElsewhere held(at("busy.txt"));
    ASSERT_TRUE(held.held());
    EXPECT_EQ(test::moveById(*m_fs, m_root, "busy.txt", 0, m_root, "moved.txt"),
              MoveResult::Failed);
    // inUse answers false although another holder has the file open, so in this case the failed
    // move is what tells a caller that the file is busy.
    EXPECT_FALSE(m_services->inUse(m_root, "busy.txt", 0));
    EXPECT_TRUE(m_dir.exists("busy.txt"));
    EXPECT_FALSE(m_dir.exists("moved.txt"));
}

TEST_F(WinFs, AtomicWriteOverAHeldFileKeepsItAndLeavesNoTemporary) {
    m_dir.write("Settings.ini", "old");
    std::error_code error;
    {
        // The inner block ends the hold before the file is read back below. The write has to fail
        // while the hold lasts, and the file list then shows that no half-finished temporary was
        // left beside the old file.
        test::HeldOpenElsewhere held(at("Settings.ini"));
        ASSERT_TRUE(held.held());
        error = m_fs->writeFileAtomic(at("Settings.ini"), "new");
    }
    EXPECT_TRUE(error);
    EXPECT_FALSE(error.message().empty());
    EXPECT_EQ(m_dir.read("Settings.ini"), "old");
    EXPECT_EQ(m_dir.files(), std::vector<std::string>{"Settings.ini"});
}

TEST_F(WinFs, PathsBeyondTwoHundredSixtyCharactersWork) {
    const std::string level(60, 'n');
    std::string relative;
    // Each level adds 60 letters, one digit and a separator, 62 characters, so six levels give 372
    // on top of the scratch folder's own path. They are created one by one from the outside in, so
    // each parent exists before its child.
    for (int depth = 0; depth < 6; ++depth) {
        relative += level + std::to_string(depth) + "/";
        ASSERT_FALSE(m_fs->createFolder(at(relative))) << relative;
    }
    const std::string folder = at(relative);
    ASSERT_GT(folder.size(), 300u);
    ASSERT_FALSE(m_fs->writeFileAtomic(folder + "a.txt", "deep"));
    std::string bytes;
    ASSERT_FALSE(m_fs->readFile(folder + "a.txt", bytes));
    EXPECT_EQ(bytes, "deep");
    OpenResult deep = m_fs->openFolder(folder);
    ASSERT_EQ(deep.outcome, OpenOutcome::Opened);
    EXPECT_TRUE(m_fs->fileExists(deep.folder, "a.txt"));
    EXPECT_EQ(test::moveById(*m_fs, deep.folder, "a.txt", 0, deep.folder, "b.txt"),
              MoveResult::Moved);
    const std::vector<Entry> entries = listed(deep.folder);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, "b.txt");
    OpenResult made = m_fs->makeFolder(deep.folder, "Made");
    ASSERT_EQ(made.outcome, OpenOutcome::Opened);
    // Assigning an empty Folder lets go of the new folder. While it is held it cannot be deleted,
    // so removeFolder would not report Removed.
    made.folder = Folder();
    EXPECT_EQ(m_fs->removeFolder(deep.folder, "Made").outcome, RemoveOutcome::Removed);
}

TEST_F(WinFs, ReplaceTellsNamesOfOneFileApartFromTwoFiles) {
    m_dir.write("a.txt", "a");
    m_dir.write("b.txt", "b");
    // A hard link gives one file a second name. Comparing names would take a.txt and link.txt for
    // two files, so replace has to compare the files themselves.
    ASSERT_NE(CreateHardLinkW(win::fileCallPath(at("link.txt")).c_str(),
                              win::fileCallPath(at("a.txt")).c_str(), nullptr),
              0);
    EXPECT_EQ(m_services->replace(m_root, "a.txt", 0, m_root, "link.txt").outcome,
              ReplaceOutcome::SameFile);
    EXPECT_EQ(m_services->replace(m_root, "a.txt", 0, m_root, "A.TXT").outcome,
              ReplaceOutcome::SameFile);
    EXPECT_EQ(m_dir.files(), (std::vector<std::string>{"a.txt", "b.txt", "link.txt"}));
    // Here source and destination really differ. Only the name link.txt is taken away from the
    // first file, so a.txt must still read "a" afterwards, and so must the name kept in the
    // recovery folder.
    const ReplaceResult replaced = m_services->replace(m_root, "b.txt", 0, m_root, "link.txt");
    ASSERT_EQ(replaced.outcome, ReplaceOutcome::Replaced);
    // The replaced name is kept in the hidden recovery folder, and nowhere else.
    const std::string kept = replaced.keptAt.substr(m_dir.folder().size());
    std::string keptSlashed = kept;
    std::replace(keptSlashed.begin(), keptSlashed.end(), '\\', '/');
    EXPECT_TRUE(keptSlashed.starts_with(std::string(kRecoveryFolderName) + "/")) << kept;
    EXPECT_EQ(m_dir.files(), (std::vector<std::string>{keptSlashed, "a.txt", "link.txt"}));
    EXPECT_EQ(m_dir.read("link.txt"), "b");
    EXPECT_EQ(m_dir.read("a.txt"), "a");
    EXPECT_EQ(m_dir.read(keptSlashed), "a");
    const std::vector<Entry> entries = listed(m_root);
    // The three entries are the recovery folder, a.txt and link.txt, and the folder is the one
    // that must be hidden.
    ASSERT_EQ(entries.size(), 3u);
    for (const Entry& entry : entries) {
        EXPECT_EQ(entry.hidden, entry.name == kRecoveryFolderName) << entry.name;
    }
}

// A read-only waiting file is replaced as asked, and kept, read-only still, where the undo
// finds it.
TEST_F(WinFs, ReadOnlyWaitingFileIsKeptInTheRecoveryFolder) {
    m_dir.write("a.txt", "new");
    m_dir.write("b.txt", "old");
    ASSERT_NE(SetFileAttributesW(win::fileCallPath(at("b.txt")).c_str(), FILE_ATTRIBUTE_READONLY),
              0);
    const ReplaceResult replaced = m_services->replace(m_root, "a.txt", 0, m_root, "b.txt");
    ASSERT_EQ(replaced.outcome, ReplaceOutcome::Replaced) << replaced.error.message();
    EXPECT_EQ(m_dir.read("b.txt"), "new");
    const DWORD attributes = GetFileAttributesW(win::fileCallPath(replaced.keptAt).c_str());
    ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
    EXPECT_NE(attributes & FILE_ATTRIBUTE_READONLY, 0u);
    // The undo needs the name b.txt to be free. DeleteFileW refuses a read-only file, so the
    // attribute is cleared first, whether or not the new file carries it.
    ASSERT_NE(SetFileAttributesW(win::fileCallPath(at("b.txt")).c_str(), FILE_ATTRIBUTE_NORMAL), 0);
    ASSERT_NE(DeleteFileW(win::fileCallPath(at("b.txt")).c_str()), 0);
    const RestoreResult restored = m_services->restoreFromTrash(replaced.keptAt, m_root, "b.txt");
    ASSERT_EQ(restored.outcome, RestoreOutcome::Restored) << restored.error.message();
    EXPECT_EQ(m_dir.read("b.txt"), "old");
    // The restored file may be read-only again, and a plain delete would refuse it, so the
    // attribute is cleared before the scratch folder is cleaned up.
    SetFileAttributesW(win::fileCallPath(at("b.txt")).c_str(), FILE_ATTRIBUTE_NORMAL);
}

struct FolderNameCase {
    const char* label;
    const char* name;
    bool created;
};

class FolderNames : public WinFs, public ::testing::WithParamInterface<FolderNameCase> {};

// Names that other programs could not open are refused before anything is created.
TEST_P(FolderNames, AreCreatedOnlyAsOrdinaryNames) {
    // createFolder is given a folder path with its closing separator, so a name such as "Docs." is
    // tested as a whole path component and not as the end of the text.
    const std::error_code error = m_fs->createFolder(at(GetParam().name) + "\\");
    EXPECT_EQ(!error, GetParam().created) << GetParam().name;
    if (!GetParam().created) {
        EXPECT_EQ(error.value(), ERROR_INVALID_NAME);
        EXPECT_FALSE(error.message().empty());
    }
    EXPECT_EQ(listed(m_root).size(), GetParam().created ? 1u : 0u);
    // For an allowed name the folder already exists from the call above, so this also shows that
    // makeFolder opens an existing folder instead of failing. For a refused name it must fail as
    // createFolder did.
    EXPECT_EQ(m_fs->makeFolder(m_root, GetParam().name).outcome == OpenOutcome::Opened,
              GetParam().created);
}

// Windows drops trailing dots and blanks, and it reserves device names in any letter case, even
// with an extension or a blank before the dot, as in "aux .x". Numbered devices have a single
// digit, so "com10" is an ordinary name, and "console" merely starts like one.
INSTANTIATE_TEST_SUITE_P(Cases, FolderNames,
                         ::testing::Values(FolderNameCase{"TrailingDot", "Docs.", false},
                                           FolderNameCase{"TrailingBlank", "Docs ", false},
                                           FolderNameCase{"Device", "con", false},
                                           FolderNameCase{"DeviceWithExtension", "NUL.txt", false},
                                           FolderNameCase{"DeviceWithBlank", "aux .x", false},
                                           FolderNameCase{"NumberedDevice", "Com1", false},
                                           FolderNameCase{"NumberedDeviceWithExtension", "lpt9.log",
                                                          false},
                                           FolderNameCase{"LongerThanADevice", "console", true},
                                           FolderNameCase{"DeviceNumberTooLarge", "com10", true},
                                           FolderNameCase{"DotInside", "Docs.old", true}),
                         [](const auto& c) { return std::string(c.param.label); });

struct AbsoluteCase {
    const char* path;
    bool absolute;
};

class AbsolutePaths : public ::testing::TestWithParam<AbsoluteCase> {};

TEST_P(AbsolutePaths, NeedADriveAndSeparatorOrAServerAndShare) {
    EXPECT_EQ(isAbsolutePath(GetParam().path), GetParam().absolute) << GetParam().path;
}

// Both kinds of slash count as separators. "C:x" depends on the current folder of drive C and
// "\Users" on the current drive, so neither is absolute; "\\server\" names no share, and
// "\\\share" has an empty server name.
INSTANTIATE_TEST_SUITE_P(
    Cases, AbsolutePaths,
    ::testing::Values(AbsoluteCase{"C:\\", true}, AbsoluteCase{"c:/Users", true},
                      AbsoluteCase{"\\\\server\\share", true},
                      AbsoluteCase{"//server/share/x", true}, AbsoluteCase{"\\\\?\\C:\\x", true},
                      AbsoluteCase{"C:", false}, AbsoluteCase{"C:x", false},
                      AbsoluteCase{"\\Users", false}, AbsoluteCase{"\\\\server", false},
                      AbsoluteCase{"\\\\server\\", false}, AbsoluteCase{"\\\\\\share", false},
                      AbsoluteCase{"x\\y", false}, AbsoluteCase{"", false},
                      AbsoluteCase{"Could not be determined", false}),
    [](const auto& c) { return caseName(c.param.path, c.index); });

TEST(WinPaths, RootsAreNeverCreated) {
    EXPECT_EQ(rootLength("C:\\Users\\"), 3u);
    // The root of a network path includes the share and the separator after it: 2 + 6 + 1 + 5 + 1
    // = 15 characters. Without a closing separator it is 14, and a relative path has no root,
    // hence 0.
    EXPECT_EQ(rootLength("\\\\server\\share\\Desk\\"), 15u);
    EXPECT_EQ(rootLength("\\\\server\\share"), 14u);
    EXPECT_EQ(rootLength("Users\\"), 0u);
    // A colon, a wildcard and a control character each make a name invalid.
    EXPECT_FALSE(isValidName("a:b"));
    EXPECT_FALSE(isValidName("a*"));
    EXPECT_FALSE(isValidName("tab\there"));
    EXPECT_TRUE(isValidName("Docs"));
}

struct CaseCase {
    const char* text;
    const char* upper;
};

class SystemCaseMapping : public ::testing::TestWithParam<CaseCase> {};

// The simple mapping of the file system: one character for one, no locale rules.
TEST_P(SystemCaseMapping, MatchesTheFileSystemsRule) {
    EXPECT_EQ(upperCase(GetParam().text), GetParam().upper);
    EXPECT_TRUE(equalsIgnoreCase(GetParam().text, GetParam().upper));
}

// Some literals are split because a hex escape takes in all hex digits that follow: "\x9Fe" would
// be read as one escape. The sharp s has no single-character capital in the simple mapping and
// stays as it is, and bytes that are not valid UTF-8 pass through while the letters around them
// are still mapped.
INSTANTIATE_TEST_SUITE_P(Cases, SystemCaseMapping,
                         ::testing::Values(CaseCase{"misc", "MISC"},
                                           CaseCase{"caf\xC3\xA9", "CAF\xC3\x89"},
                                           CaseCase{"\xD1\x84\xD0\xB0\xD0\xB9\xD0\xBB",
                                                    "\xD0\xA4\xD0\x90\xD0\x99\xD0\x9B"},
                                           CaseCase{"\xCF\x83", "\xCE\xA3"},
                                           CaseCase{"stra\xC3\x9F"
                                                    "e",
                                                    "STRA\xC3\x9F"
                                                    "E"},       // no "SS"
                                           CaseCase{"i", "I"},  // no Turkish rule
                                           CaseCase{"a\xFF"
                                                    "b\xC3",
                                                    "A\xFF"
                                                    "B\xC3"}),  // stray bytes kept
                         [](const auto& c) { return caseName(c.param.text, c.index); });

TEST(SystemCaseCompare, TellsDifferentTextsApart) {
    EXPECT_FALSE(equalsIgnoreCase("caf\xC3\xA9", "CAFE"));
    EXPECT_FALSE(equalsIgnoreCase("\xC3\xA4", "a"));
    // Both texts hold an invalid byte. If each were turned into the same replacement character
    // before comparing, the two would wrongly count as equal.
    EXPECT_FALSE(equalsIgnoreCase("a\xFF", "a\xFE"));
}

}  // namespace
}  // namespace sortwick::platform

namespace sortwick::engine {
namespace {

using test::ScriptedObserver;
using test::TempDir;

// Runs whole passes on a real folder. The engine and the bare sorter are set to the same desk;
// engine drives the passes, while rules gives the cases direct access to the sorter's own steps.
// Both take references to fs, services and observer, so those members have to stay declared before
// them.
class WinPass : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(engine.setDropFolder(desk.folder()).ready);
        ASSERT_TRUE(rules.setDropFolder(desk.folder()).ready);
        drop = engine.dropFolder();
    }

    std::string at(const std::string& relative) const {
        // The drop folder's path is joined without a separator, so it has to end in one. put()
        // writes to the same place by way of the desk, under "Sortwick/".
        std::string path = drop + relative;
        std::replace(path.begin(), path.end(), '/', '\\');
        return path;
    }
    void put(const std::string& relative, const std::string& content = "x") const {
        desk.write("Sortwick/" + relative, content);
    }
    void mark(const std::string& relative, DWORD attributes) const {
        const std::wstring path = platform::win::fileCallPath(at(relative));
        ASSERT_NE(SetFileAttributesW(path.c_str(), attributes), 0) << relative;
        ASSERT_EQ(GetFileAttributesW(path.c_str()) & attributes, attributes)
            << relative << ": the attributes did not stick (under Wine they need user xattrs)";
    }
    void useGroups(common::GroupList groups) {
        engine.setGroups(std::make_shared<const common::GroupList>(std::move(groups)));
    }
    void sort() { engine.runPass(PassKind::Normal); }
    void recheck() { engine.runPass(PassKind::RecheckMisc); }
    std::vector<std::string> files() const {
        std::vector<std::string> found;
        for (const std::string& file : desk.files()) {
            // The first nine characters are cut off unchecked, so "Sortwick/Misc/a.txt" becomes
            // "Misc/a.txt". This relies on a case leaving no files on the desk outside the drop
            // folder.
            found.push_back(file.substr(std::string("Sortwick/").size()));
        }
        return found;
    }

    TempDir desk;
    std::unique_ptr<platform::FileSystem> fs = platform::makeNativeFileSystem();
    ScriptedObserver observer;
    std::unique_ptr<platform::FileServices> services = platform::makeNativeFileServices();
    Engine engine{*fs, *services, observer, observer};
    Sorter rules{*fs, *services, observer, observer};
    std::string drop;
};

TEST_F(WinPass, HiddenFilesAreSortedHiddenFoldersAndSystemFilesStay) {
    put("plain.txt");
    put("hidden.txt");
    put("system.txt");
    put("both.txt");
    put("HiddenDir/inner.txt");
    put("SystemDir/inner.txt");
    put("Stray/hidden.pdf");
    put("Misc/waiting.doc", "old");
    put("waiting.doc", "new");
    mark("hidden.txt", FILE_ATTRIBUTE_HIDDEN);
    mark("system.txt", FILE_ATTRIBUTE_SYSTEM);
    mark("both.txt", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
    mark("HiddenDir", FILE_ATTRIBUTE_HIDDEN);
    mark("SystemDir", FILE_ATTRIBUTE_SYSTEM);
    mark("Stray/hidden.pdf", FILE_ATTRIBUTE_HIDDEN);
    mark("Misc/waiting.doc", FILE_ATTRIBUTE_HIDDEN);
    // Only pdf has a group, so the visible and the hidden txt file go to Misc, and the hidden pdf
    // leaves Stray for Docs. both.txt stays because its system attribute outweighs the hidden one,
    // and neither marked folder is entered.
    useGroups({{"pdf", "Docs"}});
    sort();
    // A hidden file waiting at the destination is no clash: nothing asked, nothing moved.
    EXPECT_TRUE(observer.clashes.empty());
    EXPECT_EQ(files(),
              (std::vector<std::string>{"Docs/hidden.pdf", "HiddenDir/inner.txt", "Misc/hidden.txt",
                                        "Misc/plain.txt", "Misc/waiting.doc", "SystemDir/inner.txt",
                                        "both.txt", "system.txt", "waiting.doc"}));
    EXPECT_TRUE(observer.errors.empty());
}

TEST_F(WinPass, RecheckScansMiscWhateverItsSpelling) {
    put("Misc/a.pdf", "a");
    put("Misc/b.txt", "b");
    // The folder exists as "docs" while the group says "Docs". The pdf has to land in the existing
    // folder, which keeps its spelling; b.txt has no group and stays in Misc.
    desk.mkdir("Sortwick/docs");
    useGroups({{"pdf", "Docs"}});
    recheck();
    EXPECT_TRUE(observer.clashes.empty());
    EXPECT_EQ(files(), (std::vector<std::string>{"Misc/b.txt", "docs/a.pdf"}));
}

TEST_F(WinPass, FileHeldOpenWithoutSharingStaysUntilItIsFree) {
    put("busy.txt", "busy");
    put("free.txt", "free");
    {
        test::HeldOpenElsewhere held(at("busy.txt"));
        ASSERT_TRUE(held.held());
        sort();
        // One busy file must not stop the pass: free.txt is moved and busy.txt waits in place. The
        // next pass, run after the hold has ended, picks it up without anything being remembered
        // by the case.
        EXPECT_EQ(files(), (std::vector<std::string>{"Misc/free.txt", "busy.txt"}));
    }
    sort();
    EXPECT_EQ(files(), (std::vector<std::string>{"Misc/busy.txt", "Misc/free.txt"}));
    EXPECT_TRUE(observer.clashes.empty());
}

TEST_F(WinPass, QuietRemovalFailuresNeverReachTheBox) {
    put("Full/a.txt");
    put("file.txt");
    const platform::Folder* dropFolder = rules.heldDropFolder();
    ASSERT_NE(dropFolder, nullptr);
    // The first folder holds a file and the second name is no folder at all. Both removals fail,
    // yet the observer must hear of no error, and the content must still be there.
    rules.removeFolderQuietly(*dropFolder, "Full");
    rules.removeFolderQuietly(*dropFolder, "file.txt");
    EXPECT_TRUE(observer.errors.empty());
    EXPECT_TRUE(std::filesystem::exists(desk.path() / "Sortwick/Full/a.txt"));
}

}  // namespace
}  // namespace sortwick::engine

namespace sortwick::settings {
namespace {

class WinSettings : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip in SetUp also skips the test body. The cases contain single bytes such as \xE9
        // that stand for the expected characters in Windows-1252 and for others elsewhere.
        if (GetACP() != 1252) {
            GTEST_SKIP() << "the ANSI code page is " << GetACP()
                         << ", these cases are written for Windows-1252";
        }
    }

    test::TempDir m_dir;
    std::unique_ptr<platform::FileSystem> m_fs = platform::makeNativeFileSystem();
    std::unique_ptr<platform::FileServices> m_services = platform::makeNativeFileServices();
};

TEST_F(WinSettings, AnsiFileReadsBackExactly) {
    // Each accented letter is one byte here and two in the UTF-8 that loadSettings returns; \x80
    // is the euro sign, which takes three. Saving the loaded groups has to give back the same
    // bytes, without a mark.
    const std::string ansi = "Timer,45\r\ncaf\xE9,R\xE9sum\xE9s \x80\r\n";
    m_dir.write(kFileName, ansi);
    common::GroupList groups;
    std::int32_t seconds = 0;
    const LoadResult loaded = loadSettings(*m_fs, m_dir.folder(), groups, seconds);
    ASSERT_TRUE(loaded.complete()) << loaded.status.message;
    EXPECT_EQ(seconds, 45);
    EXPECT_EQ(groups, (common::GroupList{{"caf\xC3\xA9", "R\xC3\xA9sum\xC3\xA9s \xE2\x82\xAC"}}));
    const SaveResult saved = saveSettings(*m_fs, m_dir.folder(), groups, "45");
    ASSERT_TRUE(saved.ok()) << saved.status.message;
    EXPECT_EQ(m_dir.read(kFileName), ansi);
}

TEST_F(WinSettings, CharacterOutsideTheCodePageMakesTheFileUtf8WithItsMark) {
    // The second folder name is Cyrillic and has no place in Windows-1252. One such character
    // switches the whole file to UTF-8, and the three-byte mark at its start lets the later load
    // tell it from an ANSI file.
    const common::GroupList groups{{"pdf", "Docs"}, {"jpg", "\xD1\x84\xD0\xBE\xD1\x82\xD0\xBE"}};
    const SaveResult saved = saveSettings(*m_fs, m_dir.folder(), groups, "30");
    ASSERT_TRUE(saved.ok()) << saved.status.message;
    EXPECT_EQ(m_dir.read(kFileName),
              "\xEF\xBB\xBFTimer,30\r\npdf,Docs\r\njpg,\xD1\x84\xD0\xBE\xD1\x82\xD0\xBE\r\n");
    common::GroupList loaded;
    std::int32_t seconds = 0;
    ASSERT_TRUE(loadSettings(*m_fs, m_dir.folder(), loaded, seconds).complete());
    EXPECT_EQ(loaded, groups);
}

TEST_F(WinSettings, TextThatIsNotUtf8IsRefusedAndNamed) {
    const std::string old = "Timer,30\r\npdf,Docs\r\n";
    m_dir.write(kFileName, old);
    const SaveResult saved =
        saveSettings(*m_fs, m_dir.folder(), {{"pdf", "Docs"}, {"jpg", "a\xFF"}}, "30");
    EXPECT_EQ(saved.outcome, SaveOutcome::NotInCodePage);
    ASSERT_TRUE(saved.group.has_value());
    // The position counts from zero within the group list and leaves out the timer line, so 1 is
    // the jpg group. Text that is not valid UTF-8 fits neither encoding, so the save is refused
    // before the old file is touched.
    EXPECT_EQ(saved.group->position, 1u);
    EXPECT_EQ(saved.group->field, GroupField::Folder);
    EXPECT_EQ(m_dir.read(kFileName), old);
}

TEST_F(WinSettings, FileLockedByAnotherProgramIsReportedAndKept) {
    const std::string old = "Timer,45\r\npdf,Docs\r\n";
    m_dir.write(kFileName, old);
    {
        test::HeldOpenElsewhere held(m_dir.folder() + kFileName);
        ASSERT_TRUE(held.held());
        // The list and the number start with values that must not survive: a failed load has to
        // clear the groups and set the interval to 30, so that a caller does not go on with stale
        // settings.
        common::GroupList groups{{"stale", "Stale"}};
        std::int32_t seconds = 0;
        const LoadResult loaded = loadSettings(*m_fs, m_dir.folder(), groups, seconds);
        EXPECT_EQ(loaded.outcome, LoadOutcome::Failed);
        EXPECT_EQ(loaded.status.code, static_cast<int>(ERROR_SHARING_VIOLATION));
        EXPECT_FALSE(loaded.status.message.empty());
        EXPECT_TRUE(groups.empty());
        EXPECT_EQ(seconds, 30);
        const SaveResult saved = saveSettings(*m_fs, m_dir.folder(), {{"txt", "Texts"}}, "30");
        EXPECT_EQ(saved.outcome, SaveOutcome::WriteFailed);
        EXPECT_FALSE(saved.status.message.empty());
    }
    // Read after the inner block, when the hold has ended. The failed save must leave the old
    // bytes and no temporary file next to them.
    EXPECT_EQ(m_dir.read(kFileName), old);
    EXPECT_EQ(m_dir.files(), std::vector<std::string>{kFileName});
}

TEST(WinCodec, NoLookAlikeIsWrittenForAMissingCharacter) {
    if (GetACP() != 1252) {
        GTEST_SKIP() << "the ANSI code page is " << GetACP();
    }
    std::string bytes = "untouched";
    // Best fit would write "A" for "Ā" (U+0100) and "?" for "∞".
    EXPECT_FALSE(platform::toSystemCodePage("\xC4\x80", bytes).ok());
    EXPECT_FALSE(platform::toSystemCodePage("\xE2\x88\x9E", bytes).ok());
    EXPECT_FALSE(platform::toSystemCodePage("a\xFF", bytes).ok());
    // A question mark that is really in the text has to pass, so a lost character cannot be
    // detected by looking for "?" in the result. The two-byte é becomes the single byte \xE9.
    ASSERT_TRUE(platform::toSystemCodePage("?\xC3\xA9", bytes).ok());
    EXPECT_EQ(bytes, "?\xE9");
}

}  // namespace
}  // namespace sortwick::settings
