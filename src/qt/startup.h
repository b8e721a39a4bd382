#pragma once

#include <QString>
#include <QStringList>

class QApplication;

namespace sortwick::qt {

// What a start prints when it cannot reach the window system: `line`, worded in the language
// of the translation installed in the current application object, says there is no display
// at all when nothing names one (`displayNamed` false: neither DISPLAY, WAYLAND_DISPLAY nor
// QT_QPA_PLATFORM is set and the arguments hold no -platform or -display), else that the one
// named could not be opened.
struct DisplayFailure {
    QString line;
    bool displayNamed = false;
};
DisplayFailure displayFailure(const QStringList& arguments);

// Made around the construction of the QApplication: while it lives, Qt's fatal error when
// the window system cannot be reached (no display, or no platform plugin that loads) ends the
// program with status 1 and the failure's line on stderr instead of Qt's abort. Qt's other
// messages meanwhile are held back; a failed start prints them after that line when a display
// was named (they say why it failed), a start that succeeds passes them on as they came.
class DisplayOpening {
public:
    explicit DisplayOpening(const DisplayFailure& failure);
    ~DisplayOpening();
    DisplayOpening(const DisplayOpening&) = delete;
    DisplayOpening& operator=(const DisplayOpening&) = delete;
};

// The program from its start to its end: when another copy runs, asks it to show its window
// and returns 0, touching nothing else; otherwise starts the application with the hidden main
// window, runs the event loop until the program is ended, and returns the exit status.
int runProgram(QApplication& qtApp);

}  // namespace sortwick::qt
