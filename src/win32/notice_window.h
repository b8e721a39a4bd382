#pragma once

#include <functional>
#include <string>

#include "window_base.h"

namespace sortwick::win32 {

// A modeless box with the exclamation icon, a text and an OK button: the notices the
// application asks for and the "Unexpected error" box. Enter, Esc, OK and the close box
// all close it. It runs no loop of its own, so the program goes on while it is open.
class NoticeWindow final : public WindowBase {
public:
    using ClosedHandler = std::function<void(NoticeWindow&)>;

    // `onClosed` is called once, with this box, when the user closes it, after it is
    // hidden; the owner deletes the object afterwards (not from inside the call).
    // With `information`, the box shows the information icon (a success), else the warning.
    NoticeWindow(HINSTANCE instance, HWND owner, const std::wstring& caption,
                 const std::wstring& text, ClosedHandler onClosed, bool information = false);

    // Shows the box centred on the owner's monitor; it takes the focus only while the
    // program is the active application.
    void show();

protected:
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void relayout() override;

private:
    void close();

    HWND m_owner;
    std::wstring m_text;
    ClosedHandler m_onClosed;
    HWND m_icon = nullptr;
    HWND m_label = nullptr;
    HWND m_ok = nullptr;
    UniqueIcon m_iconImage;
    int m_clientWidth = 0;
    int m_clientHeight = 0;
    bool m_closed = false;
    bool m_information = false;
};

}  // namespace sortwick::win32
