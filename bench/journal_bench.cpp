// What the journal costs a pass of 100,000 files, and how fast the list of recent moves opens.
// A plain program, not a test:
//   journal_bench [folder] [records]
// The folder (a temporary one when not given; its journal files are removed afterwards) gets a
// journal of that many records (100,000 when not given), written as one pass would write them:
// with one sync at the end, with one sync a second of a 3-second pass, and, for comparison,
// with every record written at once. Each figure is the best of five runs.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "engine/journal.h"
#include "journal_files.h"
#include "platform/file_system.h"

namespace {

using Clock = std::chrono::steady_clock;
using sortwick::engine::Journal;
using sortwick::engine::JournalLimits;
using sortwick::engine::JournalReader;
using sortwick::engine::Operation;
namespace fs = std::filesystem;
using sortwick::bench::JournalBenchArguments;
using sortwick::bench::readJournalBenchArguments;
using sortwick::bench::removeJournal;

// The time the sort pass takes over 100,000 files on this machine (bench/sort_bench).
constexpr double kPassSeconds = 3.0;
constexpr int kRuns = 5;

Operation record(std::uint64_t pass, std::uint64_t n) {
    Operation operation;
    operation.time = 1700000000 + static_cast<std::int64_t>(n / 1000);
    operation.pass = pass;
    operation.from = "Downloads from the phone/holiday 2024/IMG_" + std::to_string(n) + ".jpg";
    operation.to = "Images/IMG_" + std::to_string(n) + ".jpg";
    operation.volume = 2049;
    operation.id = 5000000 + n;
    operation.size = 3000000 + n;
    operation.modified = 1690000000 + static_cast<std::int64_t>(n);
    return operation;
}

double bestMs(const std::function<void()>& prepare, const std::function<void()>& run) {
    double best = 1e300;
    for (int attempt = 0; attempt < kRuns; ++attempt) {
        prepare();
        const Clock::time_point start = Clock::now();
        run();
        best =
            std::min(best, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    const std::optional<JournalBenchArguments> arguments =
        readJournalBenchArguments(argc, argv, "journal_bench", "sortwick-journal-bench");
    if (!arguments) {
        return 2;
    }
    const std::filesystem::path& folder = arguments->folder;
    const std::uint64_t records = arguments->records;
    std::error_code made;
    fs::create_directories(folder, made);
    const std::string path = folder.string() + "/";
    auto fileSystem = sortwick::platform::makeNativeFileSystem();

    // Appends `records` records as one pass, syncing after every `perSync` of them.
    const auto pass = [&](std::uint64_t perSync, JournalLimits limits) {
        return [&, perSync, limits] {
            Journal journal(*fileSystem, limits);
            if (!journal.open(path)) {
                std::fprintf(stderr, "journal_bench: cannot write %s: %s\n", path.c_str(),
                             journal.failure().message.c_str());
                std::exit(1);
            }
            const std::uint64_t id = journal.nextPassId();
            for (std::uint64_t n = 0; n < records; ++n) {
                journal.append(record(id, n));
                if ((n + 1) % perSync == 0) {
                    journal.sync();
                }
            }
            journal.sync();
        };
    };
    const auto fresh = [&] { removeJournal(folder); };
    JournalLimits immediate;
    immediate.flushInterval = std::chrono::milliseconds(0);
    // A pass of kPassSeconds seconds syncs about once a second.
    const std::uint64_t perSecond = std::max<std::uint64_t>(
        1, static_cast<std::uint64_t>(static_cast<double>(records) / kPassSeconds));

    const double oneSync = bestMs(fresh, pass(records + 1, JournalLimits{}));
    const double syncEverySecond = bestMs(fresh, pass(perSecond, JournalLimits{}));
    const double unbuffered = bestMs(fresh, pass(records + 1, immediate));

    std::uintmax_t bytes = 0;
    std::size_t files = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename().string().starts_with("journal-")) {
            bytes += entry.file_size();
            ++files;
        }
    }
    std::size_t read = 0;
    std::size_t fetched = 0;
    const double openReader = bestMs([] {},
                                     [&] {
                                         JournalReader reader(*fileSystem);
                                         reader.open(path);
                                         read = reader.size();
                                         fetched = reader.newestRecords(50).size();
                                     });
    std::uint64_t nextId = 0;
    const double openJournal = bestMs([] {},
                                      [&] {
                                          Journal journal(*fileSystem);
                                          journal.open(path);
                                          nextId = journal.nextPassId();
                                      });

    const auto share = [](double ms) { return ms / (kPassSeconds * 1000.0) * 100.0; };
    std::printf("journal of %llu records in %s: %zu files, %.1f MB\n",
                static_cast<unsigned long long>(records), path.c_str(), files,
                static_cast<double>(bytes) / 1e6);
    std::printf("append + one sync at the end      %8.1f ms  %5.2f %% of a %.1f s pass\n", oneSync,
                share(oneSync), kPassSeconds);
    std::printf("append + one sync a second        %8.1f ms  %5.2f %% of a %.1f s pass\n",
                syncEverySecond, share(syncEverySecond), kPassSeconds);
    std::printf("every record written at once      %8.1f ms  %5.2f %% of a %.1f s pass\n",
                unbuffered, share(unbuffered), kPassSeconds);
    std::printf("open a reader, fetch newest %zu   %8.1f ms  (%zu records indexed)\n", fetched,
                openReader, read);
    std::printf("open the journal for writing      %8.1f ms  (next pass id %llu)\n", openJournal,
                static_cast<unsigned long long>(nextId));
    if (arguments->ownFolder) {
        removeJournal(folder);
        fs::remove(folder, made);
    }
    return 0;
}
