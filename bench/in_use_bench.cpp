// What the in-use test costs over a large drop folder: a write lease a file (the reference)
// against one look at the files that processes hold open. A plain program, not a test:
//   in_use_bench [folder] [files] [descriptors]
// The folder (new or empty; a temporary one, removed afterwards, when not given) gets that many
// empty files (100,000 when not given); a few of them are held open here, so both ways have files
// to find. `descriptors` more open descriptors (copies of one) stand for a busy desktop, since a
// look costs in proportion to the descriptors open on the machine.
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "open_files_posix.h"
#include "platform/file_services.h"
#include "platform/file_system.h"

namespace {

using Clock = std::chrono::steady_clock;
using sortwick::platform::Entry;
namespace posix = sortwick::platform::posix;

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::size_t countOpenDescriptors() {
    std::size_t count = 0;
    std::error_code error;
    for (const auto& process : std::filesystem::directory_iterator("/proc", error)) {
        const std::string name = process.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) {
            continue;  // self and thread-self are processes counted already
        }
        std::error_code inner;
        for (auto it = std::filesystem::directory_iterator(process.path() / "fd", inner);
             !inner && it != std::filesystem::directory_iterator(); it.increment(inner)) {
            ++count;
        }
    }
    return count;
}

}  // namespace

int main(int argc, char** argv) {
    const bool ownFolder = argc <= 1 || *argv[1] == '\0';
    std::string folder =
        ownFolder ? (std::filesystem::temp_directory_path() / "sortwick-in-use-bench").string()
                  : std::string(argv[1]);
    if (folder.back() != '/') {
        folder += '/';
    }
    std::error_code missing;
    if (!std::filesystem::is_empty(folder, missing) && !missing) {
        std::fprintf(stderr, "%s is not empty; give a new or empty folder\n", folder.c_str());
        return 1;
    }
    const long files = argc > 2 ? std::atol(argv[2]) : 100000;
    const long extraDescriptors = argc > 3 ? std::atol(argv[3]) : 0;
    std::filesystem::create_directories(folder);
    for (long i = 0; i < files; ++i) {
        const std::string path = folder + "file" + std::to_string(i) + ".txt";
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0) {
            std::perror(path.c_str());
            return 1;
        }
        ::close(fd);
    }
    std::vector<int> held;
    std::vector<int> extra;
    if (extraDescriptors > 0) {
        rlimit limit{};
        ::getrlimit(RLIMIT_NOFILE, &limit);
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &limit);
        const int base = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        for (long i = 0; i < extraDescriptors && base >= 0; ++i) {
            const int copy = ::dup(base);
            if (copy < 0) {
                std::perror("dup");
                break;
            }
            extra.push_back(copy);
        }
    }
    for (long i = 0; i < files; i += files / 10 + 1) {
        held.push_back(
            ::open((folder + "file" + std::to_string(i) + ".txt").c_str(), O_RDONLY | O_CLOEXEC));
    }

    auto fs = sortwick::platform::makeNativeFileSystem();
    sortwick::platform::OpenResult opened = fs->openFolder(folder);
    const sortwick::platform::Folder& root = opened.folder;
    std::vector<Entry> entries;
    if (opened.outcome != sortwick::platform::OpenOutcome::Opened || fs->list(root, entries)) {
        std::perror(folder.c_str());
        return 1;
    }
    std::printf("%zu files, %zu held open here; %zu descriptors open on this machine\n",
                entries.size(), held.size(), countOpenDescriptors());

    auto start = Clock::now();
    std::size_t byLease = 0;
    for (const Entry& entry : entries) {
        byLease += posix::writeLeaseRefused(folder + entry.name).value_or(false) ? 1 : 0;
    }
    const double leaseMs = msSince(start);

    start = Clock::now();
    std::size_t byId = 0;
    auto services = sortwick::platform::makeNativeFileServices();
    for (const Entry& entry : entries) {
        byId += services->inUse(root, entry.name, entry.id) ? 1 : 0;
    }
    const double idMs = msSince(start);

    auto withoutIds = sortwick::platform::makeNativeFileServices();
    start = Clock::now();
    std::size_t byPath = 0;
    for (const Entry& entry : entries) {
        byPath += withoutIds->inUse(root, entry.name, 0) ? 1 : 0;
    }
    const double pathMs = msSince(start);

    constexpr int kLooks = 20;
    posix::OpenFiles openFiles;
    start = Clock::now();
    for (int i = 0; i < kLooks; ++i) {
        openFiles.look();
    }
    const double lookMs = msSince(start) / kLooks;

    // Inside a pass every test is followed by a move: there the looks are spaced out by
    // the moves' time. Each way moves the files that are free into a folder of its own;
    // `testMs` gets the time the tests took. With `told`, the file system is told that the
    // pass starts, as the engine tells it, and its looks age with the pass.
    const auto movePass = [&](const char* target, auto&& test, bool told = false,
                              double* testMs = nullptr) {
        auto passFs = sortwick::platform::makeNativeFileSystem();
        auto passServices = sortwick::platform::makeNativeFileServices();
        sortwick::platform::OpenResult made = passFs->makeFolder(root, target);
        const sortwick::platform::Folder& into = made.folder;
        const auto passStart = Clock::now();
        if (told) {
            passServices->passStarted();
        }
        Clock::duration testing{};
        for (const Entry& entry : entries) {
            const auto tested = Clock::now();
            const bool busy = test(*passServices, entry);
            testing += Clock::now() - tested;
            if (!busy) {
                (void)passFs->moveChecked(root, entry.name, {entry.id, std::nullopt}, into,
                                          entry.name);
            }
        }
        const double ms = msSince(passStart);
        if (testMs != nullptr) {
            *testMs = std::chrono::duration<double, std::milli>(testing).count();
        }
        for (const Entry& entry : entries) {
            (void)passFs->moveChecked(into, entry.name, {}, root, entry.name);
        }
        return ms;
    };
    const double bareMs = movePass("bare", [](auto&, const Entry&) { return false; });
    const double leaseMoveMs = movePass("lease", [&](auto&, const Entry& entry) {
        return posix::writeLeaseRefused(folder + entry.name).value_or(false);
    });
    const auto inUse = [&](sortwick::platform::FileServices& passServices, const Entry& entry) {
        return passServices.inUse(root, entry.name, entry.id);
    };
    const double lookMoveMs = movePass("look", inUse);
    // The in-use tests' time within a pass, interleaved: looks every kMinAge (no pass start
    // told) against looks that age with the pass.
    constexpr int kRounds = 3;
    std::vector<double> everyMinAge;
    std::vector<double> aging;
    for (int round = 0; round < kRounds; ++round) {
        double ms = 0;
        movePass("fixed", inUse, false, &ms);
        everyMinAge.push_back(ms);
        movePass("aging", inUse, true, &ms);
        aging.push_back(ms);
    }
    const auto minMedianMax = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        char text[80];
        std::snprintf(text, sizeof text, "%.1f / %.1f / %.1f", values.front(),
                      values[values.size() / 2], values.back());
        return std::string(text);
    };

    std::printf("write lease a file:        %8.1f ms  (%zu in use)\n", leaseMs, byLease);
    std::printf("open-file look, by id:     %8.1f ms  (%zu in use)\n", idMs, byId);
    std::printf("open-file look, by lstat:  %8.1f ms  (%zu in use)\n", pathMs, byPath);
    std::printf("one look at /proc:         %8.2f ms  (taken again after %.0f ms)\n", lookMs,
                std::chrono::duration<double, std::milli>(openFiles.maxAge()).count());
    std::printf("pass of moves alone:       %8.1f ms\n", bareMs);
    std::printf("  with a lease a file:     %8.1f ms  (x %.3f)\n", leaseMoveMs,
                leaseMoveMs / bareMs);
    std::printf("  with inUse (by id):      %8.1f ms  (x %.3f)\n", lookMoveMs, lookMoveMs / bareMs);
    std::printf("in-use tests within a pass, %d interleaved rounds (min / median / max):\n",
                kRounds);
    std::printf("  a look every %lld ms:      %s ms\n",
                static_cast<long long>(posix::OpenFiles::kMinAge.count()),
                minMedianMax(everyMinAge).c_str());
    std::printf("  looks aging with the pass: %s ms\n", minMedianMax(aging).c_str());

    for (const int fd : held) {
        ::close(fd);
    }
    for (const int fd : extra) {
        ::close(fd);
    }
    if (ownFolder) {
        std::filesystem::remove_all(folder);
    }
    return byLease == byId && byId == byPath ? 0 : 2;
}
