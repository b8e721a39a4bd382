#include "console_signals.h"

#include <atomic>

namespace sortwick::win32 {

namespace {

std::atomic<HWND> g_target{nullptr};
std::atomic<UINT> g_message{0};
std::atomic<HANDLE> g_ended{nullptr};

// The system ends the process about 5 s after a console close; the program's own end
// takes far less.
constexpr DWORD kCloseWaitMs = 4000;

}  // namespace

ConsoleSignals::ConsoleSignals(HWND target, UINT message)
    : m_ended(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
    g_message = message;
    g_ended = m_ended.get();
    g_target = target;
    SetConsoleCtrlHandler(&ConsoleSignals::onConsoleEvent, TRUE);
}

ConsoleSignals::~ConsoleSignals() {
    g_target = nullptr;
    if (m_ended) {
        SetEvent(m_ended.get());
    }
    g_ended = nullptr;
    SetConsoleCtrlHandler(&ConsoleSignals::onConsoleEvent, FALSE);
}

// Runs on a thread of its own that the system starts for the event.
BOOL WINAPI ConsoleSignals::onConsoleEvent(DWORD event) {
    const HWND target = g_target.load();
    if (!target) {
        return FALSE;
    }
    PostMessageW(target, g_message.load(), event, 0);
    if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT) {
        // Returning lets the system end the process at once: wait for the program's end.
        if (const HANDLE ended = g_ended.load()) {
            WaitForSingleObject(ended, kCloseWaitMs);
        }
    }
    return TRUE;
}

}  // namespace sortwick::win32
