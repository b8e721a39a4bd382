#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "app/application.h"
#include "app/view.h"
#include "win32/clash_window.h"
#include "win32/notice_window.h"
#include "win32/recent_moves_window.h"
#include "win32/tray_icon.h"
#include "win32/window_base.h"

namespace sortwick::win32 {

// The Windows front end: the main window with its toolbar, group list, fields and status
// line, the tray icon and its menu, the clash question, Recent Moves and the boxes. It shows what
// the Application tells it and hands the user's actions to the Application.
//
// The window is fixed in size and laid out at 96 dpi, scaled to its monitor's density. It
// is hidden most of the time: the close box and minimising send it into the tray, and only
// the Application ends the program (View::quit), which ends the message loop.
class MainWindow final : public WindowBase, public app::View {
public:
    explicit MainWindow(HINSTANCE instance);
    ~MainWindow() override;

    // Creates the window and its controls, hidden. False when Windows refuses.
    bool create();
    // The application the user's actions go to; set before the message loop runs.
    void setApplication(app::Application& application) { m_app = &application; }

    // Keyboard navigation (Tab, Enter, Esc) in the program's windows. True when `message`
    // was handled and must not be dispatched.
    bool translateDialogMessage(MSG& message);

    // The message a console event (Ctrl+C, closing the console) is posted as.
    static UINT consoleSignalMessage();

    // app::View
    void post(std::function<void()> task) override;
    void showDesktopFolder(const std::string& text) override;
    void showInterval(const std::string& text) override;
    void groupsReset() override;
    void groupInserted(std::size_t row) override;
    void groupRemoved(std::size_t row) override;
    void setGroupFields(const std::string& extension, const std::string& folder) override;
    void showStatus(const std::string& text) override;
    void passFinished(const app::PassReport& report) override;
    void askClash(const engine::Clash& clash) override;
    void closeClash() override;
    void showError(const app::ErrorReport& error) override;
    void showMessage(const std::string& text) override;
    void sendToTray() override;
    void restoreFromTray() override;
    void callAfter(std::chrono::milliseconds delay, std::function<void()> task) override;
    void watchHandle(std::intptr_t handle) override;
    void quit(int status) override;

    // The handle the message loop waits on beside the messages (the folder watcher's), or
    // nullptr; and what the loop calls when it is signalled.
    HANDLE watchedHandle() const { return m_watchedHandle; }
    void watchReady();

protected:
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void relayout() override;

private:
    void createControls();
    void createToolbar();
    void bindToolbarPictures();
    void ensureColumns();
    void onToolbarButton(int command);
    LRESULT onNotify(const NMHDR& header, LPARAM lParam);
    void onTrayMessage(UINT mouseMessage);
    void showTrayMenu();
    void toggleAutostart();
    // Opens "Recent Moves" on the journal as it is now; nothing when no journal is kept.
    void showRecentMoves();
    void runTasks();
    // Hands a window that may still be inside its own handler to be deleted later.
    void retire(std::unique_ptr<WindowBase> window);
    void showNotice(const std::wstring& caption, const std::wstring& text, bool tellApplication);

    std::optional<std::size_t> selectedRow() const;
    void selectRow(std::optional<std::size_t> row);
    std::size_t groupCount() const;

    HINSTANCE m_instance;
    app::Application* m_app = nullptr;
    bool m_quitting = false;
    HANDLE m_watchedHandle = nullptr;
    std::wstring m_trayTip = L"Sortwick";  // the caption, then the last pass's news
    // Timers of callAfter by their ids, which start above the tick timer's.
    std::map<UINT_PTR, std::function<void()>> m_delayed;
    UINT_PTR m_nextTimerId = 100;
    bool m_trayBusy = false;
    UINT m_taskbarCreated = 0;

    std::mutex m_tasksMutex;
    std::deque<std::function<void()>> m_tasks;  // guarded by m_tasksMutex
    bool m_tasksClosed = false;                 // guarded by m_tasksMutex
    bool m_wakePosted = false;                  // guarded by m_tasksMutex
    HWND m_postTarget = nullptr;                // guarded by m_tasksMutex

    HWND m_toolbar = nullptr;
    HWND m_recheckCaption = nullptr;
    HWND m_recheckEdit = nullptr;
    HWND m_secondsCaption = nullptr;
    HWND m_desktopCaption = nullptr;
    HWND m_desktopLabel = nullptr;
    HWND m_extensionCaption = nullptr;
    HWND m_folderCaption = nullptr;
    HWND m_extensionEdit = nullptr;
    HWND m_folderEdit = nullptr;
    HWND m_groupsCaption = nullptr;
    HWND m_groupList = nullptr;
    HWND m_statusLabel = nullptr;
    bool m_columnsAdded = false;
    UINT m_columnsDpi = kBaseDpi;

    UniqueIcon m_bigIcon;
    UniqueIcon m_smallIcon;
    UniqueImageList m_pictures;
    UniqueMenu m_trayMenu;
    std::unique_ptr<TrayIcon> m_tray;
    std::unique_ptr<ClashWindow> m_clash;
    std::unique_ptr<RecentMovesWindow> m_recentMoves;
    std::vector<std::unique_ptr<NoticeWindow>> m_notices;
    std::vector<std::unique_ptr<WindowBase>> m_retired;
};

}  // namespace sortwick::win32
