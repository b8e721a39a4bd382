#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace sortwick::win32 {

// The app layer's UTF-8 text as UTF-16 for the wide Win32 calls. Invalid UTF-8 becomes
// U+FFFD.
std::wstring widen(std::string_view utf8);

// UTF-16 text from a Win32 call as UTF-8. An unpaired surrogate becomes U+FFFD.
std::string narrow(std::wstring_view utf16);

// The text of a window (a field, a label), as UTF-8.
std::string windowText(HWND window);

// The system's description of the error code `error` (GetLastError, LSTATUS), as UTF-8,
// on one line; "Unknown error N" when the system has none.
std::string systemMessage(unsigned long error);

}  // namespace sortwick::win32
