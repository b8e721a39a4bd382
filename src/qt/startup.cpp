#include "startup.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QSessionManager>
#include <cstdio>
#include <cstdlib>
#include <vector>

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

namespace {

// A message Qt gave while the display was being opened. The context's texts are Qt's own
// string literals (file, function, category), which outlive the message.
struct HeldMessage {
    QtMsgType type;
    const char* file;
    int line;
    const char* function;
    const char* category;
    QString text;
};

// What the one DisplayOpening holds; Qt's message handler is a plain function.
struct DisplayOpeningState {
    QByteArray failureLine;
    bool showHeld = false;
    QtMessageHandler previous = nullptr;
    std::vector<HeldMessage> held;
};
DisplayOpeningState* g_displayOpening = nullptr;

void holdOrFail(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    DisplayOpeningState& state = *g_displayOpening;
    if (type != QtFatalMsg) {
        state.held.push_back(
            {type, context.file, context.line, context.function, context.category, text});
        return;
    }
    std::fprintf(stderr, "%s\n", state.failureLine.constData());
    // The messages before the fatal one say why (the display refused, the plugin named is
    // missing); the fatal one only advises reinstalling, which does not help here.
    if (state.showHeld) {
        for (const HeldMessage& message : state.held) {
            std::fprintf(stderr, "  %s\n", message.text.toLocal8Bit().constData());
        }
    }
    std::fflush(stderr);
    // Returning would let Qt abort; there is nothing of the program's yet to tidy up.
    std::_Exit(1);
}

bool namesDisplay(const QStringList& arguments) {
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        if (!qEnvironmentVariableIsEmpty(variable)) {
            return true;
        }
    }
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        // Qt takes its options with one dash or two, and a value after "=" or apart.
        QString option = arguments[i];
        if (option.startsWith(QLatin1String("--"))) {
            option.remove(0, 1);
        }
        for (const QLatin1String name : {QLatin1String("-platform"), QLatin1String("-display")}) {
            if (option == name || option.startsWith(name + QLatin1Char('='))) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace

DisplayFailure displayFailure(const QStringList& arguments) {
    const QString program =
        arguments.isEmpty() ? QStringLiteral("sortwick") : QFileInfo(arguments[0]).fileName();
    if (!namesDisplay(arguments)) {
        return {QCoreApplication::translate(
                    "Startup",
                    "%1: there is no display to show the window on (neither DISPLAY nor "
                    "WAYLAND_DISPLAY is set). Start Sortwick in a desktop session, or try it on "
                    "a virtual display: xvfb-run -a %1")
                    .arg(program),
                false};
    }
    return {QCoreApplication::translate("Startup",
                                        "%1: the display could not be opened; Qt's messages:")
                .arg(program),
            true};
}

DisplayOpening::DisplayOpening(const DisplayFailure& failure) {
    static DisplayOpeningState state;
    state.failureLine = failure.line.toLocal8Bit();
    state.showHeld = failure.displayNamed;
    state.held.clear();
    g_displayOpening = &state;
    state.previous = qInstallMessageHandler(holdOrFail);
}

DisplayOpening::~DisplayOpening() {
    DisplayOpeningState& state = *g_displayOpening;
    qInstallMessageHandler(state.previous);
    g_displayOpening = nullptr;
    if (state.previous != nullptr) {
        for (const HeldMessage& message : state.held) {
            const QMessageLogContext context(message.file, message.line, message.function,
                                             message.category);
            state.previous(message.type, context, message.text);
        }
    }
    state.held.clear();
}

int runProgram(QApplication& qtApp) {
    SingleInstance instance;
    const QString socketPath = InstanceMessenger::socketPathFor(instance.lockPath());
    const bool first = instance.tryAcquire();
    if (instance.refusal() != LockFolderRefusal::None) {
        // Another user's folder could hold another user's socket and lock: without a folder
        // of its own the program cannot tell whether it runs already, and does not start.
        const QString text = SingleInstance::refusalText(instance.refusal(), instance.lockFolder());
        std::fprintf(stderr, "%s\n", qPrintable(text));
        auto* box = new QMessageBox(QMessageBox::Critical, QStringLiteral("Sortwick"), text,
                                    QMessageBox::Ok);
        box->setAttribute(Qt::WA_DeleteOnClose);
        QObject::connect(box, &QMessageBox::finished, &qtApp, [] { QCoreApplication::exit(1); });
        box->open();
        return QApplication::exec();
    }
    if (!first) {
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
    messenger.setUndoHandler([&application] {
        return application.undoLastSort() == app::Application::UndoRequest::Taken;
    });
    if (!messenger.listen()) {
        qWarning("Sortwick cannot listen for later starts; they will not show this window");
    }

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
