#include "startup.h"

#include <QApplication>
#include <QDir>
#include <QSessionManager>
#include <QTimer>

#include "app/application.h"
#include "desktop_folder.h"
#include "instance_messenger.h"
#include "main_window.h"
#include "platform/file_system.h"
#include "platform/folder_watcher.h"
#include "platform/journal_file.h"
#include "qt_view.h"
#include "quit_signals.h"
#include "settings_folder.h"
#include "single_instance.h"

namespace sortwick::qt {

int runProgram(QApplication& qtApp) {
    SingleInstance instance;
    const QString socketPath = InstanceMessenger::socketPathFor(instance.lockPath());
    if (!instance.tryAcquire()) {
        // Another copy runs: its window comes up, and this start ends having touched
        // nothing else. Without an answer from that copy there is nothing better to do.
        if (!InstanceMessenger::requestShow(socketPath, 3000)) {
            qWarning("Sortwick already runs, but did not answer the request to show its window");
        }
        return 0;
    }

    // The window is hidden most of the time and boxes come and go; the program ends only
    // when the application quits.
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setWindowIcon(MainWindow::programIcon());

    QuitSignals quitSignals;
    const std::unique_ptr<platform::FileSystem> settingsFs = platform::makeNativeFileSystem();
    QtView view;
    app::Application application(view, *settingsFs, platform::makeNativeFileSystem(),
                                 platform::makeFolderWatcher());
    view.attach(application);

    QObject::connect(&quitSignals, &QuitSignals::quitRequested, &view,
                     [&application] { application.closeRequested(app::CloseReason::Signal); });
    // The end of the desktop session ends the program at once, without holding it up.
    QObject::connect(&qtApp, &QGuiApplication::commitDataRequest, &view,
                     [&application](QSessionManager&) {
                         application.closeRequested(app::CloseReason::SessionEnd);
                     });
    InstanceMessenger messenger(socketPath);
    QObject::connect(&messenger, &InstanceMessenger::showRequested, &view,
                     [&application] { application.restoreFromTray(); });
    // `sortwick --undo-last` while this copy runs: the undo goes through this copy's worker,
    // which owns the drop folder, and its outcome is shown here as for Undo Last Sort.
    QObject::connect(&messenger, &InstanceMessenger::undoRequested, &view,
                     [&application] { application.undoLastSort(); });
    if (!messenger.listen()) {
        qWarning("Sortwick cannot listen for later starts; they will not show this window");
    }

    QTimer ticks;
    ticks.setInterval(1000);
    QObject::connect(&ticks, &QTimer::timeout, &view, [&application] { application.tick(); });
    ticks.start();

    app::StartupPlaces places;
    if (const std::optional<QString> desktop = desktopFolder()) {
        places.desktopFolder = QDir::toNativeSeparators(*desktop).toStdString();
    }
    places.settingsFolder = settingsFolder().toStdString();
    places.journalFolder = platform::defaultJournalFolder();
    application.start(places);
    if (const std::optional<int> status = view.quitStatus()) {
        return *status;
    }
    return QApplication::exec();
}

}  // namespace sortwick::qt
