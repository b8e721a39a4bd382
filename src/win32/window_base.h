#pragma once

#include <windows.h>

#include <vector>

#include "handles.h"

namespace sortwick::win32 {

// 96 dpi: the density at which the windows' places and sizes are given in pixels.
inline constexpr UINT kBaseDpi = 96;

// `pixels` at 96 dpi, scaled to `dpi`.
int scaled(int pixels, UINT dpi);

// The density calls of Windows 10 1607 and later, looked up when the program runs, so that
// it starts on older Windows too; there they give the system's density (the one every
// window has then) and the plain calls' answers.
// The density of `window`'s monitor; the system's where each monitor has none of its own.
UINT dpiOfWindow(HWND window);
// GetSystemMetrics(`index`) at `dpi`.
int systemMetricForDpi(int index, UINT dpi);
// The outer rectangle of a window of `style` and `exStyle` whose client area is `rect`, at
// `dpi`. False when Windows refuses.
bool adjustWindowRectForDpi(RECT& rect, DWORD style, DWORD exStyle, UINT dpi);

// The system's message font (the font of message boxes and dialogs) at `dpi`; the stock
// GUI font's metrics when the system gives none.
UniqueFont messageFont(UINT dpi);

// The icon `name` of `instance` (nullptr: a system icon such as IDI_WARNING) at `size`
// pixels square, scaled down from a larger image where the icon has no image of that size.
// Nothing when it cannot be loaded.
UniqueIcon loadIcon(HINSTANCE instance, const wchar_t* name, int size);

// A child control and its place in its window's client area at 96 dpi.
struct ControlPlace {
    HWND control = nullptr;
    RECT place{};  // left, top, right, bottom
};

// A top-level window of the program: its window procedure, its placing at the monitor's
// density, its font, and the keyboard focus that it keeps across (de)activation, as a
// dialog does. Each derived window registers its class once and handles its messages in
// `handleMessage`. The window is destroyed with the object.
class WindowBase {
public:
    WindowBase() = default;
    virtual ~WindowBase();

    WindowBase(const WindowBase&) = delete;
    WindowBase& operator=(const WindowBase&) = delete;

    HWND hwnd() const { return m_hwnd; }
    UINT dpi() const { return m_dpi; }

    // Destroys the window now (the object stays until it is deleted). Nothing more is
    // handled afterwards.
    void destroy();

protected:
    // Registers `className` once per process with this class's window procedure.
    static void registerClass(HINSTANCE instance, const wchar_t* className, HICON icon);

    // Creates the window (hidden unless `style` has WS_VISIBLE); false when Windows refuses.
    bool createWindow(HINSTANCE instance, const wchar_t* className, const wchar_t* caption,
                      DWORD style, DWORD exStyle, HWND owner);

    virtual LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam);

    // Moves every control to its place at the window's density and gives it the font.
    void placeControls(const std::vector<ControlPlace>& places);
    // Gives the window the outer size for a client area of `width` x `height` pixels at
    // 96 dpi, scaled to its density; `centreOn` centres it on that window's monitor's work
    // area (nullptr: the window's own monitor), unless `keepPosition`.
    void setClientSize(int width, int height, bool keepPosition, HWND centreOn);
    // Takes on a new density (WM_DPICHANGED): the font, then `relayout`, then the size
    // the system suggests.
    void changeDpi(UINT dpi, const RECT& suggested);
    // Lays out the controls at m_dpi; called on creation and on every change of density.
    virtual void relayout() {}

    HFONT font() const { return m_font.get(); }
    // The control that gets the focus when the window is next activated.
    void rememberFocus(HWND control) { m_focus = control; }

private:
    static LRESULT CALLBACK windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    HWND m_hwnd = nullptr;
    UINT m_dpi = kBaseDpi;
    UniqueFont m_font;
    HWND m_focus = nullptr;
};

// Shows `window`, in front and focused when the program is the active one; otherwise
// without taking the keyboard from the application the user is working in (it flashes
// instead). Returns true when it was activated.
bool showWithoutStealingFocus(HWND window);

}  // namespace sortwick::win32
