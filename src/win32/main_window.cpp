#include "main_window.h"

#include <commctrl.h>

#include <iterator>
#include <string_view>
#include <utility>

#include "resource_ids.h"
#include "text.h"
#include "texts.h"

namespace sortwick::win32 {

namespace {

constexpr wchar_t kClassName[] = L"Sortwick.MainWindow";
constexpr wchar_t kCaption[] = L"Sortwick";

// Toolbar commands and controls, clear of IDOK and IDCANCEL, which the dialog keys send.
enum Command : int {
    kSaveCommand = 1001,
    kDeleteCommand,
    kMoveCommand,
    kTrayCommand,
    kExitCommand,
    // The access keys and shortcuts.
    kFocusListCommand = 2001,
    kFocusExtensionCommand,
    kFocusFolderCommand,
    kFocusIntervalCommand,
    kFocusToolbarCommand,
    kRecentMovesCommand,
    kPreviewCommand,
    kSortedFoldersCommand,
    kUndoLastSortCommand,
    kRecheckEditId = 3001,
    kExtensionEditId,
    kFolderEditId,
    kGroupListId,
    kToolbarId,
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
    const wchar_t* key;  // its picture's key; nullptr for a separator
    int command;
    Text name;  // the button's name for screen readers; unused for a separator
    Text tip;
};

constexpr ToolbarEntry kToolbar[] = {
    {L"Save", kSaveCommand, Text::SaveButton, Text::SaveTip},
    {L"Delete", kDeleteCommand, Text::DeleteButton, Text::DeleteTip},
    {nullptr, 0, Text::SaveButton, Text::SaveTip},
    {L"Move", kMoveCommand, Text::MoveButton, Text::MoveTip},
    {nullptr, 0, Text::SaveButton, Text::SaveTip},
    {L"Tray", kTrayCommand, Text::TrayButton, Text::TrayTip},
    {L"Exit", kExitCommand, Text::ExitButton, Text::ExitTip},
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
            return words(entry.tip);
        }
    }
    return nullptr;
}

// The next button of the toolbar from the one at `index` (-1: from before the first, or
// after the last when `step` is -1) in the direction of `step`, past the separators; -1 when
// there is none.
int nextButton(int index, int step) {
    const int count = static_cast<int>(std::size(kToolbar));
    if (index < 0) {
        index = step > 0 ? -1 : count;
    }
    for (int i = index + step; i >= 0 && i < count; i += step) {
        if (kToolbar[i].key) {
            return i;
        }
    }
    return -1;
}

bool shiftDown() { return GetKeyState(VK_SHIFT) < 0; }

// Moves the focus to a field with its text selected, as a dialog does.
void focusField(HWND field) {
    SetFocus(field);
    SendMessageW(field, EM_SETSEL, 0, -1);
}

}  // namespace

MainWindow::MainWindow(HINSTANCE instance) : m_instance(instance) {}

HWND MainWindow::findRunning() { return FindWindowW(kClassName, nullptr); }

bool MainWindow::create() {
    registerClass(m_instance, kClassName, LoadIconW(m_instance, MAKEINTRESOURCEW(IDI_SORTWICK)));
    // A fixed frame with the window menu and the close box; no minimise or maximise box.
    if (!createWindow(m_instance, kClassName, kCaption,
                      WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN, 0, nullptr)) {
        return false;
    }
    m_smallIcon = loadIcon(m_instance, MAKEINTRESOURCEW(IDI_SORTWICK),
                           systemMetricForDpi(SM_CXSMICON, dpi()));
    m_bigIcon =
        loadIcon(m_instance, MAKEINTRESOURCEW(IDI_SORTWICK), systemMetricForDpi(SM_CXICON, dpi()));
    SendMessageW(hwnd(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_smallIcon.get()));
    SendMessageW(hwnd(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_bigIcon.get()));

    createControls();
    relayout();
    setClientSize(kClientWidth, kClientHeight, true, nullptr);
    return true;
}

void MainWindow::createControls() {
    const auto makeLabel = [&](const wchar_t* text, DWORD style) {
        return CreateWindowExW(0, L"STATIC", text, WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0,
                               hwnd(), nullptr, m_instance, nullptr);
    };
    const auto makeEdit = [&](int id, const wchar_t* text) {
        return CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", text,
                               WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, 0, 0, 0, 0,
                               hwnd(), reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                               m_instance, nullptr);
    };
    // Made in the order of the tab: the dialog keys move the focus in this order, through
    // the list, the two fields of a new group, the toolbar's buttons and the interval. Each
    // caption comes right before what it names, which makes it that control's name for
    // screen readers; its access key (underlined) moves the focus there.
    m_groupsCaption = makeLabel(words(Text::FileTypesCaption), SS_LEFT);
    m_groupList = CreateWindowExW(WS_EX_CLIENTEDGE, WC_LISTVIEWW, nullptr,
                                  WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL |
                                      LVS_SHOWSELALWAYS | LVS_OWNERDATA | LVS_NOSORTHEADER,
                                  0, 0, 0, 0, hwnd(),
                                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(kGroupListId)),
                                  m_instance, nullptr);
    ListView_SetExtendedListViewStyle(m_groupList, LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER);
    m_extensionCaption = makeLabel(words(Text::ExtensionCaption), SS_LEFT);
    m_extensionEdit = makeEdit(kExtensionEditId, L"");
    m_folderCaption = makeLabel(words(Text::FolderCaption), SS_LEFT);
    m_folderEdit = makeEdit(kFolderEditId, L"");
    // What each field takes, shown under the mouse (the tip window keeps copies of the texts
    // and goes with this window).
    const HWND tips =
        CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                        WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                        CW_USEDEFAULT, CW_USEDEFAULT, hwnd(), nullptr, m_instance, nullptr);
    SendMessageW(tips, TTM_SETMAXTIPWIDTH, 0, 400);
    for (const auto& [field, tip] : {std::pair{m_extensionEdit, Text::ExtensionFieldTip},
                                     std::pair{m_folderEdit, Text::FolderFieldTip}}) {
        TOOLINFOW tool{};
        tool.cbSize = sizeof(tool);
        tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        tool.hwnd = hwnd();
        tool.uId = reinterpret_cast<UINT_PTR>(field);
        tool.lpszText = const_cast<wchar_t*>(words(tip));
        SendMessageW(tips, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    }
    createToolbar();
    m_recheckCaption = makeLabel(words(Text::RecheckCaption), SS_LEFT);
    m_recheckEdit = makeEdit(kRecheckEditId, L"30");
    m_secondsCaption = makeLabel(words(Text::SecondsCaption), SS_LEFT);
    m_desktopCaption = makeLabel(words(Text::DesktopCaption), SS_LEFT | SS_NOPREFIX);
    // Paths and the status show an "&" as it is.
    m_desktopLabel = makeLabel(words(Text::DesktopPlaceholder),
                               SS_LEFTNOWORDWRAP | SS_PATHELLIPSIS | SS_NOPREFIX);
    m_statusLabel = makeLabel(L"", SS_LEFTNOWORDWRAP | SS_ENDELLIPSIS | SS_NOPREFIX);
    // The first focus goes to the first control in the tab order.
    rememberFocus(m_groupList);

    const ACCEL keys[] = {
        {FVIRTKEY | FALT, 'F', kFocusListCommand},
        {FVIRTKEY | FALT, 'X', kFocusExtensionCommand},
        {FVIRTKEY | FALT, 'N', kFocusFolderCommand},
        {FVIRTKEY | FALT, 'R', kFocusIntervalCommand},
        // The window has no menu bar: F10 goes to the toolbar, which stands in for one.
        {FVIRTKEY, VK_F10, kFocusToolbarCommand},
        {FVIRTKEY | FCONTROL, 'H', kRecentMovesCommand},
        {FVIRTKEY | FCONTROL, 'P', kPreviewCommand},
        {FVIRTKEY | FCONTROL, 'F', kSortedFoldersCommand},
        {FVIRTKEY | FCONTROL, 'Z', kUndoLastSortCommand},
    };
    m_accelerators.reset(
        CreateAcceleratorTableW(const_cast<ACCEL*>(keys), static_cast<int>(std::size(keys))));
}

void MainWindow::createToolbar() {
    // Its window text is its name for screen readers.
    m_toolbar = CreateWindowExW(0, TOOLBARCLASSNAMEW, words(Text::ToolbarName),
                                WS_CHILD | WS_VISIBLE | WS_TABSTOP | TBSTYLE_FLAT |
                                    TBSTYLE_TOOLTIPS | CCS_TOP | CCS_NODIVIDER,
                                0, 0, 0, 0, hwnd(),
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(kToolbarId)),
                                m_instance, nullptr);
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
        // Its name is for screen readers; only the picture shows.
        buttons[i].iString = reinterpret_cast<INT_PTR>(words(entry.name));
    }
    SendMessageW(m_toolbar, TB_SETMAXTEXTROWS, 0, 0);
    SendMessageW(m_toolbar, TB_ADDBUTTONSW, std::size(buttons), reinterpret_cast<LPARAM>(buttons));
    SetWindowSubclass(m_toolbar, &MainWindow::toolbarProc, 0, reinterpret_cast<DWORD_PTR>(this));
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
        // Up to the field beside it, which it would otherwise reach under.
        {m_recheckCaption, {8, 48, 95, 65}},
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
    } columns[] = {{words(Text::ExtensionColumn), kExtensionColumnWidth},
                   {words(Text::FolderColumn), kFolderColumnWidth}};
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

bool MainWindow::translateAccelerator(MSG& message) {
    return hwnd() && m_accelerators &&
           TranslateAcceleratorW(hwnd(), m_accelerators.get(), &message) != 0;
}

void MainWindow::setHotButton(int index) {
    m_hotButton = index;
    SendMessageW(m_toolbar, TB_SETHOTITEM, static_cast<WPARAM>(index), 0);
    // The focus mark is drawn around the hot button only while the toolbar has the focus.
    InvalidateRect(m_toolbar, nullptr, TRUE);
}

void MainWindow::focusToolbar(bool fromTheEnd) {
    SetFocus(m_toolbar);
    setHotButton(nextButton(-1, fromTheEnd ? -1 : 1));
}

LRESULT CALLBACK MainWindow::toolbarProc(HWND toolbar, UINT message, WPARAM wParam, LPARAM lParam,
                                         UINT_PTR, DWORD_PTR data) {
    auto& self = *reinterpret_cast<MainWindow*>(data);
    switch (message) {
        case WM_GETDLGCODE: {
            // The arrow keys move between the buttons; Tab does too until it leaves the last
            // (or, with Shift, the first) one; Enter and Space press the hot button.
            LRESULT code = DefSubclassProc(toolbar, message, wParam, lParam) | DLGC_WANTARROWS;
            const auto* key = reinterpret_cast<const MSG*>(lParam);
            if (key && key->message == WM_KEYDOWN) {
                if (key->wParam == VK_RETURN || key->wParam == VK_SPACE) {
                    code |= DLGC_WANTALLKEYS;
                } else if (key->wParam == VK_TAB &&
                           nextButton(self.m_hotButton, shiftDown() ? -1 : 1) >= 0) {
                    code |= DLGC_WANTTAB;
                }
            }
            return code;
        }
        case WM_KEYDOWN: {
            int step = 0;
            switch (wParam) {
                case VK_LEFT:
                case VK_UP:
                    step = -1;
                    break;
                case VK_RIGHT:
                case VK_DOWN:
                    step = 1;
                    break;
                case VK_TAB:
                    step = shiftDown() ? -1 : 1;
                    break;
                case VK_HOME:
                    self.setHotButton(nextButton(-1, 1));
                    return 0;
                case VK_END:
                    self.setHotButton(nextButton(-1, -1));
                    return 0;
                case VK_RETURN:
                case VK_SPACE:
                    if (self.m_hotButton >= 0 && self.m_listener) {
                        // May end the program, and this window with it: nothing after it.
                        self.onToolbarButton(kToolbar[self.m_hotButton].command);
                    }
                    return 0;
                default:
                    return DefSubclassProc(toolbar, message, wParam, lParam);
            }
            if (const int next = nextButton(self.m_hotButton, step); next >= 0) {
                self.setHotButton(next);
            }
            return 0;
        }
        case WM_CHAR:
            // Space and Enter were handled as keys; they must not beep.
            if (wParam == L' ' || wParam == L'\r') {
                return 0;
            }
            break;
        case WM_SETFOCUS:
            // Reached by Shift+Tab from after it, the focus starts on the last button.
            if (self.m_hotButton < 0) {
                self.setHotButton(nextButton(-1, shiftDown() ? -1 : 1));
            }
            break;
        case WM_KILLFOCUS:
            self.setHotButton(-1);
            break;
        case WM_MOUSELEAVE: {
            // The mouse takes the hot look with it; the keyboard's button keeps it.
            const LRESULT result = DefSubclassProc(toolbar, message, wParam, lParam);
            if (GetFocus() == toolbar && self.m_hotButton >= 0) {
                self.setHotButton(self.m_hotButton);
            }
            return result;
        }
        case WM_NCDESTROY:
            RemoveWindowSubclass(toolbar, &MainWindow::toolbarProc, 0);
            break;
        default:
            break;
    }
    return DefSubclassProc(toolbar, message, wParam, lParam);
}

void MainWindow::onCommand(int command, HWND control) {
    if (control != nullptr && control == m_toolbar) {
        onToolbarButton(command);
        return;
    }
    switch (command) {
        case IDOK: {
            // Enter: in a field of a new group it adds the group, as Save does; in the
            // interval field it finishes the edit.
            const HWND focus = GetFocus();
            if (focus == m_extensionEdit || focus == m_folderEdit) {
                m_listener->saveTriggered();
            } else if (focus == m_recheckEdit) {
                m_listener->intervalEditingFinished();
            }
            break;
        }
        case kFocusListCommand:
            SetFocus(m_groupList);
            break;
        case kFocusExtensionCommand:
            focusField(m_extensionEdit);
            break;
        case kFocusFolderCommand:
            focusField(m_folderEdit);
            break;
        case kFocusIntervalCommand:
            focusField(m_recheckEdit);
            break;
        case kFocusToolbarCommand:
            focusToolbar(false);
            break;
        case kRecentMovesCommand:
            m_listener->recentMovesTriggered();
            break;
        case kPreviewCommand:
            m_listener->previewTriggered();
            break;
        case kSortedFoldersCommand:
            m_listener->sortedFoldersTriggered();
            break;
        case kUndoLastSortCommand: {
            // A field with the focus keeps the key for undoing its typing, so a sort is never
            // undone by a key meant for a field.
            const HWND focus = GetFocus();
            if (focus == m_extensionEdit || focus == m_folderEdit || focus == m_recheckEdit) {
                SendMessageW(focus, EM_UNDO, 0, 0);
            } else {
                m_listener->undoLastSortTriggered();
            }
            break;
        }
        default:
            break;
    }
}

void MainWindow::setDesktopFolder(const std::string& text) {
    SetWindowTextW(m_desktopLabel, widen(text).c_str());
}

void MainWindow::setInterval(const std::string& text) {
    // Setting the same text would move the caret to the start while the user types.
    if (windowText(m_recheckEdit) != text) {
        SetWindowTextW(m_recheckEdit, widen(text).c_str());
    }
}

void MainWindow::setGroupFields(const std::string& extension, const std::string& folder) {
    SetWindowTextW(m_extensionEdit, widen(extension).c_str());
    SetWindowTextW(m_folderEdit, widen(folder).c_str());
}

void MainWindow::setStatus(const std::string& text) {
    SetWindowTextW(m_statusLabel, widen(text).c_str());
}

std::string MainWindow::intervalText() const { return windowText(m_recheckEdit); }

std::string MainWindow::extensionText() const { return windowText(m_extensionEdit); }

std::string MainWindow::folderText() const { return windowText(m_folderEdit); }

std::size_t MainWindow::groupCount() const { return m_groups ? m_groups->size() : 0; }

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

void MainWindow::onToolbarButton(int command) {
    switch (command) {
        case kSaveCommand:
            m_listener->saveTriggered();
            break;
        case kDeleteCommand:
            m_listener->deleteTriggered();
            break;
        case kMoveCommand:
            m_listener->moveTriggered();
            break;
        case kTrayCommand:
            m_listener->trayTriggered();
            break;
        case kExitCommand:
            m_listener->exitTriggered();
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
    if (header.hwndFrom == m_toolbar && header.code == NM_CUSTOMDRAW) {
        return onToolbarDraw(*reinterpret_cast<NMTBCUSTOMDRAW*>(lParam));
    }
    if (header.hwndFrom != m_groupList) {
        return 0;
    }
    if (header.code == LVN_KEYDOWN) {
        if (reinterpret_cast<const NMLVKEYDOWN*>(lParam)->wVKey == VK_DELETE) {
            m_listener->deleteTriggered();
        }
        return 0;
    }
    if (header.code == LVN_GETDISPINFOW) {
        auto* info = reinterpret_cast<NMLVDISPINFOW*>(lParam);
        if ((info->item.mask & LVIF_TEXT) && info->item.iItem >= 0 &&
            static_cast<std::size_t>(info->item.iItem) < groupCount()) {
            const common::Group& group = (*m_groups)[static_cast<std::size_t>(info->item.iItem)];
            copyText(info->item.pszText, info->item.cchTextMax,
                     widen(info->item.iSubItem == 0 ? group.extension : group.folder));
        }
        return 0;
    }
    if (header.code == NM_DBLCLK) {
        m_listener->rowDoubleClicked(selectedRow());
    }
    return 0;
}

LRESULT MainWindow::onToolbarDraw(NMTBCUSTOMDRAW& draw) {
    switch (draw.nmcd.dwDrawStage) {
        case CDDS_PREPAINT:
            return CDRF_NOTIFYITEMDRAW;
        case CDDS_ITEMPREPAINT:
            return CDRF_NOTIFYPOSTPAINT;
        case CDDS_ITEMPOSTPAINT:
            // The keyboard's button gets the focus mark, as a focused push button has.
            if (GetFocus() == m_toolbar && m_hotButton >= 0 &&
                draw.nmcd.dwItemSpec == static_cast<DWORD_PTR>(kToolbar[m_hotButton].command)) {
                RECT mark = draw.nmcd.rc;
                InflateRect(&mark, -scaled(3, dpi()), -scaled(3, dpi()));
                DrawFocusRect(draw.nmcd.hdc, &mark);
            }
            return CDRF_DODEFAULT;
        default:
            return CDRF_DODEFAULT;
    }
}

LRESULT MainWindow::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (!m_listener) {
        return WindowBase::handleMessage(message, wParam, lParam);
    }
    switch (message) {
        case WM_COMMAND:
            if (LOWORD(wParam) == kRecheckEditId && HIWORD(wParam) == EN_KILLFOCUS) {
                m_listener->intervalEditingFinished();
            } else if (LOWORD(wParam) == kExtensionEditId && HIWORD(wParam) == EN_CHANGE) {
                m_listener->extensionEdited();
            } else {
                onCommand(LOWORD(wParam), reinterpret_cast<HWND>(lParam));
            }
            return 0;
        case WM_NOTIFY:
            return onNotify(*reinterpret_cast<const NMHDR*>(lParam), lParam);
        case WM_SYSCOMMAND:
            switch (wParam & 0xFFF0) {
                case SC_CLOSE:
                    // The close box, Close in the window menu, Alt+F4.
                    m_listener->closeRequested();
                    return 0;
                case SC_MINIMIZE:
                    m_listener->minimiseRequested();
                    return 0;
                default:
                    return WindowBase::handleMessage(message, wParam, lParam);
            }
        case WM_SIZE:
            if (wParam == SIZE_MINIMIZED) {
                m_listener->minimised();
            }
            return 0;
        case WM_CLOSE:
            // Only another program closes the window without the system command.
            m_listener->closedByAnotherProgram();
            return 0;
        case WM_QUERYENDSESSION:
            // The session's end is never held up.
            return TRUE;
        case WM_ENDSESSION:
            if (wParam) {
                m_listener->sessionEnding();
            }
            return 0;
        default: {
            LRESULT result = 0;
            if (m_listener->otherMessage(message, wParam, lParam, result)) {
                return result;
            }
            return WindowBase::handleMessage(message, wParam, lParam);
        }
    }
}

}  // namespace sortwick::win32
