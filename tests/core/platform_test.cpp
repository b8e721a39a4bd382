// Cases every platform's file system layer must pass, written against the interface alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "held_open.h"
#include "platform/file_system.h"
#include "platform/text_case.h"
#include "temp_dir.h"
#include "write_temporary.h"

namespace sortwick::platform {
namespace {

using test::TempDir;

// "a/b/" in the native spelling.
std::string native(std::string relative) {
    std::replace(relative.begin(), relative.end(), '/', kSeparator);
    return relative;
}

class PlatformFs : public ::testing::Test {
protected:
    PlatformFs() { m_fs->setCaseFoldRoot(m_dir.folder()); }

    std::string at(const std::string& relative) const { return m_dir.folder() + native(relative); }

    TempDir m_dir;
    std::unique_ptr<FileSystem> m_fs = makeNativeFileSystem();
};

TEST_F(PlatformFs, ListingGivesFilesAndFoldersWithTheirKinds) {
    m_dir.write("a.txt");
    m_dir.mkdir("Sub");
    std::vector<Entry> entries;
    ASSERT_TRUE(m_fs->listFolder(m_dir.folder(), entries));
    ASSERT_EQ(entries.size(), 2u);
    for (const Entry& entry : entries) {
        EXPECT_EQ(entry.kind, entry.name == "Sub" ? EntryKind::Folder : EntryKind::File)
            << entry.name;
        EXPECT_FALSE(entry.hidden || entry.system) << entry.name;
    }
}

TEST_F(PlatformFs, ListingOfAMissingFolderFailsAndAppendsNothing) {
    std::vector<Entry> entries;
    EXPECT_FALSE(m_fs->listFolder(at("gone/"), entries));
    EXPECT_TRUE(entries.empty());
}

TEST_F(PlatformFs, ExistenceTestsTellFilesFromFolders) {
    m_dir.write("a.txt");
    m_dir.mkdir("Sub");
    EXPECT_TRUE(m_fs->fileExists(at("a.txt")));
    EXPECT_FALSE(m_fs->fileExists(at("Sub")));
    EXPECT_FALSE(m_fs->fileExists(at("b.txt")));
    EXPECT_TRUE(m_fs->folderExists(at("Sub/")));
    EXPECT_FALSE(m_fs->folderExists(at("a.txt")));
    EXPECT_TRUE(m_fs->entryExists(at("a.txt")));
    EXPECT_TRUE(m_fs->entryExists(at("Sub")));
    EXPECT_FALSE(m_fs->entryExists(at("b.txt")));
}

struct RemoveCase {
    const char* name;
    const char* folder;  // created before the removal, when given
    const char* file;    // created inside the folder, when given
    int code;
};

class RemoveFolder : public PlatformFs, public ::testing::WithParamInterface<RemoveCase> {};

TEST_P(RemoveFolder, GivesTheExpectedCode) {
    const RemoveCase& c = GetParam();
    if (*c.folder != '\0') {
        m_dir.mkdir(c.folder);
    }
    if (*c.file != '\0') {
        m_dir.write(std::string(c.folder) + "/" + c.file);
    }
    const Status status = m_fs->removeFolder(at("X/"));
    EXPECT_EQ(status.code, c.code) << status.message;
    EXPECT_EQ(m_dir.exists("X"), *c.file != '\0');
    if (status.code != 0) {
        EXPECT_FALSE(status.message.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, RemoveFolder,
                         ::testing::Values(RemoveCase{"Empty", "X", "", 0},
                                           RemoveCase{"HoldsAFile", "X", "a.txt", kErrorPathAccess},
                                           RemoveCase{"Missing", "", "", kErrorPathAccess}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(PlatformFs, MoveNoReplaceMovesIntoAnotherFolder) {
    m_dir.write("a.txt", "source");
    m_dir.mkdir("Docs");
    EXPECT_EQ(m_fs->moveNoReplace(at("a.txt"), at("Docs/a.txt")), MoveResult::Moved);
    EXPECT_EQ(m_dir.files(), std::vector<std::string>{"Docs/a.txt"});
    EXPECT_EQ(m_dir.read("Docs/a.txt"), "source");
}

TEST_F(PlatformFs, MoveNoReplaceOntoAnExistingFileChangesNeither) {
    m_dir.write("a.txt", "source");
    m_dir.write("b.txt", "waiting");
    EXPECT_EQ(m_fs->moveNoReplace(at("a.txt"), at("b.txt")), MoveResult::DestinationTaken);
    EXPECT_EQ(m_dir.read("a.txt"), "source");
    EXPECT_EQ(m_dir.read("b.txt"), "waiting");
}

TEST_F(PlatformFs, MoveNoReplaceOfAVanishedSourceFails) {
    EXPECT_EQ(m_fs->moveNoReplace(at("gone.txt"), at("b.txt")), MoveResult::Failed);
    EXPECT_TRUE(m_dir.files().empty());
}

TEST_F(PlatformFs, MoveReplaceTakesThePlaceOfTheWaitingFile) {
    m_dir.write("a.txt", "source");
    m_dir.write("b.txt", "waiting");
    ASSERT_TRUE(m_fs->moveReplace(at("a.txt"), at("b.txt")).ok());
    EXPECT_EQ(m_dir.files(), std::vector<std::string>{"b.txt"});
    EXPECT_EQ(m_dir.read("b.txt"), "source");
}

TEST_F(PlatformFs, SameFileTellsHardLinksFromCopies) {
    m_dir.write("a.txt", "same");
    m_dir.write("copy.txt", "same");
    std::filesystem::create_hard_link(m_dir.path() / "a.txt", m_dir.path() / "link.txt");
    EXPECT_TRUE(m_fs->sameFile(at("a.txt"), at("a.txt")));
    EXPECT_TRUE(m_fs->sameFile(at("a.txt"), at("link.txt")));
    EXPECT_FALSE(m_fs->sameFile(at("a.txt"), at("copy.txt")));
    EXPECT_FALSE(m_fs->sameFile(at("a.txt"), at("gone.txt")));
}

// A file another program holds open is either reported in use or refuses to move, as a
// download still being written must stay where it is; once released it moves.
TEST_F(PlatformFs, AFileHeldOpenElsewhereStaysUntilReleased) {
    m_dir.write("a.txt", "being written");
    m_dir.mkdir("Docs");
    {
        test::HeldOpenElsewhere holder(at("a.txt"));
        ASSERT_TRUE(holder.held());
        if (!m_fs->inUse(at("a.txt"), 0)) {
            EXPECT_NE(m_fs->moveNoReplace(at("a.txt"), at("Docs/a.txt")), MoveResult::Moved);
        }
        EXPECT_TRUE(m_dir.exists("a.txt"));
    }
    const auto fresh = makeNativeFileSystem();
    EXPECT_FALSE(fresh->inUse(at("a.txt"), 0));
    EXPECT_EQ(fresh->moveNoReplace(at("a.txt"), at("Docs/a.txt")), MoveResult::Moved);
}

// Folder levels below the case-fold root are found whatever their case.
TEST_F(PlatformFs, FolderLevelsAreFoundInAnyCase) {
    m_dir.write("Misc/a.txt", "in misc");
    EXPECT_TRUE(m_fs->fileExists(at("MISC/a.txt")));
    EXPECT_TRUE(m_fs->folderExists(at("MISC/")));
    std::string bytes;
    ASSERT_TRUE(m_fs->readFile(at("misc/a.txt"), bytes).ok());
    EXPECT_EQ(bytes, "in misc");
    std::vector<Entry> entries;
    ASSERT_TRUE(m_fs->listFolder(at("MISC/"), entries));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, "a.txt");
}

TEST_F(PlatformFs, CreatedFoldersAndMovedFilesLandInTheExistingSpelling) {
    m_dir.mkdir("images");
    m_dir.write("a.jpg");
    ASSERT_TRUE(m_fs->createFolder(at("Images/x/")).ok());
    EXPECT_EQ(m_fs->moveNoReplace(at("a.jpg"), at("IMAGES/a.jpg")), MoveResult::Moved);
    m_dir.write("images/x/keep");
    EXPECT_EQ(m_dir.files(), (std::vector<std::string>{"images/a.jpg", "images/x/keep"}));
}

TEST_F(PlatformFs, CreatingAFolderThatExistsInAnotherCaseMakesNoSecondOne) {
    m_dir.mkdir("images");
    EXPECT_FALSE(m_fs->createFolder(at("Images/")).ok());
    std::vector<Entry> entries;
    ASSERT_TRUE(m_fs->listFolder(m_dir.folder(), entries));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, "images");
}

TEST_F(PlatformFs, ReadFileGivesTheBytesExactly) {
    const std::string content("line\r\n\0\xE9", 8);
    m_dir.write("s.ini", content);
    std::string bytes;
    ASSERT_TRUE(m_fs->readFile(at("s.ini"), bytes).ok());
    EXPECT_EQ(bytes, content);
    EXPECT_FALSE(m_fs->readFile(at("gone.ini"), bytes).ok());
}

TEST_F(PlatformFs, ReadFileStartStopsAtTheLimit) {
    m_dir.write("s.ini", "0123456789");
    std::string bytes = "stale";
    ASSERT_TRUE(m_fs->readFileStart(at("s.ini"), 4, bytes).ok());
    EXPECT_EQ(bytes, "0123");
    ASSERT_TRUE(m_fs->readFileStart(at("s.ini"), 10, bytes).ok());
    EXPECT_EQ(bytes, "0123456789");
    ASSERT_TRUE(m_fs->readFileStart(at("s.ini"), 11, bytes).ok());
    EXPECT_EQ(bytes, "0123456789");
    ASSERT_TRUE(m_fs->readFileStart(at("s.ini"), 0, bytes).ok());
    EXPECT_EQ(bytes, "");
    EXPECT_FALSE(m_fs->readFileStart(at("gone.ini"), 4, bytes).ok());
}

TEST_F(PlatformFs, RemoveFileRemovesFilesAndNeverFolders) {
    m_dir.write("a.tmp");
    m_dir.write("Sub/b.txt");
    EXPECT_TRUE(m_fs->removeFile(at("a.tmp")).ok());
    EXPECT_FALSE(m_fs->removeFile(at("a.tmp")).ok());
    EXPECT_FALSE(m_fs->removeFile(at("Sub")).ok());
    EXPECT_FALSE(m_fs->removeFile(at("Sub/")).ok());
    EXPECT_EQ(m_dir.files(), std::vector<std::string>{"Sub/b.txt"});
}

TEST(WriteTemporary, ItsNamesAreKnownAndNothingElse) {
    EXPECT_TRUE(isWriteTemporaryOf(writeTemporaryName("Settings.ini", 4321, 7), "Settings.ini"));
    EXPECT_TRUE(isWriteTemporaryOf(".Settings.ini.tmp-1-0", "Settings.ini"));
    for (const char* other :
         {"Settings.ini", ".Settings.ini.tmp-", ".Settings.ini.tmp-12", ".Settings.ini.tmp-12-",
          ".Settings.ini.tmp--3", ".Settings.ini.tmp-1-2x", ".Settings.ini.tmp-a-2",
          "Settings.ini.tmp-1-2", ".settings.ini.tmp-1-2", ".Other.ini.tmp-1-2",
          ".Settings.ini.bak.tmp-1-2", "x.Settings.ini.tmp-1-2"}) {
        EXPECT_FALSE(isWriteTemporaryOf(other, "Settings.ini")) << other;
    }
}

TEST_F(PlatformFs, CreateEmptyFileNeverTouchesAnExistingEntry) {
    ASSERT_TRUE(m_fs->createEmptyFile(at("new.ini")).ok());
    EXPECT_EQ(m_dir.read("new.ini"), "");
    m_dir.write("old.ini", "kept");
    EXPECT_FALSE(m_fs->createEmptyFile(at("old.ini")).ok());
    EXPECT_EQ(m_dir.read("old.ini"), "kept");
}

TEST_F(PlatformFs, WriteFileAtomicReplacesTheContentAndLeavesNoTemporaryFile) {
    m_dir.write("Settings.ini", "old");
    ASSERT_TRUE(m_fs->writeFileAtomic(at("Settings.ini"), "new").ok());
    EXPECT_EQ(m_dir.read("Settings.ini"), "new");
    ASSERT_TRUE(m_fs->writeFileAtomic(at("Other.ini"), "first").ok());
    EXPECT_EQ(m_dir.read("Other.ini"), "first");
    EXPECT_EQ(m_dir.files(), (std::vector<std::string>{"Other.ini", "Settings.ini"}));
}

TEST_F(PlatformFs, WriteFileAtomicFailsCleanlyOntoAFolderOrIntoAMissingFolder) {
    m_dir.write("Settings.ini/inside", "kept");
    const Status ontoFolder = m_fs->writeFileAtomic(at("Settings.ini"), "new");
    EXPECT_FALSE(ontoFolder.ok());
    EXPECT_FALSE(ontoFolder.message.empty());
    const Status intoMissing = m_fs->writeFileAtomic(at("gone/Settings.ini"), "new");
    EXPECT_FALSE(intoMissing.ok());
    EXPECT_FALSE(intoMissing.message.empty());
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

TEST_P(IgnoreCase, AgreesWithUpperCase) {
    const CaseCase& c = GetParam();
    EXPECT_EQ(equalsIgnoreCase(c.a, c.b), c.equal);
    EXPECT_EQ(equalsIgnoreCase(c.b, c.a), c.equal);
    EXPECT_EQ(upperCase(c.a) == upperCase(c.b), c.equal);
}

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
    EXPECT_EQ(upperCase("\xCE\xB1\xCF\x89"), "\xCE\x91\xCE\xA9");
    EXPECT_EQ(upperCase("a\xC3(\xFF\xED\xA0\x80"), "A\xC3(\xFF\xED\xA0\x80");
}

}  // namespace
}  // namespace sortwick::platform
