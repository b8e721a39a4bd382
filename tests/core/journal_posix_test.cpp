// The journal where only POSIX can show it: the folder from the environment, the files'
// modes, and a writer killed at random moments.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <string>

#include "engine/journal.h"
#include "platform/file_system.h"
#include "platform/journal_file.h"
#include "temp_dir.h"

namespace sortwick::engine {
namespace {

using test::TempDir;
namespace fs = std::filesystem;

// Sets or unsets a variable for the life of the object, then puts the old value back.
class ScopedVariable {
public:
    // The old value is copied into m_old before set() runs, as the pointer getenv returns may no
    // longer hold it once the variable changes. A variable that was not set leaves m_old empty,
    // and the destructor then unsets it again.
    ScopedVariable(const char* name, const std::optional<std::string>& value) : m_name(name) {
        if (const char* old = ::getenv(name)) {
            m_old = old;
        }
        set(value);
    }
    ~ScopedVariable() { set(m_old); }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    // No value unsets the variable, while an empty string sets it to an empty one. The two must
    // stay apart, as the cases test an unset and an empty XDG_STATE_HOME separately.
    void set(const std::optional<std::string>& value) {
        if (value) {
            ::setenv(m_name, value->c_str(), 1);
        } else {
            ::unsetenv(m_name);
        }
    }

    // Only the pointer is kept and it is used again in the destructor, so the name must outlive
    // the object; a string literal does.
    const char* m_name;
    std::optional<std::string> m_old;
};

struct FolderCase {
    const char* name;
    std::optional<std::string> stateHome;  // "@" stands for the temporary folder
    std::optional<std::string> home;
    std::optional<std::string> expected;
    bool made = true;  // the folder is there afterwards
};

// Replaces the first "@" alone: with `at` as "/tmp/x", "@/state" becomes "/tmp/x/state". A text
// without the mark, such as "state", comes back unchanged and so stays a relative path, and no
// value stays no value.
std::optional<std::string> placed(const std::optional<std::string>& text, const std::string& at) {
    if (!text) {
        return std::nullopt;
    }
    std::string out = *text;
    if (const std::size_t mark = out.find('@'); mark != std::string::npos) {
        out.replace(mark, 1, at);
    }
    return out;
}

class DefaultJournalFolder : public ::testing::TestWithParam<FolderCase> {};

TEST_P(DefaultJournalFolder, FollowsTheEnvironmentAndIsMade) {
    TempDir dir;
    // A plain file for the UnderAFile case: no folder can be made beneath it, yet the function
    // must still name the one asked for.
    dir.write("file");
    const std::string at = dir.path().string();
    const FolderCase& c = GetParam();
    // Both variables are set before the call and go back to their old values when the test ends,
    // also when an assertion leaves it early, so no case sees the environment of another.
    ScopedVariable stateHome("XDG_STATE_HOME", placed(c.stateHome, at));
    ScopedVariable home("HOME", placed(c.home, at));
    const std::optional<std::string> folder = platform::defaultJournalFolder();
    EXPECT_EQ(folder, placed(c.expected, at));
    if (folder && c.made) {
        struct stat info {};
        ASSERT_EQ(::stat(folder->c_str(), &info), 0);
        EXPECT_TRUE(S_ISDIR(info.st_mode));
        // The mask drops the file type, which st_mode holds too, and leaves the permission bits:
        // the folder is open to its owner and to nobody else.
        EXPECT_EQ(info.st_mode & 0777, 0700u);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DefaultJournalFolder,
    ::testing::Values(
        FolderCase{"StateHome", "@/state", "@/home", "@/state/sortwick/"},
        FolderCase{"StateHomeEndingInSeparators", "@/state//", "@/home", "@/state/sortwick/"},
        FolderCase{"NoStateHome", std::nullopt, "@/home", "@/home/.local/state/sortwick/"},
        FolderCase{"EmptyStateHome", "", "@/home", "@/home/.local/state/sortwick/"},
        FolderCase{"RelativeStateHomeIgnored", "state", "@/home", "@/home/.local/state/sortwick/"},
        FolderCase{"NeitherSet", std::nullopt, std::nullopt, std::nullopt},
        FolderCase{"RelativeHomeIgnored", std::nullopt, "home", std::nullopt},
        // Told by the journal when it cannot be written, not passed over in silence.
        FolderCase{"UnderAFile", "@/file/state", "@/home", "@/file/state/sortwick/", false}),
    [](const ::testing::TestParamInfo<FolderCase>& param) { return param.param.name; });

// Everything in the record follows from `n`, so a reader's record can be checked by building it
// again from its index. Ten records share a pass: 0 to 9 are pass 1, and 25 is in pass 25 / 10 + 1
// = 3.
Operation record(std::uint64_t n) {
    Operation operation;
    operation.time = 1700000000 + static_cast<std::int64_t>(n);
    operation.pass = n / 10 + 1;
    operation.from = "Incoming/file-" + std::to_string(n) + ".pdf";
    operation.to = "Documents/file-" + std::to_string(n) + ".pdf";
    operation.id = n;
    return operation;
}

TEST(JournalPosix, FilesAreForTheUserAlone) {
    TempDir dir;
    auto fileSystem = platform::makeNativeFileSystem();
    JournalLimits limits;
    limits.heldBackBytes = 0;  // the side file of put-back files too, at once
    Journal journal(*fileSystem, limits);
    ASSERT_TRUE(journal.open(dir.folder() + "journal"));
    journal.append(record(0));
    journal.sync();
    std::size_t files = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir.path() / "journal")) {
        struct stat info {};
        ASSERT_EQ(::stat(entry.path().c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u) << entry.path();
        ++files;
    }
    // One journal file and the side file. Without this count the loop would pass on an empty
    // folder, or when the side file was not written.
    EXPECT_EQ(files, 2u);
}

TEST(JournalPosix, LinkInPlaceOfAFileIsNotFollowed) {
    TempDir dir;
    dir.write("elsewhere", "untouched");
    fs::create_directory(dir.path() / "journal");
    fs::create_symlink(dir.path() / "elsewhere", dir.path() / "journal" / "journal-0000000001.log");
    platform::Status status;
    // The file is opened directly and not through a Journal, so that the exact error can be seen.
    // ELOOP is what POSIX gives for a symbolic link that is not to be followed.
    platform::AppendFile file = platform::AppendFile::open(
        (dir.path() / "journal" / "journal-0000000001.log").string(), status);
    EXPECT_FALSE(file.isOpen());
    EXPECT_EQ(status.code, ELOOP);
    EXPECT_EQ(dir.read("elsewhere"), "untouched");
}

// A child appends numbered records as fast as it can and is killed at a random moment, again
// and again; after each kill every record read is whole and the numbers run without a gap or
// a repeat. Small files make the kills land around rotations too.
TEST(JournalPosix, WriterKilledAtRandomMomentsLeavesWholeRecordsInOrder) {
    TempDir dir;
    const std::string folder = dir.folder() + "journal";
    auto fileSystem = platform::makeNativeFileSystem();
    std::random_device seed;
    // The seed is shown with a failure, so the same pauses can be drawn again. Where in the
    // writer's work a kill lands still depends on the scheduler.
    const unsigned seedValue = seed();
    SCOPED_TRACE("seed " + std::to_string(seedValue));
    std::mt19937 random(seedValue);
    std::uniform_int_distribution<long> pause(1000000, 20000000);  // 1 to 20 ms
    // The number of records known to be in the files, which is also the number of the next one to
    // write, as numbering begins at 0.
    std::size_t next = 0;
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            auto childFileSystem = platform::makeNativeFileSystem();
            JournalLimits limits;
            // No append waits for an interval, so a writer that lives for only a few milliseconds
            // still leaves records to find.
            limits.flushInterval = std::chrono::milliseconds(0);
            limits.fileBytes = 16 * 1024;
            Journal journal(*childFileSystem, limits);
            // _exit ends the child without running the exit handlers and destructors it inherited
            // from the test program. The parent notices, as the child then did not end by a
            // signal.
            if (!journal.open(folder)) {
                ::_exit(3);
            }
            // The loop has no end of its own, only the kill stops it. It goes on from the count
            // the parent read last, which keeps the numbers running across the rounds.
            for (std::uint64_t n = next;; ++n) {
                journal.append(record(n));
                if (n % 97 == 0) {
                    journal.sync();
                }
            }
        }
        const timespec wait{0, pause(random)};
        ::nanosleep(&wait, nullptr);
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        // Waiting makes sure that the writer is gone before the files are read and before the next
        // round's writer opens them.
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself: " << status;

        JournalReader reader(*fileSystem);
        ASSERT_TRUE(reader.open(folder));
        // What an earlier round read must still be there: a kill ends the process, but what it had
        // handed to the system stays. The count may be equal when the kill came before a new
        // record was written.
        ASSERT_GE(reader.size(), next);
        for (std::size_t index = 0; index < reader.size(); ++index) {
            ASSERT_EQ(reader.at(index), record(index)) << index;
        }
        next = reader.size();
    }
    EXPECT_GT(next, 0u);
}

}  // namespace
}  // namespace sortwick::engine
