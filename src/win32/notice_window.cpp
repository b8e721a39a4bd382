/*
 * Shows a notice in a small box of its own with an icon, a text and an OK button, without running
 * a message loop. The constructor creates the controls, relayout() measures the text and places
 * them, show() sizes and displays the window, and close() hides it and tells the owner through the
 * handler. Positions are kept in units of 96 dpi and scaled when used.
 */
#include "notice_window.h"

#include <commctrl.h>

#include <algorithm>

namespace sortwick::win32 {

namespace {

constexpr wchar_t kClassName[] = L"Sortwick.Notice";

// Places at 96 dpi.
constexpr int kMargin = 12;
constexpr int kIconSize = 32;
constexpr int kTextLeft = kMargin + kIconSize + 12;
constexpr int kTextWidth = 320;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;

}  // namespace

NoticeWindow::NoticeWindow(HINSTANCE instance, HWND owner, const std::wstring& caption,
                           const std::wstring& text, ClosedHandler onClosed, bool information)
    : m_owner(owner), m_text(text), m_onClosed(std::move(onClosed)), m_information(information) {
    registerClass(instance, kClassName, nullptr);
    // If the window cannot be created, the object stays without one and show() does nothing.
    if (!createWindow(instance, kClassName, caption.c_str(), WS_POPUP | WS_CAPTION | WS_SYSMENU,
                      WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT, owner)) {
        return;
    }
    m_icon = CreateWindowExW(0, L"STATIC", nullptr, WS_CHILD | WS_VISIBLE | SS_ICON, 0, 0, 0, 0,
                             hwnd(), nullptr, instance, nullptr);
    // SS_NOPREFIX shows an "&" in a file name as it is. The styles have to match the DrawTextW
    // flags in relayout(), or the text would wrap differently from what was measured.
    m_label = CreateWindowExW(0, L"STATIC", text.c_str(),
                              WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX | SS_EDITCONTROL, 0, 0,
                              0, 0, hwnd(), nullptr, instance, nullptr);
    m_ok = CreateWindowExW(
        0, L"BUTTON", L"OK", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 0, 0, 0,
        hwnd(), reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDOK)), instance, nullptr);
    relayout();
    rememberFocus(m_ok);
}

void NoticeWindow::relayout() {
    // The text's height at this density and font decides the box's height.
    int textHeight = 0;
    if (const HDC dc = GetDC(hwnd())) {
        const HGDIOBJ previous = SelectObject(dc, font());
        RECT measure{0, 0, scaled(kTextWidth, dpi()), 0};
        DrawTextW(dc, m_text.c_str(), static_cast<int>(m_text.size()), &measure,
                  DT_CALCRECT | DT_WORDBREAK | DT_EDITCONTROL | DT_NOPREFIX);
        SelectObject(dc, previous);
        ReleaseDC(hwnd(), dc);
        // Turns measured pixels back into 96 dpi units: 60 pixels at 144 dpi become 40, plus 2 to
        // cover rounding.
        textHeight = MulDiv(measure.bottom - measure.top, kBaseDpi, static_cast<int>(dpi())) + 2;
    }
    textHeight = std::max(textHeight, kIconSize);
    const int buttonTop = kMargin + textHeight + 14;
    m_clientWidth = kTextLeft + kTextWidth + kMargin;
    m_clientHeight = buttonTop + kButtonHeight + kMargin;

    if (UniqueIcon icon = loadIcon(nullptr, m_information ? IDI_INFORMATION : IDI_WARNING,
                                   scaled(kIconSize, dpi()))) {
        // The control does not own its icon, so m_iconImage keeps it alive. The new icon is set
        // before the old one is let go.
        SendMessageW(m_icon, STM_SETICON, reinterpret_cast<WPARAM>(icon.get()), 0);
        m_iconImage = std::move(icon);
    }
    placeControls({
        {m_icon, {kMargin, kMargin, kMargin + kIconSize, kMargin + kIconSize}},
        {m_label, {kTextLeft, kMargin, kTextLeft + kTextWidth, kMargin + textHeight}},
        {m_ok,
         {m_clientWidth - kMargin - kButtonWidth, buttonTop, m_clientWidth - kMargin,
          buttonTop + kButtonHeight}},
    });
}

void NoticeWindow::show() {
    if (!hwnd()) {
        return;
    }
    setClientSize(m_clientWidth, m_clientHeight, false, m_owner);
    MessageBeep(m_information ? MB_ICONINFORMATION : MB_ICONEXCLAMATION);
    if (showWithoutStealingFocus(hwnd())) {
        SetFocus(m_ok);
    }
}

void NoticeWindow::close() {
    if (m_closed) {
        return;
    }
    // Set before the handler runs, so that a second close() from within it does nothing.
    m_closed = true;
    ShowWindow(hwnd(), SW_HIDE);
    if (m_onClosed) {
        m_onClosed(*this);
    }
}

LRESULT NoticeWindow::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND:
            // The dialog keyboard handling sends IDCANCEL for Esc even though there is no such
            // button.
            if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
                close();
            }
            return 0;
        // Lets the dialog keyboard handling find OK as the default button for Enter.
        case DM_GETDEFID:
            return MAKELRESULT(IDOK, DC_HASDEFID);
        case WM_CLOSE:
            // Not passed on, since the default handling would destroy the window.
            close();
            return 0;
        default:
            return WindowBase::handleMessage(message, wParam, lParam);
    }
}

}  // namespace sortwick::win32
