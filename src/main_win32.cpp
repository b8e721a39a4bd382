// Sortwick for Windows: the Win32 front end (src/win32/) over the application layer. This
// file only finds the program's places, makes sure one copy runs, and runs the message
// loop until the application ends it.
#include <windows.h>
// After <windows.h>, which they need.
#include <commctrl.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

#include "app/application.h"
#include "console_signals.h"
#include "places.h"
#include "platform/file_system.h"
#include "platform/folder_watcher.h"
#include "platform/journal_file.h"
#include "single_instance.h"
#include "win32_view.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    using namespace sortwick;

    win32::SingleInstance instanceLock;
    if (instanceLock.acquire() == win32::SingleInstance::Outcome::AlreadyRunning) {
        // A second start brings the running copy's window up, and ends.
        win32::Win32View::showRunningCopy();
        return 0;
    }

    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof(controls);
    controls.dwICC = ICC_BAR_CLASSES | ICC_LISTVIEW_CLASSES | ICC_STANDARD_CLASSES;
    InitCommonControlsEx(&controls);

    app::StartupPlaces places;
    places.desktopFolder = win32::desktopFolder();
    places.settingsFolder = win32::settingsFolder();
    places.journalFolder = platform::defaultJournalFolder();

    win32::Win32View view(instance);
    if (!view.create()) {
        return 1;
    }
    const std::unique_ptr<platform::FileSystem> settingsFs = platform::makeNativeFileSystem();
    int status = 0;
    {
        app::Application application(view, *settingsFs, platform::makeNativeFileSystem(),
                                     platform::makeFolderWatcher());
        view.attach(application);
        const win32::ConsoleSignals consoleSignals(view.window().hwnd(),
                                                   win32::Win32View::consoleSignalMessage());
        application.start(places);

        // The messages, and beside them the tasks that could not be posted and the folder
        // watchers' handles, so nothing polls.
        MSG message{};
        bool running = true;
        std::vector<HANDLE> handles;
        while (running) {
            handles.assign(1, view.tasksWaitingHandle());
            const std::vector<HANDLE>& watched = view.watchedHandles();
            // The call waits on at most MAXIMUM_WAIT_OBJECTS - 1 handles; the folders past
            // those are sorted by the timed passes alone.
            const std::size_t room = MAXIMUM_WAIT_OBJECTS - 2;
            handles.insert(
                handles.end(), watched.begin(),
                watched.begin() + static_cast<std::ptrdiff_t>(std::min(watched.size(), room)));
            const DWORD count = static_cast<DWORD>(handles.size());
            const DWORD woken = MsgWaitForMultipleObjectsEx(count, handles.data(), INFINITE,
                                                            QS_ALLINPUT, MWMO_INPUTAVAILABLE);
            if (woken == WAIT_OBJECT_0) {
                view.tasksWaitingReady();
                continue;
            }
            if (woken > WAIT_OBJECT_0 && woken < WAIT_OBJECT_0 + count) {
                view.watchReady();
                continue;
            }
            while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
                if (message.message == WM_QUIT) {
                    running = false;
                    break;
                }
                if (!view.translateDialogMessage(message)) {
                    TranslateMessage(&message);
                    DispatchMessageW(&message);
                }
            }
        }
        status = static_cast<int>(message.wParam);
    }
    return status;
}
