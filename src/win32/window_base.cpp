#include "window_base.h"

namespace sortwick::win32 {

int scaled(int pixels, UINT dpi) { return MulDiv(pixels, static_cast<int>(dpi), kBaseDpi); }

namespace {

// `name` in user32.dll as a function of type `Function`, or nullptr where this Windows has
// none.
template <typename Function>
Function user32Function(const char* name) {
    const HMODULE user32 = GetModuleHandleW(L"user32.dll");
    return user32
               ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(user32, name)))
               : nullptr;
}

using GetDpiForWindowCall = UINT(WINAPI*)(HWND);
using GetSystemMetricsForDpiCall = int(WINAPI*)(int, UINT);
using SystemParametersInfoForDpiCall = BOOL(WINAPI*)(UINT, UINT, PVOID, UINT, UINT);
using AdjustWindowRectExForDpiCall = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);

UINT systemDpi() {
    static const UINT dpi = [] {
        int found = 0;
        if (const HDC screen = GetDC(nullptr)) {
            found = GetDeviceCaps(screen, LOGPIXELSX);
            ReleaseDC(nullptr, screen);
        }
        return found > 0 ? static_cast<UINT>(found) : kBaseDpi;
    }();
    return dpi;
}

}  // namespace

UINT dpiOfWindow(HWND window) {
    static const auto call = user32Function<GetDpiForWindowCall>("GetDpiForWindow");
    const UINT dpi = call ? call(window) : systemDpi();
    return dpi == 0 ? kBaseDpi : dpi;
}

int systemMetricForDpi(int index, UINT dpi) {
    static const auto call = user32Function<GetSystemMetricsForDpiCall>("GetSystemMetricsForDpi");
    if (call) {
        return call(index, dpi);
    }
    return MulDiv(GetSystemMetrics(index), static_cast<int>(dpi), static_cast<int>(systemDpi()));
}

bool adjustWindowRectForDpi(RECT& rect, DWORD style, DWORD exStyle, UINT dpi) {
    static const auto call =
        user32Function<AdjustWindowRectExForDpiCall>("AdjustWindowRectExForDpi");
    if (call) {
        return call(&rect, style, FALSE, exStyle, dpi) != FALSE;
    }
    return AdjustWindowRectEx(&rect, style, FALSE, exStyle) != FALSE;
}

UniqueFont messageFont(UINT dpi) {
    static const auto call =
        user32Function<SystemParametersInfoForDpiCall>("SystemParametersInfoForDpi");
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    if (call && call(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0, dpi)) {
        return UniqueFont(CreateFontIndirectW(&metrics.lfMessageFont));
    }
    // Older Windows gives the font at the system's density.
    if (!call && SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0)) {
        metrics.lfMessageFont.lfHeight = MulDiv(
            metrics.lfMessageFont.lfHeight, static_cast<int>(dpi), static_cast<int>(systemDpi()));
        return UniqueFont(CreateFontIndirectW(&metrics.lfMessageFont));
    }
    LOGFONTW font{};
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof(font), &font);
    font.lfHeight = MulDiv(font.lfHeight, static_cast<int>(dpi), kBaseDpi);
    return UniqueFont(CreateFontIndirectW(&font));
}

UniqueIcon loadIcon(HINSTANCE instance, const wchar_t* name, int size) {
    // Common controls 6 has it, but the toolchain's import library does not name it.
    using ScaleDownLoader = HRESULT(WINAPI*)(HINSTANCE, PCWSTR, int, int, HICON*);
    static const auto loader = [] {
        const HMODULE controls = GetModuleHandleW(L"comctl32.dll");
        return controls ? reinterpret_cast<ScaleDownLoader>(reinterpret_cast<void*>(
                              GetProcAddress(controls, "LoadIconWithScaleDown")))
                        : nullptr;
    }();
    HICON icon = nullptr;
    if (loader && SUCCEEDED(loader(instance, name, size, size, &icon))) {
        return UniqueIcon(icon);
    }
    if (!instance) {
        // A system icon is shared; the copy is the caller's own.
        return UniqueIcon(CopyIcon(LoadIconW(nullptr, name)));
    }
    return UniqueIcon(static_cast<HICON>(LoadImageW(instance, name, IMAGE_ICON, size, size, 0)));
}

WindowBase::~WindowBase() { destroy(); }

void WindowBase::destroy() {
    if (m_hwnd) {
        const HWND hwnd = m_hwnd;
        // Messages sent while the window goes (focus changes) find no object any more.
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        m_hwnd = nullptr;
        DestroyWindow(hwnd);
    }
}

void WindowBase::registerClass(HINSTANCE instance, const wchar_t* className, HICON icon) {
    WNDCLASSEXW windowClass{};
    if (GetClassInfoExW(instance, className, &windowClass)) {
        return;
    }
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = &WindowBase::windowProc;
    windowClass.hInstance = instance;
    windowClass.hIcon = icon;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = className;
    RegisterClassExW(&windowClass);
}

bool WindowBase::createWindow(HINSTANCE instance, const wchar_t* className, const wchar_t* caption,
                              DWORD style, DWORD exStyle, HWND owner) {
    CreateWindowExW(exStyle, className, caption, style, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                    CW_USEDEFAULT, owner, nullptr, instance, this);
    if (!m_hwnd) {
        return false;
    }
    m_dpi = dpiOfWindow(m_hwnd);
    m_font = messageFont(m_dpi);
    return true;
}

LRESULT CALLBACK WindowBase::windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* self =
            static_cast<WindowBase*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        self->m_hwnd = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<WindowBase*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!self) {
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        self->m_hwnd = nullptr;
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    return self->handleMessage(message, wParam, lParam);
}

LRESULT WindowBase::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_ACTIVATE:
            // The focus goes back to the control that had it, as in a dialog.
            if (LOWORD(wParam) == WA_INACTIVE) {
                const HWND focus = GetFocus();
                if (focus && IsChild(m_hwnd, focus)) {
                    m_focus = focus;
                }
            } else if (m_focus && IsWindow(m_focus)) {
                SetFocus(m_focus);
            }
            return 0;
        case WM_DPICHANGED:
            changeDpi(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
            return 0;
        default:
            return DefWindowProcW(m_hwnd, message, wParam, lParam);
    }
}

void WindowBase::placeControls(const std::vector<ControlPlace>& places) {
    for (const ControlPlace& entry : places) {
        const RECT& r = entry.place;
        SetWindowPos(entry.control, nullptr, scaled(r.left, m_dpi), scaled(r.top, m_dpi),
                     scaled(r.right - r.left, m_dpi), scaled(r.bottom - r.top, m_dpi),
                     SWP_NOZORDER | SWP_NOACTIVATE);
        SendMessageW(entry.control, WM_SETFONT, reinterpret_cast<WPARAM>(m_font.get()), TRUE);
    }
}

void WindowBase::setClientSize(int width, int height, bool keepPosition, HWND centreOn) {
    const DWORD style = static_cast<DWORD>(GetWindowLongPtrW(m_hwnd, GWL_STYLE));
    const DWORD exStyle = static_cast<DWORD>(GetWindowLongPtrW(m_hwnd, GWL_EXSTYLE));
    RECT frame{0, 0, scaled(width, m_dpi), scaled(height, m_dpi)};
    adjustWindowRectForDpi(frame, style, exStyle, m_dpi);
    const int outerWidth = frame.right - frame.left;
    const int outerHeight = frame.bottom - frame.top;
    if (keepPosition) {
        SetWindowPos(m_hwnd, nullptr, 0, 0, outerWidth, outerHeight,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        return;
    }
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    GetMonitorInfoW(MonitorFromWindow(centreOn ? centreOn : m_hwnd, MONITOR_DEFAULTTOPRIMARY),
                    &monitor);
    const RECT& area = monitor.rcWork;
    const int left = area.left + (area.right - area.left - outerWidth) / 2;
    const int top = area.top + (area.bottom - area.top - outerHeight) / 2;
    SetWindowPos(m_hwnd, nullptr, left, top, outerWidth, outerHeight,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

void WindowBase::changeDpi(UINT dpi, const RECT& suggested) {
    m_dpi = dpi == 0 ? kBaseDpi : dpi;
    UniqueFont previous = std::move(m_font);
    m_font = messageFont(m_dpi);
    relayout();
    SetWindowPos(m_hwnd, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

bool showWithoutStealingFocus(HWND window) {
    DWORD process = 0;
    const HWND foreground = GetForegroundWindow();
    if (foreground) {
        GetWindowThreadProcessId(foreground, &process);
    }
    if (foreground && process == GetCurrentProcessId()) {
        ShowWindow(window, SW_SHOWNORMAL);
        SetForegroundWindow(window);
        return true;
    }
    ShowWindow(window, SW_SHOWNOACTIVATE);
    SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    FLASHWINFO flash{};
    flash.cbSize = sizeof(flash);
    flash.hwnd = window;
    flash.dwFlags = FLASHW_ALL | FLASHW_TIMERNOFG;
    FlashWindowEx(&flash);
    return false;
}

}  // namespace sortwick::win32
