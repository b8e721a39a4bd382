#include "preview_window.h"

#include <commctrl.h>

#include <algorithm>
#include <climits>
#include <iterator>
#include <utility>

#include "platform/text_case.h"
#include "resource_ids.h"
#include "text.h"
#include "texts.h"

namespace sortwick::win32 {

namespace {

constexpr wchar_t kClassName[] = L"Sortwick.Preview";

enum Control : int {
    kFilterEditId = 1001,
    kListId,
    kCountLabelId,
    kSortButtonId,
};

// Places and sizes at 96 dpi.
constexpr int kClientWidth = 820;
constexpr int kClientHeight = 440;
constexpr int kMinClientWidth = 380;
constexpr int kMinClientHeight = 200;
constexpr int kMargin = 8;
constexpr int kRowHeight = 23;
constexpr int kSortButtonWidth = 90;

struct Column {
    Text title;
    int width;
};
constexpr Column kColumns[] = {
    {Text::PreviewFileColumn, 260},
    {Text::PreviewDestinationColumn, 260},
    {Text::PreviewReasonColumn, 270},
};

// A path relative to the drop folder with the system's separator.
std::wstring shownPath(const std::string& relative) {
    std::wstring wide = widen(relative);
    std::replace(wide.begin(), wide.end(), L'/', L'\\');
    return wide;
}

std::string nameOf(const engine::PreviewEntry& entry) {
    const std::size_t slash = entry.from.rfind('/');
    return slash == std::string::npos ? entry.from : entry.from.substr(slash + 1);
}

std::wstring filesText(std::size_t count) {
    return count == 1 ? words(Text::OneFile) : text(Text::Files, {std::to_wstring(count)});
}

}  // namespace

std::wstring previewCountText(const engine::Preview& preview) {
    if (preview.noDropFolder) {
        return words(Text::PreviewNoDropFolder);
    }
    return text(Text::PreviewCounts,
                {filesText(preview.entries.size()), std::to_wstring(preview.moves),
                 std::to_wstring(preview.clashes), std::to_wstring(preview.stays)});
}

std::wstring previewReasonText(const engine::PreviewEntry& entry) {
    std::wstring reason;
    switch (entry.fate) {
        case engine::PreviewFate::Moves:
            break;
        case engine::PreviewFate::Clashes:
            reason = text(Text::PreviewWouldClash, {shownPath(entry.clashWith)});
            break;
        case engine::PreviewFate::InUse:
            reason = words(Text::PreviewInUse);
            break;
        case engine::PreviewFate::HeldBack:
            reason = words(Text::PreviewHeldBack);
            break;
        case engine::PreviewFate::InPlace:
            reason = words(Text::PreviewInPlace);
            break;
        case engine::PreviewFate::Blocked:
            reason = words(Text::PreviewBlocked);
            break;
    }
    if (entry.undated) {
        const std::wstring undated = words(Text::PreviewUndated);
        reason = reason.empty() ? undated : text(Text::PreviewReasons, {reason, undated});
    }
    return reason;
}

// ---- PreviewRows ----

void PreviewRows::setPreview(engine::Preview preview) {
    m_preview = std::move(preview);
    m_names.clear();
    applyFilter();
}

void PreviewRows::setFilter(const std::string& text) {
    std::string folded = platform::upperCase(text);
    if (folded == m_filter) {
        return;
    }
    m_filter = std::move(folded);
    applyFilter();
}

void PreviewRows::applyFilter() {
    m_matches.clear();
    if (m_filter.empty()) {
        return;
    }
    if (m_names.empty()) {
        m_names.reserve(m_preview.entries.size());
        for (const engine::PreviewEntry& entry : m_preview.entries) {
            m_names.push_back(platform::upperCase(nameOf(entry)));
        }
    }
    for (std::size_t row = 0; row < m_names.size(); ++row) {
        if (m_names[row].find(m_filter) != std::string::npos) {
            m_matches.push_back(row);
        }
    }
}

std::size_t PreviewRows::size() const {
    return m_filter.empty() ? m_preview.entries.size() : m_matches.size();
}

const engine::PreviewEntry& PreviewRows::at(std::size_t row) const {
    return m_preview.entries[m_filter.empty() ? row : m_matches[row]];
}

// ---- PreviewWindow ----

PreviewWindow::PreviewWindow(HINSTANCE instance, HWND owner, SortNowHandler onSortNow)
    : m_owner(owner), m_onSortNow(std::move(onSortNow)) {
    registerClass(instance, kClassName, LoadIconW(instance, MAKEINTRESOURCEW(IDI_SORTWICK)));
    if (!createWindow(instance, kClassName, words(Text::PreviewCaption),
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
                 reinterpret_cast<LPARAM>(words(Text::PreviewFilterCue)));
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
    m_countLabel = makeControl(0, L"STATIC", words(Text::PreviewLooking),
                               SS_LEFTNOWORDWRAP | SS_NOPREFIX | SS_CENTERIMAGE, kCountLabelId);
    m_sortButton = makeControl(0, L"BUTTON", words(Text::PreviewSortNow),
                               WS_TABSTOP | BS_PUSHBUTTON, kSortButtonId);
    relayout();
    rememberFocus(m_filterEdit);
}

PreviewWindow::~PreviewWindow() {
    // Before the members go: the window's messages read them.
    destroy();
}

void PreviewWindow::relayout() {
    for (const HWND control : {m_filterEdit, m_list, m_countLabel, m_sortButton}) {
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font()), FALSE);
    }
    for (std::size_t i = 0; i < std::size(kColumns); ++i) {
        ListView_SetColumnWidth(m_list, static_cast<int>(i), scaled(kColumns[i].width, dpi()));
    }
    layout();
}

void PreviewWindow::layout() {
    RECT client{};
    GetClientRect(hwnd(), &client);
    const int width = client.right;
    const int height = client.bottom;
    const int margin = scaled(kMargin, dpi());
    const int row = scaled(kRowHeight, dpi());
    const int bottom = height - margin - row;
    const int sortLeft = width - margin - scaled(kSortButtonWidth, dpi());
    const int listTop = margin + row + margin;
    const auto place = [](HWND control, int left, int top, int w, int h) {
        SetWindowPos(control, nullptr, left, top, std::max(w, 0), std::max(h, 0),
                     SWP_NOZORDER | SWP_NOACTIVATE);
    };
    place(m_filterEdit, margin, margin, width - 2 * margin, row);
    place(m_list, margin, listTop, width - 2 * margin, bottom - margin - listTop);
    place(m_countLabel, margin, bottom, sortLeft - 2 * margin, row);
    place(m_sortButton, sortLeft, bottom, scaled(kSortButtonWidth, dpi()), row);
    InvalidateRect(hwnd(), nullptr, TRUE);
}

void PreviewWindow::setPreview(engine::Preview preview) {
    SetWindowTextW(m_countLabel, previewCountText(preview).c_str());
    m_rows.setPreview(std::move(preview));
    m_rows.setFilter(windowText(m_filterEdit));
    refresh();
}

void PreviewWindow::showLooking() { SetWindowTextW(m_countLabel, words(Text::PreviewLooking)); }

void PreviewWindow::show() {
    if (!hwnd()) {
        return;
    }
    if (!m_placed) {
        setClientSize(kClientWidth, kClientHeight, false, m_owner);
        m_placed = true;
    }
    if (!IsWindowVisible(hwnd())) {
        // Each opening starts with every file shown: a filter left from the last one would
        // hide files without a word.
        SetWindowTextW(m_filterEdit, L"");
    }
    // The user asked for the window: it comes to the front.
    ShowWindow(hwnd(), IsIconic(hwnd()) ? SW_RESTORE : SW_SHOW);
    SetForegroundWindow(hwnd());
}

bool PreviewWindow::visible() const { return hwnd() && IsWindowVisible(hwnd()); }

void PreviewWindow::refresh() {
    ListView_SetItemState(m_list, -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    ListView_SetItemCountEx(m_list, static_cast<int>(std::min<std::size_t>(m_rows.size(), INT_MAX)),
                            0);
    InvalidateRect(m_list, nullptr, TRUE);
}

LRESULT PreviewWindow::onNotify(const NMHDR& header, LPARAM lParam) {
    if (header.hwndFrom != m_list || header.code != LVN_GETDISPINFOW) {
        return 0;
    }
    auto* info = reinterpret_cast<NMLVDISPINFOW*>(lParam);
    if (!(info->item.mask & LVIF_TEXT) || info->item.iItem < 0 ||
        static_cast<std::size_t>(info->item.iItem) >= m_rows.size()) {
        return 0;
    }
    const engine::PreviewEntry& entry = m_rows.at(static_cast<std::size_t>(info->item.iItem));
    std::wstring shown;
    switch (info->item.iSubItem) {
        case 0:
            shown = shownPath(entry.from);
            break;
        case 1:
            shown = shownPath(entry.to);
            break;
        case 2:
            shown = previewReasonText(entry);
            break;
        default:
            break;
    }
    copyText(info->item.pszText, info->item.cchTextMax, shown);
    return 0;
}

LRESULT PreviewWindow::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
                case kFilterEditId:
                    if (HIWORD(wParam) == EN_CHANGE) {
                        m_rows.setFilter(windowText(m_filterEdit));
                        refresh();
                    }
                    break;
                case kSortButtonId:
                    if (m_onSortNow) {
                        m_onSortNow();
                    }
                    break;
                case IDCANCEL:
                    // Esc, as in a dialog.
                    ShowWindow(hwnd(), SW_HIDE);
                    break;
                default:
                    // Enter (IDOK) does not sort: only the button does, by its name.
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
            // Hidden, not destroyed: the next opening looks at the drop folder afresh anyway.
            ShowWindow(hwnd(), SW_HIDE);
            return 0;
        default:
            return WindowBase::handleMessage(message, wParam, lParam);
    }
}

}  // namespace sortwick::win32
