#include "win32/main_window.h"

#include <commctrl.h>

#include <algorithm>
#include <cwchar>
#include <string_view>

#include "win32/autostart.h"
#include "win32/resource_ids.h"
#include "win32/text.h"

namespace sortwick::win32 {

namespace {

constexpr wchar_t kClassName[] = L"Sortwick.MainWindow";
constexpr wchar_t kCaption[] = L"Sortwick";

// Messages of the window's own.
constexpr UINT kRunTasksMessage = WM_APP + 1;
constexpr UINT kTrayMessage = WM_APP + 2;
constexpr UINT kConsoleSignalMessage = WM_APP + 3;
constexpr UINT kReleaseRetiredMessage = WM_APP + 4;

constexpr UINT_PTR kTickTimer = 1;
constexpr UINT kTickMs = 1000;

// Toolbar commands and controls, clear of IDOK and IDCANCEL, which the dialog keys send.
enum Command : int {
    kSaveCommand = 1001,
    kDeleteCommand,
    kMoveCommand,
    kTrayCommand,
    kExitCommand,
    kMenuSettingsCommand = 2001,
    kMenuExitCommand,
    kMenuRecentMovesCommand,
    kMenuUndoCommand,
    kMenuAutostartCommand,
    kRecheckEditId = 3001,
    kExtensionEditId,
    kFolderEditId,
    kGroupListId,
};

// Places and sizes at 96 dpi.
constexpr int kClientWidth = 295;
constexpr int kClientHeight = 458;
constexpr int kButtonWidth = 41;
constexpr int kButtonHeight = 39;
constexpr int kPictureSize = 32;
constexpr int kExtensionColumnWidth = 100;
constexpr int kFolderColumnWidth = 160;

struct ToolbarEntry {
    const wchar_t* key;  // nullptr for a separator
    int command;
    const wchar_t* tip;
};

constexpr ToolbarEntry kToolbar[] = {
    {L"Save", kSaveCommand, L"Save the settings and recheck the Misc Folder"},
    {L"Delete", kDeleteCommand, L"Delete the selected group"},
    {nullptr, 0, nullptr},
    {L"Move", kMoveCommand, L"Move the files now"},
    {nullptr, 0, nullptr},
    {L"Tray", kTrayCommand, L"Send to the System Tray"},
    {L"Exit", kExitCommand, L"Close the program"},
};

struct Picture {
    const wchar_t* key;
    int resource;
};

// The picture list in its own order, which differs from the buttons': each button finds
// its picture by key.
constexpr Picture kPictures[] = {
    {L"Move", IDI_MOVE},     {L"Tray", IDI_TRAY}, {L"Save", IDI_SAVE},
    {L"Delete", IDI_DELETE}, {L"Exit", IDI_EXIT},
};

int pictureIndex(const wchar_t* key) {
    for (int i = 0; i < static_cast<int>(std::size(kPictures)); ++i) {
        if (std::wstring_view(kPictures[i].key) == key) {
            return i;
        }
    }
    return I_IMAGENONE;
}

const wchar_t* tipFor(UINT_PTR command) {
    for (const ToolbarEntry& entry : kToolbar) {
        if (entry.key && static_cast<UINT_PTR>(entry.command) == command) {
            return entry.tip;
        }
    }
    return nullptr;
}

void copyText(wchar_t* buffer, int capacity, const std::wstring& text) {
    if (!buffer || capacity <= 0) {
        return;
    }
    const std::size_t length = std::min(text.size(), static_cast<std::size_t>(capacity - 1));
    std::wmemcpy(buffer, text.data(), length);
    buffer[length] = L'\0';
}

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

UINT MainWindow::consoleSignalMessage() { return kConsoleSignalMessage; }

MainWindow::MainWindow(HINSTANCE instance) : m_instance(instance) {}

MainWindow::~MainWindow() {
    {
        std::lock_guard lock(m_tasksMutex);
        m_tasksClosed = true;
        m_postTarget = nullptr;
    }
    m_tray.reset();
    m_clash.reset();
    m_recentMoves.reset();
    m_notices.clear();
}

bool MainWindow::create() {
    registerClass(m_instance, kClassName, LoadIconW(m_instance, MAKEINTRESOURCEW(IDI_SORTWICK)));
    // A fixed frame with the window menu and the close box; no minimise or maximise box.
    if (!createWindow(m_instance, kClassName, kCaption,
                      WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN, 0, nullptr)) {
        return false;
    }
    {
        std::lock_guard lock(m_tasksMutex);
        m_postTarget = hwnd();
    }
    m_taskbarCreated = RegisterWindowMessageW(L"TaskbarCreated");
    // An elevated copy would not hear of a restarted taskbar otherwise.
    ChangeWindowMessageFilterEx(hwnd(), m_taskbarCreated, MSGFLT_ALLOW, nullptr);

    m_smallIcon = loadIcon(m_instance, MAKEINTRESOURCEW(IDI_SORTWICK),
                           GetSystemMetricsForDpi(SM_CXSMICON, dpi()));
    m_bigIcon = loadIcon(m_instance, MAKEINTRESOURCEW(IDI_SORTWICK),
                         GetSystemMetricsForDpi(SM_CXICON, dpi()));
    SendMessageW(hwnd(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_smallIcon.get()));
    SendMessageW(hwnd(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_bigIcon.get()));
    m_tray = std::make_unique<TrayIcon>(hwnd(), kTrayMessage, m_smallIcon.get(), kCaption);

    m_trayMenu.reset(CreatePopupMenu());
    AppendMenuW(m_trayMenu.get(), MF_STRING, kMenuSettingsCommand, L"&Settings");
    AppendMenuW(m_trayMenu.get(), MF_STRING, kMenuRecentMovesCommand, L"Recent &Moves\u2026");
    AppendMenuW(m_trayMenu.get(), MF_STRING, kMenuUndoCommand, L"&Undo Last Sort");
    AppendMenuW(m_trayMenu.get(), MF_STRING, kMenuAutostartCommand, L"Start at &Login");
    AppendMenuW(m_trayMenu.get(), MF_SEPARATOR, 0, nullptr);
    AppendMenuW(m_trayMenu.get(), MF_STRING, kMenuExitCommand, L"E&xit");

    createControls();
    relayout();
    setClientSize(kClientWidth, kClientHeight, true, nullptr);
    SetTimer(hwnd(), kTickTimer, kTickMs, nullptr);
    return true;
}

void MainWindow::createControls() {
    const auto makeLabel = [&](const wchar_t* text, DWORD style) {
        return CreateWindowExW(0, L"STATIC", text, WS_CHILD | WS_VISIBLE | SS_NOPREFIX | style, 0,
                               0, 0, 0, hwnd(), nullptr, m_instance, nullptr);
    };
    const auto makeEdit = [&](int id, const wchar_t* text) {
        return CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", text,
                               WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, 0, 0, 0, 0,
                               hwnd(), reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                               m_instance, nullptr);
    };
    // Made in the order of their tab indexes: the dialog keys move the focus in this
    // order, and only the list, the three fields take it.
    m_groupsCaption = makeLabel(L"File types to automatically move", SS_LEFT);
    m_desktopCaption = makeLabel(L"User Desktop", SS_LEFT);
    m_desktopLabel = makeLabel(L"Desktop", SS_LEFTNOWORDWRAP | SS_PATHELLIPSIS);
    m_groupList = CreateWindowExW(WS_EX_CLIENTEDGE, WC_LISTVIEWW, nullptr,
                                  WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL |
                                      LVS_SHOWSELALWAYS | LVS_OWNERDATA | LVS_NOSORTHEADER,
                                  0, 0, 0, 0, hwnd(),
                                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(kGroupListId)),
                                  m_instance, nullptr);
    ListView_SetExtendedListViewStyle(m_groupList, LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER);
    m_statusLabel = makeLabel(L"", SS_LEFTNOWORDWRAP | SS_ENDELLIPSIS);
    m_extensionCaption = makeLabel(L"File Extension", SS_LEFT);
    m_folderCaption = makeLabel(L"Folder Name", SS_LEFT);
    m_extensionEdit = makeEdit(kExtensionEditId, L"");
    m_folderEdit = makeEdit(kFolderEditId, L"");
    createToolbar();
    m_recheckCaption = makeLabel(L"Recheck Every", SS_LEFT | WS_CLIPSIBLINGS);
    m_recheckEdit = makeEdit(kRecheckEditId, L"30");
    m_secondsCaption = makeLabel(L"Seconds", SS_LEFT);
    // "Recheck Every" reaches under the interval field, which covers that part of it.
    SetWindowPos(m_recheckCaption, HWND_BOTTOM, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // The first focus goes to the lowest tab index that takes it.
    rememberFocus(m_groupList);
}

void MainWindow::createToolbar() {
    m_toolbar = CreateWindowExW(
        0, TOOLBARCLASSNAMEW, nullptr,
        WS_CHILD | WS_VISIBLE | TBSTYLE_FLAT | TBSTYLE_TOOLTIPS | CCS_TOP | CCS_NODIVIDER, 0, 0, 0,
        0, hwnd(), nullptr, m_instance, nullptr);
    SendMessageW(m_toolbar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    bindToolbarPictures();
    TBBUTTON buttons[std::size(kToolbar)] = {};
    for (std::size_t i = 0; i < std::size(kToolbar); ++i) {
        const ToolbarEntry& entry = kToolbar[i];
        if (!entry.key) {
            buttons[i].fsStyle = BTNS_SEP;
            continue;
        }
        buttons[i].iBitmap = pictureIndex(entry.key);
        buttons[i].idCommand = entry.command;
        buttons[i].fsState = TBSTATE_ENABLED;
        buttons[i].fsStyle = BTNS_BUTTON;
        // The key is the button's name for screen readers; only the picture shows.
        buttons[i].iString = reinterpret_cast<INT_PTR>(entry.key);
    }
    SendMessageW(m_toolbar, TB_SETMAXTEXTROWS, 0, 0);
    SendMessageW(m_toolbar, TB_ADDBUTTONSW, std::size(buttons), reinterpret_cast<LPARAM>(buttons));
}

void MainWindow::bindToolbarPictures() {
    const int size = scaled(kPictureSize, dpi());
    UniqueImageList pictures(ImageList_Create(size, size, ILC_COLOR32 | ILC_MASK,
                                              static_cast<int>(std::size(kPictures)), 0));
    for (const Picture& picture : kPictures) {
        if (const UniqueIcon icon =
                loadIcon(m_instance, MAKEINTRESOURCEW(picture.resource), size)) {
            ImageList_AddIcon(pictures.get(), icon.get());
        }
    }
    // The same pictures under the mouse: a button looks the same whether or not it is hot.
    SendMessageW(m_toolbar, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(pictures.get()));
    SendMessageW(m_toolbar, TB_SETHOTIMAGELIST, 0, reinterpret_cast<LPARAM>(pictures.get()));
    m_pictures = std::move(pictures);
}

void MainWindow::relayout() {
    bindToolbarPictures();
    SendMessageW(m_toolbar, WM_SETFONT, reinterpret_cast<WPARAM>(font()), FALSE);
    SendMessageW(m_toolbar, TB_SETBUTTONSIZE, 0,
                 MAKELPARAM(scaled(kButtonWidth, dpi()), scaled(kButtonHeight, dpi())));
    SendMessageW(m_toolbar, TB_AUTOSIZE, 0, 0);
    placeControls({
        {m_recheckCaption, {8, 48, 137, 65}},
        {m_recheckEdit, {96, 48, 169, 67}},
        {m_secondsCaption, {176, 48, 273, 65}},
        {m_desktopCaption, {8, 72, 105, 89}},
        {m_desktopLabel, {8, 88, 289, 105}},
        {m_extensionCaption, {8, 112, 105, 129}},
        {m_folderCaption, {144, 112, 241, 129}},
        {m_extensionEdit, {8, 128, 105, 147}},
        {m_folderEdit, {144, 128, 241, 147}},
        {m_groupsCaption, {8, 160, 289, 177}},
        {m_groupList, {8, 176, 289, 433}},
        {m_statusLabel, {8, 440, 289, 457}},
    });
    if (m_columnsAdded && m_columnsDpi != dpi()) {
        for (int column = 0; column < 2; ++column) {
            const int width = ListView_GetColumnWidth(m_groupList, column);
            ListView_SetColumnWidth(
                m_groupList, column,
                MulDiv(width, static_cast<int>(dpi()), static_cast<int>(m_columnsDpi)));
        }
    }
    m_columnsDpi = dpi();
}

void MainWindow::ensureColumns() {
    if (m_columnsAdded) {
        return;
    }
    const struct {
        const wchar_t* title;
        int width;
    } columns[] = {{L"Extension", kExtensionColumnWidth}, {L"Folder", kFolderColumnWidth}};
    for (int i = 0; i < 2; ++i) {
        LVCOLUMNW column{};
        column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
        column.pszText = const_cast<wchar_t*>(columns[i].title);
        column.cx = scaled(columns[i].width, dpi());
        column.iSubItem = i;
        ListView_InsertColumn(m_groupList, i, &column);
    }
    m_columnsAdded = true;
    m_columnsDpi = dpi();
}

bool MainWindow::translateDialogMessage(MSG& message) {
    if (!message.hwnd) {
        return false;
    }
    const HWND root = GetAncestor(message.hwnd, GA_ROOT);
    if (!root) {
        return false;
    }
    // Ctrl+H in the main window opens Recent Moves, whichever control has the focus.
    if (root == hwnd() && message.message == WM_KEYDOWN && message.wParam == 'H' &&
        GetKeyState(VK_CONTROL) < 0 && GetKeyState(VK_MENU) >= 0 && GetKeyState(VK_SHIFT) >= 0 &&
        m_app && !m_quitting) {
        showRecentMoves();
        return true;
    }
    bool ours = root == hwnd() || (m_clash && root == m_clash->hwnd()) ||
                (m_recentMoves && root == m_recentMoves->hwnd());
    for (const auto& notice : m_notices) {
        ours = ours || root == notice->hwnd();
    }
    return ours && IsDialogMessageW(root, &message);
}

// ---- app::View ----

void MainWindow::post(std::function<void()> task) {
    std::lock_guard lock(m_tasksMutex);
    if (m_tasksClosed || !m_postTarget) {
        return;
    }
    m_tasks.push_back(std::move(task));
    if (!m_wakePosted) {
        // When the post fails (a full message queue) the next post or tick tries again.
        m_wakePosted = PostMessageW(m_postTarget, kRunTasksMessage, 0, 0) != FALSE;
    }
}

void MainWindow::runTasks() {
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

void MainWindow::showDesktopFolder(const std::string& text) {
    SetWindowTextW(m_desktopLabel, widen(text).c_str());
}

void MainWindow::showInterval(const std::string& text) {
    const std::wstring wide = widen(text);
    // Setting the same text would move the caret to the start while the user types.
    if (windowText(m_recheckEdit) != text) {
        SetWindowTextW(m_recheckEdit, wide.c_str());
    }
}

std::size_t MainWindow::groupCount() const { return m_app ? m_app->groups().size() : 0; }

std::optional<std::size_t> MainWindow::selectedRow() const {
    const int row = ListView_GetNextItem(m_groupList, -1, LVNI_SELECTED);
    if (row < 0) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(row);
}

void MainWindow::selectRow(std::optional<std::size_t> row) {
    ListView_SetItemState(m_groupList, -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    if (row) {
        const int index = static_cast<int>(*row);
        ListView_SetItemState(m_groupList, index, LVIS_SELECTED | LVIS_FOCUSED,
                              LVIS_SELECTED | LVIS_FOCUSED);
        ListView_SetSelectionMark(m_groupList, index);
    }
}

void MainWindow::groupsReset() {
    ensureColumns();
    ListView_SetItemCountEx(m_groupList, static_cast<int>(groupCount()), 0);
    selectRow(std::nullopt);
    InvalidateRect(m_groupList, nullptr, TRUE);
}

void MainWindow::groupInserted(std::size_t row) {
    ensureColumns();
    const std::optional<std::size_t> selected = selectedRow();
    ListView_SetItemCountEx(m_groupList, static_cast<int>(groupCount()), LVSICF_NOSCROLL);
    // The selection stays on the group it was on, which moved down by one.
    if (selected) {
        selectRow(*selected >= row ? *selected + 1 : *selected);
    }
    InvalidateRect(m_groupList, nullptr, TRUE);
}

void MainWindow::groupRemoved(std::size_t row) {
    const std::optional<std::size_t> selected = selectedRow();
    ListView_SetItemCountEx(m_groupList, static_cast<int>(groupCount()), LVSICF_NOSCROLL);
    if (selected && *selected == row) {
        selectRow(std::nullopt);
    } else if (selected) {
        selectRow(*selected > row ? *selected - 1 : *selected);
    }
    InvalidateRect(m_groupList, nullptr, TRUE);
}

void MainWindow::setGroupFields(const std::string& extension, const std::string& folder) {
    SetWindowTextW(m_extensionEdit, widen(extension).c_str());
    SetWindowTextW(m_folderEdit, widen(folder).c_str());
}

void MainWindow::showStatus(const std::string& text) {
    SetWindowTextW(m_statusLabel, widen(text).c_str());
}

void MainWindow::passFinished(const app::PassReport& report) {
    // What the pass did; after a pass that did nothing, the folder that is kept sorted.
    SYSTEMTIME now{};
    GetLocalTime(&now);
    wchar_t clock[16] = {};
    GetTimeFormatEx(LOCALE_NAME_USER_DEFAULT, TIME_NOSECONDS, &now, nullptr, clock, 16);
    const std::string done = app::describePass(report, narrow(clock));
    std::string status = done.empty() ? report.dropFolder : done;
    if (!report.note.empty()) {
        status += " (" + report.note + ")";
    }
    showStatus(status);
    if (!done.empty()) {
        m_trayTip = std::wstring(kCaption) + L"\n" + widen(done);
        if (!m_clash) {
            m_tray->setTip(m_trayTip);
        }
    }
}

void MainWindow::callAfter(std::chrono::milliseconds delay, std::function<void()> task) {
    if (m_quitting) {
        return;
    }
    const UINT_PTR id = m_nextTimerId++;
    m_delayed[id] = std::move(task);
    SetTimer(hwnd(), id, static_cast<UINT>(delay.count()), nullptr);
}

void MainWindow::watchHandle(std::intptr_t handle) {
    m_watchedHandle = handle < 0 ? nullptr : reinterpret_cast<HANDLE>(handle);
}

void MainWindow::watchReady() {
    if (!m_quitting && m_app) {
        m_app->watcherReady();
    }
}

void MainWindow::askClash(const engine::Clash& clash) {
    retire(std::move(m_clash));
    m_clash = std::make_unique<ClashWindow>(m_instance, hwnd(), clash,
                                            [this](engine::ClashAnswer answer, bool forEvery) {
                                                m_tray->setTip(m_trayTip);
                                                retire(std::move(m_clash));
                                                if (!m_quitting && m_app) {
                                                    m_app->answerClash(answer, forEvery);
                                                }
                                            });
    m_tray->setTip(L"Sortwick: a question waits");
    if (!m_clash->show()) {
        // The user works in another program: the question waits without taking the
        // keyboard from it, and the tray says that it is there.
        std::wstring name = widen(clash.waiting.path);
        name = name.substr(name.find_last_of(L"\\/") + 1);
        m_tray->notify(kCaption, name +
                                     L" already exists: Sortwick asks what to do with the "
                                     L"incoming file.");
    }
}

void MainWindow::closeClash() {
    m_tray->setTip(m_trayTip);
    retire(std::move(m_clash));
}

void MainWindow::showNotice(const std::wstring& caption, const std::wstring& text,
                            bool tellApplication) {
    auto notice = std::make_unique<NoticeWindow>(
        m_instance, hwnd(), caption, text, [this, tellApplication](NoticeWindow& closed) {
            const auto found =
                std::find_if(m_notices.begin(), m_notices.end(),
                             [&closed](const auto& open) { return open.get() == &closed; });
            if (found != m_notices.end()) {
                std::unique_ptr<WindowBase> done = std::move(*found);
                m_notices.erase(found);
                retire(std::move(done));
            }
            if (tellApplication && !m_quitting && m_app) {
                m_app->messageClosed();
            }
        });
    NoticeWindow* raw = notice.get();
    m_notices.push_back(std::move(notice));
    raw->show();
}

void MainWindow::showError(const app::ErrorReport& error) {
    showNotice(L"Unexpected error",
               L"Error " + std::to_wstring(error.number) + L" : " + widen(error.description),
               false);
}

void MainWindow::showMessage(const std::string& text) { showNotice(kCaption, widen(text), true); }

void MainWindow::sendToTray() {
    if (m_tray->show()) {
        ShowWindow(hwnd(), SW_HIDE);
        return;
    }
    // No notification area (yet): hidden, the program could not be reached again. It
    // waits on the taskbar and moves into the tray once the taskbar has one.
    ShowWindow(hwnd(), SW_SHOWMINNOACTIVE);
}

void MainWindow::restoreFromTray() {
    ShowWindow(hwnd(), IsIconic(hwnd()) ? SW_RESTORE : SW_SHOW);
    SetForegroundWindow(hwnd());
    // An open question stays in front of the window.
    if (m_clash) {
        m_clash->bringToFront();
    }
}

void MainWindow::retire(std::unique_ptr<WindowBase> window) {
    if (!window) {
        return;
    }
    window->destroy();
    m_retired.push_back(std::move(window));
    if (hwnd()) {
        PostMessageW(hwnd(), kReleaseRetiredMessage, 0, 0);
    }
}

void MainWindow::quit(int status) {
    if (m_quitting) {
        return;
    }
    m_quitting = true;
    m_watchedHandle = nullptr;
    for (const auto& delayed : m_delayed) {
        KillTimer(hwnd(), delayed.first);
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
    KillTimer(hwnd(), kTickTimer);
    if (m_tray) {
        m_tray->remove();
    }
    // This may run inside the handler of one of these windows: they are destroyed now and
    // deleted with this object.
    retire(std::move(m_clash));
    retire(std::move(m_recentMoves));
    for (auto& notice : m_notices) {
        retire(std::move(notice));
    }
    m_notices.clear();
    destroy();
    PostQuitMessage(status);
}

// ---- events ----

void MainWindow::onToolbarButton(int command) {
    switch (command) {
        case kSaveCommand:
            m_app->saveGroup(windowText(m_extensionEdit), windowText(m_folderEdit),
                             windowText(m_recheckEdit));
            break;
        case kDeleteCommand:
            m_app->deleteGroup(selectedRow(), windowText(m_recheckEdit));
            break;
        case kMoveCommand:
            m_app->sortNow();
            break;
        case kTrayCommand:
            m_app->sendToTray();
            break;
        case kExitCommand:
            m_app->closeRequested(app::CloseReason::ProgramExit);
            break;
        default:
            break;
    }
}

LRESULT MainWindow::onNotify(const NMHDR& header, LPARAM lParam) {
    if (header.code == TTN_GETDISPINFOW) {
        auto* info = reinterpret_cast<NMTTDISPINFOW*>(lParam);
        if (const wchar_t* tip = tipFor(header.idFrom)) {
            info->lpszText = const_cast<wchar_t*>(tip);
        }
        return 0;
    }
    if (header.hwndFrom != m_groupList) {
        return 0;
    }
    if (header.code == LVN_GETDISPINFOW) {
        auto* info = reinterpret_cast<NMLVDISPINFOW*>(lParam);
        if ((info->item.mask & LVIF_TEXT) && m_app && info->item.iItem >= 0 &&
            static_cast<std::size_t>(info->item.iItem) < m_app->groups().size()) {
            const common::Group& group =
                m_app->groups()[static_cast<std::size_t>(info->item.iItem)];
            copyText(info->item.pszText, info->item.cchTextMax,
                     widen(info->item.iSubItem == 0 ? group.extension : group.folder));
        }
        return 0;
    }
    if (header.code == NM_DBLCLK && m_app && !m_quitting) {
        m_app->copyGroupToFields(selectedRow());
    }
    return 0;
}

void MainWindow::onTrayMessage(UINT mouseMessage) {
    // One tray action at a time: the menu runs a loop of its own, in which the icon's
    // messages keep coming.
    if (m_trayBusy || !m_app || m_quitting) {
        return;
    }
    if (mouseMessage == WM_LBUTTONDBLCLK) {
        BusyScope busy(m_trayBusy);
        m_app->restoreFromTray();
    } else if (mouseMessage == WM_RBUTTONUP) {
        BusyScope busy(m_trayBusy);
        showTrayMenu();
    }
}

void MainWindow::showTrayMenu() {
    POINT at{};
    GetCursorPos(&at);
    // Without it the menu would not close when the user clicks elsewhere.
    SetForegroundWindow(hwnd());
    // The entry can change behind the program's back (another tool, the user's own edit).
    CheckMenuItem(m_trayMenu.get(), kMenuAutostartCommand,
                  MF_BYCOMMAND | (Autostart::isEnabled() ? MF_CHECKED : MF_UNCHECKED));
    const UINT command = static_cast<UINT>(TrackPopupMenuEx(
        m_trayMenu.get(),
        TPM_RETURNCMD | TPM_NONOTIFY | TPM_LEFTALIGN | TPM_TOPALIGN | TPM_LEFTBUTTON, at.x, at.y,
        hwnd(), nullptr));
    if (m_quitting) {
        return;
    }
    PostMessageW(hwnd(), WM_NULL, 0, 0);
    if (command == kMenuSettingsCommand) {
        m_app->restoreFromTray();
    } else if (command == kMenuRecentMovesCommand) {
        showRecentMoves();
    } else if (command == kMenuUndoCommand) {
        m_app->undoLastSort();
    } else if (command == kMenuAutostartCommand) {
        toggleAutostart();
    } else if (command == kMenuExitCommand) {
        m_app->closeRequested(app::CloseReason::ProgramExit);
    }
}

void MainWindow::toggleAutostart() {
    if (const std::optional<std::wstring> failure =
            Autostart::setEnabled(!Autostart::isEnabled())) {
        showNotice(kCaption, *failure, false);
    }
}

void MainWindow::showRecentMoves() {
    const std::optional<std::string> journal = m_app->journalFolder();
    if (!journal) {
        return;
    }
    if (!m_recentMoves) {
        m_recentMoves =
            std::make_unique<RecentMovesWindow>(m_instance, hwnd(), [this](std::uint64_t pass) {
                if (!m_quitting && m_app) {
                    m_app->undoPass(pass);
                }
            });
    }
    m_recentMoves->reload(*journal, m_app->dropFolder());
    m_recentMoves->show();
}

LRESULT MainWindow::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (m_quitting || !m_app) {
        // Before the application is there and while the program ends, nothing is
        // handed on; the window only does what every window does.
        if (message == kRunTasksMessage || message == kReleaseRetiredMessage) {
            return 0;
        }
        return WindowBase::handleMessage(message, wParam, lParam);
    }
    if (message == m_taskbarCreated && m_taskbarCreated != 0) {
        m_tray->taskbarRestarted();
        if (!m_tray->shown() && IsIconic(hwnd())) {
            sendToTray();
        }
        return 0;
    }
    switch (message) {
        case kRunTasksMessage:
            runTasks();
            return 0;
        case kReleaseRetiredMessage:
            m_retired.clear();
            return 0;
        case kTrayMessage:
            onTrayMessage(static_cast<UINT>(LOWORD(lParam)));
            return 0;
        case kConsoleSignalMessage:
            m_app->closeRequested(app::CloseReason::Signal);
            return 0;
        case WM_TIMER:
            if (wParam == kTickTimer) {
                // Tasks whose wake-up could not be posted run here at the latest.
                runTasks();
                if (!m_quitting) {
                    m_app->tick();
                }
            } else if (auto delayed = m_delayed.find(wParam); delayed != m_delayed.end()) {
                KillTimer(hwnd(), wParam);
                const std::function<void()> task = std::move(delayed->second);
                m_delayed.erase(delayed);
                if (!m_quitting) {
                    task();
                }
            }
            return 0;
        case WM_COMMAND:
            if (lParam != 0 && reinterpret_cast<HWND>(lParam) == m_toolbar) {
                onToolbarButton(LOWORD(wParam));
            } else if (LOWORD(wParam) == kRecheckEditId && HIWORD(wParam) == EN_KILLFOCUS) {
                m_app->intervalEdited(windowText(m_recheckEdit));
            }
            return 0;
        case WM_NOTIFY:
            return onNotify(*reinterpret_cast<const NMHDR*>(lParam), lParam);
        case WM_SYSCOMMAND:
            switch (wParam & 0xFFF0) {
                case SC_CLOSE:
                    // The close box, Close in the window menu, Alt+F4.
                    m_app->closeRequested(app::CloseReason::User);
                    return 0;
                case SC_MINIMIZE:
                    m_app->sendToTray();
                    return 0;
                default:
                    return WindowBase::handleMessage(message, wParam, lParam);
            }
        case WM_SIZE:
            // Minimised by other means than its (absent) minimise box: it lives in the tray.
            if (wParam == SIZE_MINIMIZED && m_tray->shown()) {
                m_app->sendToTray();
            }
            return 0;
        case WM_CLOSE:
            // Only another program closes the window without the system command (taskkill,
            // Task Manager's End task): the program ends, as on a signal.
            m_app->closeRequested(app::CloseReason::Signal);
            return 0;
        case WM_QUERYENDSESSION:
            // The session's end is never held up.
            return TRUE;
        case WM_ENDSESSION:
            if (wParam) {
                m_app->closeRequested(app::CloseReason::SessionEnd);
            }
            return 0;
        default:
            return WindowBase::handleMessage(message, wParam, lParam);
    }
}

}  // namespace sortwick::win32
