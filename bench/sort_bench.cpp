// Measures the sort pass against the floor a pass cannot beat: one existence test and one
// no-replace rename per file. Usage: sort_bench [base folder] (default /tmp).
//
//   normal pass vs bare loop  N = 10,000 and 100,000, flat and nested three levels deep
//   idle pass                 a second pass over the sorted tree of 100,000 files
//   file list memory          bytes a file beyond its path text
//   UniqueName                a pass of 1,000 and of 10,000 clashes of one name, all "Rename"

#include <fcntl.h>
#include <malloc.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "platform/file_system.h"

namespace {

using namespace sortwick;
using Clock = std::chrono::steady_clock;

constexpr int kGroups = 20;
constexpr int kUnknownExtensions = 5;  // files of these go to Misc

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// A window that never clashes with the user: answers every question with `answer`.
class QuietHost : public engine::Host {
public:
    explicit QuietHost(common::GroupList groups) : m_groups(std::move(groups)) {}
    void yield() override {}
    void setInfo(const std::string&) override {}
    engine::Choice askChoice(const std::string&, const std::string&, const std::string&,
                             const std::string&) override {
        ++questions;
        return answer;
    }
    void showError(int, const std::string&) override {}
    void stopTimer() override {}
    void startTimer() override {}
    const common::GroupList& groups() const override { return m_groups; }

    engine::Choice answer = engine::Choice::Closed;
    long questions = 0;

private:
    common::GroupList m_groups;
};

// Counts the existence tests of numbered names, to show UniqueName's work apart from time.
class CountingFileSystem : public platform::FileSystem {
public:
    explicit CountingFileSystem(platform::FileSystem& real) : m_real(real) {}
    long entryTests = 0;

    void setCaseFoldRoot(const std::string& root) override { m_real.setCaseFoldRoot(root); }
    std::string resolveFolder(const std::string& f) override { return m_real.resolveFolder(f); }
    bool listFolder(const std::string& f, std::vector<platform::Entry>& e) override {
        return m_real.listFolder(f, e);
    }
    bool fileExists(const std::string& p) override { return m_real.fileExists(p); }
    bool entryExists(const std::string& p) override {
        ++entryTests;
        return m_real.entryExists(p);
    }
    bool folderExists(const std::string& p) override { return m_real.folderExists(p); }
    platform::Status createFolder(const std::string& p) override { return m_real.createFolder(p); }
    platform::Status removeFolder(const std::string& p) override { return m_real.removeFolder(p); }
    platform::MoveResult moveNoReplace(const std::string& s, const std::string& d) override {
        return m_real.moveNoReplace(s, d);
    }
    platform::Status moveReplace(const std::string& s, const std::string& d) override {
        return m_real.moveReplace(s, d);
    }
    bool sameFile(const std::string& a, const std::string& b) override {
        return m_real.sameFile(a, b);
    }
    bool inUse(const std::string& p, std::uint64_t id) override { return m_real.inUse(p, id); }
    platform::Status readFile(const std::string& p, std::string& b) override {
        return m_real.readFile(p, b);
    }
    platform::Status createEmptyFile(const std::string& p) override {
        return m_real.createEmptyFile(p);
    }
    platform::Status writeFileAtomic(const std::string& p, const std::string& b) override {
        return m_real.writeFileAtomic(p, b);
    }

private:
    platform::FileSystem& m_real;
};

common::GroupList benchGroups() {
    common::GroupList groups;
    for (int g = 0; g < kGroups; ++g) {
        groups.push_back({"e" + std::to_string(g), "Group" + std::to_string(g)});
    }
    return groups;
}

std::string extensionOf(int i) { return "e" + std::to_string(i % (kGroups + kUnknownExtensions)); }

void touch(const std::string& path) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        std::perror(path.c_str());
        std::exit(1);
    }
    ::close(fd);
}

// The folder (relative, ending in "/") of file i: the root, or one of 1,000 stray
// folders three levels deep.
std::string strayFolderOf(int i, bool nested) {
    if (!nested) {
        return {};
    }
    int leaf = i % 1000;
    return "S" + std::to_string(leaf / 100) + "/T" + std::to_string(leaf / 10 % 10) + "/U" +
           std::to_string(leaf % 10) + "/";
}

// Generates N files below `root` (ending in "/"); returns their relative paths.
std::vector<std::string> generate(const std::string& root, int count, bool nested) {
    std::filesystem::create_directories(root);
    std::vector<std::string> files;
    files.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        std::string folder = strayFolderOf(i, nested);
        if (nested && i < 1000) {
            std::filesystem::create_directories(root + folder);
        }
        files.push_back(folder + "f" + std::to_string(i) + "." + extensionOf(i));
        touch(root + files.back());
    }
    return files;
}

std::string destinationFolderOf(int i) {
    int e = i % (kGroups + kUnknownExtensions);
    return e < kGroups ? "Group" + std::to_string(e) + "/" : "Misc/";
}

// The floor: for each file one existence test of its destination and one no-replace rename.
double bareLoop(const std::string& root, const std::vector<std::string>& files) {
    for (int g = 0; g < kGroups; ++g) {
        ::mkdir((root + "Group" + std::to_string(g)).c_str(), 0777);
    }
    ::mkdir((root + "Misc").c_str(), 0777);
    std::vector<std::pair<std::string, std::string>> moves;
    moves.reserve(files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string& file = files[i];
        moves.emplace_back(root + file, root + destinationFolderOf(static_cast<int>(i)) +
                                            file.substr(file.rfind('/') + 1));
    }
    auto start = Clock::now();
    long failures = 0;
    for (const auto& [source, destination] : moves) {
        struct stat info {};
        if (::lstat(destination.c_str(), &info) == 0 ||
            ::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, destination.c_str(),
                        RENAME_NOREPLACE) != 0) {
            ++failures;
        }
    }
    double seconds = secondsSince(start);
    if (failures != 0) {
        std::printf("  bare loop: %ld failures\n", failures);
    }
    return seconds;
}

std::size_t heapInUse() { return mallinfo2().uordblks; }

void passAgainstFloor(const std::string& base, int count, bool nested) {
    std::string bareRoot = base + "/bare/";
    std::string desk = base + "/desk/";
    std::string drop = desk + "Sortwick/";
    std::filesystem::remove_all(base);
    std::vector<std::string> bareFiles = generate(bareRoot, count, nested);
    generate(drop, count, nested);

    auto fs = platform::makeNativeFileSystem();
    QuietHost host(benchGroups());
    engine::Engine engine(*fs, host);
    engine.SetDropFolder(desk);

    if (nested && count == 100000) {
        std::size_t before = heapInUse();
        engine::FileList list;
        engine.CollectFiles(drop, list, false);
        std::size_t used = heapInUse() - before;
        std::size_t text = 0;
        for (const engine::FoundFile& file : list) {
            text += file.path.size();
        }
        std::printf(
            "  file list: %zu files, %.1f bytes a file beyond the path text "
            "(%zu B an entry, %zu B of heap in all)\n",
            list.size(), static_cast<double>(used - text) / static_cast<double>(list.size()),
            sizeof(engine::FoundFile), used);
    }

    double bare = bareLoop(bareRoot, bareFiles);
    auto start = Clock::now();
    engine.SortFiles(false);
    double pass = secondsSince(start);
    std::printf(
        "  %-6s %6d files: pass %7.3f s, bare loop %7.3f s, ratio %.2f (%.1f vs %.1f us a "
        "file)\n",
        nested ? "nested" : "flat", count, pass, bare, pass / bare, pass * 1e6 / count,
        bare * 1e6 / count);

    long left = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(drop)) {
        std::string parent = entry.path().parent_path().filename().string();
        left += entry.is_regular_file() && parent != "Misc" && !parent.starts_with("Group");
    }
    if (left != 0 || host.questions != 0) {
        std::printf("  unexpected: %ld files left in the drop folder, %ld questions\n", left,
                    host.questions);
    }

    if (!nested && count == 100000) {
        start = Clock::now();
        engine.SortFiles(false);
        std::printf("  idle pass over the sorted tree of %d files: %.3f ms\n", count,
                    secondsSince(start) * 1e3);
    }
    std::filesystem::remove_all(base);
}

void uniqueNames(const std::string& base, int clashes) {
    std::string desk = base + "/desk/";
    std::string drop = desk + "Sortwick/";
    std::filesystem::remove_all(base);
    std::filesystem::create_directories(drop + "Misc");
    touch(drop + "Misc/a.txt");
    for (int i = 0; i < clashes; ++i) {
        std::string folder = drop + "S" + std::to_string(i / 100) + "/T" + std::to_string(i % 100);
        std::filesystem::create_directories(folder);
        touch(folder + "/a.txt");
    }
    auto real = platform::makeNativeFileSystem();
    CountingFileSystem fs(*real);
    QuietHost host({});
    host.answer = engine::Choice::Rename;
    engine::Engine engine(fs, host);
    engine.SetDropFolder(desk);
    auto start = Clock::now();
    engine.SortFiles(false);
    double seconds = secondsSince(start);
    bool last = std::filesystem::exists(drop + "Misc/a(" + std::to_string(clashes) + ").txt");
    std::printf(
        "  %6d clashes of one name: %.3f s (%.1f us a clash), %.2f numbered-name tests a "
        "clash, a(%d).txt %s\n",
        clashes, seconds, seconds * 1e6 / clashes, static_cast<double>(fs.entryTests) / clashes,
        clashes, last ? "made" : "MISSING");
    std::filesystem::remove_all(base);
}

}  // namespace

int main(int argc, char** argv) {
    std::string base = (argc > 1 ? std::string(argv[1]) : std::string("/tmp")) + "/sort_bench-" +
                       std::to_string(::getpid());
    std::printf("sort_bench in %s\n", base.c_str());
    std::printf(
        "normal pass against the floor (one existence test + one renameat2 a file), %d "
        "groups:\n",
        kGroups);
    for (int count : {10000, 100000}) {
        for (bool nested : {false, true}) {
            passAgainstFloor(base, count, nested);
        }
    }
    std::printf("UniqueName, every clash answered \"Rename\":\n");
    for (int clashes : {1000, 10000}) {
        uniqueNames(base, clashes);
    }
    return 0;
}
