#include "tray_icon.h"

#include <shellapi.h>

#include "text.h"

namespace sortwick::win32 {

namespace {

constexpr UINT kIconId = 1;

}  // namespace

TrayIcon::TrayIcon(HWND owner, UINT callbackMessage, HICON icon, std::wstring tip)
    : m_owner(owner), m_callbackMessage(callbackMessage), m_icon(icon), m_tip(std::move(tip)) {}

TrayIcon::~TrayIcon() { remove(); }

NOTIFYICONDATAW TrayIcon::record() const {
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof(data);
    data.hWnd = m_owner;
    data.uID = kIconId;
    return data;
}

bool TrayIcon::show() {
    if (m_shown) {
        return true;
    }
    NOTIFYICONDATAW data = record();
    data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    data.uCallbackMessage = m_callbackMessage;
    data.hIcon = m_icon;
    copyText(data.szTip, m_tip);
    m_shown = Shell_NotifyIconW(NIM_ADD, &data) != FALSE;
    m_version4 = false;
    if (m_shown) {
        // The keyboard reaches the icon, and its menu comes where the icon is, from this
        // version on; the mouse messages stay. Refused, the icon works with them alone.
        data.uVersion = NOTIFYICON_VERSION_4;
        m_version4 = Shell_NotifyIconW(NIM_SETVERSION, &data) != FALSE;
    }
    return m_shown;
}

void TrayIcon::remove() {
    if (!m_shown) {
        return;
    }
    NOTIFYICONDATAW data = record();
    // A failed delete leaves nothing to do: the shell drops icons of ended programs.
    Shell_NotifyIconW(NIM_DELETE, &data);
    m_shown = false;
}

void TrayIcon::taskbarRestarted() {
    if (m_shown) {
        m_shown = false;
        show();
    }
}

void TrayIcon::setTip(std::wstring tip) {
    if (tip == m_tip) {
        return;
    }
    m_tip = std::move(tip);
    if (!m_shown) {
        return;
    }
    NOTIFYICONDATAW data = record();
    data.uFlags = NIF_TIP;
    copyText(data.szTip, m_tip);
    // Only a hint; the icon keeps its old tip when the shell refuses.
    Shell_NotifyIconW(NIM_MODIFY, &data);
}

void TrayIcon::notify(const std::wstring& title, const std::wstring& text, HICON icon) {
    if (!m_shown) {
        return;
    }
    NOTIFYICONDATAW data = record();
    data.uFlags = NIF_INFO;
    data.dwInfoFlags = NIIF_INFO;
    if (icon) {
        data.dwInfoFlags = NIIF_USER | NIIF_LARGE_ICON | NIIF_NOSOUND;
        data.hBalloonIcon = icon;
    }
    copyText(data.szInfoTitle, title);
    copyText(data.szInfo, text);
    // Only a hint: what it tells is in the window, the question or Recent Moves, whether
    // or not the balloon shows.
    Shell_NotifyIconW(NIM_MODIFY, &data);
}

}  // namespace sortwick::win32
