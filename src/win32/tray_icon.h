#pragma once

#include <windows.h>
// After <windows.h>, which they need.
#include <shellapi.h>

#include <string>

namespace sortwick::win32 {

// The program's icon in the notification area. Its mouse messages reach `owner` as
// `callbackMessage` with the mouse message in lParam (the shell's first protocol, which
// every notification area speaks: WM_LBUTTONDBLCLK, WM_RBUTTONUP, ...).
class TrayIcon {
public:
    TrayIcon(HWND owner, UINT callbackMessage, HICON icon, std::wstring tip);
    ~TrayIcon();

    TrayIcon(const TrayIcon&) = delete;
    TrayIcon& operator=(const TrayIcon&) = delete;

    // Adds the icon when it is not there yet. Returns true when it is there.
    bool show();
    // Deletes the icon; nothing when it is not there.
    void remove();
    // The taskbar was (re)started (the registered message "TaskbarCreated"): an icon that
    // was shown is added again, since the new taskbar knows none.
    void taskbarRestarted();
    bool shown() const { return m_shown; }

    // The tip that shows while the mouse rests on the icon.
    void setTip(std::wstring tip);

    // A balloon at the icon with `title` and `text`, in place of the one shown before;
    // nothing when the icon is not there. With `icon` it wears that icon and makes no sound,
    // otherwise the system's information icon. A click on it reaches the owner as
    // NIN_BALLOONUSERCLICK.
    void notify(const std::wstring& title, const std::wstring& text, HICON icon = nullptr);

private:
    NOTIFYICONDATAW record() const;

    HWND m_owner;
    UINT m_callbackMessage;
    HICON m_icon;
    std::wstring m_tip;
    bool m_shown = false;
};

}  // namespace sortwick::win32
