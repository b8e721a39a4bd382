// How fast the Recent Moves window opens over a large journal. Not a test: run it by hand.
//
//   recent_moves_bench [FOLDER] [RECORDS]     (defaults: a temporary folder and 100000)
//
// Writes a journal of RECORDS records into FOLDER (its journal files removed afterwards),
// then, on the offscreen platform, times the window from its creation through the journal's
// reading to its first painted frame, and one letter typed into its filter. Each figure is
// the best of five runs.

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTableView>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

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
    {
        engine::Journal journal(*fileSystem);
        if (!journal.open(path)) {
            std::fprintf(stderr, "recent_moves_bench: cannot write %s: %s\n", path.c_str(),
                         journal.failure().message.c_str());
            return 1;
        }
        // Passes of 1,000 files each, as the timed passes of a busy day would leave them.
        std::uint64_t pass = journal.nextPassId();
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
            journal.append(operation);
        }
        journal.sync();
    }

    double bestOpen = 1e300;
    double bestFilter = 1e300;
    int rows = 0;
    int filtered = 0;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer timer;
        timer.start();
        qt::RecentMovesWindow window;
        window.setMoves(app::RecentMoves::read(platform::makeNativeFileSystem(), path, "/drop/"));
        window.show();
        window.grab();  // lays out and paints the first frame, as showing it on screen does
        bestOpen = std::min(bestOpen, static_cast<double>(timer.nsecsElapsed()) / 1e6);
        rows = window.table().model()->rowCount();

        timer.restart();
        window.findChild<QLineEdit*>(QStringLiteral("filterEdit"))->setText(QStringLiteral("7"));
        window.grab();
        bestFilter = std::min(bestFilter, static_cast<double>(timer.nsecsElapsed()) / 1e6);
        filtered = window.table().model()->rowCount();
    }
    if (arguments->ownFolder) {
        removeJournal(folder);
    }
    std::printf("Recent Moves over %llu records: %d rows, opened and painted in %.1f ms\n",
                static_cast<unsigned long long>(records), rows, bestOpen);
    std::printf("filter \"7\": %d rows in %.1f ms\n", filtered, bestFilter);
    return rows == static_cast<int>(records) ? 0 : 1;
}
