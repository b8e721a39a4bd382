// Sortwick keeps the drop folder "Sortwick" on the desktop sorted by file extension.
//
// Map of the source tree, lowest layer first:
//   common/    shared rules: folder levels, the leading-number reader, download names
//   platform/  the file system behind one interface, one file per operating system
//   engine/    destination rules, the drop-folder scan and the sort pass
//   settings/  "Settings.ini": reader and atomic writer
//   app/       the application without a toolkit: groups, schedule, commands, startup, exit
//   qt/        the Linux front end: main window, clash question, tray icon
// This file only starts the window toolkit and hands over to qt::runProgram.
#include <QApplication>

#include "startup.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Sortwick"));
    QApplication::setDesktopFileName(QStringLiteral("sortwick"));
    return sortwick::qt::runProgram(app);
}
