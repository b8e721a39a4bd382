// How fast the Preview window opens over a large drop folder. Not a test: run it by hand.
//
//   preview_window_bench [FILES] [RUNS]     (defaults: 100000 and 7)
//
// Makes FILES waiting files in a temporary drop folder (removed afterwards) under 100
// extension groups, then, on the offscreen platform, times in each run:
// - the window from its creation to its first painted frame, before the preview has come;
// - the engine's preview of the drop folder, as the worker runs it;
// - handing a copy of that preview to the window (as the view gets it) and painting it with
//   every file listed;
// - and one letter typed into its filter, painted.
// Each line gives min / median / max over the runs, and the sum of the first three (the time
// from the user's click to the filled list) as its own line.

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "platform/file_services.h"
#include "platform/file_system.h"
#include "preview_window.h"

namespace {

using namespace sortwick;
namespace fs = std::filesystem;

double msOf(const QElapsedTimer& timer) { return static_cast<double>(timer.nsecsElapsed()) / 1e6; }

void print(const char* what, std::vector<double> figures) {
    std::sort(figures.begin(), figures.end());
    std::printf("%-44s min %7.1f  median %7.1f  max %7.1f ms\n", what, figures.front(),
                figures[figures.size() / 2], figures.back());
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const std::size_t files = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 100000;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 7;
    if (files == 0 || runs <= 0) {
        std::fprintf(stderr, "usage: preview_window_bench [files] [runs]\n");
        return 2;
    }
    const fs::path desktop =
        fs::temp_directory_path() /
        ("sortwick-preview-window-bench-" +
         std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    fs::create_directories(desktop / "Sortwick");
    for (std::size_t i = 0; i < files; ++i) {
        std::ofstream(desktop / "Sortwick" /
                      ("IMG_" + std::to_string(i) + ".e" + std::to_string(i % 100)));
    }
    auto fileSystem = platform::makeNativeFileSystem();
    auto services = platform::makeNativeFileServices();
    engine::SilentObserver silent;
    engine::Engine engine(*fileSystem, *services, silent, silent);
    engine.setDropFolder(desktop.string() + "/");
    common::GroupList groups;
    for (int i = 0; i < 100; ++i) {
        groups.push_back({"e" + std::to_string(i), "Group " + std::to_string(i)});
    }
    engine.setGroups(std::make_shared<const common::GroupList>(groups));

    std::vector<double> opened;
    std::vector<double> looked;
    std::vector<double> filled;
    std::vector<double> total;
    std::vector<double> filteredIn;
    int rows = 0;
    int filtered = 0;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        qt::PreviewWindow window;
        window.show();
        window.grab();  // lays out and paints the first frame, as showing it on screen does
        opened.push_back(msOf(timer));

        timer.restart();
        engine::Preview preview = engine.preview(engine.previewTicket());
        looked.push_back(msOf(timer));

        timer.restart();
        // A copy, as the view is handed the application's preview.
        const engine::Preview& shown = preview;
        window.setPreview(shown);
        window.grab();
        filled.push_back(msOf(timer));
        total.push_back(opened.back() + looked.back() + filled.back());
        rows = window.model().rowCount();

        timer.restart();
        window.findChild<QLineEdit*>(QStringLiteral("filterEdit"))->setText(QStringLiteral("7"));
        window.grab();
        filteredIn.push_back(msOf(timer));
        filtered = window.model().rowCount();
    }
    fs::remove_all(desktop);
    std::printf("Preview window over %zu waiting files: %d rows, %d under the filter \"7\"\n",
                files, rows, filtered);
    print("window shown and painted, before the list", opened);
    print("the engine's preview (on the worker)", looked);
    print("list handed over and painted", filled);
    print("click to filled list (the three above)", total);
    print("filter \"7\" typed and painted", filteredIn);
    return rows == static_cast<int>(files) ? 0 : 1;
}
