// A small Windows console program for the Win32 end-to-end test: it looks into another
// program's top-level window, found by its window class, and prints what a test needs to
// see there, by the controls' ids rather than by places on the screen.
//
//   win32_probe children CLASS   every child control in tab order: id, class, text
//   win32_probe focus CLASS      the control with the keyboard focus: id, class, and for a
//                                toolbar the index of its hot button (-1: none)
//   win32_probe count CLASS ID   the number of rows of the list view ID
//   win32_probe shows CLASS TEXT status 0 when a visible child control has the text TEXT (or,
//                                when TEXT ends with "*", a text that begins with the rest)
//                                and lies wholly inside the window's client area
//
// Prints nothing and ends with status 1 when no visible window of that class is there.
#include <windows.h>
// After <windows.h>, which it needs.
#include <commctrl.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

std::string utf8(const std::wstring& text) {
    if (text.empty()) {
        return {};
    }
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size,
                        nullptr, nullptr);
    return bytes;
}

std::wstring classOf(HWND window) {
    wchar_t name[256] = {};
    GetClassNameW(window, name, 256);
    return name;
}

std::wstring textOf(HWND window) {
    // WM_GETTEXT is carried across processes; GetWindowText would not ask another
    // process's control.
    const auto length = SendMessageW(window, WM_GETTEXTLENGTH, 0, 0);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const auto copied =
        SendMessageW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(copied));
    // One line per control: line ends inside a text are shown as spaces.
    for (wchar_t& c : text) {
        if (c == L'\r' || c == L'\n' || c == L'\t') {
            c = L' ';
        }
    }
    return text;
}

HWND visibleWindow(const wchar_t* className) {
    HWND found = nullptr;
    while ((found = FindWindowExW(nullptr, found, className, nullptr)) != nullptr) {
        if (IsWindowVisible(found)) {
            return found;
        }
    }
    return nullptr;
}

void printControl(HWND control) {
    std::printf("%d\t%s", GetDlgCtrlID(control), utf8(classOf(control)).c_str());
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: win32_probe children|focus|count|shows CLASS [ID|TEXT]\n");
        return 2;
    }
    const std::wstring command = argv[1];
    const HWND window = visibleWindow(argv[2]);
    if (!window) {
        return 1;
    }
    if (command == L"children") {
        for (HWND child = GetWindow(window, GW_CHILD); child;
             child = GetWindow(child, GW_HWNDNEXT)) {
            printControl(child);
            std::printf("\t%s\n", utf8(textOf(child)).c_str());
        }
        return 0;
    }
    if (command == L"focus") {
        GUITHREADINFO info{};
        info.cbSize = sizeof(info);
        if (!GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info) ||
            !info.hwndFocus || GetAncestor(info.hwndFocus, GA_ROOT) != window) {
            return 1;
        }
        printControl(info.hwndFocus);
        if (classOf(info.hwndFocus) == TOOLBARCLASSNAMEW) {
            std::printf("\t%d",
                        static_cast<int>(SendMessageW(info.hwndFocus, TB_GETHOTITEM, 0, 0)));
        }
        std::printf("\n");
        return 0;
    }
    if (command == L"shows" && argc >= 4) {
        std::wstring wanted = argv[3];
        const bool prefix = !wanted.empty() && wanted.back() == L'*';
        if (prefix) {
            wanted.pop_back();
        }
        RECT client{};
        GetClientRect(window, &client);
        for (HWND child = GetWindow(window, GW_CHILD); child;
             child = GetWindow(child, GW_HWNDNEXT)) {
            const std::wstring text = textOf(child);
            if (!IsWindowVisible(child) ||
                (prefix ? text.compare(0, wanted.size(), wanted) != 0 : text != wanted)) {
                continue;
            }
            RECT place{};
            GetWindowRect(child, &place);
            MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&place), 2);
            if (place.left >= client.left && place.top >= client.top &&
                place.right <= client.right && place.bottom <= client.bottom &&
                place.right > place.left && place.bottom > place.top) {
                return 0;
            }
        }
        return 1;
    }
    if (command == L"count" && argc >= 4) {
        const HWND list = GetDlgItem(window, static_cast<int>(std::wcstol(argv[3], nullptr, 10)));
        if (!list) {
            return 1;
        }
        std::printf("%d\n", static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0)));
        return 0;
    }
    std::fprintf(stderr, "unknown command\n");
    return 2;
}
