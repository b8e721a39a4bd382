#include "sorted_folders_window.h"

#include <commctrl.h>

#include <algorithm>
#include <utility>

#include "folder_chooser.h"
#include "text.h"
#include "texts.h"

namespace sortwick::win32 {

namespace {

enum Control : int {
    kListId = 1001,
    kAddButtonId,
    kRemoveButtonId,
};

// The user turned a row's check box: handled once the list's notification is over, as the
// rows it brings back fill the list anew. wParam: the row; lParam: the new state.
constexpr UINT kSubFoldersRequest = WM_APP + 1;

constexpr ListWindow::Frame kFrame{.className = L"Sortwick.SortedFolders",
                                   .caption = Text::SortedFoldersCaption,
                                   .width = 660,
                                   .height = 300,
                                   .minWidth = 380,
                                   .minHeight = 180};
constexpr int kButtonWidth = 85;  // at 96 dpi

constexpr ListColumn kColumns[] = {
    {Text::SortedFolderColumn, 330},
    {Text::SubFoldersColumn, 100},
    {Text::FolderStateColumn, 200},
};

bool checkedState(UINT state) { return (state & LVIS_STATEIMAGEMASK) == INDEXTOSTATEIMAGEMASK(2); }

}  // namespace

SortedFoldersWindow::SortedFoldersWindow(HINSTANCE instance, HWND owner, Handlers handlers)
    : ListWindow(instance, owner, kFrame), m_handlers(std::move(handlers)) {
    if (!hwnd()) {
        return;
    }
    // Made in tab order. The caption comes right before the list, which makes it the list's
    // name for screen readers; its access key moves the focus there.
    const HWND caption = makeControl(0, L"STATIC", words(Text::SortedFoldersListCaption),
                                     SS_LEFTNOWORDWRAP | SS_CENTERIMAGE, 0);
    // Few rows, each with a check box the list keeps: not an owner-data list.
    makeList(kListId, kColumns, 0, LVS_EX_CHECKBOXES);
    m_addButton = makeControl(0, L"BUTTON", words(Text::AddFolderButton),
                              WS_TABSTOP | BS_PUSHBUTTON, kAddButtonId);
    m_removeButton = makeControl(0, L"BUTTON", words(Text::RemoveFolderButton),
                                 WS_TABSTOP | BS_PUSHBUTTON, kRemoveButtonId);
    // Esc sends the same command.
    m_closeButton =
        makeControl(0, L"BUTTON", words(Text::CloseButton), WS_TABSTOP | BS_PUSHBUTTON, IDCANCEL);
    setLayout(caption, nullptr,
              {{m_addButton, kButtonWidth},
               {m_removeButton, kButtonWidth},
               {m_closeButton, kButtonWidth}});
    updateButtons();
    rememberFocus(list());
}

SortedFoldersWindow::~SortedFoldersWindow() {
    // Before the members go: the window's messages read them.
    destroy();
}

void SortedFoldersWindow::setRows(const std::vector<app::SortedFolderRow>& rows) {
    if (!hwnd()) {
        return;
    }
    const std::optional<std::size_t> selected = selectedRow();
    std::optional<std::string> selectedPath;
    if (selected && *selected < m_rows.size()) {
        selectedPath = m_rows[*selected].folder.path;
    }
    const std::vector<app::SortedFolderRow> previous = std::exchange(m_rows, rows);

    const HWND shown = list();
    m_filling = true;
    SendMessageW(shown, WM_SETREDRAW, FALSE, 0);
    ListView_DeleteAllItems(shown);
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        const app::SortedFolderRow& row = m_rows[i];
        std::wstring path = widen(row.folder.path);
        LVITEMW item{};
        item.mask = LVIF_TEXT;
        item.iItem = static_cast<int>(i);
        item.pszText = path.data();
        const int index = ListView_InsertItem(shown, &item);
        if (index < 0) {
            continue;
        }
        const bool sorted = row.dropFolder || row.folder.withSubFolders;
        ListView_SetItemText(
            shown, index, 1,
            const_cast<wchar_t*>(words(sorted ? Text::SubFoldersSorted : Text::SubFoldersLeft)));
        const wchar_t* state = row.missing      ? words(Text::FolderMissing)
                               : row.dropFolder ? words(Text::FolderIsDropFolder)
                                                : L"";
        ListView_SetItemText(shown, index, 2, const_cast<wchar_t*>(state));
        ListView_SetCheckState(shown, index, sorted);
    }
    SendMessageW(shown, WM_SETREDRAW, TRUE, 0);
    m_filling = false;

    std::optional<std::size_t> select;
    const auto wasShown = [&previous](const app::SortedFolderRow& row) {
        return std::any_of(previous.begin(), previous.end(),
                           [&row](const auto& old) { return old.folder.path == row.folder.path; });
    };
    for (std::size_t i = 0; i < m_rows.size() && !select && !previous.empty(); ++i) {
        if (!wasShown(m_rows[i])) {
            select = i;
        }
    }
    for (std::size_t i = 0; i < m_rows.size() && !select && selectedPath; ++i) {
        if (m_rows[i].folder.path == *selectedPath) {
            select = i;
        }
    }
    if (!select && !m_rows.empty()) {
        select = std::min(selected.value_or(0), m_rows.size() - 1);
    }
    if (select) {
        selectRow(*select);
    }
    InvalidateRect(shown, nullptr, TRUE);
    updateButtons();
}

void SortedFoldersWindow::selectRow(std::size_t row) {
    const int index = static_cast<int>(row);
    ListView_SetItemState(list(), -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    ListView_SetItemState(list(), index, LVIS_SELECTED | LVIS_FOCUSED,
                          LVIS_SELECTED | LVIS_FOCUSED);
    ListView_SetSelectionMark(list(), index);
    ListView_EnsureVisible(list(), index, FALSE);
}

void SortedFoldersWindow::updateButtons() {
    const std::optional<std::size_t> row = selectedRow();
    const bool removable = row && *row < m_rows.size() && !m_rows[*row].dropFolder;
    if (!removable && GetFocus() == m_removeButton) {
        // A disabled button would leave the keyboard nowhere.
        SetFocus(list());
    }
    EnableWindow(m_removeButton, removable);
}

void SortedFoldersWindow::addFolder() {
    if (m_choosing) {
        return;
    }
    m_choosing = true;
    const std::optional<std::wstring> chosen =
        chooseFolder(hwnd(), words(Text::ChooseSortedFolderTitle));
    m_choosing = false;
    // The program may have ended while the chooser was open.
    if (!hwnd() || !chosen || !m_handlers.add) {
        return;
    }
    m_handlers.add(narrow(*chosen));
    // The folder added is the one selected: the keyboard goes on with it (its check box, or
    // Delete).
    if (hwnd()) {
        SetFocus(list());
    }
}

void SortedFoldersWindow::removeSelected() {
    const std::optional<std::size_t> row = selectedRow();
    if (row && *row < m_rows.size() && !m_rows[*row].dropFolder && m_handlers.remove) {
        m_handlers.remove(*row);
    }
}

void SortedFoldersWindow::onCommand(int id, int code) {
    (void)code;
    switch (id) {
        case kAddButtonId:
            addFolder();
            break;
        case kRemoveButtonId:
            removeSelected();
            break;
        default:
            // Enter (IDOK) has no default button to press here.
            break;
    }
}

LRESULT SortedFoldersWindow::onCheckTurned(const NMLISTVIEW& change) {
    const bool checkTurned = (change.uChanged & LVIF_STATE) &&
                             ((change.uNewState ^ change.uOldState) & LVIS_STATEIMAGEMASK) != 0;
    if (m_filling || !checkTurned || change.iItem < 0) {
        return FALSE;
    }
    // The list shows what the application keeps: the change is asked for, and the rows it
    // tells back set the check box (the drop folder's never changes).
    const auto row = static_cast<std::size_t>(change.iItem);
    if (row < m_rows.size() && !m_rows[row].dropFolder) {
        PostMessageW(hwnd(), kSubFoldersRequest, row, checkedState(change.uNewState));
    }
    return TRUE;
}

LRESULT SortedFoldersWindow::onNotify(const NMHDR& header, LPARAM lParam) {
    if (header.hwndFrom != list()) {
        return 0;
    }
    switch (header.code) {
        case LVN_ITEMCHANGING:
            return onCheckTurned(*reinterpret_cast<const NMLISTVIEW*>(lParam));
        case LVN_ITEMCHANGED:
            updateButtons();
            return 0;
        case LVN_KEYDOWN:
            if (reinterpret_cast<const NMLVKEYDOWN*>(lParam)->wVKey == VK_DELETE) {
                removeSelected();
            }
            return 0;
        case NM_CUSTOMDRAW: {
            // A missing folder's row is greyed, beside the word in its State column.
            auto& draw = *reinterpret_cast<NMLVCUSTOMDRAW*>(lParam);
            if (draw.nmcd.dwDrawStage == CDDS_PREPAINT) {
                return CDRF_NOTIFYITEMDRAW;
            }
            if (draw.nmcd.dwDrawStage == CDDS_ITEMPREPAINT) {
                const auto row = static_cast<std::size_t>(draw.nmcd.dwItemSpec);
                if (row < m_rows.size() && m_rows[row].missing) {
                    draw.clrText = GetSysColor(COLOR_GRAYTEXT);
                }
            }
            return CDRF_DODEFAULT;
        }
        default:
            return 0;
    }
}

LRESULT SortedFoldersWindow::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != kSubFoldersRequest) {
        return ListWindow::handleMessage(message, wParam, lParam);
    }
    const auto row = static_cast<std::size_t>(wParam);
    if (row < m_rows.size() && !m_rows[row].dropFolder && m_handlers.setSubFolders) {
        m_handlers.setSubFolders(row, lParam != 0);
    }
    // A refusal leaves the rows as they were: the check box shows them again.
    setRows(std::vector<app::SortedFolderRow>(m_rows));
    return 0;
}

}  // namespace sortwick::win32
