// Measures the sort pass against the floors a pass cannot beat, and against what a user
// would run instead. Usage: see kUsage. Every case runs as interleaved rounds, each round on
// fresh, identical trees for every contender, and prints min / median / max; on a machine
// shared with others one run alone is noise.
//
//   normal pass vs floors   N = 10,000 and 100,000, flat and nested three levels deep: the
//                           pass as the program runs it (the application on its worker
//                           thread, journal and in-use test included) against a loop that
//                           lists the folder and renames in listing order, and one that
//                           tests each destination before the rename; with --peer also a
//                           batched `mv -n -t` (find | xargs) on the same tree, and the
//                           built program from its exec to the end of its first pass, on a
//                           private virtual display (Xvfb) when there is one
//   idle pass               a second pass over the sorted flat tree of 100,000 files
//   idle program (--idle)   the built program left alone over 100,000 files it sorted:
//                           its wake-ups and CPU time over 120 s, against another build;
//                           with --folders N, over N sorted folders of 100,000 files each
//   sorted folders          (--folders N) the application's first pass over N sorted
//                           folders of 100,000 files each against the sum of N passes over
//                           one folder of them alone
//   undo                    the undo of a nested pass of 100,000 files against the pass
//   file list memory        bytes a file beyond its path text
//   numbered names          a pass of 1,000 and of 10,000 clashes of one name, all "Rename"
//   start                   the application's start to the tray icon and to the end of its
//                           first pass, over a journal of 100,000 records against an empty one,
//                           and over the same journal without its side file of put-back files

#include <dirent.h>
#include <fcntl.h>
#include <malloc.h>
#include <signal.h>
#include <stdio.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "app/application.h"
#include "app/view.h"
#include "engine/engine.h"
#include "engine/journal.h"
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
    "usage: sort_bench [--rounds N] [--files N] [--peer] [--program PATH] [--notices]\n"
    "                  [--start] [--idle [--idle-seconds N] [--against PATH]]\n"
    "                  [--folders N]\n"
    "                  [WORK_FOLDER]\n"
    "Sorts generated drop folders of 10,000 and 100,000 files, flat and nested, and prints\n"
    "the pass against two floors that list the folder and rename in listing order with\n"
    "renameat2(RENAME_NOREPLACE): rename-only, and an existence test before each rename.\n"
    "Each case runs N interleaved rounds (--rounds, default 5), each on fresh trees, and\n"
    "prints min / median / max of the times and of the ratios within a round.\n"
    "  --files N  only the passes over N files (flat and nested) and the idle pass\n"
    "  --peer     also a batched `mv -n -t` (find | xargs) on the same trees\n"
    "  --notices  only Sort Now over 100,000 files with the window hidden, notices after\n"
    "             sorting on against off\n"
    "  --start    only the start, to the tray icon and to the first pass's end, over a\n"
    "             journal of 100,000 records against an empty one\n"
    "  --program PATH  the built program, timed from its exec to the end of its first pass\n"
    "             on a private Xvfb display with a home of its own (default: src/sortwick\n"
    "             of the bench's build folder); skipped, and said so, without either\n"
    "  --idle     only the idle case: the built program left alone for 120 s (--idle-seconds)\n"
    "             over 100,000 files it sorted, at the interval 30 s; prints the times its\n"
    "             threads were woken and their CPU time; --against PATH measures another\n"
    "             build of the program in the same interleaved rounds; with --folders N,\n"
    "             over N sorted folders of 100,000 files each\n"
    "  --folders N  only the first pass over N sorted folders of 100,000 files each (--files)\n"
    "             against the sum of N first passes over one of them alone, and the ratio\n"
    "WORK_FOLDER is an absolute folder on the file system to measure (default /tmp); the\n"
    "bench works in a sub-folder of its own and removes it.\n";

// An observer that answers every clash with `answer`.
class QuietObserver : public engine::SilentObserver {
public:
    engine::ClashAnswer askClash(const engine::Clash&) override {
        ++questions;
        return answer;
    }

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
    void showProgress(const std::optional<app::WorkProgress>&) override {}
    void passFinished(const app::PassReport& report) override {
        m_summary = report.summary;
        m_finished = true;
    }
    void showPutBack(const app::PutBackNews&) override {}
    void showTrayTip(const app::TrayTip&) override {}
    void showPreferences(const app::Preferences&) override {}
    void showSortNotice(const app::SortNotice& notice) override { notices.push_back(notice); }
    // At the interval 3600 no timed pass comes within a bench's pass.
    void setWakeTimer(std::optional<std::chrono::milliseconds>) override {}
    void callAfter(std::chrono::milliseconds, std::function<void()>) override {}
    void watchHandle(std::intptr_t) override {}
    void askClash(const app::ClashQuestion&) override {}
    void closeClash() override {}
    void showError(const app::ErrorReport&) override {}
    void showNotice(const app::Notice& notice) override {
        std::printf("  notice of kind %zu\n", notice.index());
    }
    void showTrayIcon() override { trayIconAt = Clock::now(); }
    void sendToTray() override {}
    void restoreFromTray() override {}
    void quit(int) override {}

    std::vector<app::SortNotice> notices;
    std::optional<Clock::time_point> trayIconAt;  // when the tray icon was shown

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
    platform::OpenResult makeListedMissingFolder(const platform::Folder& f,
                                                 std::string_view n) override {
        return m_real.makeListedMissingFolder(f, n);
    }
    std::error_code list(const platform::Folder& f, std::vector<platform::Entry>& e) override {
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
    platform::RemoveResult removeFolder(const platform::Folder& f, std::string_view n) override {
        return m_real.removeFolder(f, n);
    }
    std::error_code listFolder(const std::string& f, std::vector<platform::Entry>& e) override {
        return m_real.listFolder(f, e);
    }
    bool fileExists(const std::string& p) override { return m_real.fileExists(p); }
    bool entryExists(const std::string& p) override { return m_real.entryExists(p); }
    bool folderExists(const std::string& p) override { return m_real.folderExists(p); }
    std::error_code createFolder(const std::string& p) override { return m_real.createFolder(p); }
    std::error_code readFile(const std::string& p, std::string& b) override {
        return m_real.readFile(p, b);
    }
    std::error_code createEmptyFile(const std::string& p) override {
        return m_real.createEmptyFile(p);
    }
    std::error_code writeFileAtomic(const std::string& p, const std::string& b) override {
        return m_real.writeFileAtomic(p, b);
    }
    bool isReadOnly(const std::string& p) override { return m_real.isReadOnly(p); }
    std::error_code readFileStart(const std::string& p, std::size_t n, std::string& b) override {
        return m_real.readFileStart(p, n, b);
    }
    std::error_code readFileEnd(const std::string& p, std::size_t n, std::string& b,
                                std::uint64_t& before) override {
        return m_real.readFileEnd(p, n, b, before);
    }
    std::error_code removeFile(const std::string& p) override { return m_real.removeFile(p); }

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

// Values of one measure over the rounds, shown as min / median / max.
class Samples {
public:
    void add(double value) { m_values.push_back(value); }
    bool empty() const { return m_values.empty(); }
    std::string show(const char* format) const {
        const auto [low, high] = std::minmax_element(m_values.begin(), m_values.end());
        char text[160];
        const std::string three = std::string(format) + " / " + format + " / " + format;
        std::snprintf(text, sizeof text, three.c_str(), *low, median(), *high);
        return text;
    }
    // The samples each times `factor`.
    Samples scaled(double factor) const {
        Samples result;
        for (const double value : m_values) {
            result.add(value * factor);
        }
        return result;
    }
    double median() const {
        std::vector<double> sorted = m_values;
        std::sort(sorted.begin(), sorted.end());
        const std::size_t n = sorted.size();
        return n % 2 == 1 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
    }

private:
    std::vector<double> m_values;
};

// A descriptor closed when it goes.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : m_fd(fd) {}
    Descriptor(Descriptor&& other) noexcept : m_fd(other.m_fd) { other.m_fd = -1; }
    Descriptor& operator=(Descriptor&& other) noexcept {
        std::swap(m_fd, other.m_fd);
        return *this;
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    int get() const { return m_fd; }

private:
    int m_fd;
};

std::vector<std::string> destinationFolders() {
    std::vector<std::string> folders;
    for (int g = 0; g < kGroups; ++g) {
        folders.push_back("Group" + std::to_string(g));
    }
    folders.push_back("Misc");
    return folders;
}

// A floor a pass must pay too: lists `root` and the folders below it (depth first, in the
// order the file system lists them), then renames every file found, in listing order, with
// one renameat2(RENAME_NOREPLACE) into its destination folder below `root`, made when first
// needed; with `testFirst`, after one fstatat of the destination name. Returns the seconds
// from the first listing to the last rename.
double listingLoop(const std::string& root, bool testFirst) {
    std::unordered_map<std::string, std::size_t> destinationOf;
    for (int g = 0; g < kGroups; ++g) {
        destinationOf.emplace("e" + std::to_string(g), static_cast<std::size_t>(g));
    }
    const std::vector<std::string> destinations = destinationFolders();
    const std::size_t misc = destinations.size() - 1;

    auto start = Clock::now();
    std::vector<Descriptor> folders;  // every folder listed, the root first
    struct Found {
        std::size_t folder;
        std::string name;
    };
    std::vector<Found> files;
    folders.emplace_back(::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    for (std::size_t f = 0; f < folders.size(); ++f) {
        DIR* dir = ::fdopendir(::dup(folders[f].get()));
        if (dir == nullptr) {
            std::perror(root.c_str());
            std::exit(1);
        }
        while (const dirent* entry = ::readdir(dir)) {
            const std::string_view name = entry->d_name;
            if (name == "." || name == "..") {
                continue;
            }
            unsigned char type = entry->d_type;
            if (type == DT_UNKNOWN) {
                struct stat info {};
                ::fstatat(folders[f].get(), entry->d_name, &info, AT_SYMLINK_NOFOLLOW);
                type = S_ISDIR(info.st_mode) ? DT_DIR : S_ISREG(info.st_mode) ? DT_REG : 0;
            }
            if (type == DT_DIR) {
                folders.emplace_back(::openat(folders[f].get(), entry->d_name,
                                              O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            } else if (type == DT_REG) {
                files.push_back({f, std::string(name)});
            }
        }
        ::closedir(dir);
    }
    std::vector<Descriptor> destinationFds(destinations.size());
    long failures = 0;
    for (const Found& file : files) {
        const std::size_t dot = file.name.rfind('.');
        const auto known = dot == std::string::npos ? destinationOf.end()
                                                    : destinationOf.find(file.name.substr(dot + 1));
        const std::size_t d = known == destinationOf.end() ? misc : known->second;
        if (destinationFds[d].get() < 0) {
            ::mkdirat(folders[0].get(), destinations[d].c_str(), 0777);
            destinationFds[d] = Descriptor(::openat(folders[0].get(), destinations[d].c_str(),
                                                    O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        }
        struct stat info {};
        if ((testFirst && ::fstatat(destinationFds[d].get(), file.name.c_str(), &info,
                                    AT_SYMLINK_NOFOLLOW) == 0) ||
            ::renameat2(folders[file.folder].get(), file.name.c_str(), destinationFds[d].get(),
                        file.name.c_str(), RENAME_NOREPLACE) != 0) {
            ++failures;
        }
    }
    const double seconds = secondsSince(start);
    if (failures != 0) {
        std::printf("  listing loop: %ld failures\n", failures);
    }
    return seconds;
}

// What a user might run instead: per destination one `find` of the files of its
// extensions, outside the destination folders, handed in batches to `mv -n -t` by xargs.
// It neither checks a file's identity, nor asks on a clash, nor journals, nor leaves files
// in use alone. Returns the seconds the shell took, or nothing when it failed.
std::optional<double> batchedMv(const std::string& root) {
    std::string script = "set -e; cd '" + root + "'; mkdir";
    const std::vector<std::string> destinations = destinationFolders();
    for (const std::string& folder : destinations) {
        script += " " + folder;
    }
    script += "\n";
    for (std::size_t d = 0; d < destinations.size(); ++d) {
        std::string names;
        if (d < static_cast<std::size_t>(kGroups)) {
            names = "-name '*.e" + std::to_string(d) + "'";
        } else {
            names = "\\(";
            for (int e = kGroups; e < kGroups + kUnknownExtensions; ++e) {
                names += std::string(e == kGroups ? "" : " -o") + " -name '*.e" +
                         std::to_string(e) + "'";
            }
            names += " \\)";
        }
        script +=
            "find . -mindepth 1 \\( -path './Group*' -o -path ./Misc \\) -prune -o "
            "-type f " +
            names + " -print0 | xargs -0 -r mv -n -t " + destinations[d] + "\n";
    }
    auto start = Clock::now();
    FILE* shell = ::popen("sh", "w");
    if (shell == nullptr) {
        return std::nullopt;
    }
    std::fputs(script.c_str(), shell);
    const int status = ::pclose(shell);
    const double seconds = secondsSince(start);
    if (status != 0) {
        std::printf("  mv -n -t: the shell ended with status %d\n", status);
        return std::nullopt;
    }
    return seconds;
}

// Counts the regular files in the destination folders directly below `root`.
long sortedFiles(const std::string& root) {
    long count = 0;
    for (const std::string& folder : destinationFolders()) {
        if (!std::filesystem::is_directory(root + folder)) {
            continue;
        }
        for (const auto& entry : std::filesystem::directory_iterator(root + folder)) {
            count += entry.is_regular_file();
        }
    }
    return count;
}

std::size_t heapInUse() { return mallinfo2().uordblks; }

std::string settingsWithBenchGroups() {
    std::string text = "Timer,3600\r\n";
    for (const common::Group& group : benchGroups()) {
        text += group.extension + "," + group.folder + "\r\n";
    }
    return text;
}

// The pass as the program runs it: the application's first pass over a fresh drop folder of
// `count` files, on its worker thread, with the journal and the in-use test, from the start
// to the report of its end on the UI thread; with `idle`, also a second pass over the sorted
// tree. Returns the first pass's seconds, and the idle pass's.
std::pair<double, std::optional<double>> programPass(const std::string& base, int count,
                                                     bool nested, bool idle) {
    const std::string desk = base + "/desk/";
    const std::string drop = desk + "Sortwick/";
    const std::string config = base + "/config/";
    const std::string journal = base + "/journal/";
    std::filesystem::remove_all(base);
    generate(drop, count, nested);
    std::filesystem::create_directories(config);
    std::filesystem::create_directories(journal);
    auto settingsFs = platform::makeNativeFileSystem();
    if (settingsFs->writeFileAtomic(config + "Settings.ini", settingsWithBenchGroups())) {
        std::printf("  cannot write the settings in %s\n", config.c_str());
        std::exit(1);
    }
    std::pair<double, std::optional<double>> seconds;
    {
        BenchView view;
        app::Application application(view, *settingsFs, platform::makeNativeFileSystem());
        auto start = Clock::now();
        application.start({desk, config, journal});
        const engine::PassSummary summary = view.waitForPass();
        seconds.first = secondsSince(start);
        const long sorted = sortedFiles(drop);
        if (sorted != count || summary.clashes != 0 ||
            summary.moved != static_cast<std::size_t>(count)) {
            std::printf("  unexpected: %ld files sorted, %zu moved, %zu questions\n", sorted,
                        summary.moved, summary.clashes);
        }
        if (idle) {
            start = Clock::now();
            application.sortNow();
            view.waitForPass();
            seconds.second = secondsSince(start);
        }
    }
    std::filesystem::remove_all(base);
    return seconds;
}

// Sort Now from the tray over a fresh drop folder of `count` files, with notices after
// sorting on or off (sortwick.conf): the application started over an empty drop folder, its
// window in the tray after the first pass, then the files made, then the pass timed from the
// request to the report of its end on the UI thread, with the journal.
double noticePass(const std::string& base, int count, bool notify) {
    const std::string desk = base + "/desk/";
    const std::string drop = desk + "Sortwick/";
    const std::string config = base + "/config/";
    const std::string journal = base + "/journal/";
    std::filesystem::remove_all(base);
    std::filesystem::create_directories(drop);
    std::filesystem::create_directories(config);
    std::filesystem::create_directories(journal);
    auto settingsFs = platform::makeNativeFileSystem();
    if (settingsFs->writeFileAtomic(config + "Settings.ini", settingsWithBenchGroups()) ||
        settingsFs->writeFileAtomic(config + settings::kPreferencesFileName,
                                    notify ? "notify = true\n" : "notify = false\n")) {
        std::printf("  cannot write the settings in %s\n", config.c_str());
        std::exit(1);
    }
    double seconds = 0;
    {
        BenchView view;
        app::Application application(view, *settingsFs, platform::makeNativeFileSystem());
        application.start({desk, config, journal});
        view.waitForPass();
        generate(drop, count, false);
        const auto start = Clock::now();
        application.sortNow();
        const engine::PassSummary summary = view.waitForPass();
        seconds = secondsSince(start);
        const std::size_t told = view.notices.empty() ? 0 : view.notices.back().files;
        if (summary.moved != static_cast<std::size_t>(count) ||
            view.notices.size() != (notify ? 1u : 0u) ||
            told != (notify ? static_cast<std::size_t>(count) : 0u)) {
            std::printf("  unexpected: %zu moved, %zu notices telling of %zu files\n",
                        summary.moved, view.notices.size(), told);
        }
    }
    std::filesystem::remove_all(base);
    return seconds;
}

// The application's first pass over `folders` sorted folders of `count` files each (the drop
// folder and the others beside it, kept in sortwick.conf), from start() to the end of the
// last folder's pass, with the journal and the in-use test.
double sortedFoldersPass(const std::string& base, int count, int folders) {
    const std::string desk = base + "/desk/";
    const std::string config = base + "/config/";
    const std::string journal = base + "/journal/";
    std::filesystem::remove_all(base);
    std::vector<std::string> roots = {desk + "Sortwick/"};
    std::string preferences;
    for (int k = 1; k < folders; ++k) {
        roots.push_back(base + "/Folder" + std::to_string(k) + "/");
        preferences += "folder = " + roots.back() + "\n";
    }
    for (const std::string& root : roots) {
        generate(root, count, false);
    }
    std::filesystem::create_directories(config);
    std::filesystem::create_directories(journal);
    auto settingsFs = platform::makeNativeFileSystem();
    if (settingsFs->writeFileAtomic(config + "Settings.ini", settingsWithBenchGroups()) ||
        settingsFs->writeFileAtomic(config + settings::kPreferencesFileName, preferences)) {
        std::printf("  cannot write the settings in %s\n", config.c_str());
        std::exit(1);
    }
    double seconds = 0;
    {
        BenchView view;
        app::Application application(view, *settingsFs, platform::makeNativeFileSystem());
        const auto start = Clock::now();
        application.start({desk, config, journal});
        std::size_t moved = 0;
        for (int k = 0; k < folders; ++k) {
            moved += view.waitForPass().moved;
        }
        seconds = secondsSince(start);
        if (moved != static_cast<std::size_t>(count) * static_cast<std::size_t>(folders)) {
            std::printf("  unexpected: %zu files moved\n", moved);
        }
    }
    std::filesystem::remove_all(base);
    return seconds;
}

// One floor or peer on a fresh tree of `count` files below `base`/tree/.
template <typename Run>
double onFreshTree(const std::string& base, int count, bool nested, Run run) {
    const std::string root = base + "/tree/";
    std::filesystem::remove_all(base);
    generate(root, count, nested);
    const double seconds = run(root);
    const long sorted = sortedFiles(root);
    if (sorted != count) {
        std::printf("  unexpected: %ld of %d files sorted\n", sorted, count);
    }
    std::filesystem::remove_all(base);
    return seconds;
}

void fileListMemory(const std::string& base, int count) {
    const std::string desk = base + "/desk/";
    std::filesystem::remove_all(base);
    generate(desk + "Sortwick/", count, true);
    auto fs = platform::makeNativeFileSystem();
    QuietObserver observer;
    auto services = platform::makeNativeFileServices();
    engine::Sorter sorter(*fs, *services, observer, observer);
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
    std::filesystem::remove_all(base);
}

struct Options {
    int rounds = 5;
    std::optional<int> files;
    bool peer = false;
    bool noticesOnly = false;
    bool startOnly = false;
    std::string work = "/tmp";
    std::string program;  // the built program; empty: the one beside the bench's build folder
    bool idle = false;    // the idle case alone
    int idleSeconds = 120;
    std::string against;         // another build of the program for the idle case
    std::optional<int> folders;  // the sorted folders of the sorted-folders case (or idle)
};

// A private X server (Xvfb) for the runs of the built program, ended when it goes.
class VirtualDisplay {
public:
    // Starts one; display() is empty when Xvfb is missing or did not start.
    VirtualDisplay() {
        int pipeFds[2];
        if (::pipe(pipeFds) != 0) {
            return;
        }
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(pipeFds[0]);
            const std::string fd = std::to_string(pipeFds[1]);
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, STDOUT_FILENO);
            ::dup2(null, STDERR_FILENO);
            ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "800x600x24",
                     "-nolisten", "tcp", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(pipeFds[1]);
        if (m_pid < 0) {
            ::close(pipeFds[0]);
            return;
        }
        char number[32] = {};
        std::size_t got = 0;
        ssize_t n = 0;
        while (got + 1 < sizeof number &&
               (n = ::read(pipeFds[0], number + got, sizeof number - 1 - got)) > 0) {
            got += static_cast<std::size_t>(n);
            if (std::memchr(number, '\n', got) != nullptr) {
                break;
            }
        }
        ::close(pipeFds[0]);
        if (got > 0 && number[0] >= '0' && number[0] <= '9') {
            m_display = ":" + std::to_string(std::atoi(number));
        }
    }
    ~VirtualDisplay() {
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;
    const std::string& display() const { return m_display; }

private:
    pid_t m_pid = -1;
    std::string m_display;
};

// Ends a process: SIGTERM, then SIGKILL when it has not ended within five seconds.
void endProcess(pid_t pid) {
    ::kill(pid, SIGTERM);
    for (int i = 0; i < 500; ++i) {
        if (::waitpid(pid, nullptr, WNOHANG) == pid) {
            return;
        }
        ::usleep(10000);
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
}

// The built program as a user starts it, with a home of its own below `base`, `settings`
// and the virtual display: from its exec to the moment the last of the `count` files arrives
// in its folder (told by inotify on the destination folders, made beforehand). Then
// `afterSorted` is given the running program, which is ended once it returns. Returns
// nothing, saying why, when it did not sort them all within five minutes or ended first.
std::optional<double> programRun(const std::string& base, const std::string& program,
                                 const std::string& display, int count, bool nested,
                                 const std::string& settings = settingsWithBenchGroups(),
                                 const std::function<void(pid_t)>& afterSorted = {},
                                 int addedFolders = 0) {
    const std::string home = base + "/home/";
    const std::string drop = home + "Desktop/Sortwick/";
    std::filesystem::remove_all(base);
    generate(drop, count, nested);
    // The folders sorted beside the drop folder, each with as many files as it.
    std::vector<std::string> roots = {drop};
    std::string preferences;
    for (int k = 1; k <= addedFolders; ++k) {
        roots.push_back(home + "Folder" + std::to_string(k) + "/");
        generate(roots.back(), count, nested);
        preferences += (nested ? "folder-tree = " : "folder = ") + roots.back() + "\n";
    }
    const long expected = static_cast<long>(count) * static_cast<long>(roots.size());
    const auto sortedInAll = [&roots] {
        long all = 0;
        for (const std::string& root : roots) {
            all += sortedFiles(root);
        }
        return all;
    };
    for (const char* folder : {".config/Sortwick", ".local/state", ".local/share", ".cache"}) {
        std::filesystem::create_directories(home + folder);
    }
    const std::string runtime = base + "/runtime";
    ::mkdir(runtime.c_str(), 0700);
    auto fs = platform::makeNativeFileSystem();
    if (fs->writeFileAtomic(home + ".config/Sortwick/Settings.ini", settings) ||
        (!preferences.empty() &&
         fs->writeFileAtomic(home + ".config/Sortwick/" + settings::kPreferencesFileName,
                             preferences))) {
        std::printf("  cannot write the settings below %s\n", home.c_str());
        return std::nullopt;
    }
    const Descriptor watch(::inotify_init1(IN_CLOEXEC | IN_NONBLOCK));
    for (const std::string& root : roots) {
        for (const std::string& folder : destinationFolders()) {
            ::mkdir((root + folder).c_str(), 0777);
            ::inotify_add_watch(watch.get(), (root + folder).c_str(), IN_MOVED_TO);
        }
    }
    const std::vector<std::string> environment = {"HOME=" + home,
                                                  "XDG_CONFIG_HOME=" + home + ".config",
                                                  "XDG_STATE_HOME=" + home + ".local/state",
                                                  "XDG_DATA_HOME=" + home + ".local/share",
                                                  "XDG_CACHE_HOME=" + home + ".cache",
                                                  "XDG_RUNTIME_DIR=" + runtime,
                                                  "DISPLAY=" + display,
                                                  "LANG=C.UTF-8",
                                                  "PATH=/usr/bin:/bin"};
    std::vector<char*> envp;
    for (const std::string& variable : environment) {
        envp.push_back(const_cast<char*>(variable.c_str()));
    }
    envp.push_back(nullptr);
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};

    const auto start = Clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDOUT_FILENO);
        ::dup2(null, STDERR_FILENO);
        ::execve(program.c_str(), argv, envp.data());
        ::_exit(127);
    }
    if (pid < 0) {
        std::perror("fork");
        return std::nullopt;
    }
    long arrived = 0;
    bool overflowed = false;
    std::optional<double> seconds;
    alignas(inotify_event) char buffer[64 * 1024];
    while (secondsSince(start) < 300) {
        // The arrivals are taken every few milliseconds, not waited for: a reader waiting in
        // poll() is woken by each rename, and that wake-up is paid by the program's worker,
        // which made its pass about a second longer over 100,000 files than unobserved. The
        // events still queue (inotify's queue holds half a second of this pass), and the end
        // is told at most one sleep late.
        ::usleep(overflowed ? 100000 : 10000);
        for (ssize_t n = 0; (n = ::read(watch.get(), buffer, sizeof buffer)) > 0;) {
            for (char* at = buffer; at < buffer + n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                arrived += (event->mask & IN_MOVED_TO) != 0;
                overflowed = overflowed || (event->mask & IN_Q_OVERFLOW) != 0;
                at += sizeof(inotify_event) + event->len;
            }
        }
        // Past an overflow of inotify's queue the events no longer count every file; the
        // folders are counted instead, which costs a listing each time, so less often.
        if ((overflowed ? sortedInAll() : arrived) >= expected) {
            seconds = secondsSince(start);
            break;
        }
        if (::waitpid(pid, nullptr, WNOHANG) == pid) {
            std::printf("  the program ended before it had sorted the files\n");
            std::filesystem::remove_all(base);
            return std::nullopt;
        }
    }
    if (seconds && afterSorted) {
        afterSorted(pid);
    }
    endProcess(pid);
    if (!seconds) {
        std::printf("  the program did not sort the %ld files within 300 s\n", expected);
    }
    std::filesystem::remove_all(base);
    return seconds;
}

// What the threads of a process have had so far: the times they were woken (voluntary
// context switches: a wait that ended) and their CPU time. Threads that ended meanwhile are
// not counted, which the idle program's threads (its UI thread, its worker) never do.
struct ThreadTally {
    long wakes = 0;
    double cpuMs = 0;
};

// The tallies of `pid`'s threads by thread name (comm), the UI thread (the first) apart,
// read from /proc.
std::map<std::string, ThreadTally> threadTallies(pid_t pid) {
    std::map<std::string, ThreadTally> tallies;
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
        const std::string folder = task.path().string();
        std::string name = "?";
        if (task.path().filename() == std::to_string(pid)) {
            name = "UI thread";
        } else if (FILE* comm = std::fopen((folder + "/comm").c_str(), "r")) {
            char text[64] = {};
            if (std::fgets(text, sizeof text, comm)) {
                name = text;
                name.erase(name.find_last_not_of('\n') + 1);
            }
            std::fclose(comm);
        }
        ThreadTally& tally = tallies[name];
        if (FILE* status = std::fopen((folder + "/status").c_str(), "r")) {
            char line[256];
            while (std::fgets(line, sizeof line, status)) {
                long value = 0;
                if (std::sscanf(line, "voluntary_ctxt_switches: %ld", &value) == 1) {
                    tally.wakes += value;
                }
            }
            std::fclose(status);
        }
        if (FILE* schedstat = std::fopen((folder + "/schedstat").c_str(), "r")) {
            unsigned long long ns = 0;
            if (std::fscanf(schedstat, "%llu", &ns) == 1) {
                tally.cpuMs += static_cast<double>(ns) / 1e6;
            }
            std::fclose(schedstat);
        }
    }
    return tallies;
}

// A tray host (trayer, XEmbed) on `display`, ended when it goes, so the program hides into
// the tray as on a desktop; without one its window would stay minimised, and the program
// would look for a tray every 2 s.
class TrayHost {
public:
    explicit TrayHost(const std::string& display) {
        m_pid = ::fork();
        if (m_pid == 0) {
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, STDOUT_FILENO);
            ::dup2(null, STDERR_FILENO);
            ::setenv("DISPLAY", display.c_str(), 1);
            ::execlp("trayer", "trayer", "--edge", "bottom", "--widthtype", "pixel", "--width",
                     "120", "--height", "28", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        // Given a moment to take the tray's selection; a host that ended at once is none.
        ::sleep(1);
        if (m_pid > 0 && ::waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
            m_pid = -1;
        }
    }
    ~TrayHost() {
        if (m_pid > 0) {
            endProcess(m_pid);
        }
    }
    TrayHost(const TrayHost&) = delete;
    TrayHost& operator=(const TrayHost&) = delete;
    bool running() const { return m_pid > 0; }

private:
    pid_t m_pid = -1;
};

// The built program (and `against`, another build of it, in interleaved rounds) left alone
// for `seconds` over a flat drop folder of 100,000 files it has sorted, at the default
// interval, so its timed passes come as they would: the times its threads were woken and
// the CPU they used meanwhile, in all and by thread.
void idleProgram(const std::string& base, const Options& options, const std::string& display) {
    constexpr int kFiles = 100000;
    std::vector<std::string> programs = {options.program};
    if (!options.against.empty()) {
        programs.push_back(options.against);
    }
    std::string settings = "Timer,30\r\n";
    for (const common::Group& group : benchGroups()) {
        settings += group.extension + "," + group.folder + "\r\n";
    }
    const TrayHost tray(display);
    if (!tray.running()) {
        std::printf(
            "  no tray host (trayer, Debian package trayer): the window stays minimised and\n"
            "  the program looks for a tray every 2 s\n");
    }
    std::vector<Samples> wakes(programs.size());
    std::vector<Samples> cpu(programs.size());
    std::vector<std::map<std::string, Samples>> byThread(programs.size());
    for (int round = 0; round < options.rounds; ++round) {
        for (std::size_t k = 0; k < programs.size(); ++k) {
            const std::size_t p = (static_cast<std::size_t>(round) + k) % programs.size();
            const auto measure = [&](pid_t pid) {
                // The end of the first pass and the window going into the tray come first.
                ::sleep(5);
                const auto before = threadTallies(pid);
                ::sleep(static_cast<unsigned>(options.idleSeconds));
                const auto after = threadTallies(pid);
                long woken = 0;
                double used = 0;
                for (const auto& [name, tally] : after) {
                    const auto was = before.find(name);
                    const ThreadTally start = was != before.end() ? was->second : ThreadTally{};
                    woken += tally.wakes - start.wakes;
                    used += tally.cpuMs - start.cpuMs;
                    byThread[p][name].add(static_cast<double>(tally.wakes - start.wakes));
                }
                wakes[p].add(static_cast<double>(woken));
                cpu[p].add(used);
            };
            if (!programRun(base, programs[p], display, kFiles, false, settings, measure,
                            options.folders.value_or(1) - 1)) {
                std::printf("  %s: no idle figures this round\n", programs[p].c_str());
            }
        }
    }
    std::printf(
        "  idle over %d sorted folders of %d sorted files, %d s, interval 30 s, %d rounds (min / "
        "median / max):\n",
        options.folders.value_or(1), kFiles, options.idleSeconds, options.rounds);
    for (std::size_t p = 0; p < programs.size(); ++p) {
        if (wakes[p].empty()) {
            continue;
        }
        std::printf("    %s\n", programs[p].c_str());
        std::printf("      wake-ups         %s in all, %s a minute\n",
                    wakes[p].show("%.0f").c_str(),
                    wakes[p].scaled(60.0 / options.idleSeconds).show("%.1f").c_str());
        for (const auto& [name, samples] : byThread[p]) {
            std::printf("      %-16s %s\n", name.c_str(), samples.show("%.0f").c_str());
        }
        std::printf("      CPU              %s ms\n", cpu[p].show("%.1f").c_str());
    }
}

// The first pass over N sorted folders against the sum of N first passes over one folder
// alone, on fresh trees, in interleaved rounds.
void sortedFoldersAgainstOne(const std::string& base, const Options& options, int count) {
    const int folders = options.folders.value_or(3);
    Samples together;
    Samples apart;
    Samples ratio;
    for (int round = 0; round < options.rounds; ++round) {
        double all = 0;
        double sum = 0;
        for (int k = 0; k < 2; ++k) {
            if ((round + k) % 2 == 0) {
                all = sortedFoldersPass(base, count, folders);
            } else {
                sum = 0;
                for (int f = 0; f < folders; ++f) {
                    sum += programPass(base, count, false, false).first;
                }
            }
        }
        together.add(all);
        apart.add(sum);
        ratio.add(all / sum);
    }
    std::printf("  %d folders of %d files, %d rounds (min / median / max):\n", folders, count,
                options.rounds);
    std::printf("    first pass over all folders     %s s\n", together.show("%.3f").c_str());
    std::printf("    sum of one-folder first passes  %s s\n", apart.show("%.3f").c_str());
    std::printf("    ratio                           %s\n", ratio.show("%.3f").c_str());
}

// The built program beside the bench: the bench is <build>/bench/sort_bench, the program
// <build>/src/sortwick.
std::string programBesideBench() {
    std::error_code error;
    const std::filesystem::path bench = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        return {};
    }
    return (bench.parent_path().parent_path() / "src" / "sortwick").string();
}

void passAgainstFloors(const std::string& base, const Options& options, int count, bool nested,
                       const std::string& display) {
    enum Contender { Pass, RenameOnly, Tested, Peer, Program, kContenders };
    std::vector<Contender> contenders = {Pass, RenameOnly, Tested};
    if (options.peer) {
        contenders.push_back(Peer);
    }
    if (!display.empty()) {
        contenders.push_back(Program);
    }
    const bool idle = !nested && count == 100000;
    Samples times[kContenders];
    Samples idleTimes;
    Samples toRenameOnly[kContenders];
    Samples toTested;
    for (int round = 0; round < options.rounds; ++round) {
        std::optional<double> seconds[kContenders];
        // Each round starts with the next contender, so none always runs first or last.
        for (std::size_t k = 0; k < contenders.size(); ++k) {
            const Contender contender =
                contenders[(static_cast<std::size_t>(round) + k) % contenders.size()];
            switch (contender) {
                case Pass: {
                    const auto [pass, idlePass] = programPass(base, count, nested, idle);
                    seconds[Pass] = pass;
                    if (idlePass) {
                        idleTimes.add(*idlePass * 1e3);
                    }
                    break;
                }
                case RenameOnly:
                    seconds[RenameOnly] = onFreshTree(base, count, nested, [](const auto& root) {
                        return listingLoop(root, false);
                    });
                    break;
                case Tested:
                    seconds[Tested] = onFreshTree(base, count, nested, [](const auto& root) {
                        return listingLoop(root, true);
                    });
                    break;
                case Peer: {
                    std::optional<double> mv;
                    onFreshTree(base, count, nested, [&](const auto& root) {
                        mv = batchedMv(root);
                        return mv.value_or(0.0);
                    });
                    seconds[Peer] = mv;
                    break;
                }
                case Program:
                    seconds[Program] = programRun(base, options.program, display, count, nested);
                    break;
                case kContenders:
                    break;
            }
        }
        for (const Contender c : contenders) {
            if (seconds[c]) {
                times[c].add(*seconds[c]);
                toRenameOnly[c].add(*seconds[c] / *seconds[RenameOnly]);
            }
        }
        toTested.add(*seconds[Pass] / *seconds[Tested]);
    }

    std::printf("  %s, %d files, %d rounds (min / median / max):\n", nested ? "nested" : "flat",
                count, options.rounds);
    const char* names[kContenders] = {"pass", "rename-only", "existence test + rename",
                                      "mv -n -t (find | xargs)", "program, exec to pass end"};
    for (const Contender c : contenders) {
        if (!times[c].empty()) {
            std::printf("    %-26s %s s, %.2f us a file\n", names[c], times[c].show("%.3f").c_str(),
                        times[c].median() * 1e6 / count);
        }
    }
    for (const Contender c : contenders) {
        if (c != RenameOnly && !toRenameOnly[c].empty()) {
            std::printf("    %-26s ratio %s to rename-only\n", names[c],
                        toRenameOnly[c].show("%.2f").c_str());
        }
    }
    std::printf("    %-26s ratio %s to existence test + rename\n", names[Pass],
                toTested.show("%.2f").c_str());
    if (!idleTimes.empty()) {
        std::printf("    idle pass over the sorted tree %s ms\n", idleTimes.show("%.1f").c_str());
    }
}

// The application's start over an empty drop folder, with an empty journal or one of
// `records` moves (written before, not timed; without `sideFile`, its side file of put-back
// files removed, as at the first start after an update): the seconds from start() to the
// tray icon, and to the end of the first pass.
std::pair<double, double> startOver(const std::string& base, int records, bool inJournal,
                                    bool sideFile = true) {
    const std::string desk = base + "/desk/";
    const std::string config = base + "/config/";
    const std::string journalFolder = base + "/journal/";
    std::filesystem::remove_all(base);
    std::filesystem::create_directories(desk + "Sortwick");
    std::filesystem::create_directories(config);
    std::filesystem::create_directories(journalFolder);
    auto settingsFs = platform::makeNativeFileSystem();
    if (settingsFs->writeFileAtomic(config + "Settings.ini", settingsWithBenchGroups())) {
        std::printf("  cannot write the settings in %s\n", config.c_str());
        std::exit(1);
    }
    // `records` records are written by a child, so that the memory it took leaves the bench
    // as it was, into the journal or (without `inJournal`) into a folder beside it: the
    // start over an empty journal meets a machine that has just written and synced as much.
    const std::string writtenFolder = inJournal ? journalFolder : base + "/elsewhere/";
    std::filesystem::create_directories(writtenFolder);
    const pid_t writer = ::fork();
    if (writer == 0) {
        engine::Journal journal(*settingsFs);
        (void)journal.open(writtenFolder);
        std::uint64_t pass = journal.nextPassId();
        for (int n = 0; n < records; ++n) {
            if (n % 1000 == 0) {
                pass = journal.nextPassId();
            }
            engine::Operation operation;
            operation.kind = engine::OperationKind::Moved;
            operation.time = 1700000000 + n;
            operation.pass = pass;
            operation.from = "Phone/holiday 2024/IMG_" + std::to_string(n) + ".jpg";
            operation.to = "Images/IMG_" + std::to_string(n) + ".jpg";
            operation.volume = 2049;
            operation.id = 5000000 + static_cast<std::uint64_t>(n);
            operation.size = 3000000 + static_cast<std::uint64_t>(n);
            operation.modified = 1690000000 + n;
            journal.append(operation);
        }
        journal.sync();
        ::_exit(0);
    }
    if (writer < 0) {
        std::perror("fork");
        std::exit(1);
    }
    ::waitpid(writer, nullptr, 0);
    if (!sideFile) {
        std::filesystem::remove(journalFolder + "held-back.state");
    }
    // What was just written goes to the disk before the start, not during it.
    ::sync();
    std::pair<double, double> seconds;
    {
        BenchView view;
        app::Application application(view, *settingsFs, platform::makeNativeFileSystem());
        const auto start = Clock::now();
        application.start({desk, config, journalFolder});
        const auto icon = view.trayIconAt.value_or(Clock::now());
        view.waitForPass();
        seconds.second = secondsSince(start);
        seconds.first = std::chrono::duration<double>(icon - start).count();
    }
    std::filesystem::remove_all(base);
    return seconds;
}

void startAgainstEmptyJournal(const std::string& base, const Options& options, int records) {
    Samples icons[3];
    Samples passes[3];
    Samples iconRatios;
    Samples passRatios;
    for (int round = 0; round < options.rounds; ++round) {
        // The empty journal, the long one, and the long one without its side file.
        std::pair<double, double> seconds[3];
        // Which goes first turns, so none always meets a warmer cache.
        for (int turn = 0; turn < 3; ++turn) {
            const int which = (round + turn) % 3;
            seconds[which] = startOver(base, records, which != 0, which != 2);
        }
        for (int which = 0; which < 3; ++which) {
            icons[which].add(seconds[which].first * 1e3);
            passes[which].add(seconds[which].second * 1e3);
        }
        iconRatios.add(seconds[1].first / seconds[0].first);
        passRatios.add(seconds[1].second / seconds[0].second);
    }
    std::printf("  %d rounds (min / median / max):\n", options.rounds);
    std::printf("    start to tray icon, empty journal      %s ms\n",
                icons[0].show("%.3f").c_str());
    std::printf("    start to tray icon, %d records  %s ms\n", records,
                icons[1].show("%.3f").c_str());
    std::printf("    start to tray icon                     ratio %s to the empty journal\n",
                iconRatios.show("%.2f").c_str());
    std::printf("    start to first pass's end, empty       %s ms\n",
                passes[0].show("%.1f").c_str());
    std::printf("    start to first pass's end, %d records %s ms\n", records,
                passes[1].show("%.1f").c_str());
    std::printf("    start to first pass's end              ratio %s to the empty journal\n",
                passRatios.show("%.2f").c_str());
    std::printf(
        "    without the side file (the journal read whole): tray icon %s ms, first"
        " pass's end %s ms\n",
        icons[2].show("%.3f").c_str(), passes[2].show("%.1f").c_str());
}

// A pass with notices after sorting on against the same pass with them off, interleaved.
void noticesOnAgainstOff(const std::string& base, const Options& options, int count) {
    Samples on;
    Samples off;
    Samples ratios;
    for (int round = 0; round < options.rounds; ++round) {
        double seconds[2] = {0, 0};
        // Each round starts with the other one, so neither always runs first.
        for (int k = 0; k < 2; ++k) {
            const bool notify = (round + k) % 2 == 0;
            seconds[notify ? 1 : 0] = noticePass(base, count, notify);
        }
        off.add(seconds[0]);
        on.add(seconds[1]);
        ratios.add(seconds[1] / seconds[0]);
    }
    std::printf(
        "  Sort Now over %d files with the window hidden, %d rounds (min / median / max):\n", count,
        options.rounds);
    std::printf("    notices on                 %s s\n", on.show("%.3f").c_str());
    std::printf("    notices off                %s s\n", off.show("%.3f").c_str());
    std::printf("    on : off                   ratio %s\n", ratios.show("%.3f").c_str());
}

// The engine's pass over a nested drop folder of `count` files with its operations recorded,
// then the undo of those operations, which puts every file back; both timed, in each round.
void undoAgainstPass(const std::string& base, const Options& options, int count) {
    Samples passes;
    Samples undos;
    Samples ratios;
    for (int round = 0; round < options.rounds; ++round) {
        const std::string desk = base + "/desk/";
        const std::string drop = desk + "Sortwick/";
        std::filesystem::remove_all(base);
        const std::vector<std::string> files = generate(drop, count, true);
        auto fs = platform::makeNativeFileSystem();
        RecordingObserver observer;
        auto services = platform::makeNativeFileServices();
        engine::Engine engine(*fs, *services, observer, observer);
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
        passes.add(pass);
        undos.add(undo);
        ratios.add(undo / pass);

        long back = 0;
        for (const std::string& file : files) {
            back += std::filesystem::exists(drop + file);
        }
        if (summary.moved != static_cast<std::size_t>(count) || report.putBack != summary.moved ||
            back != count || observer.operations.size() != report.putBack) {
            std::printf(
                "  unexpected: %zu moved, %zu put back, %ld in their old places, %zu told\n",
                summary.moved, report.putBack, back, observer.operations.size());
        }
        std::filesystem::remove_all(base);
    }
    std::printf("  undo of a nested pass of %d files, %d rounds (min / median / max):\n", count,
                options.rounds);
    std::printf("    pass (the engine's own)  %s s\n", passes.show("%.3f").c_str());
    std::printf("    undo                     %s s\n", undos.show("%.3f").c_str());
    std::printf("    undo : pass              ratio %s\n", ratios.show("%.2f").c_str());
}

void uniqueNames(const std::string& base, const Options& options, int clashes) {
    Samples perClash;
    double testsPerClash = 0;
    bool allMade = true;
    for (int round = 0; round < options.rounds; ++round) {
        std::string desk = base + "/desk/";
        std::string drop = desk + "Sortwick/";
        std::filesystem::remove_all(base);
        std::filesystem::create_directories(drop + "Misc");
        touch(drop + "Misc/a.txt");
        for (int i = 0; i < clashes; ++i) {
            std::string folder =
                drop + "S" + std::to_string(i / 100) + "/T" + std::to_string(i % 100);
            std::filesystem::create_directories(folder);
            touch(folder + "/a.txt");
        }
        auto real = platform::makeNativeFileSystem();
        CountingFileSystem fs(*real);
        QuietObserver observer;
        observer.answer = engine::ClashAnswer::Rename;
        auto services = platform::makeNativeFileServices();
        engine::Engine engine(fs, *services, observer, observer);
        engine.setDropFolder(desk);
        auto start = Clock::now();
        engine.runPass(engine::PassKind::Normal);
        perClash.add(secondsSince(start) * 1e6 / clashes);
        testsPerClash = static_cast<double>(fs.entryTests) / clashes;
        allMade = allMade &&
                  std::filesystem::exists(drop + "Misc/a(" + std::to_string(clashes) + ").txt");
        std::filesystem::remove_all(base);
    }
    std::printf(
        "  %6d clashes of one name: %s us a clash, %.2f numbered-name tests a clash, "
        "a(%d).txt %s\n",
        clashes, perClash.show("%.1f").c_str(), testsPerClash, clashes,
        allMade ? "made" : "MISSING");
}

// Reads the options into `options`; false, with a message, when they are wrong.
bool readOptions(int argc, char** argv, Options& options) {
    bool workGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        auto number = [&](int& value) {
            if (i + 1 >= argc) {
                return false;
            }
            char* end = nullptr;
            const long parsed = std::strtol(argv[++i], &end, 10);
            if (*argv[i] == '\0' || *end != '\0' || parsed < 1 || parsed > 10000000) {
                return false;
            }
            value = static_cast<int>(parsed);
            return true;
        };
        if (argument == "--rounds") {
            if (!number(options.rounds)) {
                std::fprintf(stderr, "sort_bench: --rounds wants a whole number above 0\n");
                return false;
            }
        } else if (argument == "--files") {
            int files = 0;
            if (!number(files)) {
                std::fprintf(stderr, "sort_bench: --files wants a whole number above 0\n");
                return false;
            }
            options.files = files;
        } else if (argument == "--peer") {
            options.peer = true;
        } else if (argument == "--notices") {
            options.noticesOnly = true;
        } else if (argument == "--start") {
            options.startOnly = true;
        } else if (argument == "--program" && i + 1 < argc) {
            options.program = argv[++i];
        } else if (argument == "--idle") {
            options.idle = true;
        } else if (argument == "--idle-seconds") {
            if (!number(options.idleSeconds)) {
                std::fprintf(stderr, "sort_bench: --idle-seconds wants a whole number above 0\n");
                return false;
            }
        } else if (argument == "--folders") {
            int folders = 0;
            if (!number(folders) || folders > 100) {
                std::fprintf(stderr, "sort_bench: --folders wants a whole number from 1 to 100\n");
                return false;
            }
            options.folders = folders;
        } else if (argument == "--against" && i + 1 < argc) {
            options.against = argv[++i];
        } else if (!argument.starts_with("-") && !workGiven) {
            options.work = std::string(argument);
            workGiven = true;
        } else {
            std::fprintf(stderr, "sort_bench: unexpected argument '%s'\n", argv[i]);
            return false;
        }
    }
    if (!platform::isAbsolutePath(options.work) || !std::filesystem::is_directory(options.work)) {
        std::fprintf(stderr, "sort_bench: %s is no absolute path of a folder\n",
                     options.work.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        }
    }
    Options options;
    if (!readOptions(argc, argv, options)) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const std::string base = options.work + "/sort_bench-" + std::to_string(::getpid());
    std::printf("sort_bench in %s, %d interleaved rounds\n", base.c_str(), options.rounds);
    if (options.startOnly) {
        std::printf("Start over a journal of 100000 records against an empty one:\n");
        startAgainstEmptyJournal(base, options, 100000);
        return 0;
    }
    if (options.folders && !options.idle) {
        std::printf("Sorted folders:\n");
        sortedFoldersAgainstOne(base, options, options.files.value_or(100000));
        return 0;
    }
    if (options.noticesOnly) {
        std::printf("Notices after sorting:\n");
        noticesOnAgainstOff(base, options, 100000);
        return 0;
    }
    if (options.program.empty()) {
        options.program = programBesideBench();
    }
    std::optional<VirtualDisplay> virtualDisplay;
    std::string display;
    if (::access(options.program.c_str(), X_OK) != 0) {
        std::printf("the program, exec to pass end: skipped, no program at %s (--program)\n",
                    options.program.c_str());
    } else if (virtualDisplay.emplace(); virtualDisplay->display().empty()) {
        std::printf(
            "the program, exec to pass end: skipped, no virtual display (Xvfb, "
            "Debian package xvfb)\n");
    } else {
        display = virtualDisplay->display();
        std::printf("the program %s, exec to pass end, on the virtual display %s\n",
                    options.program.c_str(), display.c_str());
    }
    if (options.idle) {
        if (display.empty()) {
            std::printf("the idle program: skipped, it needs the program and a virtual display\n");
        } else {
            std::printf("the idle program:\n");
            idleProgram(base, options, display);
        }
        return 0;
    }
    std::printf("normal pass against the floors, %d groups:\n", kGroups);
    const std::vector<int> counts =
        options.files ? std::vector<int>{*options.files} : std::vector<int>{10000, 100000};
    for (int count : counts) {
        for (bool nested : {false, true}) {
            passAgainstFloors(base, options, count, nested, display);
        }
    }
    if (options.files) {
        return 0;
    }
    fileListMemory(base, 100000);
    undoAgainstPass(base, options, 100000);
    std::printf("Notices after sorting:\n");
    noticesOnAgainstOff(base, options, 100000);
    std::printf("Start over a journal of 100000 records against an empty one:\n");
    startAgainstEmptyJournal(base, options, 100000);
    std::printf(
        "Numbered names, every clash answered \"Rename\", %d rounds (min / median / max):\n",
        options.rounds);
    for (int clashes : {1000, 10000}) {
        uniqueNames(base, options, clashes);
    }
    return 0;
}
