// How fast the Recent Moves window opens over a large journal. Not a test: run it by hand.
//
//   recent_moves_bench [FOLDER] [RECORDS]     (defaults: a temporary folder and 100000)
//
// Writes a journal of RECORDS records into FOLDER (its journal files removed afterwards),
// then, on the offscreen platform, times the window from its creation through the journal's
// reading to its first painted frame, and one letter typed into its filter, as min/median/max
// of five runs. It also prints the memory the rows take (the heap in use, as malloc counts
// it, after reading and filtering them, less before), a record, and how much of it is not
// the records' own path text.

#include <malloc.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTableView>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/recent_moves.h"
#include "engine/journal.h"
#include "journal_files.h"
#include "platform/file_system.h"
#include "recent_moves_window.h"

namespace {

using namespace sortwick;
namespace fs = std::filesystem;
using sortwick::bench::JournalBenchArguments;
using sortwick::bench::readJournalBenchArguments;
using sortwick::bench::removeJournal;

constexpr int kRuns = 5;

// Small blocks in the arenas and large ones mapped on their own alike.
std::size_t heapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// "min / median / max" of `values`, in milliseconds.
std::string spread(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    char text[96];
    std::snprintf(text, sizeof text, "%.1f / %.1f / %.1f ms", values.front(),
                  values[values.size() / 2], values.back());
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const std::optional<JournalBenchArguments> arguments =
        readJournalBenchArguments(argc, argv, "recent_moves_bench", "sortwick-recent-bench");
    if (!arguments) {
        return 2;
    }
    const std::filesystem::path& folder = arguments->folder;
    const std::uint64_t records = arguments->records;
    std::error_code made;
    fs::create_directories(folder, made);
    removeJournal(folder);
    const std::string path = folder.string() + "/";
    auto fileSystem = platform::makeNativeFileSystem();
    std::uint64_t pathText = 0;
    {
        engine::Journal journal(*fileSystem);
        if (!journal.open(path)) {
            std::fprintf(stderr, "recent_moves_bench: cannot write %s: %s\n", path.c_str(),
                         journal.failure().message.c_str());
            return 1;
        }
        // Passes of 1,000 files each, as the timed passes of a busy day would leave them.
        std::uint64_t pass = journal.nextPassId();
        pathText = 0;
        for (std::uint64_t n = 0; n < records; ++n) {
            if (n % 1000 == 0) {
                pass = journal.nextPassId();
            }
            engine::Operation operation;
            operation.kind = engine::OperationKind::Moved;
            operation.time = 1700000000 + static_cast<std::int64_t>(n);
            operation.pass = pass;
            operation.from = "Phone/holiday 2024/IMG_" + std::to_string(n) + ".jpg";
            operation.to = "Images/IMG_" + std::to_string(n) + ".jpg";
            operation.volume = 2049;
            operation.id = 5000000 + n;
            operation.size = 3000000 + n;
            operation.modified = 1690000000 + static_cast<std::int64_t>(n);
            pathText += operation.from.size() + operation.to.size() + operation.keptAt.size();
            journal.append(operation);
        }
        journal.sync();
    }

    std::size_t heldBytes = 0;
    {
        const std::size_t before = heapInUse();
        app::RecentMoves moves =
            app::RecentMoves::read(*platform::makeNativeFileSystem(), path, "/drop/");
        moves.setFilter("7");
        const std::size_t after = heapInUse();
        heldBytes = after > before ? after - before : 0;
    }

    std::vector<double> opens;
    std::vector<double> filters;
    int rows = 0;
    int filtered = 0;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer timer;
        timer.start();
        qt::RecentMovesWindow window;
        window.setMoves(app::RecentMoves::read(*platform::makeNativeFileSystem(), path, "/drop/"));
        window.show();
        window.grab();  // lays out and paints the first frame, as showing it on screen does
        opens.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        rows = window.table().model()->rowCount();

        timer.restart();
        window.findChild<QLineEdit*>(QStringLiteral("filterEdit"))->setText(QStringLiteral("7"));
        window.grab();
        filters.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        filtered = window.table().model()->rowCount();
    }
    if (arguments->ownFolder) {
        removeJournal(folder);
    }
    std::printf("Recent Moves over %llu records: %d rows, opened and painted in %s\n",
                static_cast<unsigned long long>(records), rows, spread(opens).c_str());
    std::printf("filter \"7\": %d rows in %s\n", filtered, spread(filters).c_str());
    const double perRecord =
        records > 0 ? static_cast<double>(heldBytes) / static_cast<double>(records) : 0;
    const double textPerRecord =
        records > 0 ? static_cast<double>(pathText) / static_cast<double>(records) : 0;
    std::printf("memory: %.1f B a record, of which %.1f B its path text and %.1f B beyond it\n",
                perRecord, textPerRecord, perRecord - textPerRecord);
    return rows == static_cast<int>(records) ? 0 : 1;
}
