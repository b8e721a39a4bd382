// Measures the sort pass against the floors a pass cannot beat. Usage: see kUsage.
//
//   normal pass vs bare loops  N = 10,000 and 100,000, flat and nested three levels deep,
//                              the pass run by the application on its worker thread
//   idle pass                  a second pass over the sorted tree of 100,000 files
//   undo                       the undo of a nested pass of 100,000 files against the pass
//   file list memory           bytes a file beyond its path text
//   numbered names             a pass of 1,000 and of 10,000 clashes of one name, all "Rename"

#include <fcntl.h>
#include <malloc.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "app/application.h"
#include "app/view.h"
#include "engine/engine.h"
#include "platform/file_system.h"
#include "sorter.h"

namespace {

using namespace sortwick;
using Clock = std::chrono::steady_clock;

constexpr int kGroups = 20;
constexpr int kUnknownExtensions = 5;  // files of these go to Misc

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

constexpr const char* kUsage =
    "usage: sort_bench [WORK_FOLDER]\n"
    "Sorts generated drop folders of 10,000 and 100,000 files and prints each pass against\n"
    "two bare loops: one renameat2(RENAME_NOREPLACE) a file (rename-only), and one existence\n"
    "test plus one such rename a file. WORK_FOLDER is an absolute folder on the file system\n"
    "to measure (default /tmp); the bench works in a sub-folder of its own and removes it.\n";

// An observer that answers every clash with `answer`.
class QuietObserver : public engine::PassObserver {
public:
    void passStarted(engine::PassKind) override {}
    void scanning(const std::string&) override {}
    engine::ClashAnswer askClash(const engine::Clash&) override {
        ++questions;
        return answer;
    }
    void folderError(const engine::FolderError&) override {}
    void passFinished(const engine::PassSummary&) override {}

    engine::ClashAnswer answer = engine::ClashAnswer::Closed;
    long questions = 0;
};

// A quiet observer that keeps every operation, as a journal would.
class RecordingObserver : public QuietObserver {
public:
    void operationDone(const engine::Operation& operation) override {
        operations.push_back(operation);
    }
    std::vector<engine::Operation> operations;
};

// A view whose UI thread is the bench's main thread: posted tasks run when it waits.
class BenchView : public app::View {
public:
    void post(std::function<void()> task) override {
        {
            std::lock_guard lock(m_mutex);
            m_tasks.push_back(std::move(task));
        }
        m_posted.notify_one();
    }
    // Runs posted tasks until a pass has ended.
    engine::PassSummary waitForPass() {
        for (;;) {
            std::function<void()> task;
            {
                std::unique_lock lock(m_mutex);
                m_posted.wait(lock, [this] { return !m_tasks.empty(); });
                task = std::move(m_tasks.front());
                m_tasks.pop_front();
            }
            task();
            if (m_finished) {
                m_finished = false;
                return m_summary;
            }
        }
    }
    void showDesktopFolder(const std::optional<std::string>&) override {}
    void showInterval(const std::string&) override {}
    void groupsReset() override {}
    void groupInserted(std::size_t) override {}
    void groupRemoved(std::size_t) override {}
    void setGroupFields(const std::string&, const std::string&) override {}
    void showStatus(const std::string&) override {}
    void passFinished(const app::PassReport& report) override {
        m_summary = report.summary;
        m_finished = true;
    }
    void showTrayTip(const app::TrayTip&) override {}
    void callAfter(std::chrono::milliseconds, std::function<void()>) override {}
    void watchHandle(std::intptr_t) override {}
    void askClash(const engine::Clash&) override {}
    void closeClash() override {}
    void showError(const app::ErrorReport&) override {}
    void showNotice(const app::Notice& notice) override {
        std::printf("  notice of kind %zu\n", notice.index());
    }
    void sendToTray() override {}
    void restoreFromTray() override {}
    void quit(int) override {}

private:
    std::mutex m_mutex;
    std::condition_variable m_posted;
    std::deque<std::function<void()>> m_tasks;
    engine::PassSummary m_summary;
    bool m_finished = false;
};

// Counts the existence tests of numbered names, to show UniqueName's work apart from time.
class CountingFileSystem : public platform::FileSystem {
public:
    explicit CountingFileSystem(platform::FileSystem& real) : m_real(real) {}
    long entryTests = 0;

    platform::OpenResult openFolder(const std::string& p) override { return m_real.openFolder(p); }
    platform::OpenResult openFolder(const platform::Folder& f, std::string_view n) override {
        return m_real.openFolder(f, n);
    }
    platform::OpenResult makeFolder(const platform::Folder& f, std::string_view n) override {
        return m_real.makeFolder(f, n);
    }
    bool list(const platform::Folder& f, std::vector<platform::Entry>& e) override {
        return m_real.list(f, e);
    }
    bool fileExists(const platform::Folder& f, std::string_view n) override {
        return m_real.fileExists(f, n);
    }
    bool entryExists(const platform::Folder& f, std::string_view n) override {
        ++entryTests;
        return m_real.entryExists(f, n);
    }
    std::optional<platform::FileInfo> fileInfo(const platform::Folder& f,
                                               std::string_view n) override {
        return m_real.fileInfo(f, n);
    }
    platform::CheckedMove moveChecked(const platform::Folder& f, std::string_view n,
                                      const platform::MoveCheck& c, const platform::Folder& t,
                                      std::string_view m) override {
        return m_real.moveChecked(f, n, c, t, m);
    }
    platform::ReplaceResult replace(const platform::Folder& f, std::string_view n, std::uint64_t id,
                                    const platform::Folder& t, std::string_view m) override {
        return m_real.replace(f, n, id, t, m);
    }
    platform::RemoveResult removeFolder(const platform::Folder& f, std::string_view n) override {
        return m_real.removeFolder(f, n);
    }
    platform::RestoreResult restoreFromTrash(const std::string& k, const platform::Folder& t,
                                             std::string_view n) override {
        return m_real.restoreFromTrash(k, t, n);
    }
    bool inUse(const platform::Folder& f, std::string_view n, std::uint64_t id) override {
        return m_real.inUse(f, n, id);
    }
    bool listFolder(const std::string& f, std::vector<platform::Entry>& e) override {
        return m_real.listFolder(f, e);
    }
    bool fileExists(const std::string& p) override { return m_real.fileExists(p); }
    bool entryExists(const std::string& p) override { return m_real.entryExists(p); }
    bool folderExists(const std::string& p) override { return m_real.folderExists(p); }
    platform::Status createFolder(const std::string& p) override { return m_real.createFolder(p); }
    platform::Status readFile(const std::string& p, std::string& b) override {
        return m_real.readFile(p, b);
    }
    platform::Status createEmptyFile(const std::string& p) override {
        return m_real.createEmptyFile(p);
    }
    platform::Status writeFileAtomic(const std::string& p, const std::string& b) override {
        return m_real.writeFileAtomic(p, b);
    }
    bool isReadOnly(const std::string& p) override { return m_real.isReadOnly(p); }
    platform::Status readFileStart(const std::string& p, std::size_t n, std::string& b) override {
        return m_real.readFileStart(p, n, b);
    }
    platform::Status removeFile(const std::string& p) override { return m_real.removeFile(p); }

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

// A floor: for each file one no-replace rename, after one existence test of its destination
// when `testFirst`.
double bareLoop(const std::string& root, const std::vector<std::string>& files, bool testFirst) {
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
        if ((testFirst && ::lstat(destination.c_str(), &info) == 0) ||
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

std::string settingsWithBenchGroups() {
    std::string text = "Timer,3600\r\n";
    for (const common::Group& group : benchGroups()) {
        text += group.extension + "," + group.folder + "\r\n";
    }
    return text;
}

void passAgainstFloors(const std::string& base, int count, bool nested) {
    const std::string renameRoot = base + "/rename-only/";
    const std::string testedRoot = base + "/tested/";
    const std::string desk = base + "/desk/";
    const std::string drop = desk + "Sortwick/";
    const std::string config = base + "/config/";
    std::filesystem::remove_all(base);
    const std::vector<std::string> renameFiles = generate(renameRoot, count, nested);
    const std::vector<std::string> testedFiles = generate(testedRoot, count, nested);
    generate(drop, count, nested);
    std::filesystem::create_directories(config);
    auto settingsFs = platform::makeNativeFileSystem();
    if (!settingsFs->writeFileAtomic(config + "Settings.ini", settingsWithBenchGroups()).ok()) {
        std::printf("  cannot write the settings in %s\n", config.c_str());
        std::exit(1);
    }

    if (nested && count == 100000) {
        auto fs = platform::makeNativeFileSystem();
        QuietObserver observer;
        engine::Sorter sorter(*fs, observer);
        sorter.setDropFolder(desk);
        std::size_t before = heapInUse();
        engine::FileList list;
        sorter.collectFiles(engine::PassKind::Normal, list);
        std::size_t used = heapInUse() - before;
        std::size_t text = 0;
        for (const engine::FoundFile& file : list.files) {
            text += file.name.size();
        }
        std::printf(
            "  file list: %zu files, %.1f bytes a file beyond the name text "
            "(%zu B an entry, %zu B of heap in all)\n",
            list.files.size(),
            static_cast<double>(used - text) / static_cast<double>(list.files.size()),
            sizeof(engine::FoundFile), used);
    }

    const double renameOnly = bareLoop(renameRoot, renameFiles, false);
    const double tested = bareLoop(testedRoot, testedFiles, true);

    // The pass as the program runs it: the application's first pass, on its worker thread,
    // with the in-use test, from the start to the report of its end on the UI thread.
    BenchView view;
    app::Application application(view, *settingsFs, platform::makeNativeFileSystem());
    auto start = Clock::now();
    application.start({desk, config, std::nullopt});
    const engine::PassSummary summary = view.waitForPass();
    const double pass = secondsSince(start);
    std::printf(
        "  %-6s %6d files: pass %7.3f s, rename-only %7.3f s, ratio %.2f; existence test + "
        "rename %7.3f s, ratio %.2f (%.2f us a file)\n",
        nested ? "nested" : "flat", count, pass, renameOnly, pass / renameOnly, tested,
        pass / tested, pass * 1e6 / count);

    long left = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(drop)) {
        std::string parent = entry.path().parent_path().filename().string();
        left += entry.is_regular_file() && parent != "Misc" && !parent.starts_with("Group");
    }
    if (left != 0 || summary.clashes != 0 || summary.moved != static_cast<std::size_t>(count)) {
        std::printf("  unexpected: %ld files left in the drop folder, %zu moved, %zu questions\n",
                    left, summary.moved, summary.clashes);
    }

    if (!nested && count == 100000) {
        start = Clock::now();
        application.sortNow();
        view.waitForPass();
        std::printf("  idle pass over the sorted tree of %d files: %.3f ms\n", count,
                    secondsSince(start) * 1e3);
    }
    std::filesystem::remove_all(base);
}

// The engine's pass over a nested drop folder of `count` files with its operations recorded,
// then the undo of those operations, which puts every file back.
void undoAgainstPass(const std::string& base, int count) {
    const std::string desk = base + "/desk/";
    const std::string drop = desk + "Sortwick/";
    std::filesystem::remove_all(base);
    const std::vector<std::string> files = generate(drop, count, true);
    auto fs = platform::makeNativeFileSystem();
    RecordingObserver observer;
    engine::Engine engine(*fs, observer);
    engine.setDropFolder(desk);
    engine.setGroups(std::make_shared<const common::GroupList>(benchGroups()));

    auto start = Clock::now();
    const engine::PassSummary summary = engine.runPass(engine::PassKind::Normal);
    const double pass = secondsSince(start);
    const std::vector<engine::Operation> operations = std::move(observer.operations);
    observer.operations.clear();

    start = Clock::now();
    const engine::UndoReport report = engine.undo(operations);
    const double undo = secondsSince(start);
    std::printf(
        "  undo %d files: %.3f s, ratio %.2f to the pass (%.3f s, the engine's own, %zu "
        "operations recorded)\n",
        count, undo, undo / pass, pass, operations.size());

    long back = 0;
    for (const std::string& file : files) {
        back += std::filesystem::exists(drop + file);
    }
    if (summary.moved != static_cast<std::size_t>(count) || report.putBack != summary.moved ||
        back != count || observer.operations.size() != report.putBack) {
        std::printf("  unexpected: %zu moved, %zu put back, %ld in their old places, %zu told\n",
                    summary.moved, report.putBack, back, observer.operations.size());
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
    QuietObserver observer;
    observer.answer = engine::ClashAnswer::Rename;
    engine::Engine engine(fs, observer);
    engine.setDropFolder(desk);
    auto start = Clock::now();
    engine.runPass(engine::PassKind::Normal);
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
    if (argc > 2 ||
        (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0))) {
        std::fputs(kUsage, argc > 2 ? stderr : stdout);
        return argc > 2 ? 2 : 0;
    }
    const std::string work = argc > 1 ? std::string(argv[1]) : std::string("/tmp");
    if (!platform::isAbsolutePath(work) || !std::filesystem::is_directory(work)) {
        std::fprintf(stderr, "sort_bench: %s is no absolute path of a folder\n%s", work.c_str(),
                     kUsage);
        return 2;
    }
    const std::string base = work + "/sort_bench-" + std::to_string(::getpid());
    std::printf("sort_bench in %s\n", base.c_str());
    std::printf("normal pass against the floors, %d groups:\n", kGroups);
    for (int count : {10000, 100000}) {
        for (bool nested : {false, true}) {
            passAgainstFloors(base, count, nested);
            if (nested && count == 100000) {
                undoAgainstPass(base, count);
            }
        }
    }
    std::printf("Numbered names, every clash answered \"Rename\":\n");
    for (int clashes : {1000, 10000}) {
        uniqueNames(base, clashes);
    }
    return 0;
}
