// Sortwick keeps the drop folder "Sortwick" on the desktop sorted by file extension.
//
// Map of the source tree, lowest layer first:
//   common/    shared rules: folder levels, the leading-number reader, download names
//   platform/  the file system behind one interface, one file per operating system
//   engine/    destination rules, the drop-folder scan and the sort pass (no window)
//   settings/  "Settings.ini": reader and atomic writer
//   shell/     desktop folder lookup, tray icon, single instance, quit signals
//   prompt/    the three-choice question
//   window/    the main window, its toolbar, list and timer; startup (Main) and shutdown
// This file only starts the window toolkit and hands over to window::Main.
#include <QApplication>

#include "window/startup.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Sortwick"));
    QApplication::setDesktopFileName(QStringLiteral("sortwick"));
    return sortwick::window::Main(app);
}
