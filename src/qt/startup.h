#pragma once

class QApplication;

namespace sortwick::qt {

// The program from its start to its end: returns 0 at once, touching nothing, when another
// copy runs; otherwise starts the application with the hidden main window, runs the event
// loop until the program is ended, and returns the exit status.
int runProgram(QApplication& qtApp);

}  // namespace sortwick::qt
