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
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "environment.h"
#include "held_open.h"
#include "move_by_id.h"
#include "open_files_posix.h"
#include "platform/file_services.h"
#include "platform/file_system.h"
#include "platform/text_codec.h"
#include "temp_dir.h"
#include "trash_posix.h"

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
    }

    void SetUp() override {
        test::setEnvironment("XDG_DATA_HOME", m_trashHome.folder());
        OpenResult opened = m_fs->openFolder(m_dir.folder());
        ASSERT_EQ(opened.outcome, OpenOutcome::Opened);
        m_root = std::move(opened.folder);
    }

    std::string at(const std::string& relative) const { return m_dir.folder() + relative; }

    Folder held(const Folder& parent, const std::string& name) {
        OpenResult opened = m_fs->openFolder(parent, name);
        EXPECT_EQ(opened.outcome, OpenOutcome::Opened) << name;
        return std::move(opened.folder);
    }
    std::vector<Entry> listed(const Folder& folder) {
        std::vector<Entry> entries;
        EXPECT_FALSE(m_fs->list(folder, entries));
        return entries;
    }
    std::uint64_t idOf(const std::string& name) {
        struct stat info {};
        EXPECT_EQ(::lstat(at(name).c_str(), &info), 0) << name;
        return info.st_ino;
    }

    TempDir m_trashHome;
    TempDir m_dir;
    std::unique_ptr<FileSystem> m_fs = makeNativeFileSystem();
    std::unique_ptr<FileServices> m_services = makeNativeFileServices();
    Folder m_root;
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
    const std::vector<Entry> entries = listed(m_root);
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
    EXPECT_EQ(m_fs->fileExists(m_root, c.name), c.fileExists);
    EXPECT_EQ(m_fs->openFolder(m_root, c.name).outcome == OpenOutcome::Opened, c.folderExists);
    EXPECT_EQ(m_fs->folderExists(at(c.name) + "/"), c.folderExists);
    EXPECT_TRUE(m_fs->entryExists(m_root, c.name));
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

// A file or a link where a folder was listed is left alone quietly, never removed.
TEST_F(PosixFs, RemovingAFileOrALinkAsAFolderLeavesItQuietly) {
    for (const char* name : {"file.txt", "folderLink", "fileLink"}) {
        const RemoveResult result = m_fs->removeFolder(m_root, name);
        EXPECT_EQ(result.outcome, RemoveOutcome::Busy) << name;
        EXPECT_EQ(result.error.value(), ENOTDIR) << name;
        EXPECT_EQ(result.error.message(), std::strerror(ENOTDIR));
        EXPECT_TRUE(m_dir.exists(name)) << name;
    }
    EXPECT_TRUE(fs::is_directory(m_dir.path() / "Folder"));
}

TEST_F(PosixFs, ReplaceBetweenTwoNamesOfOneFileFailsAndKeepsBoth) {
    fs::create_hard_link(m_dir.path() / "file.txt", m_dir.path() / "twin.txt");
    EXPECT_EQ(m_services->replace(m_root, "twin.txt", 0, m_root, "file.txt").outcome,
              ReplaceOutcome::SameFile);
    EXPECT_EQ(m_services->replace(m_root, "file.txt", 0, m_root, "file.txt").outcome,
              ReplaceOutcome::SameFile);
    EXPECT_TRUE(m_dir.exists("twin.txt"));
    EXPECT_TRUE(m_dir.exists("file.txt"));
}

// Only the listed regular file ever moves: not a link, a FIFO, a folder, nor another file
// that has taken the listed one's name since.
TEST_F(PosixFs, OnlyTheListedRegularFileMovesOrReplaces) {
    m_dir.write("Docs/waiting.txt", "waiting");
    const Folder docs = held(m_root, "Docs");
    for (const char* name : {"fileLink", "folderLink", "fifo", "Folder"}) {
        EXPECT_EQ(test::moveById(*m_fs, m_root, name, 0, docs, name), MoveResult::SourceChanged)
            << name;
        EXPECT_EQ(m_services->replace(m_root, name, 0, docs, "waiting.txt").outcome,
                  ReplaceOutcome::SourceChanged)
            << name;
    }
    const std::uint64_t id = idOf("file.txt");
    EXPECT_EQ(test::moveById(*m_fs, m_root, "file.txt", id + 1, docs, "file.txt"),
              MoveResult::SourceChanged);
    EXPECT_EQ(m_services->replace(m_root, "file.txt", id + 1, docs, "waiting.txt").outcome,
              ReplaceOutcome::SourceChanged);
    EXPECT_EQ(m_services->replace(m_root, "file.txt", id, docs, "fifo").outcome,
              ReplaceOutcome::WaitingGone);
    EXPECT_EQ(m_dir.read("Docs/waiting.txt"), "waiting");
    EXPECT_EQ(test::moveById(*m_fs, m_root, "file.txt", id, docs, "file.txt"), MoveResult::Moved);
    EXPECT_TRUE(fs::is_symlink(m_dir.path() / "fileLink"));
}

// A held folder is the folder itself: renamed away and its name taken by a link to
// elsewhere, every operation still acts on it.
TEST_F(PosixFs, AHeldFolderIsNeverReachedAgainByItsPath) {
    TempDir outside;
    m_dir.write("Texts/keep.txt", "keep");
    const Folder texts = held(m_root, "Texts");
    fs::rename(m_dir.path() / "Texts", m_dir.path() / ".parked");
    fs::create_directory_symlink(outside.path(), m_dir.path() / "Texts");
    EXPECT_EQ(test::moveById(*m_fs, m_root, "file.txt", 0, texts, "file.txt"), MoveResult::Moved);
    EXPECT_EQ(listed(texts).size(), 2u);
    EXPECT_EQ(m_fs->openFolder(m_root, "Texts").outcome, OpenOutcome::NotAFolder);
    EXPECT_EQ(m_fs->makeFolder(m_root, "Texts").outcome, OpenOutcome::NotAFolder);
    EXPECT_TRUE(outside.files().empty());
    EXPECT_EQ(m_dir.read(".parked/file.txt"), "x");
}

TEST_F(PosixFs, ReplaceSendsTheReplacedFileToTheHomeTrash) {
    m_dir.write("Docs/file.txt", "old");
    const Folder docs = held(m_root, "Docs");
    const ReplaceResult result =
        m_services->replace(m_root, "file.txt", idOf("file.txt"), docs, "file.txt");
    ASSERT_EQ(result.outcome, ReplaceOutcome::Replaced);
    EXPECT_EQ(result.keptAt, m_trashHome.folder() + "Trash/files/file.txt");
    EXPECT_EQ(m_trashHome.read("Trash/files/file.txt"), "old");
    EXPECT_EQ(m_dir.read("Docs/file.txt"), "x");
    EXPECT_FALSE(m_dir.exists("file.txt"));
    const std::string info = m_trashHome.read("Trash/info/file.txt.trashinfo");
    EXPECT_TRUE(info.starts_with("[Trash Info]\nPath=" + at("Docs/file.txt") + "\nDeletionDate="))
        << info;
}

struct EncodeCase {
    const char* name;
    std::string path;
    std::string encoded;
};

class TrashInfoPaths : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(TrashInfoPaths, ArePercentEncoded) {
    EXPECT_EQ(posix::trashInfoPath(GetParam().path), GetParam().encoded);
}

INSTANTIATE_TEST_SUITE_P(Cases, TrashInfoPaths,
                         ::testing::Values(EncodeCase{"Plain", "/home/u/Desktop/a-b_c.~d",
                                                      "/home/u/Desktop/a-b_c.~d"},
                                           EncodeCase{"Blank", "/a b", "/a%20b"},
                                           EncodeCase{"Reserved", "/a%#?&+", "/a%25%23%3F%26%2B"},
                                           EncodeCase{"Utf8", "/\xC3\xA9", "/%C3%A9"}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(PosixFs, FileNamesKeepTheirCase) {
    m_dir.write("Misc/a.txt", "small");
    const Folder misc = held(m_root, "MISC");
    EXPECT_FALSE(m_fs->fileExists(misc, "A.txt"));
    m_dir.write("Misc/A.txt", "capital");
    EXPECT_EQ(test::moveById(*m_fs, misc, "a.txt", 0, misc, "b.txt"), MoveResult::Moved);
    EXPECT_EQ(m_dir.read("Misc/A.txt"), "capital");
}

TEST_F(PosixFs, AWholePathIsTakenExactly) {
    m_dir.write("Outer/Misc/a.txt");
    EXPECT_EQ(m_fs->openFolder(at("OUTER/")).outcome, OpenOutcome::Missing);
    EXPECT_EQ(m_fs->openFolder(at("folderLink/")).outcome, OpenOutcome::NotAFolder);
    EXPECT_EQ(m_fs->openFolder(at("Outer/")).outcome, OpenOutcome::Opened);
}

TEST_F(PosixFs, FoldersOpenInTheirOnDiskSpelling) {
    m_dir.mkdir("Docs/Pdf");
    const Folder docs = held(m_root, "DOCS");
    EXPECT_EQ(docs.path(), at("Docs/"));
    EXPECT_EQ(held(docs, "pdf").path(), at("Docs/Pdf/"));
}

// Only real folders are folder levels: a link or a file of a matching name is passed over.
TEST_F(PosixFs, OnlyRealFoldersMatchInAnotherCase) {
    fs::create_directory_symlink(m_dir.path() / "Folder", m_dir.path() / "misc");
    m_dir.write("images");
    EXPECT_EQ(m_fs->openFolder(m_root, "MISC").outcome, OpenOutcome::Missing);
    EXPECT_EQ(m_fs->openFolder(m_root, "IMAGES").outcome, OpenOutcome::Missing);
    m_dir.mkdir("Images");
    EXPECT_EQ(held(m_root, "images").path(), at("Images/"));
}

// A folder created after an earlier lookup found nothing is found by the next one.
TEST_F(PosixFs, ALookupSeesFoldersMadeSinceTheLastOne) {
    EXPECT_EQ(m_fs->openFolder(m_root, "DOCS").outcome, OpenOutcome::Missing);
    m_dir.mkdir("docs");
    EXPECT_EQ(held(m_root, "DOCS").path(), at("docs/"));
    fs::rename(m_dir.path() / "docs", m_dir.path() / "Docs");
    EXPECT_EQ(held(m_root, "DOCS").path(), at("Docs/"));
}

// In a large drop folder a changed folder is not scanned again at every lookup; a folder
// this process makes is found in any case all the same.
TEST_F(PosixFs, AFolderMadeHereIsFoundInAnyCaseInALargeFolder) {
    for (int i = 0; i < 20000; ++i) {
        std::ofstream(m_dir.path() / ("f" + std::to_string(i)));
    }
    EXPECT_EQ(m_fs->openFolder(m_root, "MISC").outcome, OpenOutcome::Missing);
    ASSERT_EQ(m_fs->makeFolder(m_root, "Misc").outcome, OpenOutcome::Opened);
    EXPECT_EQ(held(m_root, "MISC").path(), at("Misc/"));
    EXPECT_EQ(held(m_root, "misc").path(), at("Misc/"));
}

// In a large folder that keeps changing, a listing taken since the last lookup serves the
// next one: a folder another program made meanwhile is found in any case, with no scan more.
TEST_F(PosixFs, AListingSinceTheLastLookupShowsNewFoldersInALargeFolder) {
    for (int i = 0; i < 20000; ++i) {
        std::ofstream(m_dir.path() / ("f" + std::to_string(i)));
    }
    EXPECT_EQ(m_fs->openFolder(m_root, "PHOTOS").outcome, OpenOutcome::Missing);
    m_dir.mkdir("photos");  // by another program: no lookup here knows of it
    std::vector<Entry> entries;
    ASSERT_FALSE(m_fs->list(m_root, entries));
    EXPECT_EQ(held(m_root, "PHOTOS").path(), at("photos/"));
}

// A scan kept for a large folder that keeps changing may be out of date: a folder it found
// that has become a link since is no folder level.
TEST_F(PosixFs, AFolderThatBecameALinkIsNoLevelInALargeFolder) {
    for (int i = 0; i < 20000; ++i) {
        std::ofstream(m_dir.path() / ("f" + std::to_string(i)));
    }
    m_dir.mkdir("images");
    EXPECT_EQ(held(m_root, "IMAGES").path(), at("images/"));
    fs::remove(m_dir.path() / "images");
    fs::create_directory_symlink(m_dir.path() / "Folder", m_dir.path() / "images");
    EXPECT_NE(m_fs->openFolder(m_root, "IMAGES").outcome, OpenOutcome::Opened);
}

TEST_F(PosixFs, AFileHeldOpenByAnotherProcessIsInUseUntilReleased) {
    const std::uint64_t id = idOf("file.txt");
    EXPECT_FALSE(m_services->inUse(m_root, "file.txt", id));
    {
        HeldOpenElsewhere holder(at("file.txt"));
        ASSERT_TRUE(holder.held());
        // Fresh services take a fresh look at the open files.
        const auto fresh = makeNativeFileServices();
        EXPECT_TRUE(fresh->inUse(m_root, "file.txt", id));
        EXPECT_TRUE(fresh->inUse(m_root, "file.txt", 0));
        EXPECT_FALSE(fresh->inUse(m_root, ".hidden", 0));
        EXPECT_FALSE(fresh->inUse(m_root, "fileLink", 0));  // a link is not followed
    }
    EXPECT_FALSE(makeNativeFileServices()->inUse(m_root, "file.txt", id));
}

// Many questions in a row are answered from one look at the open files, not by leases.
TEST_F(PosixFs, ManyQuestionsGetTheSameAnswersFromALookAtTheOpenFiles) {
    m_dir.write("held.txt");
    HeldOpenElsewhere holder(at("held.txt"));
    ASSERT_TRUE(holder.held());
    for (int i = 0; i < 20000; ++i) {
        ASSERT_FALSE(m_services->inUse(m_root, "file.txt", idOf("file.txt")));
    }
    EXPECT_TRUE(m_services->inUse(m_root, "held.txt", idOf("held.txt")));
    EXPECT_TRUE(m_services->inUse(m_root, "held.txt", 0));
    EXPECT_FALSE(m_services->inUse(m_root, "file.txt", 0));
    EXPECT_FALSE(m_services->inUse(m_root, "gone.txt", 0));
}

// A look taken just before a pass started must not answer for it: the file opened between
// that look and the pass's start is in use.
TEST_F(PosixFs, AFileOpenedBeforeAPassStartsIsInUseInIt) {
    const std::uint64_t id = idOf("file.txt");
    for (int i = 0; i < 20000; ++i) {
        ASSERT_FALSE(m_services->inUse(m_root, "file.txt", id));  // a look is taken meanwhile
    }
    HeldOpenElsewhere holder(at("file.txt"));
    ASSERT_TRUE(holder.held());
    m_services->passStarted();
    EXPECT_TRUE(m_services->inUse(m_root, "file.txt", id));
    EXPECT_TRUE(m_services->inUse(m_root, "file.txt", 0));
}

TEST_F(PosixFs, AFileThisProcessHoldsOpenIsInUseToo) {
    std::ifstream open(m_dir.path() / "file.txt");
    ASSERT_TRUE(open.is_open());
    EXPECT_TRUE(m_services->inUse(m_root, "file.txt", 0));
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
    ASSERT_FALSE(m_fs->writeFileAtomic(at("Settings.ini"), "new"));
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
    const std::error_code error =
        m_fs->writeFileAtomic(at("Settings.ini"), std::string(100000, 'x'));
    ::setrlimit(RLIMIT_FSIZE, &limit);
    ::sigaction(SIGXFSZ, &previous, nullptr);
    EXPECT_EQ(error.value(), EFBIG);
    EXPECT_EQ(error.message(), std::strerror(EFBIG));
    EXPECT_EQ(m_dir.read("Settings.ini"), "old content");
    EXPECT_EQ(listed(m_root).size(),
              8u);  // the fixture's seven and Settings.ini, no temporary file
}

TEST(PosixPaths, AbsoluteMeansALeadingSlash) {
    EXPECT_EQ(rootLength("/home/"), 1u);
    EXPECT_EQ(rootLength("home/"), 0u);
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

// How long a look at the open files answers within a pass: a file opened after the look is
// seen only by a new look, which comes once the look is older than the longest of 250 ms
// and the time the pass had run when it was taken.
struct LookAge {
    const char* name;
    std::chrono::milliseconds lookAt;  // after the pass's start; negative: before it
    std::chrono::milliseconds askAt;
    bool newLook;
};

class OpenFilesInAPass : public ::testing::TestWithParam<LookAge> {
protected:
    TempDir m_dir;
    std::chrono::steady_clock::time_point m_now{std::chrono::hours(1)};
};

TEST_P(OpenFilesInAPass, ALookAnswersWhileItIsYoungerThanThePassWasAtIt) {
    const LookAge& age = GetParam();
    m_dir.write("file.txt");
    const std::string path = m_dir.folder() + "file.txt";
    struct stat info {};
    ASSERT_EQ(::lstat(path.c_str(), &info), 0);
    const auto start = m_now;
    posix::OpenFiles openFiles([this] { return m_now; });
    if (age.lookAt.count() < 0) {
        m_now = start + age.lookAt;
        ASSERT_TRUE(openFiles.look());
        m_now = start;
        openFiles.passStarted();
    } else {
        openFiles.passStarted();
        m_now = start + age.lookAt;
        ASSERT_TRUE(openFiles.look());
    }
    ASSERT_FALSE(openFiles.isOpen(info.st_dev, info.st_ino));
    HeldOpenElsewhere holder(path);
    ASSERT_TRUE(holder.held());
    // Questions in a stream, as a pass asks them, up to the time asked about.
    for (auto at = std::max(age.lookAt, std::chrono::milliseconds(0)); at < age.askAt;
         at += std::chrono::milliseconds(100)) {
        m_now = start + at;
        openFiles.ready();
    }
    m_now = start + age.askAt;
    if (openFiles.ready()) {
        EXPECT_EQ(openFiles.isOpen(info.st_dev, info.st_ino), age.newLook);
    } else {
        EXPECT_FALSE(age.newLook) << "no look answers, where a new one was due";
    }
}

// A preview's look answers every question of the preview, however long it runs, and then no
// more: not even a pass that starts at the very same tick.
TEST(OpenFilesInAPreview, OneLookAnswersThePreviewAndNothingAfterIt) {
    TempDir dir;
    dir.write("early.txt");
    dir.write("late.txt");
    const auto inodeOf = [&dir](const char* name) {
        struct stat info {};
        EXPECT_EQ(::lstat((dir.folder() + name).c_str(), &info), 0);
        return info;
    };
    const struct stat early = inodeOf("early.txt");
    const struct stat late = inodeOf("late.txt");
    std::chrono::steady_clock::time_point now{std::chrono::hours(1)};
    posix::OpenFiles openFiles([&now] { return now; });
    HeldOpenElsewhere holder(dir.folder() + "early.txt");
    ASSERT_TRUE(holder.held());
    openFiles.previewStarted();
    ASSERT_TRUE(openFiles.ready());
    EXPECT_TRUE(openFiles.isOpen(early.st_dev, early.st_ino));
    HeldOpenElsewhere later(dir.folder() + "late.txt");
    ASSERT_TRUE(later.held());
    now += std::chrono::hours(2);
    ASSERT_TRUE(openFiles.ready());
    EXPECT_FALSE(openFiles.isOpen(late.st_dev, late.st_ino));  // as it was at the start
    openFiles.previewStarted();
    ASSERT_TRUE(openFiles.ready());
    EXPECT_TRUE(openFiles.isOpen(late.st_dev, late.st_ino));
    openFiles.passStarted();          // at the tick of that look
    EXPECT_FALSE(openFiles.ready());  // leases answer the pass first, never that look
}

INSTANTIATE_TEST_SUITE_P(
    PosixFs, OpenFilesInAPass,
    ::testing::Values(LookAge{"BeforeThePassNeverAnswers", std::chrono::milliseconds(-50),
                              std::chrono::milliseconds(10), true},
                      LookAge{"EarlyYoungerThanTheMinimum", std::chrono::milliseconds(100),
                              std::chrono::milliseconds(300), false},
                      LookAge{"EarlyOlderThanTheMinimum", std::chrono::milliseconds(100),
                              std::chrono::milliseconds(400), true},
                      LookAge{"LateYoungerThanThePassAtIt", std::chrono::milliseconds(4000),
                              std::chrono::milliseconds(7900), false},
                      LookAge{"LateOlderThanThePassAtIt", std::chrono::milliseconds(4000),
                              std::chrono::milliseconds(8100), true}),
    [](const ::testing::TestParamInfo<LookAge>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace sortwick::platform
