#include "window/startup.h"

#include <QApplication>
#include <QMessageBox>
#include <QSessionManager>

#include "engine/engine.h"
#include "platform/file_system.h"
#include "shell/folder_location.h"
#include "shell/quit_signals.h"
#include "shell/single_instance.h"
#include "window/frm_main.h"
#include "window/settings_place.h"

namespace sortwick::window {

int Main(QApplication& app) {
    shell::SingleInstance instance;
    if (!instance.tryAcquire()) {
        return 0;
    }

    // The window is hidden most of the time and prompts come and go; the program ends
    // only through frmMain::ended.
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setWindowIcon(frmMain::programIcon());

    const QString desktop = shell::cFolderLocation().FolderLocation(shell::CSIDL_DESKTOPDIRECTORY);
    if (desktop == QString::fromUtf8(engine::kNotDetermined)) {
        QMessageBox::warning(nullptr, QStringLiteral("Sortwick"),
                             QStringLiteral("No desktop folder was found, so Sortwick has no "
                                            "place for its drop folder and ends now. No file "
                                            "or folder was sorted or moved."));
        return 1;
    }

    shell::QuitSignals quitSignals;
    const std::unique_ptr<platform::FileSystem> fs = platform::makeNativeFileSystem();
    frmMain window(*fs, settingsFolder());
    QObject::connect(&window, &frmMain::ended, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    QObject::connect(&quitSignals, &shell::QuitSignals::quitRequested, &window,
                     &frmMain::exitProgram);
    // The end of the desktop session ends the program at once, without holding it up.
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &window,
                     [&window](QSessionManager&) { window.exitProgram(); });
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &window,
                     [&window] { window.tray().RemoveTrayIcon(); });

    if (window.Load(desktop) == frmMain::LoadResult::NoDesktop) {
        return 1;
    }
    if (window.hasEnded()) {
        return 0;
    }
    return QApplication::exec();
}

}  // namespace sortwick::window
