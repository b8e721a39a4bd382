#pragma once

#include <windows.h>

#include <optional>
#include <string>

namespace sortwick::win32 {

// Lets the user choose a folder of the file system in the system's folder chooser (the
// common item dialog; on a Windows without it, the older folder browser), modal to `owner`,
// under `title`. The chosen folder's full path; nothing when the user cancels or the folder
// has no file-system path (a library, a device). Runs the chooser's own message loop, so
// the program's messages are handled meanwhile: `owner` may be gone when it returns.
std::optional<std::wstring> chooseFolder(HWND owner, const wchar_t* title);

}  // namespace sortwick::win32
