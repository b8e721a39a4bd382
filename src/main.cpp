// Sortwick keeps the drop folder "Sortwick" on the desktop sorted by file extension.
//
// Map of the source tree, lowest layer first:
//   common/    shared rules: folder levels, the leading-number reader, download names
//   platform/  the file system behind one interface, one file per operating system
//   engine/    destination rules, the drop-folder scan and the sort pass
//   settings/  "Settings.ini": reader and atomic writer
//   app/       the application without a toolkit: groups, schedule, commands, startup, exit
//   qt/        the Linux front end: main window, clash question, tray icon
// This file only reads the command line, starts the window toolkit and hands over to
// qt::runProgram.
#include <QApplication>
#include <QTextStream>
#include <QTranslator>
#include <cstdio>
#include <optional>

#include "build_info.h"
#include "command_line.h"
#include "startup.h"
#include "translation.h"

int main(int argc, char* argv[]) {
    namespace qt = sortwick::qt;
    QCoreApplication::setApplicationName(QStringLiteral("Sortwick"));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(qt::build::kVersion));

    // Both outlive the two application objects below, which use them in turn.
    QTranslator translation;
    QTranslator qtTranslation;
    qt::DisplayFailure displayFailure;
    {
        // The arguments are read before a display is opened, so --help, --version and a
        // wrong option are answered where there is none.
        QCoreApplication reader(argc, argv);
        qt::loadTranslations(translation, qtTranslation);
        qt::installTranslations(translation, qtTranslation);
        QTextStream out(stdout);
        QTextStream err(stderr);
        if (const std::optional<qt::CommandLineStatus> status =
                qt::readCommandLine(QCoreApplication::arguments(), out, err)) {
            return static_cast<int>(*status);
        }
        displayFailure = qt::displayFailure(QCoreApplication::arguments());
    }

    std::optional<QApplication> app;
    {
        // Without a display the start ends with status 1 and a line saying so.
        const qt::DisplayOpening opening(displayFailure);
        app.emplace(argc, argv);
    }
    qt::installTranslations(translation, qtTranslation);
    QGuiApplication::setDesktopFileName(QString::fromLatin1(qt::build::kAppId));
    return qt::runProgram(*app);
}
