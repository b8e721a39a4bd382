// A small Windows console program for the Win32 end-to-end test: it looks into another
// program's top-level window, found by its window class, and prints what a test needs to
// see there, by the controls' ids rather than by places on the screen.
//
//   win32_probe children CLASS   every child control in tab order: id, class, text
//   win32_probe focus CLASS      the control with the keyboard focus: id, class, and for a
//                                toolbar the index of its hot button (-1: none)
//   win32_probe count CLASS ID   the number of rows of the list view ID
//   win32_probe rows CLASS ID    every row of the list view ID, its columns' texts apart by
//                                tabs (read through memory of the window's own process, as
//                                a list view's texts do not cross processes)
//   win32_probe shows CLASS TEXT status 0 when a visible child control has the text TEXT (or,
//                                when TEXT ends with "*", a text that begins with the rest)
//                                and lies wholly inside the window's client area
//   win32_probe selected CLASS ID  the same for the selected rows alone
//   win32_probe checks CLASS ID  the check box of every row of the list view ID, one line
//                                each: 1 checked, 0 not, - none
//   win32_probe enabled CLASS ID status 0 when the control ID takes input (is not disabled)
//   win32_probe post CLASS MESSAGE WPARAM LPARAM
//                                posts a message to the window of that class, shown or not
//                                (what the shell sends a tray icon's owner, where Wine's tray
//                                sends nothing)
//   win32_probe record FILE ARG... appends its arguments, apart by tabs, as one line to FILE:
//                                a stand-in for a program the shell starts (the folder's
//                                open command), so the test sees what the shell was asked
//
// Prints nothing and ends with status 1 when no visible window of that class is there.
#include <windows.h>
// After <windows.h>, which it needs.
#include <commctrl.h>

#include <cstdio>
#include <cwchar>
#include <memory>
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

struct HandleCloser {
    void operator()(HANDLE handle) const { CloseHandle(handle); }
};
using UniqueHandle = std::unique_ptr<void, HandleCloser>;

// Memory in another process, freed when it goes.
class RemoteMemory {
public:
    RemoteMemory(HANDLE process, std::size_t size)
        : m_process(process),
          m_address(VirtualAllocEx(process, nullptr, size, MEM_COMMIT, PAGE_READWRITE)) {}
    ~RemoteMemory() {
        if (m_address) {
            VirtualFreeEx(m_process, m_address, 0, MEM_RELEASE);
        }
    }
    RemoteMemory(const RemoteMemory&) = delete;
    RemoteMemory& operator=(const RemoteMemory&) = delete;
    void* address() const { return m_address; }

private:
    HANDLE m_process;
    void* m_address;
};

// The rows of the list view `list` in another process, one line each; only the selected
// ones with `selectedOnly`.
bool printRows(HWND list, bool selectedOnly) {
    DWORD processId = 0;
    GetWindowThreadProcessId(list, &processId);
    const UniqueHandle process{
        OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, processId)};
    if (!process) {
        return false;
    }
    constexpr int kTextSize = 2048;
    RemoteMemory item(process.get(), sizeof(LVITEMW));
    RemoteMemory buffer(process.get(), kTextSize * sizeof(wchar_t));
    if (!item.address() || !buffer.address()) {
        return false;
    }
    const HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
    const int columns = header ? static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0)) : 1;
    const int rows = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    for (int row = 0; row < rows; ++row) {
        if (selectedOnly &&
            (SendMessageW(list, LVM_GETITEMSTATE, static_cast<WPARAM>(row), LVIS_SELECTED) &
             LVIS_SELECTED) == 0) {
            continue;
        }
        for (int column = 0; column < columns; ++column) {
            LVITEMW request{};
            request.iSubItem = column;
            request.pszText = static_cast<wchar_t*>(buffer.address());
            request.cchTextMax = kTextSize;
            SIZE_T done = 0;
            if (!WriteProcessMemory(process.get(), item.address(), &request, sizeof(request),
                                    &done)) {
                return false;
            }
            const auto length = SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row),
                                             reinterpret_cast<LPARAM>(item.address()));
            std::wstring text(static_cast<std::size_t>(kTextSize), L'\0');
            if (!ReadProcessMemory(process.get(), buffer.address(), text.data(),
                                   text.size() * sizeof(wchar_t), &done)) {
                return false;
            }
            text.resize(static_cast<std::size_t>(length));
            std::printf("%s%s", column > 0 ? "\t" : "", utf8(text).c_str());
        }
        std::printf("\n");
    }
    return true;
}

void printControl(HWND control) {
    std::printf("%d\t%s", GetDlgCtrlID(control), utf8(classOf(control)).c_str());
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 3) {
        std::fprintf(
            stderr,
            "usage: win32_probe children|focus|count|rows|checks|enabled|shows CLASS [ID|TEXT]\n"
            "       win32_probe record FILE ARG...\n");
        return 2;
    }
    const std::wstring command = argv[1];
    if (command == L"record") {
        FILE* log = _wfopen(argv[2], L"ab");
        if (!log) {
            return 1;
        }
        for (int i = 3; i < argc; ++i) {
            std::fprintf(log, "%s%s", i > 3 ? "\t" : "", utf8(argv[i]).c_str());
        }
        std::fprintf(log, "\n");
        std::fclose(log);
        return 0;
    }
    if (command == L"post" && argc >= 6) {
        const HWND target = FindWindowW(argv[2], nullptr);
        const auto number = [](const wchar_t* text) { return std::wcstoull(text, nullptr, 0); };
        return target && PostMessageW(target, static_cast<UINT>(number(argv[3])),
                                      static_cast<WPARAM>(number(argv[4])),
                                      static_cast<LPARAM>(number(argv[5])))
                   ? 0
                   : 1;
    }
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
    if (command == L"checks" && argc >= 4) {
        const HWND list = GetDlgItem(window, static_cast<int>(std::wcstol(argv[3], nullptr, 10)));
        if (!list) {
            return 1;
        }
        const int rows = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
        for (int row = 0; row < rows; ++row) {
            // The state image: 1 is the empty check box, 2 the checked one.
            const auto state = (SendMessageW(list, LVM_GETITEMSTATE, static_cast<WPARAM>(row),
                                             LVIS_STATEIMAGEMASK) &
                                LVIS_STATEIMAGEMASK) >>
                               12;
            std::printf("%s\n", state == 2 ? "1" : state == 1 ? "0" : "-");
        }
        return 0;
    }
    if (command == L"enabled" && argc >= 4) {
        const HWND control =
            GetDlgItem(window, static_cast<int>(std::wcstol(argv[3], nullptr, 10)));
        return control && IsWindowEnabled(control) ? 0 : 1;
    }
    if ((command == L"rows" || command == L"selected") && argc >= 4) {
        const HWND list = GetDlgItem(window, static_cast<int>(std::wcstol(argv[3], nullptr, 10)));
        return list && printRows(list, command == L"selected") ? 0 : 1;
    }
    std::fprintf(stderr, "unknown command\n");
    return 2;
}
