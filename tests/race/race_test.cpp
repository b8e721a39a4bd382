// Passes run back to back while a hostile thread swaps a stray folder, a destination folder
// and a source file for links to an outside folder (or a FIFO) and back, thousands of
// times. Afterwards not one outside entry has moved, appeared, changed or gone, no file of
// the drop folder is lost, and no folder error was reported.
//
// SORTWICK_RACE_SECONDS sets how long the passes run (default 5).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/engine.h"
#include "environment.h"
#include "platform/file_system.h"
#include "temp_dir.h"

namespace sortwick {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// Swaps a race must have seen for its outcome to count.
constexpr std::size_t kEnoughSwaps = 1000;

double raceSeconds() {
    const char* text = std::getenv("SORTWICK_RACE_SECONDS");
    const double seconds = text != nullptr ? std::atof(text) : 0.0;
    return seconds > 0.0 ? seconds : 5.0;
}

// Answers Overwrite, Rename and Move To Err in turn, or Overwrite alone while told to;
// keeps every folder error.
class TurnTakingObserver : public engine::PassObserver, public engine::ClashQuestion {
public:
    void passStarted(engine::PassKind) override {}
    void scanning(const std::string&) override {}
    engine::ClashAnswer askClash(const engine::Clash&) override {
        static constexpr engine::ClashAnswer kTurns[] = {engine::ClashAnswer::Overwrite,
                                                         engine::ClashAnswer::Rename,
                                                         engine::ClashAnswer::MoveToErr};
        ++questions;
        return overwriteOnly ? engine::ClashAnswer::Overwrite : kTurns[questions % 3];
    }
    void folderError(const engine::FolderError& error) override {
        errors.push_back(error.folder + ": " + error.error.message());
    }
    void passFinished(const engine::PassSummary& summary) override {
        overwritten += summary.overwritten;
        moved += summary.moved + summary.renamed + summary.movedToErr;
    }

    bool overwriteOnly = false;
    std::size_t questions = 0;
    std::size_t overwritten = 0;
    std::size_t moved = 0;
    std::vector<std::string> errors;
};

// What an entry is: its kind, identity, size, time and (for a file) content.
struct Snapshot {
    fs::file_type type;
    ino_t inode;
    off_t size;
    std::int64_t modified;
    std::string content;
    bool operator==(const Snapshot&) const = default;
};

std::map<std::string, Snapshot> snapshotOf(const TempDir& dir) {
    std::map<std::string, Snapshot> found;
    for (auto it = fs::recursive_directory_iterator(dir.path());
         it != fs::recursive_directory_iterator(); ++it) {
        struct stat info {};
        EXPECT_EQ(::lstat(it->path().c_str(), &info), 0);
        const std::string relative = fs::relative(it->path(), dir.path()).string();
        Snapshot snapshot{
            it->symlink_status().type(), info.st_ino, info.st_size,
            static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec,
            it->is_regular_file() ? dir.read(relative) : std::string()};
        found.emplace(relative, snapshot);
    }
    return found;
}

// The contents of every regular file below `folder`, links never followed.
void contentsBelow(const fs::path& folder, std::multiset<std::string>& contents) {
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(folder, error);
         it != fs::recursive_directory_iterator(); it.increment(error)) {
        if (it->is_symlink() || !it->is_regular_file()) {
            continue;
        }
        std::FILE* file = std::fopen(it->path().c_str(), "rb");
        ASSERT_NE(file, nullptr);
        char buffer[64] = {};
        const std::size_t got = std::fread(buffer, 1, sizeof buffer, file);
        std::fclose(file);
        contents.insert(std::string(buffer, got));
    }
}

class Hostile {
public:
    Hostile(fs::path drop, fs::path outside)
        : m_drop(std::move(drop)), m_outside(std::move(outside)) {}

    // Swaps until `stop`; each swap and its undoing happen under `quiet`, which the test
    // takes while it writes new files, so that its own writes never go through a link.
    void run(const std::atomic<bool>& stop, std::mutex& quiet) {
        while (!stop.load()) {
            for (int kind = 0; kind < 3; ++kind) {
                std::lock_guard lock(quiet);
                if (kind == 0) {
                    swapLevel("X");
                } else if (kind == 1) {
                    swapLevel("Texts");
                } else {
                    swapSource();
                }
            }
            std::this_thread::yield();  // lets the test in to write its next files
        }
    }

    std::size_t swaps() const { return m_swaps; }

private:
    // `name` of the drop folder parked under a hidden name, a link to the outside folder in
    // its place for a moment, then back.
    void swapLevel(const char* name) {
        const fs::path level = m_drop / name;
        const fs::path parked = m_drop / (std::string(".parked-") + name);
        if (!renameNoReplace(level, parked)) {
            return;
        }
        if (::symlink(m_outside.c_str(), level.c_str()) == 0) {
            ++m_swaps;
            std::this_thread::yield();
            unlinkLink(level);
        }
        renameNoReplace(parked, level);
    }

    // The clashing source file replaced by a link to an outside file, or by a FIFO, and back.
    void swapSource() {
        const fs::path source = m_drop / "X" / "c.txt";
        // A pass that looked at the file just before an earlier swap may have moved the link
        // or FIFO by its name (never following it): into the destination, or back under the
        // source's name when an Overwrite exchanged the two names back. Left there, it would
        // hold that name for good, and no later c.txt would ever clash.
        clearSwappedIn(source);
        clearSwappedIn(m_drop / "Texts" / "c.txt");
        const fs::path parked = m_drop / "X" / ".parked-c.txt";
        if (!renameNoReplace(source, parked)) {
            return;
        }
        const bool fifo = (m_swaps % 2) == 0;
        const fs::path target = m_outside / "s0.txt";
        if ((fifo ? ::mkfifo(source.c_str(), 0600) : ::symlink(target.c_str(), source.c_str())) ==
            0) {
            ++m_swaps;
            std::this_thread::yield();
            // The pass may have put a file under that name by now, which stays aside.
            takeAside(source, m_drop / "X" / (".aside-" + std::to_string(m_swaps)));
        }
        // Back under its name, unless a file of that name has come meanwhile.
        renameNoReplace(parked, source);
    }

    // The hostile side never replaces anything either: a parked name may be taken by an
    // entry parked before (and sorted since, as hidden files are).
    static bool renameNoReplace(const fs::path& from, const fs::path& to) {
        return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0;
    }

    // Moves what is at `path`, a name that passes move files to and from too, to `aside`, a
    // name no pass uses, and removes it there when it is a link or FIFO; so a file a pass put
    // under `path` meanwhile is never removed. True when such a file is at `aside` now.
    static bool takeAside(const fs::path& path, const fs::path& aside) {
        if (!renameNoReplace(path, aside)) {
            return false;
        }
        struct stat info {};
        if (::lstat(aside.c_str(), &info) == 0 &&
            (S_ISFIFO(info.st_mode) || S_ISLNK(info.st_mode))) {
            ::unlink(aside.c_str());
            return false;
        }
        return true;
    }

    // Removes a link or FIFO from `path`; a file there is put back, or stays aside, inside
    // the drop folder.
    void clearSwappedIn(const fs::path& path) {
        const fs::path aside = path.parent_path() / (".cleared-" + std::to_string(++m_cleared));
        if (takeAside(path, aside)) {
            renameNoReplace(aside, path);
        }
    }

    // Removes the link at `path`, and nothing else that may have come there.
    static void unlinkLink(const fs::path& path) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
            ::unlink(path.c_str());
        }
    }

    fs::path m_drop;
    fs::path m_outside;
    std::atomic<std::size_t> m_swaps{0};
    std::size_t m_cleared = 0;
};

// Where the race runs: the drop folder on a desktop, or a folder kept tidy in place.
enum class Root { DropFolder, SortedFolder };

void race(Root root) {
    TempDir trashHome;
    test::setEnvironment("XDG_DATA_HOME", trashHome.folder());
    TempDir desk;
    TempDir outside;
    for (int i = 0; i < 5; ++i) {
        outside.write("s" + std::to_string(i) + ".txt", "sentinel " + std::to_string(i));
    }
    outside.write("Sub/inner.txt", "inner");
    outside.write("Texts/c.txt", "outside c");
    outside.mkdir("Empty/Deeper");
    const auto before = snapshotOf(outside);

    const auto fsys = platform::makeNativeFileSystem();
    TurnTakingObserver observer;
    const auto services = platform::makeNativeFileServices();
    engine::Engine engine(*fsys, *services, observer, observer);
    if (root == Root::DropFolder) {
        ASSERT_TRUE(engine.setDropFolder(desk.folder()).ready);
    } else {
        desk.mkdir("Downloads");
        ASSERT_TRUE(
            engine.setSortedFolder(desk.folder() + "Downloads", engine::Engine::SubFolders::Sorted)
                .ready);
    }
    engine.setGroups(
        std::make_shared<const common::GroupList>(common::GroupList{{"txt", "Texts"}}));
    const std::string rootName = root == Root::DropFolder ? "Sortwick" : "Downloads";
    const fs::path drop = desk.path() / rootName;

    std::map<std::string, std::string> made;  // content -> the name it was made under
    int token = 0;
    const auto write = [&](const std::string& relative) {
        const std::string content = "token " + std::to_string(token++);
        desk.write(rootName + "/" + relative, content);
        made.emplace(content, relative);
    };

    std::atomic<bool> stop{false};
    std::mutex quiet;
    Hostile hostile(drop, outside.path());
    std::thread swapper([&] { hostile.run(stop, quiet); });
    // The race runs for its time, and on a busy or small machine on until it has seen enough
    // swaps and an Overwrite to mean something; the limit only ends a run that would hang.
    const auto start = std::chrono::steady_clock::now();
    const auto deadline = start + std::chrono::duration<double>(raceSeconds());
    const auto limit = start + std::chrono::minutes(3);
    const auto raceGoesOn = [&] {
        const auto now = std::chrono::steady_clock::now();
        return now < deadline ||
               (now < limit && (hostile.swaps() <= kEnoughSwaps || observer.overwritten == 0));
    };
    std::size_t passes = 0;
    while (raceGoesOn()) {
        std::unique_lock lock(quiet);
        std::error_code ignored;
        fs::create_directories(drop / "X" / "Sub", ignored);
        // Only where no clashing file waits still, or the test itself would replace it.
        struct stat info {};
        if (::lstat((drop / "X" / "c.txt").c_str(), &info) != 0) {
            write("X/c.txt");
        }
        write("X/d" + std::to_string(passes) + ".txt");
        write("X/Sub/e" + std::to_string(passes) + ".pdf");
        write("f" + std::to_string(passes) + ".txt");
        if (::lstat((drop / "Texts" / "c.txt").c_str(), &info) != 0) {
            write("Texts/c.txt");
        }
        // Every eighth pass runs with the swapper held off and answers Overwrite, so that
        // each run replaces files however seldom the swaps let a question through.
        observer.overwriteOnly = passes % 8 == 7;
        if (!observer.overwriteOnly) {
            lock.unlock();
        }
        engine.runPass(passes % 5 == 4 ? engine::PassKind::RecheckMisc : engine::PassKind::Normal);
        ++passes;
    }
    stop = true;
    swapper.join();
    engine.runPass(engine::PassKind::Normal);

    std::printf("race: %zu passes, %zu swaps, %zu questions, %zu moved, %zu overwritten\n", passes,
                hostile.swaps(), observer.questions, observer.moved, observer.overwritten);
    EXPECT_GT(hostile.swaps(), kEnoughSwaps);
    EXPECT_GT(observer.overwritten, 0u);
    EXPECT_EQ(snapshotOf(outside), before);
    EXPECT_TRUE(observer.errors.empty()) << observer.errors.front();

    // Every file made is in the drop folder still, or in the trash after an Overwrite.
    std::multiset<std::string> kept;
    contentsBelow(drop, kept);
    contentsBelow(trashHome.path(), kept);
    std::vector<std::string> lost;
    for (const auto& [content, name] : made) {
        if (!kept.contains(content)) {
            lost.push_back(name + " (" + content + ")");
        }
    }
    EXPECT_TRUE(lost.empty()) << lost.size() << " lost, the first " << lost.front();
    if (!lost.empty()) {
        for (const auto& base : {drop, trashHome.path()}) {
            for (const auto& entry : fs::recursive_directory_iterator(base)) {
                std::printf("%s %d\n", entry.path().c_str(),
                            static_cast<int>(entry.symlink_status().type()));
            }
        }
    }
}

TEST(Race, SwappedLevelsNeverCarryAFileAcrossTheDropFoldersBoundary) { race(Root::DropFolder); }

TEST(Race, SwappedLevelsNeverCarryAFileAcrossASortedFoldersBoundary) { race(Root::SortedFolder); }

}  // namespace
}  // namespace sortwick
