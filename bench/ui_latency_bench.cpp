// Measures how quickly the window answers while a large pass runs. Not a test: run it by hand.
//
//   ui_latency_bench [WORK_FOLDER] [FILES]     (defaults /tmp and 100000)
//
// It starts the real Qt front end on the offscreen platform over a drop folder of FILES files
// (in 1,000 folders of the user's own) and, while the first pass sorts them, a thread posts
// an event to the UI thread every 5 ms, as input would arrive; each event's delay from its
// posting to its handling is one sample. Prints the pass's time and the delays' median, 99th
// percentile and maximum.

#include <QApplication>
#include <QElapsedTimer>
#include <QMetaObject>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/application.h"
#include "platform/file_system.h"
#include "qt_view.h"

namespace {

using namespace sortwick;

void makeDropFolder(const std::filesystem::path& drop, int files) {
    for (int i = 0; i < files; ++i) {
        const std::filesystem::path folder = drop / ("Trip" + std::to_string(i % 1000));
        if (i < 1000) {
            std::filesystem::create_directories(folder);
        }
        std::ofstream(folder / ("f" + std::to_string(i) + ".e" + std::to_string(i % 25)));
    }
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const std::string work = argc > 1 ? argv[1] : "/tmp";
    const int files = argc > 2 ? std::stoi(argv[2]) : 100000;
    if (!platform::isAbsolutePath(work) || !std::filesystem::is_directory(work) || files <= 0) {
        std::fprintf(stderr, "usage: ui_latency_bench [ABSOLUTE_WORK_FOLDER] [FILES]\n");
        return 2;
    }
    const std::filesystem::path base =
        std::filesystem::path(work) / ("ui_latency_bench-" + std::to_string(::getpid()));
    const std::filesystem::path desk = base / "desk";
    const std::filesystem::path config = base / "config";
    std::filesystem::create_directories(config);
    makeDropFolder(desk / "Sortwick", files);
    {
        std::ofstream settings(config / "Settings.ini", std::ios::binary);
        settings << "Timer,3600\r\n";
        for (int e = 0; e < 20; ++e) {
            settings << "e" << e << ",Group" << e << "\r\n";
        }
    }

    QApplication qtApp(argc, argv);
    const std::unique_ptr<platform::FileSystem> settingsFs = platform::makeNativeFileSystem();
    qt::QtView view;
    app::Application application(view, *settingsFs, platform::makeNativeFileSystem());
    view.attach(application);

    std::mutex samplesMutex;
    std::vector<double> delays;
    std::atomic<bool> sampling{true};
    QElapsedTimer clock;
    clock.start();
    std::thread input([&] {
        while (sampling.load()) {
            const qint64 posted = clock.nsecsElapsed();
            QMetaObject::invokeMethod(
                &view,
                [&, posted] {
                    const double delay = static_cast<double>(clock.nsecsElapsed() - posted) / 1e6;
                    std::lock_guard lock(samplesMutex);
                    delays.push_back(delay);
                },
                Qt::QueuedConnection);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });

    const qint64 started = clock.nsecsElapsed();
    qint64 ended = 0;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!application.passBusy()) {
            ended = clock.nsecsElapsed();
            // Not quit(): that asks the windows to close, and the main window only hides.
            QCoreApplication::exit(0);
        }
    });
    application.start({desk.string() + "/", config.string() + "/", std::nullopt});
    watch.start(1);
    QApplication::exec();
    sampling = false;
    input.join();

    std::vector<double> sorted;
    {
        std::lock_guard lock(samplesMutex);
        sorted = delays;
    }
    std::sort(sorted.begin(), sorted.end());
    const auto at = [&sorted](double share) {
        return sorted.empty()
                   ? 0.0
                   : sorted[std::min(
                         sorted.size() - 1,
                         static_cast<std::size_t>(share * static_cast<double>(sorted.size())))];
    };
    std::printf(
        "pass over %d files: %.2f s; %zu input events during it: delay median %.2f ms, p99 %.2f "
        "ms, max %.2f ms\n",
        files, static_cast<double>(ended - started) / 1e9, sorted.size(), at(0.5), at(0.99),
        sorted.empty() ? 0.0 : sorted.back());
    std::filesystem::remove_all(base);
    return 0;
}
