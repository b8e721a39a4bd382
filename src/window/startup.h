#pragma once

class QApplication;

namespace sortwick::window {

// The program from its start to its end: returns at once, touching nothing, when another
// copy runs; tells the user and ends when there is no desktop folder; otherwise loads the
// hidden main window, runs the event loop until the program is ended, and returns the
// exit status.
int Main(QApplication& app);

}  // namespace sortwick::window
