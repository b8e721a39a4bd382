#pragma once

#include <windows.h>
// After <windows.h>, which they need.
#include <shellapi.h>

#include <string>

namespace sortwick::win32 {

// The program's icon in the notification area. Its messages reach `owner` as
// `callbackMessage` with the event in the low word of lParam: the mouse messages
// (WM_LBUTTONDBLCLK, WM_RBUTTONUP, ...), and, where the shell takes the icon's version 4
// (newEvents()), NIN_SELECT for a click, NIN_KEYSELECT for Enter or Space on the focused
// icon and WM_CONTEXTMENU for a right click, the menu key or Shift+F10, with the point
// where the menu belongs (the icon's, from the keyboard) in wParam.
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
    // True while the shown icon speaks version 4: its clicks come as NIN_SELECT and
    // WM_CONTEXTMENU as well as mouse messages, and the keyboard reaches it. False for a
    // notification area that refused it, which sends the mouse messages alone.
    bool newEvents() const { return m_shown && m_version4; }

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
    bool m_version4 = false;
};

}  // namespace sortwick::win32
