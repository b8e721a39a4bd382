#pragma once

#include <windows.h>

#include "handles.h"

namespace sortwick::win32 {

// Ctrl+C, Ctrl+Break and the closing of a console the program was started from: each is
// posted to `target` as `message` (wParam: the console event), so the UI thread ends the
// program as for any other request. A console close is held until this object goes (the
// program has ended) or a few seconds have passed, as the system allows no longer.
class ConsoleSignals {
public:
    ConsoleSignals(HWND target, UINT message);
    ~ConsoleSignals();

    ConsoleSignals(const ConsoleSignals&) = delete;
    ConsoleSignals& operator=(const ConsoleSignals&) = delete;

private:
    static BOOL WINAPI onConsoleEvent(DWORD event);

    UniqueHandle m_ended;
};

}  // namespace sortwick::win32
