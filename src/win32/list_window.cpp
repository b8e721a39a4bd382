/*
 * Keeps one list view, an optional control above it and a bottom row fitted to a resizable window,
 * and turns the list's messages into calls on the derived window. Controls start without a size;
 * setLayout records them and runs relayout, which sets fonts and column widths and ends in layout,
 * the step that places them. For an owner-data list, resetRows sets the row count, and the list
 * then asks for each cell through handleMessage, which answers from cellText. A double-click and
 * Enter in the list both end in rowActivated.
 */
#include "list_window.h"

#include <commctrl.h>

#include <algorithm>
#include <climits>
#include <utility>

#include "resource_ids.h"
#include "text.h"

namespace sortwick::win32 {

namespace {

// Places and sizes at 96 dpi.
constexpr int kMargin = 8;
constexpr int kGap = 6;  // between the buttons
constexpr int kRowHeight = 23;

// Used both to make the window and to work out its least outer size in WM_GETMINMAXINFO; the two
// must agree, or the least client size comes out wrong.
constexpr DWORD kStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
constexpr DWORD kExStyle = WS_EX_CONTROLPARENT;

}  // namespace

ListWindow::ListWindow(HINSTANCE instance, HWND owner, const Frame& frame)
    : m_instance(instance), m_owner(owner), m_frame(frame) {
    registerClass(instance, frame.className, LoadIconW(instance, MAKEINTRESOURCEW(IDI_SORTWICK)));
    createWindow(instance, frame.className, words(frame.caption), kStyle, kExStyle, owner);
}

HWND ListWindow::makeControl(DWORD exStyle, const wchar_t* className, const wchar_t* text,
                             DWORD style, int id) {
    // Made with no size, so it stays unseen until layout places it. For a child window the menu
    // argument carries the command id.
    return CreateWindowExW(exStyle, className, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0,
                           hwnd(), reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), m_instance,
                           nullptr);
}

HWND ListWindow::makeList(int id, std::span<const ListColumn> columns, DWORD style,
                          DWORD extendedStyle) {
    m_list = makeControl(
        WS_EX_CLIENTEDGE, WC_LISTVIEWW, nullptr,
        WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_NOSORTHEADER | style, id);
    ListView_SetExtendedListViewStyle(
        m_list, LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER | LVS_EX_LABELTIP | extendedStyle);
    // Kept as 96 dpi widths, so relayout can scale them again from the original numbers without
    // adding up rounding errors.
    m_columns.assign(columns.begin(), columns.end());
    for (std::size_t i = 0; i < m_columns.size(); ++i) {
        LVCOLUMNW column{};
        column.mask = LVCF_TEXT | LVCF_WIDTH;
        column.pszText = const_cast<wchar_t*>(words(m_columns[i].title));
        column.cx = scaled(m_columns[i].width, dpi());
        ListView_InsertColumn(m_list, static_cast<int>(i), &column);
    }
    return m_list;
}

void ListWindow::setLayout(HWND above, HWND label, std::vector<RowButton> buttons) {
    m_above = above;
    m_label = label;
    m_buttons = std::move(buttons);
    relayout();
}

// Column widths go back to those given to makeList, so a width the user dragged is lost here. The
// fonts are set without a redraw; the invalidation at the end of layout paints them.
void ListWindow::relayout() {
    // The window's own controls; the list's header takes the list's font from the list.
    for (HWND child = GetWindow(hwnd(), GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font()), FALSE);
    }
    for (std::size_t i = 0; i < m_columns.size(); ++i) {
        ListView_SetColumnWidth(m_list, static_cast<int>(i), scaled(m_columns[i].width, dpi()));
    }
    layout();
}

void ListWindow::layout() {
    RECT client{};
    GetClientRect(hwnd(), &client);
    const int width = client.right;
    const int margin = scaled(kMargin, dpi());
    const int row = scaled(kRowHeight, dpi());
    // The top of the bottom row. At 96 dpi a client height of 300 gives 300 - 8 - 23 = 269; with a
    // control above, the list starts at 39 and is 222 high, ending 8 above the row.
    const int bottom = client.bottom - margin - row;
    // Skips a control that is null, and keeps sizes from going negative when the window is smaller
    // than its margins and rows.
    const auto place = [](HWND control, int left, int top, int w, int h) {
        if (control) {
            SetWindowPos(control, nullptr, left, top, std::max(w, 0), std::max(h, 0),
                         SWP_NOZORDER | SWP_NOACTIVATE);
        }
    };
    // Works back from the right edge to where the first button starts. At 96 dpi, a width of 400
    // and two buttons of 75 give 392 - 150 - 6 = 236, and the label gets 236 - 16 = 220.
    int buttonsLeft = width - margin;
    for (const RowButton& button : m_buttons) {
        buttonsLeft -= scaled(button.width, dpi());
    }
    // With no buttons, size() - 1 would wrap around, as it is unsigned.
    if (!m_buttons.empty()) {
        buttonsLeft -= static_cast<int>(m_buttons.size() - 1) * scaled(kGap, dpi());
    }
    const int listTop = m_above ? margin + row + margin : margin;
    place(m_above, margin, margin, width - 2 * margin, row);
    place(m_list, margin, listTop, width - 2 * margin, bottom - margin - listTop);
    place(m_label, margin, bottom, buttonsLeft - 2 * margin, row);
    int left = buttonsLeft;
    for (const RowButton& button : m_buttons) {
        place(button.button, left, bottom, scaled(button.width, dpi()), row);
        left += scaled(button.width, dpi()) + scaled(kGap, dpi());
    }
    InvalidateRect(hwnd(), nullptr, TRUE);
}

void ListWindow::show() {
    if (!hwnd()) {
        return;
    }
    // Only the first showing sets the size, so later ones keep what the user made of it.
    if (!m_placed) {
        setClientSize(m_frame.width, m_frame.height, false, m_owner);
        m_placed = true;
    }
    // Called before the window appears, so the derived window can fill its rows first. A minimised
    // window still counts as visible and does not get the call.
    if (!IsWindowVisible(hwnd())) {
        opening();
    }
    // The user asked for the window: it comes to the front.
    ShowWindow(hwnd(), IsIconic(hwnd()) ? SW_RESTORE : SW_SHOW);
    SetForegroundWindow(hwnd());
}

bool ListWindow::visible() const { return hwnd() && IsWindowVisible(hwnd()); }

void ListWindow::resetRows(std::size_t count) {
    // The list counts its items in an int. The count is stored before the list hears of it, since
    // onListDisplayInfo checks each request against it.
    m_rowCount = std::min<std::size_t>(count, INT_MAX);
    // Index -1 means every item. The list remembers its selection by index, so an old one would
    // otherwise land on an unrelated new row.
    ListView_SetItemState(m_list, -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    ListView_SetItemCountEx(m_list, static_cast<int>(m_rowCount), 0);
    InvalidateRect(m_list, nullptr, TRUE);
}

std::optional<std::size_t> ListWindow::selectedRow() const {
    const int row = ListView_GetNextItem(m_list, -1, LVNI_SELECTED);
    if (row < 0 || row >= ListView_GetItemCount(m_list)) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(row);
}

LRESULT ListWindow::onListDisplayInfo(NMLVDISPINFOW& info) {
    // A request for a row outside the announced count is left unanswered, so cellText can index
    // its data by row.
    if ((info.item.mask & LVIF_TEXT) && info.item.iItem >= 0 &&
        static_cast<std::size_t>(info.item.iItem) < m_rowCount) {
        copyText(info.item.pszText, info.item.cchTextMax,
                 cellText(static_cast<std::size_t>(info.item.iItem), info.item.iSubItem));
    }
    return 0;
}

LRESULT ListWindow::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND:
            if (LOWORD(wParam) == IDCANCEL) {
                // Esc, as in a dialog.
                ShowWindow(hwnd(), SW_HIDE);
            } else if (LOWORD(wParam) == IDOK && m_list && GetFocus() == m_list) {
                // Enter in the list, which the dialog keys turn into IDOK before the list
                // sees it: the selected row's double-click.
                if (const std::optional<std::size_t> row = selectedRow()) {
                    rowActivated(*row);
                }
            } else {
                onCommand(LOWORD(wParam), HIWORD(wParam));
            }
            return 0;
        case WM_NOTIFY: {
            const auto& header = *reinterpret_cast<const NMHDR*>(lParam);
            // A list that stores its own texts lets this notification through to onNotify.
            if (header.hwndFrom == m_list && header.code == LVN_GETDISPINFOW &&
                (GetWindowLongPtrW(m_list, GWL_STYLE) & LVS_OWNERDATA)) {
                return onListDisplayInfo(*reinterpret_cast<NMLVDISPINFOW*>(lParam));
            }
            if (header.hwndFrom == m_list && header.code == LVN_ITEMACTIVATE) {
                const int row = reinterpret_cast<const NMITEMACTIVATE*>(lParam)->iItem;
                // The index can be -1 when no item was hit, which must not become a huge unsigned
                // row.
                if (row >= 0 && row < ListView_GetItemCount(m_list)) {
                    rowActivated(static_cast<std::size_t>(row));
                }
                return 0;
            }
            return onNotify(header, lParam);
        }
        case WM_SIZE:
            // Only layout, not relayout: column widths the user dragged survive a resize.
            layout();
            return 0;
        case WM_GETMINMAXINFO: {
            // The limit is for the whole window, but the frame's numbers are client sizes. Adding
            // the borders moves left and top below zero, hence the subtractions.
            RECT frame{0, 0, scaled(m_frame.minWidth, dpi()), scaled(m_frame.minHeight, dpi())};
            adjustWindowRectForDpi(frame, kStyle, kExStyle, dpi());
            auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
            limits->ptMinTrackSize = {frame.right - frame.left, frame.bottom - frame.top};
            return 0;
        }
        case WM_CLOSE:
            // Hidden, not destroyed: its next opening shows its rows afresh anyway.
            ShowWindow(hwnd(), SW_HIDE);
            return 0;
        default:
            return WindowBase::handleMessage(message, wParam, lParam);
    }
}

}  // namespace sortwick::win32
