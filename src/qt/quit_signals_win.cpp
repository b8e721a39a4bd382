#include "quit_signals.h"

namespace sortwick::qt {

// Windows ends a program through its windows (WM_CLOSE, WM_ENDSESSION), which reach the
// window as close requests and session-end signals; there are no POSIX signals to catch.
QuitSignals::QuitSignals(QObject* parent) : QObject(parent) {}

QuitSignals::~QuitSignals() = default;

void QuitSignals::onReadable() {}

}  // namespace sortwick::qt
