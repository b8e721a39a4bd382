#pragma once

#include <windows.h>

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/application.h"
#include "app/view.h"
#include "clash_window.h"
#include "handles.h"
#include "main_window.h"
#include "notice_window.h"
#include "preview_window.h"
#include "recent_moves_window.h"
#include "sorted_folders_window.h"
#include "tray_icon.h"

namespace sortwick::win32 {

// The Windows front end: the main window, the tray icon and its menu, the clash question,
// Recent Moves, the preview, Sorted Folders and the boxes, shown as the application says and
// wired to its calls.
// The main window carries the front end's own messages: the posted tasks, the timers and the tray
// icon's.
//
// The main window is hidden most of the time: the close box and minimising send it into
// the tray, and only the Application ends the program (View::quit), which ends the message
// loop.
class Win32View final : public app::View, private MainWindow::Listener {
public:
    explicit Win32View(HINSTANCE instance);
    ~Win32View() override;

    Win32View(const Win32View&) = delete;
    Win32View& operator=(const Win32View&) = delete;

    // Creates the main window (hidden) and the tray icon's menu. False when Windows refuses
    // the window.
    bool create();
    // The application this view serves; set once, before the message loop runs.
    void attach(app::Application& application);

    MainWindow& window() { return m_window; }

    // Keyboard navigation (Tab, Enter, Esc) in the program's windows, and the main window's
    // shortcuts. True when `message` was handled and must not be dispatched.
    bool translateDialogMessage(MSG& message);

    // The message a console event (Ctrl+C, closing the console) is posted as, to the main
    // window.
    static UINT consoleSignalMessage();

    // For a second start: asks the copy already running in this session to show its main
    // window in front (letting it take the foreground). Nothing when no window of a running
    // copy is found.
    static void showRunningCopy();

    // The handles the message loop waits on beside the messages (the folder watchers', one
    // for each sorted folder watched); and what the loop calls when one is signalled.
    const std::vector<HANDLE>& watchedHandles() const { return m_watchedHandles; }
    void watchReady();

    // Set when tasks wait whose message could not be posted (a full message queue): the
    // message loop waits on it too, and calls tasksWaitingReady when it is signalled.
    HANDLE tasksWaitingHandle() const { return m_tasksWaiting.get(); }
    void tasksWaitingReady();

    // app::View
    void post(std::function<void()> task) override;
    void showDesktopFolder(const std::optional<std::string>& path) override;
    void showInterval(const std::string& text) override;
    void groupsReset() override;
    void groupInserted(std::size_t row) override;
    void groupRemoved(std::size_t row) override;
    void setGroupFields(const std::string& extension, const std::string& folder) override;
    void showStatus(const std::string& text) override;
    void showProgress(const std::optional<app::WorkProgress>& progress) override;
    void passFinished(const app::PassReport& report) override;
    void showPreview(const engine::Preview& preview) override;
    bool previewOpen() const override;
    void showSortNotice(const app::SortNotice& notice) override;
    void showRecentMovesOf(const std::vector<std::uint64_t>& passes) override;
    void showPutBack(const app::PutBackNews& putBack) override;
    void showTrayTip(const app::TrayTip& tip) override;
    void showUndoTarget(const app::UndoTarget& target) override;
    void showPreferences(const app::Preferences& preferences) override;
    void showSortedFolders(const std::vector<app::SortedFolderRow>& rows) override;
    void askClash(const app::ClashQuestion& question) override;
    void closeClash() override;
    void showError(const app::ErrorReport& error) override;
    void showNotice(const app::Notice& notice) override;
    void showTrayIcon() override;
    void sendToTray() override;
    void restoreFromTray() override;
    void setWakeTimer(std::optional<std::chrono::milliseconds> delay) override;
    void callAfter(std::chrono::milliseconds delay, std::function<void()> task) override;
    void watchHandle(std::intptr_t handle) override;
    void watchHandles(const std::vector<std::intptr_t>& handles) override;
    void quit(int status) override;

private:
    // "&Open Drop Folder": Explorer (the shell's handler of folders) at the drop folder.
    void openDropFolder();
    // MainWindow::Listener
    void saveTriggered() override;
    void deleteTriggered() override;
    void moveTriggered() override;
    void trayTriggered() override;
    void exitTriggered() override;
    void rowDoubleClicked(std::optional<std::size_t> row) override;
    void intervalEditingFinished() override;
    void recentMovesTriggered() override;
    void previewTriggered() override;
    void sortedFoldersTriggered() override;
    void undoLastSortTriggered() override;
    void extensionEdited() override;
    void closeRequested() override;
    void minimiseRequested() override;
    void minimised() override;
    void closedByAnotherProgram() override;
    void sessionEnding() override;
    bool otherMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

    void onTimer(UINT_PTR id);
    // An event of the tray icon (TrayIcon's callback), with the point wParam gives.
    void onTrayMessage(UINT event, WPARAM anchor);
    // The tray menu at `at`, in screen coordinates; runs its own loop until it closes.
    void showTrayMenu(POINT at);
    void toggleAutostart();
    // Opens "Recent Moves" on the journal as it is now, at the newest row of `passes` when
    // any is given; nothing when no journal is kept.
    void showRecentMoves(std::vector<std::uint64_t> passes);
    // Opens "Preview" and looks at the drop folder afresh.
    void showPreviewWindow();
    // Opens "Sorted Folders" at the folders as they are now.
    void showSortedFoldersWindow();
    void runTasks();
    // The status line's text (UTF-8), shown unless the progress of long work is.
    void setStatus(const std::string& text);
    // Hands a window that may still be inside its own handler to be deleted later.
    void retire(std::unique_ptr<WindowBase> window);
    // Opens a box; `onClosed` (which may be empty) runs when the user closes it.
    void openNotice(const std::wstring& caption, const std::wstring& text,
                    std::function<void()> onClosed, bool information = false);

    HINSTANCE m_instance;
    // What Undo Last Sort would take back, as the application last told it.
    app::UndoTarget m_undoTarget;
    // First in, last out: the windows below are owned by it and go before it.
    MainWindow m_window;
    app::Application* m_app = nullptr;
    bool m_quitting = false;
    std::vector<HANDLE> m_watchedHandles;
    // The status line's text apart from the progress of long work, which it shows again
    // when that work ends; and whether it tells such progress now.
    std::string m_status;
    bool m_progressShown = false;
    // Timers of callAfter by their ids, which start above the wake timer's.
    std::map<UINT_PTR, std::function<void()>> m_delayed;
    UINT_PTR m_nextTimerId = 100;
    bool m_trayBusy = false;
    app::Preferences m_preferences;
    UINT m_taskbarCreated = 0;
    UINT m_showRequest = 0;  // a second start's request to show the window

    std::mutex m_tasksMutex;
    std::deque<std::function<void()>> m_tasks;  // guarded by m_tasksMutex
    bool m_tasksClosed = false;                 // guarded by m_tasksMutex
    bool m_wakePosted = false;                  // guarded by m_tasksMutex
    HWND m_postTarget = nullptr;                // guarded by m_tasksMutex
    UniqueHandle m_tasksWaiting;                // made by create(), then only signalled

    UniqueMenu m_trayMenu;
    std::unique_ptr<TrayIcon> m_tray;
    std::unique_ptr<ClashWindow> m_clash;
    std::unique_ptr<RecentMovesWindow> m_recentMoves;
    std::unique_ptr<PreviewWindow> m_preview;
    std::unique_ptr<SortedFoldersWindow> m_sortedFolders;
    // The notice after sorting told last while the window is hidden: the tray menu's Undo
    // takes back its passes until the window comes back or it is used.
    std::optional<app::SortNotice> m_latestNotice;
    bool m_balloonTellsNotice = false;  // the last balloon is m_latestNotice's, not a question's
    std::vector<std::unique_ptr<NoticeWindow>> m_notices;
    std::vector<std::unique_ptr<WindowBase>> m_retired;
};

}  // namespace sortwick::win32
