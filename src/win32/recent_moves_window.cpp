#include "recent_moves_window.h"

#include <commctrl.h>
#include <shellapi.h>
#include <shlobj.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cwchar>
#include <iterator>
#include <memory>
#include <string_view>
#include <type_traits>

#include "resource_ids.h"
#include "text.h"
#include "texts.h"

namespace sortwick::win32 {

namespace {

constexpr wchar_t kClassName[] = L"Sortwick.RecentMoves";

enum Control : int {
    kFilterEditId = 1001,
    kListId,
    kShowButtonId,
    kUndoButtonId,
};

// Places and sizes at 96 dpi.
constexpr int kClientWidth = 720;
constexpr int kClientHeight = 420;
constexpr int kMinClientWidth = 380;
constexpr int kMinClientHeight = 200;
constexpr int kMargin = 8;
constexpr int kGap = 6;
constexpr int kRowHeight = 23;
constexpr int kShowButtonWidth = 110;
constexpr int kUndoButtonWidth = 75;

struct Column {
    Text title;
    int width;
};
constexpr Column kColumns[] = {
    {Text::TimeColumn, 130},
    {Text::NameColumn, 150},
    {Text::FromColumn, 190},
    {Text::ToColumn, 220},
};

Text kindText(engine::OperationKind kind) {
    switch (kind) {
        case engine::OperationKind::Moved:
            return Text::KindMoved;
        case engine::OperationKind::Renamed:
            return Text::KindRenamed;
        case engine::OperationKind::MovedToErr:
            return Text::KindMovedToErr;
        case engine::OperationKind::Overwritten:
            return Text::KindReplaced;
        case engine::OperationKind::FolderRemoved:
            return Text::KindFolderRemoved;
        case engine::OperationKind::PutBack:
            return Text::KindPutBack;
        case engine::OperationKind::Restored:
            return Text::KindRestored;
        case engine::OperationKind::FolderMade:
            return Text::KindFolderMade;
    }
    return Text::KindMoved;
}

// A journal path with the system's separator: its levels are joined by "/".
std::wstring nativePath(const std::string& path) {
    std::wstring wide = widen(path);
    std::replace(wide.begin(), wide.end(), L'/', L'\\');
    return wide;
}

// Seconds since 1970-01-01 UTC as the user's short date and time, in local time.
std::wstring timeText(std::int64_t seconds) {
    const std::optional<SYSTEMTIME> local = localTimeOf(seconds);
    if (!local) {
        return {};
    }
    wchar_t date[64] = {};
    wchar_t clock[64] = {};
    GetDateFormatEx(LOCALE_NAME_USER_DEFAULT, DATE_SHORTDATE, &*local, nullptr, date, 64, nullptr);
    GetTimeFormatEx(LOCALE_NAME_USER_DEFAULT, TIME_NOSECONDS, &*local, nullptr, clock, 64);
    return std::wstring(date) + L" " + clock;
}

std::wstring operationsText(std::size_t count) {
    return count == 1 ? words(Text::OneOperation)
                      : text(Text::Operations, {std::to_wstring(count)});
}

DWORD attributesOf(const std::wstring& path) { return GetFileAttributesW(path.c_str()); }

struct IdListFreer {
    void operator()(PIDLIST_ABSOLUTE list) const { ILFree(list); }
};
using UniqueIdList = std::unique_ptr<std::remove_pointer_t<PIDLIST_ABSOLUTE>, IdListFreer>;

}  // namespace

RecentMovesWindow::RecentMovesWindow(HINSTANCE instance, HWND owner, UndoHandler onUndo)
    : m_owner(owner), m_onUndo(std::move(onUndo)) {
    registerClass(instance, kClassName, LoadIconW(instance, MAKEINTRESOURCEW(IDI_SORTWICK)));
    if (!createWindow(instance, kClassName, words(Text::RecentMovesCaption),
                      WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, WS_EX_CONTROLPARENT, owner)) {
        return;
    }
    const auto makeControl = [&](DWORD exStyle, const wchar_t* className, const wchar_t* text,
                                 DWORD style, int id) {
        return CreateWindowExW(exStyle, className, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0,
                               hwnd(), reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance,
                               nullptr);
    };
    // Made in tab order.
    m_filterEdit =
        makeControl(WS_EX_CLIENTEDGE, L"EDIT", L"", WS_TABSTOP | ES_AUTOHSCROLL, kFilterEditId);
    SendMessageW(m_filterEdit, EM_SETCUEBANNER, TRUE,
                 reinterpret_cast<LPARAM>(words(Text::FilterByName)));
    m_list = makeControl(WS_EX_CLIENTEDGE, WC_LISTVIEWW, nullptr,
                         WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS |
                             LVS_OWNERDATA | LVS_NOSORTHEADER,
                         kListId);
    ListView_SetExtendedListViewStyle(m_list,
                                      LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER | LVS_EX_LABELTIP);
    for (std::size_t i = 0; i < std::size(kColumns); ++i) {
        LVCOLUMNW column{};
        column.mask = LVCF_TEXT | LVCF_WIDTH;
        column.pszText = const_cast<wchar_t*>(words(kColumns[i].title));
        column.cx = scaled(kColumns[i].width, dpi());
        ListView_InsertColumn(m_list, static_cast<int>(i), &column);
    }
    m_countLabel =
        makeControl(0, L"STATIC", L"", SS_LEFTNOWORDWRAP | SS_NOPREFIX | SS_CENTERIMAGE, 0);
    m_showButton = makeControl(0, L"BUTTON", words(Text::ShowInFolderButton),
                               WS_TABSTOP | BS_PUSHBUTTON, kShowButtonId);
    m_undoButton = makeControl(0, L"BUTTON", words(Text::UndoButton), WS_TABSTOP | BS_PUSHBUTTON,
                               kUndoButtonId);
    relayout();
    rememberFocus(m_filterEdit);
}

RecentMovesWindow::~RecentMovesWindow() {
    // Before the members go: the window's messages read them.
    destroy();
}

void RecentMovesWindow::relayout() {
    for (const HWND control : {m_filterEdit, m_list, m_countLabel, m_showButton, m_undoButton}) {
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font()), FALSE);
    }
    for (std::size_t i = 0; i < std::size(kColumns); ++i) {
        ListView_SetColumnWidth(m_list, static_cast<int>(i), scaled(kColumns[i].width, dpi()));
    }
    layout();
}

void RecentMovesWindow::layout() {
    RECT client{};
    GetClientRect(hwnd(), &client);
    const int width = client.right;
    const int height = client.bottom;
    const int margin = scaled(kMargin, dpi());
    const int row = scaled(kRowHeight, dpi());
    const int bottom = height - margin - row;
    const int undoLeft = width - margin - scaled(kUndoButtonWidth, dpi());
    const int showLeft = undoLeft - scaled(kGap, dpi()) - scaled(kShowButtonWidth, dpi());
    const int listTop = margin + row + margin;
    const auto place = [](HWND control, int left, int top, int w, int h) {
        SetWindowPos(control, nullptr, left, top, std::max(w, 0), std::max(h, 0),
                     SWP_NOZORDER | SWP_NOACTIVATE);
    };
    place(m_filterEdit, margin, margin, width - 2 * margin, row);
    place(m_list, margin, listTop, width - 2 * margin, bottom - margin - listTop);
    place(m_countLabel, margin, bottom, showLeft - 2 * margin, row);
    place(m_showButton, showLeft, bottom, scaled(kShowButtonWidth, dpi()), row);
    place(m_undoButton, undoLeft, bottom, scaled(kUndoButtonWidth, dpi()), row);
    InvalidateRect(hwnd(), nullptr, TRUE);
}

void RecentMovesWindow::setMoves(app::RecentMoves moves) {
    m_moves = std::move(moves);
    m_moves.setFilter(windowText(m_filterEdit));
    refresh();
}

void RecentMovesWindow::selectPasses(const std::vector<std::uint64_t>& passes) {
    // Newest first: the first row of any of them is the newest.
    for (std::size_t row = 0; row < rowCount(); ++row) {
        if (std::find(passes.begin(), passes.end(), moveAt(row).pass) == passes.end()) {
            continue;
        }
        const int index = static_cast<int>(std::min<std::size_t>(row, INT_MAX));
        ListView_SetItemState(m_list, -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
        ListView_SetItemState(m_list, index, LVIS_SELECTED | LVIS_FOCUSED,
                              LVIS_SELECTED | LVIS_FOCUSED);
        ListView_EnsureVisible(m_list, index, FALSE);
        updateButtons();
        return;
    }
}

void RecentMovesWindow::showReading() { SetWindowTextW(m_countLabel, words(Text::ReadingJournal)); }

void RecentMovesWindow::show() {
    if (!hwnd()) {
        return;
    }
    if (!m_placed) {
        setClientSize(kClientWidth, kClientHeight, false, m_owner);
        m_placed = true;
    }
    // The user asked for the window: it comes to the front.
    ShowWindow(hwnd(), IsIconic(hwnd()) ? SW_RESTORE : SW_SHOW);
    SetForegroundWindow(hwnd());
}

std::size_t RecentMovesWindow::rowCount() const { return m_moves.size(); }

const app::RecentMove& RecentMovesWindow::moveAt(std::size_t row) {
    if (m_cachedRow != row) {
        m_cached = m_moves.row(row);
        m_cachedRow = row;
    }
    return m_cached;
}

void RecentMovesWindow::refresh() {
    m_cachedRow.reset();
    const std::size_t shown = rowCount();
    const std::size_t total = m_moves.total();
    ListView_SetItemState(m_list, -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    ListView_SetItemCountEx(m_list, static_cast<int>(std::min<std::size_t>(shown, INT_MAX)), 0);
    InvalidateRect(m_list, nullptr, TRUE);
    std::wstring count =
        m_moves.filter().empty()
            ? operationsText(total)
            : text(Text::ShownOfTotal, {std::to_wstring(shown), operationsText(total)});
    switch (m_moves.outcome()) {
        case app::JournalReadOutcome::Read:
            break;
        case app::JournalReadOutcome::Partly:
            count =
                text(Text::JournalFilesUnread, {count, std::to_wstring(m_moves.skippedFiles())});
            break;
        case app::JournalReadOutcome::Unreadable:
            count = text(Text::JournalFolderUnreadable, {widen(m_moves.journalFolder())});
            break;
    }
    SetWindowTextW(m_countLabel, count.c_str());
    updateButtons();
}

void RecentMovesWindow::updateButtons() {
    const bool chosen = ListView_GetNextItem(m_list, -1, LVNI_SELECTED) >= 0;
    EnableWindow(m_showButton, chosen);
    EnableWindow(m_undoButton, chosen);
}

std::optional<std::size_t> RecentMovesWindow::selectedRow() const {
    const int row = ListView_GetNextItem(m_list, -1, LVNI_SELECTED);
    if (row < 0 || static_cast<std::size_t>(row) >= rowCount()) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(row);
}

void RecentMovesWindow::showInFolder() {
    const std::optional<std::size_t> row = selectedRow();
    if (!row || m_moves.dropFolder().empty()) {
        return;
    }
    const bool removedFolder = moveAt(*row).kind == engine::OperationKind::FolderRemoved;
    std::wstring dropFolder = widen(m_moves.dropFolder());
    while (dropFolder.size() > 3 && dropFolder.back() == L'\\') {
        dropFolder.pop_back();
    }
    // A journal path that would leave the drop folder opens the drop folder itself.
    const std::optional<std::string> place = m_moves.placeOf(*row);
    std::wstring path = place ? widen(*place) : dropFolder;
    // The file where it is now, selected in its folder; when it is gone (or was a folder
    // that was removed), the nearest folder on its way that is still there.
    const DWORD attributes = attributesOf(path);
    if (attributes != INVALID_FILE_ATTRIBUTES && !removedFolder) {
        if (const UniqueIdList item{ILCreateFromPathW(path.c_str())}) {
            // The shell opens the folder itself, or says nothing: nothing to tell the user
            // that the missing window does not show.
            SHOpenFolderAndSelectItems(item.get(), 0, nullptr, 0);
        }
        return;
    }
    // `path` is the drop folder, or lies below it behind a separator.
    while (path.size() > dropFolder.size()) {
        path.resize(path.find_last_of(L'\\'));
        const DWORD folder = attributesOf(path);
        if (folder != INVALID_FILE_ATTRIBUTES && (folder & FILE_ATTRIBUTE_DIRECTORY)) {
            break;
        }
    }
    // Opened as a folder (its class named), never as whatever program a name could start.
    SHELLEXECUTEINFOW execute{};
    execute.cbSize = sizeof(execute);
    execute.fMask = SEE_MASK_CLASSNAME | SEE_MASK_FLAG_NO_UI;
    execute.lpClass = L"Folder";
    execute.lpVerb = L"open";
    execute.lpFile = path.c_str();
    execute.hwnd = hwnd();
    execute.nShow = SW_SHOWNORMAL;
    ShellExecuteExW(&execute);
}

LRESULT RecentMovesWindow::onNotify(const NMHDR& header, LPARAM lParam) {
    if (header.hwndFrom != m_list) {
        return 0;
    }
    switch (header.code) {
        case LVN_GETDISPINFOW: {
            auto* info = reinterpret_cast<NMLVDISPINFOW*>(lParam);
            if (!(info->item.mask & LVIF_TEXT) || info->item.iItem < 0 ||
                static_cast<std::size_t>(info->item.iItem) >= rowCount()) {
                return 0;
            }
            const app::RecentMove& operation = moveAt(static_cast<std::size_t>(info->item.iItem));
            std::wstring text;
            switch (info->item.iSubItem) {
                case 0:
                    text = timeText(operation.time);
                    break;
                case 1:
                    text = widen(operation.name);
                    break;
                case 2:
                    text = nativePath(operation.from);
                    break;
                case 3:
                    text = win32::text(Text::KindAndPlace,
                                       {words(kindText(operation.kind)), nativePath(operation.to)});
                    if (operation.partlyUndone) {
                        text = win32::text(Text::PartlyUndone,
                                           {text, std::to_wstring(operation.partlyUndone->putBack),
                                            std::to_wstring(operation.partlyUndone->files)});
                    }
                    break;
                default:
                    break;
            }
            copyText(info->item.pszText, info->item.cchTextMax, text);
            return 0;
        }
        case LVN_ITEMCHANGED:
        case LVN_ODSTATECHANGED:
            updateButtons();
            return 0;
        default:
            return 0;
    }
}

LRESULT RecentMovesWindow::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
                case kFilterEditId:
                    if (HIWORD(wParam) == EN_CHANGE) {
                        m_moves.setFilter(windowText(m_filterEdit));
                        refresh();
                    }
                    break;
                case kShowButtonId:
                    showInFolder();
                    break;
                case kUndoButtonId:
                    if (const std::optional<std::size_t> row = selectedRow(); row && m_onUndo) {
                        m_onUndo(moveAt(*row).pass);
                    }
                    break;
                case IDCANCEL:
                    // Esc, as in a dialog.
                    ShowWindow(hwnd(), SW_HIDE);
                    break;
                default:
                    // Enter (IDOK) has no default button to press here.
                    break;
            }
            return 0;
        case WM_NOTIFY:
            return onNotify(*reinterpret_cast<const NMHDR*>(lParam), lParam);
        case WM_SIZE:
            layout();
            return 0;
        case WM_GETMINMAXINFO: {
            RECT frame{0, 0, scaled(kMinClientWidth, dpi()), scaled(kMinClientHeight, dpi())};
            adjustWindowRectForDpi(frame, WS_OVERLAPPEDWINDOW, WS_EX_CONTROLPARENT, dpi());
            auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
            limits->ptMinTrackSize = {frame.right - frame.left, frame.bottom - frame.top};
            return 0;
        }
        case WM_CLOSE:
            // Hidden, not destroyed: the next opening reads the journal afresh anyway.
            ShowWindow(hwnd(), SW_HIDE);
            return 0;
        default:
            return WindowBase::handleMessage(message, wParam, lParam);
    }
}

}  // namespace sortwick::win32
