// How the Windows notions map onto a POSIX file system: hidden names, system entries,
// case folding on a case-sensitive file system, files held open, the settings codec.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "held_open.h"
#include "open_files_posix.h"
#include "platform/file_system.h"
#include "platform/text_codec.h"
#include "temp_dir.h"

namespace sortwick::platform {
namespace {

using test::HeldOpenElsewhere;
using test::TempDir;
namespace fs = std::filesystem;

class PosixFs : public ::testing::Test {
protected:
    PosixFs() {
        m_dir.write("file.txt");
        m_dir.write(".hidden");
        m_dir.mkdir("Folder");
        m_dir.mkdir(".config");
        fs::create_symlink(m_dir.path() / "file.txt", m_dir.path() / "fileLink");
        fs::create_directory_symlink(m_dir.path() / "Folder", m_dir.path() / "folderLink");
        EXPECT_EQ(::mkfifo((m_dir.path() / "fifo").c_str(), 0600), 0);
        m_fs->setCaseFoldRoot(m_dir.folder());
    }

    std::string at(const std::string& relative) const { return m_dir.folder() + relative; }

    TempDir m_dir;
    std::unique_ptr<FileSystem> m_fs = makeNativeFileSystem();
};

struct KindCase {
    const char* name;
    EntryKind kind;
    bool hidden;
    bool fileExists;
    bool folderExists;
};

class EntryKinds : public PosixFs, public ::testing::WithParamInterface<KindCase> {};

// Links are never followed: a link to a file or a folder is a system entry, like a FIFO.
TEST_P(EntryKinds, ListingAndExistenceTestsAgree) {
    const KindCase& c = GetParam();
    std::vector<Entry> entries;
    ASSERT_TRUE(m_fs->listFolder(m_dir.folder(), entries));
    ASSERT_EQ(entries.size(), 7u);
    const auto entry = std::find_if(entries.begin(), entries.end(),
                                    [&](const Entry& e) { return e.name == c.name; });
    ASSERT_NE(entry, entries.end());
    EXPECT_EQ(entry->kind, c.kind);
    EXPECT_EQ(entry->hidden, c.hidden);
    EXPECT_FALSE(entry->system);
    struct stat info {};
    ASSERT_EQ(::lstat(at(c.name).c_str(), &info), 0);
    EXPECT_EQ(entry->id, info.st_ino);
    EXPECT_EQ(m_fs->fileExists(at(c.name)), c.fileExists);
    EXPECT_EQ(m_fs->folderExists(at(c.name) + "/"), c.folderExists);
    EXPECT_TRUE(m_fs->entryExists(at(c.name)));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EntryKinds,
    ::testing::Values(KindCase{"file.txt", EntryKind::File, false, true, false},
                      KindCase{".hidden", EntryKind::File, true, false, false},
                      KindCase{"Folder", EntryKind::Folder, false, false, true},
                      KindCase{".config", EntryKind::Folder, true, false, true},
                      KindCase{"fileLink", EntryKind::System, false, false, false},
                      KindCase{"folderLink", EntryKind::System, false, false, false},
                      KindCase{"fifo", EntryKind::System, false, false, false}),
    [](const auto& param) {
        std::string name = param.param.name;
        std::erase_if(name, [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); });
        return name;
    });

TEST_F(PosixFs, RemovingAFilePathAsAFolderGivesTheSystemsOwnError) {
    const Status status = m_fs->removeFolder(at("file.txt/"));
    EXPECT_EQ(status.code, ENOTDIR);
    EXPECT_EQ(status.message, std::strerror(ENOTDIR));
    EXPECT_TRUE(m_dir.exists("file.txt"));
}

TEST_F(PosixFs, MoveReplaceBetweenTwoNamesOfOneFileFailsAndKeepsBoth) {
    fs::create_hard_link(m_dir.path() / "file.txt", m_dir.path() / "twin.txt");
    EXPECT_FALSE(m_fs->moveReplace(at("twin.txt"), at("file.txt")).ok());
    EXPECT_FALSE(m_fs->moveReplace(at("file.txt"), at("file.txt")).ok());
    EXPECT_TRUE(m_dir.exists("twin.txt"));
    EXPECT_TRUE(m_dir.exists("file.txt"));
}

TEST_F(PosixFs, FileNamesKeepTheirCase) {
    m_dir.write("Misc/a.txt", "small");
    EXPECT_FALSE(m_fs->fileExists(at("Misc/A.txt")));
    m_dir.write("Misc/A.txt", "capital");
    EXPECT_EQ(m_fs->moveNoReplace(at("Misc/a.txt"), at("Misc/b.txt")), MoveResult::Moved);
    EXPECT_EQ(m_dir.read("Misc/A.txt"), "capital");
}

TEST_F(PosixFs, PathsOutsideTheRootStayExact) {
    m_dir.write("Outer/Misc/a.txt");
    m_fs->setCaseFoldRoot(at("Outer/"));
    EXPECT_TRUE(m_fs->fileExists(at("Outer/MISC/a.txt")));
    EXPECT_FALSE(m_fs->fileExists(at("OUTER/Misc/a.txt")));
    m_fs->setCaseFoldRoot("");
    EXPECT_FALSE(m_fs->fileExists(at("Outer/MISC/a.txt")));
}

TEST_F(PosixFs, ResolveFolderGivesTheOnDiskSpelling) {
    m_dir.mkdir("Docs/Pdf");
    EXPECT_EQ(m_fs->resolveFolder(at("DOCS/pdf/")), at("Docs/Pdf/"));
    EXPECT_EQ(m_fs->resolveFolder(at("docs/New/Deeper/")), at("Docs/New/Deeper/"));
    EXPECT_EQ(m_fs->resolveFolder(at("Docs/")), at("Docs/"));
}

// Only real folders are folder levels: a link or a file of a matching name is passed over.
TEST_F(PosixFs, OnlyRealFoldersMatchInAnotherCase) {
    fs::create_directory_symlink(m_dir.path() / "Folder", m_dir.path() / "misc");
    m_dir.write("images");
    EXPECT_EQ(m_fs->resolveFolder(at("MISC/")), at("MISC/"));
    EXPECT_EQ(m_fs->resolveFolder(at("IMAGES/")), at("IMAGES/"));
    m_dir.mkdir("Images");
    EXPECT_EQ(m_fs->resolveFolder(at("images/")), at("Images/"));
    EXPECT_TRUE(m_fs->folderExists(at("images/")));
}

// A folder created after an earlier lookup found nothing is found by the next one.
TEST_F(PosixFs, ALookupSeesFoldersMadeSinceTheLastOne) {
    EXPECT_FALSE(m_fs->folderExists(at("DOCS/")));
    m_dir.mkdir("docs");
    EXPECT_TRUE(m_fs->folderExists(at("DOCS/")));
    fs::rename(m_dir.path() / "docs", m_dir.path() / "Docs");
    EXPECT_EQ(m_fs->resolveFolder(at("DOCS/")), at("Docs/"));
}

// In a large drop folder a changed folder is not scanned again at every lookup; a folder
// this process makes is found in any case all the same.
TEST_F(PosixFs, AFolderMadeHereIsFoundInAnyCaseInALargeFolder) {
    for (int i = 0; i < 20000; ++i) {
        std::ofstream(m_dir.path() / ("f" + std::to_string(i)));
    }
    EXPECT_FALSE(m_fs->folderExists(at("MISC/")));
    ASSERT_TRUE(m_fs->createFolder(at("Misc/")).ok());
    std::vector<Entry> entries;
    EXPECT_TRUE(m_fs->listFolder(at("MISC/"), entries));
    EXPECT_TRUE(m_fs->folderExists(at("misc/")));
}

// A scan kept for a large folder that keeps changing may be out of date: a folder it found
// that has become a link since is no folder level.
TEST_F(PosixFs, AFolderThatBecameALinkIsNoLevelInALargeFolder) {
    for (int i = 0; i < 20000; ++i) {
        std::ofstream(m_dir.path() / ("f" + std::to_string(i)));
    }
    m_dir.mkdir("images");
    EXPECT_EQ(m_fs->resolveFolder(at("IMAGES/")), at("images/"));
    fs::remove(m_dir.path() / "images");
    fs::create_directory_symlink(m_dir.path() / "Folder", m_dir.path() / "images");
    EXPECT_EQ(m_fs->resolveFolder(at("IMAGES/")), at("IMAGES/"));
    EXPECT_FALSE(m_fs->folderExists(at("IMAGES/")));
}

TEST_F(PosixFs, AFileHeldOpenByAnotherProcessIsInUseUntilReleased) {
    std::vector<Entry> entries;
    ASSERT_TRUE(m_fs->listFolder(m_dir.folder(), entries));
    const auto entry = std::find_if(entries.begin(), entries.end(),
                                    [](const Entry& e) { return e.name == "file.txt"; });
    ASSERT_NE(entry, entries.end());
    EXPECT_FALSE(m_fs->inUse(at("file.txt"), entry->id));
    {
        HeldOpenElsewhere holder(at("file.txt"));
        ASSERT_TRUE(holder.held());
        // A fresh file system takes a fresh look at the open files.
        const auto fresh = makeNativeFileSystem();
        EXPECT_TRUE(fresh->inUse(at("file.txt"), entry->id));
        EXPECT_TRUE(fresh->inUse(at("file.txt"), 0));
        EXPECT_FALSE(fresh->inUse(at(".hidden"), 0));
    }
    EXPECT_FALSE(makeNativeFileSystem()->inUse(at("file.txt"), entry->id));
}

// Many questions in a row are answered from one look at the open files, not by leases.
TEST_F(PosixFs, ManyQuestionsGetTheSameAnswersFromALookAtTheOpenFiles) {
    m_dir.write("held.txt");
    HeldOpenElsewhere holder(at("held.txt"));
    ASSERT_TRUE(holder.held());
    std::vector<Entry> entries;
    ASSERT_TRUE(m_fs->listFolder(m_dir.folder(), entries));
    const auto idOf = [&](const char* name) {
        return std::find_if(entries.begin(), entries.end(),
                            [&](const Entry& e) { return e.name == name; })
            ->id;
    };
    for (int i = 0; i < 20000; ++i) {
        ASSERT_FALSE(m_fs->inUse(at("file.txt"), idOf("file.txt")));
    }
    EXPECT_TRUE(m_fs->inUse(at("held.txt"), idOf("held.txt")));
    EXPECT_TRUE(m_fs->inUse(at("held.txt"), 0));
    EXPECT_FALSE(m_fs->inUse(at("file.txt"), 0));
    EXPECT_FALSE(m_fs->inUse(at("gone.txt"), 0));
}

TEST_F(PosixFs, AFileThisProcessHoldsOpenIsInUseToo) {
    std::ifstream open(m_dir.path() / "file.txt");
    ASSERT_TRUE(open.is_open());
    EXPECT_TRUE(m_fs->inUse(at("file.txt"), 0));
}

// The look at /proc must give the answer a write lease gives, which is the reference.
TEST_F(PosixFs, OpenFilesAgreeWithTheWriteLease) {
    m_dir.write("held.txt");
    m_dir.write("free.txt");
    HeldOpenElsewhere holder(at("held.txt"));
    ASSERT_TRUE(holder.held());
    posix::OpenFiles openFiles;
    ASSERT_TRUE(openFiles.look());
    for (const char* name : {"held.txt", "free.txt"}) {
        struct stat info {};
        ASSERT_EQ(::lstat(at(name).c_str(), &info), 0);
        EXPECT_EQ(openFiles.isOpen(info.st_dev, info.st_ino), posix::writeLeaseRefused(at(name)))
            << name;
    }
    EXPECT_EQ(posix::writeLeaseRefused(at("held.txt")), true);
}

// Another process opening the file while the lease is held breaks the lease, and the
// kernel signals this process; that signal must not end it.
TEST_F(PosixFs, ABrokenLeaseLeavesThisProcessRunning) {
    const int fd = ::open(at("file.txt").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(posix::takeWriteLease(fd));
    const pid_t opener = ::fork();
    if (opener == 0) {
        _exit(::open(at("file.txt").c_str(), O_RDONLY) < 0 ? 1 : 0);
    }
    ASSERT_GT(opener, 0);
    for (int i = 0; i < 10000 && ::fcntl(fd, F_GETLEASE) == F_WRLCK; ++i) {
        ::usleep(1000);
    }
    EXPECT_NE(::fcntl(fd, F_GETLEASE), F_WRLCK);  // the break is under way
    ::fcntl(fd, F_SETLEASE, F_UNLCK);
    ::close(fd);
    int status = 0;
    ASSERT_EQ(::waitpid(opener, &status, 0), opener);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST_F(PosixFs, WriteFileAtomicKeepsThePermissionBits) {
    m_dir.write("Settings.ini", "old");
    ASSERT_EQ(::chmod(at("Settings.ini").c_str(), 0640), 0);
    ASSERT_TRUE(m_fs->writeFileAtomic(at("Settings.ini"), "new").ok());
    struct stat info {};
    ASSERT_EQ(::stat(at("Settings.ini").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

// A file-size limit makes the write itself fail, even for root: the old file stays whole.
TEST_F(PosixFs, WriteFileAtomicThatFailsMidwayKeepsTheOldFile) {
    m_dir.write("Settings.ini", "old content");
    struct sigaction ignore {};
    struct sigaction previous {};
    ignore.sa_handler = SIG_IGN;
    ASSERT_EQ(::sigaction(SIGXFSZ, &ignore, &previous), 0);
    rlimit limit{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0);
    const rlimit small{4096, limit.rlim_max};
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const Status status = m_fs->writeFileAtomic(at("Settings.ini"), std::string(100000, 'x'));
    ::setrlimit(RLIMIT_FSIZE, &limit);
    ::sigaction(SIGXFSZ, &previous, nullptr);
    EXPECT_EQ(status.code, EFBIG);
    EXPECT_EQ(status.message, std::strerror(EFBIG));
    EXPECT_EQ(m_dir.read("Settings.ini"), "old content");
    std::vector<Entry> entries;
    ASSERT_TRUE(m_fs->listFolder(m_dir.folder(), entries));
    EXPECT_EQ(entries.size(), 8u);  // the fixture's seven and Settings.ini, no temporary file
}

TEST(PosixPaths, AbsoluteMeansALeadingSlash) {
    EXPECT_TRUE(isAbsolutePath("/"));
    EXPECT_TRUE(isAbsolutePath("/home/user/Desktop/"));
    EXPECT_FALSE(isAbsolutePath("home/user/"));
    EXPECT_FALSE(isAbsolutePath(""));
    EXPECT_FALSE(isAbsolutePath("C:\\Users\\"));
}

// Text on POSIX is UTF-8: the code page passes it through and refuses what is not UTF-8.
TEST(SystemCodePage, IsUtf8AndRefusesInvalidText) {
    EXPECT_TRUE(systemCodePageIsUtf8());
    EXPECT_EQ(fromSystemCodePage("caf\xC3\xA9 \xE9"), "caf\xC3\xA9 \xE9");
    std::string bytes = "untouched";
    ASSERT_TRUE(toSystemCodePage("pdf,Dok\xC3\xBCmente\r\n", bytes).ok());
    EXPECT_EQ(bytes, "pdf,Dok\xC3\xBCmente\r\n");
    bytes = "untouched";
    const Status status = toSystemCodePage("caf\xE9", bytes);
    EXPECT_EQ(status.code, EILSEQ);
    EXPECT_FALSE(status.message.empty());
    EXPECT_EQ(bytes, "untouched");
}

}  // namespace
}  // namespace sortwick::platform
