#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/text_case.h"
#include "platform/text_codec.h"
#include "temp_dir.h"

namespace sortwick::platform {
namespace {

using test::TempDir;

constexpr char kSep = kSeparator;

class PlatformFs : public ::testing::Test {
protected:
    std::string at(const std::string& relative) const { return m_dir.folder() + relative; }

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
        EXPECT_FALSE(entry.hidden) << entry.name;
    }
}

TEST_F(PlatformFs, ListingOfAMissingFolderFailsAndAppendsNothing) {
    std::vector<Entry> entries;
    EXPECT_FALSE(m_fs->listFolder(at(std::string("gone") + kSep), entries));
    EXPECT_TRUE(entries.empty());
}

TEST_F(PlatformFs, RemovingAFolderThatHoldsAFileFailsWithErrorPathAccess) {
    m_dir.write("Full/a.txt");
    EXPECT_EQ(m_fs->removeFolder(at(std::string("Full") + kSep)).code, kErrorPathAccess);
    EXPECT_TRUE(m_dir.exists("Full/a.txt"));
}

TEST_F(PlatformFs, MoveOntoAnExistingFileChangesNeither) {
    m_dir.write("a.txt", "source");
    m_dir.write("b.txt", "waiting");
    EXPECT_EQ(m_fs->moveNoReplace(at("a.txt"), at("b.txt")), MoveResult::DestinationTaken);
    EXPECT_EQ(m_dir.read("a.txt"), "source");
    EXPECT_EQ(m_dir.read("b.txt"), "waiting");
}

TEST_F(PlatformFs, WriteFileAtomicReplacesTheContent) {
    m_dir.write("Settings.ini", "old");
    ASSERT_TRUE(m_fs->writeFileAtomic(at("Settings.ini"), "new").ok());
    EXPECT_EQ(m_dir.read("Settings.ini"), "new");
    EXPECT_EQ(m_dir.files(), std::vector<std::string>{"Settings.ini"});
}

TEST(TextCase, UpperCaseMapsAccentedLetters) {
    EXPECT_EQ(upperCase("\xC3\xA9t\xC3\xA9"), "\xC3\x89T\xC3\x89");
    EXPECT_TRUE(equalsIgnoreCase("misc", "MISC"));
    EXPECT_FALSE(equalsIgnoreCase("misc", "MISCX"));
}

TEST(TextCodec, Cp1252BytesBecomeUtf8) {
    EXPECT_EQ(settingsTextFromDisk("\x80 caf\xE9"), "\xE2\x82\xAC caf\xC3\xA9");
}

}  // namespace
}  // namespace sortwick::platform
