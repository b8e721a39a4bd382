/*
 * Shows the journal's operations as rows of an owner-data list and acts on the selected one: it
 * opens the operation's place in the shell or asks the owner to undo its pass. setMoves and the
 * filter box both change m_moves and then call refresh, which drops the cached row, resets the
 * list, words the count and sets the buttons. Cells and actions read rows through moveAt, which
 * keeps just the last row read, so its reference holds only until another row is read.
 * showInFolder looks at the disk when it is called, since files may have gone since the journal
 * was written.
 */
#include "recent_moves_window.h"

#include <commctrl.h>
#include <shellapi.h>
#include <shlobj.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cwchar>
#include <memory>
#include <string_view>
#include <type_traits>

#include "text.h"
#include "texts.h"

namespace sortwick::win32 {

namespace {

enum Control : int {
    kFilterEditId = 1001,
    kListId,
    kShowButtonId,
    kUndoButtonId,
};

constexpr ListWindow::Frame kFrame{.className = L"Sortwick.RecentMoves",
                                   .caption = Text::RecentMovesCaption,
                                   .width = 720,
                                   .height = 420,
                                   .minWidth = 380,
                                   .minHeight = 200};
// Button widths at 96 dpi.
constexpr int kShowButtonWidth = 110;
constexpr int kUndoButtonWidth = 75;

constexpr ListColumn kColumns[] = {
    {Text::TimeColumn, 130},
    {Text::NameColumn, 150},
    {Text::FromColumn, 190},
    {Text::ToColumn, 220},
};

// Without a default case a compiler can warn of a kind left out; the return after the switch
// serves a value outside the enum.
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

// Seconds since 1970-01-01 UTC as the user's short date and time, in local time.
std::wstring timeText(std::int64_t seconds) {
    const std::optional<SYSTEMTIME> local = localTimeOf(seconds);
    // Seconds that give no local time leave the cell empty.
    if (!local) {
        return {};
    }
    // Zeroed, so that a call that writes nothing leaves an empty text. The 64 passed in both calls
    // is the arrays' length and must change with them.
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

// INVALID_FILE_ATTRIBUTES stands for every failure: a path that is gone and one that may not be
// read look the same to showInFolder.
DWORD attributesOf(const std::wstring& path) { return GetFileAttributesW(path.c_str()); }

// ILCreateFromPathW hands its list over to the caller, who must free it with ILFree, not delete.
struct IdListFreer {
    void operator()(PIDLIST_ABSOLUTE list) const { ILFree(list); }
};
using UniqueIdList = std::unique_ptr<std::remove_pointer_t<PIDLIST_ABSOLUTE>, IdListFreer>;

}  // namespace

RecentMovesWindow::RecentMovesWindow(HINSTANCE instance, HWND owner, UndoHandler onUndo)
    : ListWindow(instance, owner, kFrame), m_onUndo(std::move(onUndo)) {
    if (!hwnd()) {
        return;
    }
    // Made in tab order.
    m_filterEdit =
        makeControl(WS_EX_CLIENTEDGE, L"EDIT", L"", WS_TABSTOP | ES_AUTOHSCROLL, kFilterEditId);
    SendMessageW(m_filterEdit, EM_SETCUEBANNER, TRUE,
                 reinterpret_cast<LPARAM>(words(Text::FilterByName)));
    // Owner-data: the list keeps no texts of its own, so cellText must be able to answer for every
    // row below the count given to resetRows.
    makeList(kListId, kColumns, LVS_OWNERDATA, 0);
    m_countLabel =
        makeControl(0, L"STATIC", L"", SS_LEFTNOWORDWRAP | SS_NOPREFIX | SS_CENTERIMAGE, 0);
    m_showButton = makeControl(0, L"BUTTON", words(Text::ShowInFolderButton),
                               WS_TABSTOP | BS_PUSHBUTTON, kShowButtonId);
    m_undoButton = makeControl(0, L"BUTTON", words(Text::UndoButton), WS_TABSTOP | BS_PUSHBUTTON,
                               kUndoButtonId);
    setLayout(m_filterEdit, m_countLabel,
              {{m_showButton, kShowButtonWidth}, {m_undoButton, kUndoButtonWidth}});
    rememberFocus(m_filterEdit);
}

RecentMovesWindow::~RecentMovesWindow() {
    // Before the members go: the window's messages read them.
    destroy();
}

void RecentMovesWindow::setMoves(app::RecentMoves moves) {
    m_moves = std::move(moves);
    // The text in the box decides the rows, whatever filter `moves` came with.
    m_moves.setFilter(windowText(m_filterEdit));
    refresh();
}

void RecentMovesWindow::selectPasses(const std::vector<std::uint64_t>& passes) {
    // Newest first: the first row of any of them is the newest.
    for (std::size_t row = 0; row < rowCount(); ++row) {
        // Each row passed over is read through moveAt, so a pass far down the list costs a read
        // for every row above it.
        if (std::find(passes.begin(), passes.end(), moveAt(row).pass) == passes.end()) {
            continue;
        }
        const int index = static_cast<int>(std::min<std::size_t>(row, INT_MAX));
        // Index -1 means every row: the old selection is cleared first, so that just the found row
        // ends up selected.
        ListView_SetItemState(list(), -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
        ListView_SetItemState(list(), index, LVIS_SELECTED | LVIS_FOCUSED,
                              LVIS_SELECTED | LVIS_FOCUSED);
        ListView_EnsureVisible(list(), index, FALSE);
        updateButtons();
        return;
    }
}

void RecentMovesWindow::showReading() { SetWindowTextW(m_countLabel, words(Text::ReadingJournal)); }

std::size_t RecentMovesWindow::rowCount() const { return m_moves.size(); }

const app::RecentMove& RecentMovesWindow::moveAt(std::size_t row) {
    // An empty m_cachedRow differs from every row, so the first call after refresh reads anew. The
    // row number is set after the read: if row() throws, the cache still names the row it holds.
    if (m_cachedRow != row) {
        m_cached = m_moves.row(row);
        m_cachedRow = row;
    }
    return m_cached;
}

void RecentMovesWindow::refresh() {
    // Before anything reads a row: after new moves or another filter, the same number can mean
    // another operation, and the cache would answer with the old one.
    m_cachedRow.reset();
    const std::size_t shown = rowCount();
    const std::size_t total = m_moves.total();
    resetRows(shown);
    // With a filter, both numbers are shown, such as 12 rows out of 340 operations; without one,
    // the total alone.
    std::wstring count =
        m_moves.filter().empty()
            ? operationsText(total)
            : text(Text::ShownOfTotal, {std::to_wstring(shown), operationsText(total)});
    switch (m_moves.outcome()) {
        case app::JournalReadOutcome::Read:
            break;
        case app::JournalReadOutcome::Partly:
            // The count so far goes inside the longer text, followed by the number of files
            // skipped.
            count =
                text(Text::JournalFilesUnread, {count, std::to_wstring(m_moves.skippedFiles())});
            break;
        case app::JournalReadOutcome::Unreadable:
            // The folder's path replaces the count instead of adding to it.
            count = text(Text::JournalFolderUnreadable, {widen(m_moves.journalFolder())});
            break;
    }
    SetWindowTextW(m_countLabel, count.c_str());
    updateButtons();
}

void RecentMovesWindow::updateButtons() {
    const bool chosen = selectedRow().has_value();
    EnableWindow(m_showButton, chosen);
    EnableWindow(m_undoButton, chosen);
}

void RecentMovesWindow::showInFolder(std::size_t row) {
    // Without a drop folder there is nothing to fall back on, so nothing is opened.
    if (row >= rowCount() || m_moves.dropFolder().empty()) {
        return;
    }
    const bool removedFolder = moveAt(row).kind == engine::OperationKind::FolderRemoved;
    std::wstring dropFolder = widen(m_moves.dropFolder());
    // The loop further down stops by comparing lengths, so the separator at the end has to go:
    // "D:\Drop\" becomes "D:\Drop". A root such as "D:\" keeps its own.
    while (dropFolder.size() > 3 && dropFolder.back() == L'\\') {
        dropFolder.pop_back();
    }
    // A journal path that would leave the drop folder opens the drop folder itself.
    const std::optional<std::string> place = m_moves.placeOf(row);
    std::wstring path = place ? widen(*place) : dropFolder;
    // The file where it is now, selected in its folder; when it is gone (or was a folder
    // that was removed), the nearest folder on its way that is still there.
    const DWORD attributes = attributesOf(path);
    if (attributes != INVALID_FILE_ATTRIBUTES && !removedFolder) {
        // With a count of 0 the list names the item itself, and the shell opens its parent folder
        // with the item selected. If no list can be made, nothing opens.
        if (const UniqueIdList item{ILCreateFromPathW(path.c_str())}) {
            // The shell opens the folder itself, or says nothing: nothing to tell the user
            // that the missing window does not show.
            SHOpenFolderAndSelectItems(item.get(), 0, nullptr, 0);
        }
        return;
    }
    // `path` is the drop folder, or lies below it behind a separator.
    while (path.size() > dropFolder.size()) {
        // Cut before the check, so a removed folder's own path is never opened, even if it exists
        // again. With "D:\Drop" as the drop folder, "D:\Drop\Pics\2024\a.jpg" is tried as
        // "D:\Drop\Pics\2024", then "D:\Drop\Pics", then "D:\Drop", where the loop ends whether
        // that exists or not.
        path.resize(path.find_last_of(L'\\'));
        const DWORD folder = attributesOf(path);
        // A file that now bears the folder's name does not count.
        if (folder != INVALID_FILE_ATTRIBUTES && (folder & FILE_ATTRIBUTE_DIRECTORY)) {
            break;
        }
    }
    // Opened as a folder (its class named), never as whatever program a name could start.
    SHELLEXECUTEINFOW execute{};
    execute.cbSize = sizeof(execute);
    // lpClass is ignored without SEE_MASK_CLASSNAME; SEE_MASK_FLAG_NO_UI keeps the shell from
    // showing an error box of its own.
    execute.fMask = SEE_MASK_CLASSNAME | SEE_MASK_FLAG_NO_UI;
    execute.lpClass = L"Folder";
    execute.lpVerb = L"open";
    execute.lpFile = path.c_str();
    execute.hwnd = hwnd();
    execute.nShow = SW_SHOWNORMAL;
    ShellExecuteExW(&execute);
}

std::wstring RecentMovesWindow::cellText(std::size_t row, int column) {
    // Refers to m_cached, so no other row may be read before the cell is worded.
    const app::RecentMove& operation = moveAt(row);
    // With several folders sorted, paths begin with the name of the folder they lie in.
    const auto inFolder = [this, &operation](const std::string& relative) {
        return m_moves.folderCount() < 2 ? nativePath(relative)
                                         : nativePathInFolder(operation.folder, relative);
    };
    switch (column) {
        case 0:
            return timeText(operation.time);
        case 1:
            return widen(operation.name);
        case 2:
            return inFolder(operation.from);
        case 3: {
            std::wstring shown =
                text(Text::KindAndPlace, {words(kindText(operation.kind)), inFolder(operation.to)});
            // Put around the finished text, with the files put back and their total, such as 3 of
            // 5.
            if (operation.partlyUndone) {
                shown = text(Text::PartlyUndone,
                             {shown, std::to_wstring(operation.partlyUndone->putBack),
                              std::to_wstring(operation.partlyUndone->files)});
            }
            return shown;
        }
        default:
            return {};
    }
}

LRESULT RecentMovesWindow::onNotify(const NMHDR& header, LPARAM) {
    // An owner-data list reports a change over a range of rows with LVN_ODSTATECHANGED instead of
    // one LVN_ITEMCHANGED for each row; the buttons must follow both.
    if (header.hwndFrom == list() &&
        (header.code == LVN_ITEMCHANGED || header.code == LVN_ODSTATECHANGED)) {
        updateButtons();
    }
    return 0;
}

void RecentMovesWindow::rowActivated(std::size_t row) { showInFolder(row); }

void RecentMovesWindow::onCommand(int id, int code) {
    switch (id) {
        case kFilterEditId:
            if (code == EN_CHANGE) {
                m_moves.setFilter(windowText(m_filterEdit));
                refresh();
            }
            break;
        case kShowButtonId:
            if (const std::optional<std::size_t> row = selectedRow()) {
                showInFolder(*row);
            }
            break;
        case kUndoButtonId:
            if (const std::optional<std::size_t> row = selectedRow(); row && m_onUndo) {
                // The pass goes to the handler by value, so it stays good even if the handler
                // calls setMoves and the cached row changes.
                m_onUndo(moveAt(*row).pass);
            }
            break;
        default:
            // Enter (IDOK) has no default button to press here.
            break;
    }
}

}  // namespace sortwick::win32
