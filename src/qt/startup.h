#pragma once

class QApplication;

namespace sortwick::qt {

// The program from its start to its end: when another copy runs, asks it to show its window
// and returns 0, touching nothing else; otherwise starts the application with the hidden main
// window, runs the event loop until the program is ended, and returns the exit status.
int runProgram(QApplication& qtApp);

}  // namespace sortwick::qt
