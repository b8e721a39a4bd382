#include "win32_view.h"

#include <windowsx.h>

#include <algorithm>
#include <string_view>

#include "autostart.h"
#include "notice_texts.h"
#include "text.h"
#include "texts.h"

namespace sortwick::win32 {

namespace {

constexpr wchar_t kCaption[] = L"Sortwick";

// Messages of the front end's own, to the main window.
constexpr UINT kRunTasksMessage = WM_APP + 1;
constexpr UINT kTrayMessage = WM_APP + 2;
constexpr UINT kConsoleSignalMessage = WM_APP + 3;
constexpr UINT kReleaseRetiredMessage = WM_APP + 4;

// The message a second start posts to the running copy's main window, registered under
// this name by both.
constexpr wchar_t kShowRequestName[] = L"Sortwick.ShowMainWindow";

// The timer of the timed passes, set to the application's next wake each time.
constexpr UINT_PTR kWakeTimer = 1;

// The tray menu's commands.
enum MenuCommand : int {
    kMenuSettingsCommand = 2001,
    kMenuExitCommand,
    kMenuRecentMovesCommand,
    kMenuUndoCommand,
    kMenuAutostartCommand,
    kMenuOpenDropFolderCommand,
    kMenuSortNowCommand,
    kMenuPauseCommand,
    kMenuNotifyCommand,
    kMenuPreviewCommand,
    kMenuSortedFoldersCommand,
};

// Holds a flag for the length of one tray action.
class BusyScope {
public:
    explicit BusyScope(bool& flag) : m_flag(flag) { m_flag = true; }
    ~BusyScope() { m_flag = false; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    bool& m_flag;
};

}  // namespace

UINT Win32View::consoleSignalMessage() { return kConsoleSignalMessage; }

void Win32View::showRunningCopy() {
    const HWND running = MainWindow::findRunning();
    const UINT request = RegisterWindowMessageW(kShowRequestName);
    if (!running || request == 0) {
        return;
    }
    // Only the program in front may hand the foreground on; a second start is in front.
    DWORD process = 0;
    GetWindowThreadProcessId(running, &process);
    AllowSetForegroundWindow(process);
    PostMessageW(running, request, 0, 0);
}

Win32View::Win32View(HINSTANCE instance) : m_instance(instance), m_window(instance) {}

Win32View::~Win32View() {
    {
        std::lock_guard lock(m_tasksMutex);
        m_tasksClosed = true;
        m_postTarget = nullptr;
    }
    m_tray.reset();
    m_clash.reset();
    m_recentMoves.reset();
    m_preview.reset();
    m_sortedFolders.reset();
    m_notices.clear();
}

bool Win32View::create() {
    if (!m_window.create()) {
        return false;
    }
    // Reset by hand: the loop clears it before it runs the tasks it stands for.
    m_tasksWaiting.reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!m_tasksWaiting) {
        return false;
    }
    const HWND window = m_window.hwnd();
    {
        std::lock_guard lock(m_tasksMutex);
        m_postTarget = window;
    }
    m_taskbarCreated = RegisterWindowMessageW(L"TaskbarCreated");
    // An elevated copy would not hear of a restarted taskbar otherwise.
    ChangeWindowMessageFilterEx(window, m_taskbarCreated, MSGFLT_ALLOW, nullptr);
    m_showRequest = RegisterWindowMessageW(kShowRequestName);
    ChangeWindowMessageFilterEx(window, m_showRequest, MSGFLT_ALLOW, nullptr);
    m_tray = std::make_unique<TrayIcon>(window, kTrayMessage, m_window.smallIcon(), kCaption);

    m_trayMenu.reset(CreatePopupMenu());
    AppendMenuW(m_trayMenu.get(), MF_STRING, kMenuSettingsCommand, words(Text::MenuSettings));
    AppendMenuW(m_trayMenu.get(), MF_STRING, kMenuOpenDropFolderCommand,
                words(Text::MenuOpenDropFolder));
    AppendMenuW(m_trayMenu.get(), MF_STRING, kMenuSortNowCommand, words(Text::MenuSortNow));
    AppendMenuW(m_trayMenu.get(), MF_STRING, kMenuPauseCommand, words(Text::MenuPause));
    AppendMenuW(m_trayMenu.get(), MF_SEPARATOR, 0, nullptr);
    AppendMenuW(m_trayMenu.get(), MF_STRING, kMenuPreviewCommand, words(Text::MenuPreview));
    AppendMenuW(m_trayMenu.get(), MF_STRING, kMenuRecentMovesCommand, words(Text::MenuRecentMoves));
    AppendMenuW(m_trayMenu.get(), MF_STRING, kMenuSortedFoldersCommand,
                words(Text::MenuSortedFolders));
    AppendMenuW(m_trayMenu.get(), MF_STRING, kMenuUndoCommand, words(Text::MenuUndo));
    AppendMenuW(m_trayMenu.get(), MF_STRING, kMenuAutostartCommand, words(Text::MenuAutostart));
    AppendMenuW(m_trayMenu.get(), MF_STRING | MF_CHECKED, kMenuNotifyCommand,
                words(Text::MenuNotify));
    AppendMenuW(m_trayMenu.get(), MF_SEPARATOR, 0, nullptr);
    AppendMenuW(m_trayMenu.get(), MF_STRING, kMenuExitCommand, words(Text::MenuExit));
    return true;
}

void Win32View::attach(app::Application& application) {
    m_app = &application;
    m_window.setGroups(&application.groups());
    m_window.setListener(this);
}

bool Win32View::translateDialogMessage(MSG& message) {
    if (!message.hwnd) {
        return false;
    }
    const HWND root = GetAncestor(message.hwnd, GA_ROOT);
    if (!root) {
        return false;
    }
    // The main window's shortcuts, whichever of its controls has the focus.
    if (root == m_window.hwnd() && m_app && !m_quitting && m_window.translateAccelerator(message)) {
        return true;
    }
    bool ours = root == m_window.hwnd() || (m_clash && root == m_clash->hwnd()) ||
                (m_recentMoves && root == m_recentMoves->hwnd()) ||
                (m_preview && root == m_preview->hwnd()) ||
                (m_sortedFolders && root == m_sortedFolders->hwnd());
    for (const auto& notice : m_notices) {
        ours = ours || root == notice->hwnd();
    }
    return ours && IsDialogMessageW(root, &message);
}

// ---- app::View ----

void Win32View::post(std::function<void()> task) {
    std::lock_guard lock(m_tasksMutex);
    if (m_tasksClosed || !m_postTarget) {
        return;
    }
    m_tasks.push_back(std::move(task));
    if (!m_wakePosted) {
        m_wakePosted = PostMessageW(m_postTarget, kRunTasksMessage, 0, 0) != FALSE;
        if (!m_wakePosted) {
            // A full message queue: the message loop, which waits on the event beside the
            // messages, runs the tasks instead.
            SetEvent(m_tasksWaiting.get());
        }
    }
}

void Win32View::tasksWaitingReady() {
    ResetEvent(m_tasksWaiting.get());
    runTasks();
}

void Win32View::runTasks() {
    std::deque<std::function<void()>> batch;
    {
        std::lock_guard lock(m_tasksMutex);
        batch.swap(m_tasks);
        m_wakePosted = false;
    }
    for (std::function<void()>& task : batch) {
        if (m_quitting) {
            break;
        }
        task();
    }
}

void Win32View::showDesktopFolder(const std::optional<std::string>& path) {
    m_window.setDesktopFolder(narrow(desktopFolderText(path)));
}

void Win32View::showInterval(const std::string& text) { m_window.setInterval(text); }

void Win32View::groupsReset() { m_window.groupsReset(); }

void Win32View::groupInserted(std::size_t row) { m_window.groupInserted(row); }

void Win32View::groupRemoved(std::size_t row) { m_window.groupRemoved(row); }

void Win32View::setGroupFields(const std::string& extension, const std::string& folder) {
    m_window.setGroupFields(extension, folder);
}

void Win32View::setStatus(const std::string& text) {
    m_status = text;
    if (!m_progressShown) {
        m_window.setStatus(text);
    }
}

void Win32View::showStatus(const std::string& text) { setStatus(text); }

void Win32View::showProgress(const std::optional<app::WorkProgress>& progress) {
    m_progressShown = progress.has_value();
    m_window.setStatus(progress ? narrow(progressText(*progress)) : m_status);
}

void Win32View::passFinished(const app::PassReport& report) {
    setStatus(narrow(passStatusText(report, m_preferences.paused)));
    // Files come and go with every pass, and every change of the groups is followed by one.
    if (m_preview && m_preview->visible() && !m_quitting) {
        m_preview->showLooking();
        m_app->preview();
    }
}

void Win32View::showSortNotice(const app::SortNotice& notice) {
    m_latestNotice = notice;
    m_balloonTellsNotice = true;
    m_tray->notify(kCaption, sortNoticeBalloonText(notice), m_window.bigIcon());
}

void Win32View::showRecentMovesOf(const std::vector<std::uint64_t>& passes) {
    showRecentMoves(passes);
}

void Win32View::showPreview(const engine::Preview& preview) {
    if (m_preview) {
        m_preview->setPreview(preview);
    }
}

void Win32View::showPutBack(const app::PutBackNews& putBack) {
    setStatus(narrow(putBackText(putBack)));
}

void Win32View::showTrayTip(const app::TrayTip& tip) { m_tray->setTip(trayTipText(tip)); }

void Win32View::showPreferences(const app::Preferences& preferences) {
    const bool pauseBegins = preferences.paused && !m_preferences.paused;
    m_preferences = preferences;
    if (!preferences.notify) {
        m_latestNotice.reset();
    }
    CheckMenuItem(m_trayMenu.get(), kMenuPauseCommand,
                  MF_BYCOMMAND | (preferences.paused ? MF_CHECKED : MF_UNCHECKED));
    CheckMenuItem(m_trayMenu.get(), kMenuNotifyCommand,
                  MF_BYCOMMAND | (preferences.notify ? MF_CHECKED : MF_UNCHECKED));
    if (pauseBegins) {
        setStatus(narrow(pausedText()));
    }
}

void Win32View::openDropFolder() {
    std::wstring folder = widen(m_app->dropFolder());
    // Without its closing separator, which a quoted "%1" in the folder's open command would
    // turn into an escaped quote; a drive's root keeps it.
    while (folder.size() > 3 && (folder.back() == L'\\' || folder.back() == L'/')) {
        folder.pop_back();
    }
    // Opened as a folder (its class named), never as whatever program a name could start.
    SHELLEXECUTEINFOW execute{};
    execute.cbSize = sizeof(execute);
    execute.fMask = SEE_MASK_CLASSNAME | SEE_MASK_FLAG_NO_UI;
    execute.lpClass = L"Folder";
    execute.lpVerb = L"open";
    execute.lpFile = folder.c_str();
    execute.hwnd = m_window.hwnd();
    execute.nShow = SW_SHOWNORMAL;
    if (!ShellExecuteExW(&execute)) {
        openNotice(kCaption, dropFolderNotOpenedText(m_app->dropFolder()), nullptr);
    }
}

void Win32View::setWakeTimer(std::optional<std::chrono::milliseconds> delay) {
    if (m_quitting) {
        return;
    }
    if (delay) {
        // Set again, the timer counts from now.
        SetTimer(m_window.hwnd(), kWakeTimer, static_cast<UINT>(delay->count()), nullptr);
    } else {
        KillTimer(m_window.hwnd(), kWakeTimer);
    }
}

void Win32View::callAfter(std::chrono::milliseconds delay, std::function<void()> task) {
    if (m_quitting) {
        return;
    }
    const UINT_PTR id = m_nextTimerId++;
    m_delayed[id] = std::move(task);
    SetTimer(m_window.hwnd(), id, static_cast<UINT>(delay.count()), nullptr);
}

void Win32View::watchHandle(std::intptr_t handle) {
    watchHandles(handle < 0 ? std::vector<std::intptr_t>{} : std::vector<std::intptr_t>{handle});
}

void Win32View::watchHandles(const std::vector<std::intptr_t>& handles) {
    m_watchedHandles.clear();
    for (const std::intptr_t handle : handles) {
        m_watchedHandles.push_back(reinterpret_cast<HANDLE>(handle));
    }
}

void Win32View::watchReady() {
    if (m_quitting || !m_app) {
        return;
    }
    m_app->watcherReady();
}

bool Win32View::previewOpen() const { return m_preview && m_preview->visible() && !m_quitting; }

void Win32View::askClash(const app::ClashQuestion& question) {
    retire(std::move(m_clash));
    m_clash = std::make_unique<ClashWindow>(m_instance, m_window.hwnd(), question,
                                            [this](engine::ClashAnswer answer, bool forEvery) {
                                                retire(std::move(m_clash));
                                                if (!m_quitting && m_app) {
                                                    m_app->answerClash(answer, forEvery);
                                                }
                                            });
    if (!m_clash->show()) {
        // The user works in another program: the question waits without taking the
        // keyboard from it, and the tray says that it is there.
        m_tray->notify(kCaption, questionWaitsText(question));
        m_balloonTellsNotice = false;
    }
}

void Win32View::closeClash() { retire(std::move(m_clash)); }

void Win32View::openNotice(const std::wstring& caption, const std::wstring& text,
                           std::function<void()> onClosed, bool information) {
    auto notice = std::make_unique<NoticeWindow>(
        m_instance, m_window.hwnd(), caption, text,
        [this, onClosed = std::move(onClosed)](NoticeWindow& closed) {
            const auto found =
                std::find_if(m_notices.begin(), m_notices.end(),
                             [&closed](const auto& open) { return open.get() == &closed; });
            if (found != m_notices.end()) {
                std::unique_ptr<WindowBase> done = std::move(*found);
                m_notices.erase(found);
                retire(std::move(done));
            }
            if (onClosed && !m_quitting && m_app) {
                onClosed();
            }
        },
        information);
    NoticeWindow* raw = notice.get();
    m_notices.push_back(std::move(notice));
    raw->show();
}

void Win32View::showError(const app::ErrorReport& error) {
    openNotice(errorCaption(), errorText(error), [this, error] { m_app->errorClosed(error); });
}

void Win32View::showNotice(const app::Notice& notice) {
    openNotice(
        kCaption, noticeText(notice), [this] { m_app->messageClosed(); }, isGoodNews(notice));
}

void Win32View::showTrayIcon() {
    // Without a notification area yet, sendToTray finds a way once the first pass has ended.
    (void)m_tray->show();
}

void Win32View::showUndoTarget(const app::UndoTarget& target) { m_undoTarget = target; }

void Win32View::sendToTray() {
    if (m_tray->show()) {
        ShowWindow(m_window.hwnd(), SW_HIDE);
        return;
    }
    // No notification area (yet): hidden, the program could not be reached again. It
    // waits on the taskbar and moves into the tray once the taskbar has one.
    ShowWindow(m_window.hwnd(), SW_SHOWMINNOACTIVE);
}

void Win32View::restoreFromTray() {
    // Back in the window, the user sees what happens: Undo is the last sort's again.
    m_latestNotice.reset();
    ShowWindow(m_window.hwnd(), IsIconic(m_window.hwnd()) ? SW_RESTORE : SW_SHOW);
    SetForegroundWindow(m_window.hwnd());
    // An open question stays in front of the window.
    if (m_clash) {
        m_clash->bringToFront();
    }
}

void Win32View::retire(std::unique_ptr<WindowBase> window) {
    if (!window) {
        return;
    }
    window->destroy();
    m_retired.push_back(std::move(window));
    if (m_window.hwnd()) {
        PostMessageW(m_window.hwnd(), kReleaseRetiredMessage, 0, 0);
    }
}

void Win32View::quit(int status) {
    if (m_quitting) {
        return;
    }
    m_quitting = true;
    m_watchedHandles.clear();
    for (const auto& delayed : m_delayed) {
        KillTimer(m_window.hwnd(), delayed.first);
    }
    m_delayed.clear();
    std::deque<std::function<void()>> dropped;
    {
        std::lock_guard lock(m_tasksMutex);
        m_tasksClosed = true;
        dropped.swap(m_tasks);
    }
    // An open tray menu runs its own loop: it ends first.
    EndMenu();
    KillTimer(m_window.hwnd(), kWakeTimer);
    if (m_tray) {
        m_tray->remove();
    }
    // This may run inside the handler of one of these windows: they are destroyed now and
    // deleted with this object.
    retire(std::move(m_clash));
    retire(std::move(m_recentMoves));
    retire(std::move(m_preview));
    retire(std::move(m_sortedFolders));
    for (auto& notice : m_notices) {
        retire(std::move(notice));
    }
    m_notices.clear();
    // Nothing more is handed on from the window while it goes.
    m_window.setListener(nullptr);
    m_window.destroy();
    PostQuitMessage(status);
}

// ---- the main window's events ----

void Win32View::saveTriggered() {
    m_app->saveGroup(m_window.extensionText(), m_window.folderText(), m_window.intervalText());
}

void Win32View::deleteTriggered() {
    m_app->deleteGroup(m_window.selectedRow(), m_window.intervalText());
}

void Win32View::moveTriggered() { m_app->sortNow(); }

void Win32View::trayTriggered() { m_app->sendToTray(); }

void Win32View::exitTriggered() { m_app->closeRequested(app::CloseReason::ProgramExit); }

void Win32View::rowDoubleClicked(std::optional<std::size_t> row) { m_app->copyGroupToFields(row); }

void Win32View::intervalEditingFinished() { m_app->intervalEdited(m_window.intervalText()); }

void Win32View::recentMovesTriggered() { showRecentMoves({}); }

void Win32View::previewTriggered() { showPreviewWindow(); }

void Win32View::sortedFoldersTriggered() { showSortedFoldersWindow(); }

void Win32View::undoLastSortTriggered() { m_app->undoLastSort(); }

void Win32View::extensionEdited() {
    // From the last preview, without a pass: how many waiting files the group would take.
    if (const std::optional<std::size_t> caught = m_app->waitingCaught(m_window.extensionText())) {
        setStatus(narrow(*caught == 1 ? std::wstring(words(Text::CatchesOne))
                                      : text(Text::Catches, {std::to_wstring(*caught)})));
    }
}

void Win32View::closeRequested() { m_app->closeRequested(app::CloseReason::User); }

void Win32View::minimiseRequested() { m_app->sendToTray(); }

void Win32View::minimised() {
    // Minimised by other means than its (absent) minimise box: it lives in the tray, once
    // there is one.
    if (m_tray->shown()) {
        m_app->sendToTray();
    }
}

void Win32View::closedByAnotherProgram() {
    // The program ends, as on a signal.
    m_app->closeRequested(app::CloseReason::Signal);
}

void Win32View::sessionEnding() { m_app->closeRequested(app::CloseReason::SessionEnd); }

bool Win32View::otherMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    result = 0;
    if (message == m_showRequest && m_showRequest != 0) {
        m_app->restoreFromTray();
        return true;
    }
    if (message == m_taskbarCreated && m_taskbarCreated != 0) {
        m_tray->taskbarRestarted();
        if (!m_tray->shown() && IsIconic(m_window.hwnd())) {
            sendToTray();
        }
        return true;
    }
    switch (message) {
        case kRunTasksMessage:
            runTasks();
            return true;
        case kReleaseRetiredMessage:
            m_retired.clear();
            return true;
        case kTrayMessage:
            onTrayMessage(static_cast<UINT>(LOWORD(lParam)), wParam);
            return true;
        case kConsoleSignalMessage:
            m_app->closeRequested(app::CloseReason::Signal);
            return true;
        case WM_TIMER:
            onTimer(wParam);
            return true;
        default:
            return false;
    }
}

void Win32View::onTimer(UINT_PTR id) {
    if (id == kWakeTimer) {
        // Windows' timers repeat; the application sets the next time itself.
        KillTimer(m_window.hwnd(), kWakeTimer);
        if (!m_quitting) {
            m_app->wake();
        }
    } else if (auto delayed = m_delayed.find(id); delayed != m_delayed.end()) {
        KillTimer(m_window.hwnd(), id);
        const std::function<void()> task = std::move(delayed->second);
        m_delayed.erase(delayed);
        if (!m_quitting) {
            task();
        }
    }
}

void Win32View::onTrayMessage(UINT event, WPARAM anchor) {
    // One tray action at a time: the menu runs a loop of its own, in which the icon's
    // messages keep coming.
    if (m_trayBusy || !m_app || m_quitting) {
        return;
    }
    BusyScope busy(m_trayBusy);
    switch (event) {
        case WM_LBUTTONDBLCLK:
        // Enter or Space on the focused icon: its double-click, the keyboard's one way to
        // the window.
        case NIN_KEYSELECT:
            m_app->restoreFromTray();
            break;
        case NIN_SELECT:
            // A single click: an open question comes up in front; the window itself waits
            // for a double-click.
            if (m_clash) {
                m_clash->bringToFront();
            }
            break;
        case WM_CONTEXTMENU:
            // A right click, the menu key or Shift+F10: the menu at the icon's point.
            if (m_tray->newEvents()) {
                showTrayMenu(POINT{GET_X_LPARAM(anchor), GET_Y_LPARAM(anchor)});
            }
            break;
        case WM_RBUTTONUP:
            // A notification area of the old protocol sends the mouse messages alone.
            if (!m_tray->newEvents()) {
                POINT at{};
                GetCursorPos(&at);
                showTrayMenu(at);
            }
            break;
        case NIN_BALLOONUSERCLICK:
            if (m_balloonTellsNotice && m_latestNotice) {
                m_app->showSortNoticeMoves(*m_latestNotice);
            } else {
                // The balloon of a waiting question: the window comes up with it in front.
                m_app->restoreFromTray();
            }
            break;
        default:
            break;
    }
}

void Win32View::showTrayMenu(POINT at) {
    // Without it the menu would not close when the user clicks elsewhere.
    SetForegroundWindow(m_window.hwnd());
    // The entry can change behind the program's back (another tool, the user's own edit).
    CheckMenuItem(m_trayMenu.get(), kMenuAutostartCommand,
                  MF_BYCOMMAND | (Autostart::isEnabled() ? MF_CHECKED : MF_UNCHECKED));
    // While a notice after sorting is the latest news, Undo names what it puts back.
    // Otherwise it says which sort it would take, so a second undo is never a surprise.
    const std::wstring undoItem =
        m_latestNotice ? sortNoticeUndoItem(*m_latestNotice) : undoActionText(m_undoTarget);
    ModifyMenuW(m_trayMenu.get(), kMenuUndoCommand, MF_BYCOMMAND | MF_STRING, kMenuUndoCommand,
                undoItem.c_str());
    const UINT command = static_cast<UINT>(TrackPopupMenuEx(
        m_trayMenu.get(),
        TPM_RETURNCMD | TPM_NONOTIFY | TPM_LEFTALIGN | TPM_TOPALIGN | TPM_LEFTBUTTON, at.x, at.y,
        m_window.hwnd(), nullptr));
    if (m_quitting) {
        return;
    }
    PostMessageW(m_window.hwnd(), WM_NULL, 0, 0);
    if (command == kMenuSettingsCommand) {
        m_app->restoreFromTray();
    } else if (command == kMenuPreviewCommand) {
        showPreviewWindow();
    } else if (command == kMenuRecentMovesCommand) {
        showRecentMoves({});
    } else if (command == kMenuSortedFoldersCommand) {
        showSortedFoldersWindow();
    } else if (command == kMenuUndoCommand) {
        if (m_latestNotice) {
            // Taken, the notice is done with; while another undo runs it stays to be used.
            if (m_app->undoSortNotice(*m_latestNotice) == app::Application::UndoRequest::Taken) {
                m_latestNotice.reset();
            }
        } else {
            m_app->undoLastSort();
        }
    } else if (command == kMenuAutostartCommand) {
        toggleAutostart();
    } else if (command == kMenuOpenDropFolderCommand) {
        openDropFolder();
    } else if (command == kMenuSortNowCommand) {
        m_app->sortNow();
    } else if (command == kMenuPauseCommand) {
        m_app->setPaused(!m_app->preferences().paused);
    } else if (command == kMenuNotifyCommand) {
        m_app->setNotify(!m_app->preferences().notify);
    } else if (command == kMenuExitCommand) {
        m_app->closeRequested(app::CloseReason::ProgramExit);
    }
}

void Win32View::toggleAutostart() {
    if (const std::optional<std::wstring> failure =
            Autostart::setEnabled(!Autostart::isEnabled())) {
        openNotice(kCaption, *failure, nullptr);
    }
}

void Win32View::showRecentMoves(std::vector<std::uint64_t> passes) {
    if (!m_app->journalFolder()) {
        return;
    }
    if (!m_recentMoves) {
        m_recentMoves = std::make_unique<RecentMovesWindow>(m_instance, m_window.hwnd(),
                                                            [this](std::uint64_t pass) {
                                                                if (!m_quitting && m_app) {
                                                                    m_app->undoPass(pass);
                                                                }
                                                            });
    }
    m_recentMoves->showReading();
    m_recentMoves->show();
    // Read afresh off the UI thread; the rows come through the application's posted task,
    // which runs only while the application (and so this view) is there.
    m_app->readRecentMoves([this, passes = std::move(passes)](app::RecentMoves moves) {
        if (m_recentMoves && !m_quitting) {
            m_recentMoves->setMoves(std::move(moves));
            if (!passes.empty()) {
                m_recentMoves->selectPasses(passes);
            }
        }
    });
}

void Win32View::showPreviewWindow() {
    if (!m_preview) {
        m_preview = std::make_unique<PreviewWindow>(m_instance, m_window.hwnd(), [this] {
            if (!m_quitting && m_app) {
                m_app->sortNow();
            }
        });
    }
    m_preview->showLooking();
    m_preview->show();
    m_app->preview();
}

void Win32View::showSortedFolders(const std::vector<app::SortedFolderRow>& rows) {
    if (m_sortedFolders && !m_quitting) {
        m_sortedFolders->setRows(rows);
    }
}

void Win32View::showSortedFoldersWindow() {
    if (!m_sortedFolders) {
        SortedFoldersWindow::Handlers handlers;
        handlers.add = [this](const std::string& path) {
            if (!m_quitting && m_app) {
                m_app->addSortedFolder(path);
            }
        };
        handlers.remove = [this](std::size_t row) {
            if (!m_quitting && m_app) {
                m_app->removeSortedFolder(row);
            }
        };
        handlers.setSubFolders = [this](std::size_t row, bool sorted) {
            if (!m_quitting && m_app) {
                m_app->setSortsSubFolders(row, sorted);
            }
        };
        m_sortedFolders =
            std::make_unique<SortedFoldersWindow>(m_instance, m_window.hwnd(), std::move(handlers));
    }
    m_sortedFolders->setRows(m_app->sortedFolders());
    m_sortedFolders->show();
}

}  // namespace sortwick::win32
