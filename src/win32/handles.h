#pragma once

#include <windows.h>
// After <windows.h>, which they need.
#include <combaseapi.h>
#include <commctrl.h>

#include <memory>
#include <type_traits>

#include "platform/win_handle.h"

namespace sortwick::win32 {

// Owners of the Win32 objects the front end makes: each frees its object the one right
// way when it goes.

// Kernel handles (events, mutexes, tokens) have the platform layer's one owner.
using platform::win::UniqueHandle;

struct GdiObjectDeleter {
    void operator()(HGDIOBJ object) const { DeleteObject(object); }
};
using UniqueFont = std::unique_ptr<std::remove_pointer_t<HFONT>, GdiObjectDeleter>;

struct IconDestroyer {
    void operator()(HICON icon) const { DestroyIcon(icon); }
};
using UniqueIcon = std::unique_ptr<std::remove_pointer_t<HICON>, IconDestroyer>;

struct ImageListDestroyer {
    void operator()(HIMAGELIST list) const { ImageList_Destroy(list); }
};
using UniqueImageList = std::unique_ptr<std::remove_pointer_t<HIMAGELIST>, ImageListDestroyer>;

struct MenuDestroyer {
    void operator()(HMENU menu) const { DestroyMenu(menu); }
};
using UniqueMenu = std::unique_ptr<std::remove_pointer_t<HMENU>, MenuDestroyer>;

struct AcceleratorsDestroyer {
    void operator()(HACCEL table) const { DestroyAcceleratorTable(table); }
};
using UniqueAccelerators = std::unique_ptr<std::remove_pointer_t<HACCEL>, AcceleratorsDestroyer>;

struct CoTaskMemFreer {
    void operator()(void* memory) const { CoTaskMemFree(memory); }
};
// Text the shell allocated for the caller (SHGetKnownFolderPath).
using ShellText = std::unique_ptr<wchar_t, CoTaskMemFreer>;

// COM on this thread (single-threaded apartment) for as long as the object lives, for the
// shell calls that need it. Nothing when the thread already runs another apartment kind,
// which serves those calls as well.
class ComScope {
public:
    ComScope()
        : m_initialised(SUCCEEDED(
              CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE))) {}
    ~ComScope() {
        if (m_initialised) {
            CoUninitialize();
        }
    }
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;

private:
    bool m_initialised;
};

}  // namespace sortwick::win32
