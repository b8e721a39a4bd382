#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/recent_moves.h"
#include "handles.h"
#include "list_window.h"

namespace sortwick::win32 {

// "Recent Moves": the journal's operations, newest first, in a list of four columns (Time,
// Name, From, To), filtered by name as the user types, with "Show in Folder" and "Undo"
// for the pass of the selected row. Rows are read from the journal only when the list
// shows them, so a journal of 100,000 operations opens at once. A resizable window owned
// by the main window; closing it only hides it.
class RecentMovesWindow final : public ListWindow {
public:
    using UndoHandler = std::function<void(std::uint64_t pass)>;

    // `onUndo` gets the pass of the selected row when the user chooses Undo.
    RecentMovesWindow(HINSTANCE instance, HWND owner, UndoHandler onUndo);
    ~RecentMovesWindow() override;

    // Shows `moves` (read by the application off the UI thread); the filter typed is kept
    // and applied to the new rows.
    void setMoves(app::RecentMoves moves);
    // Selects the newest row shown of any of `passes` and scrolls to it; nothing when none
    // is shown.
    void selectPasses(const std::vector<std::uint64_t>& passes);
    // The journal is being read: the rows shown so far stay until setMoves.
    void showReading();

    // show() brings the window to the front (centred on the owner's monitor the first time).

protected:
    void onCommand(int id, int code) override;
    // A double-click or Enter on a row shows its file in its folder, as Show in Folder does.
    void rowActivated(std::size_t row) override;
    LRESULT onNotify(const NMHDR& header, LPARAM lParam) override;
    std::wstring cellText(std::size_t row, int column) override;

private:
    // Shows the rows under the filter again, with their count.
    void refresh();
    void updateButtons();
    std::size_t rowCount() const;
    // The row `row` (which must be below rowCount()).
    const app::RecentMove& moveAt(std::size_t row);
    void showInFolder(std::size_t row);

    UndoHandler m_onUndo;
    HWND m_filterEdit = nullptr;
    HWND m_countLabel = nullptr;
    HWND m_showButton = nullptr;
    HWND m_undoButton = nullptr;

    app::RecentMoves m_moves;
    // The list asks for a row's columns one by one: the last row read is kept.
    std::optional<std::size_t> m_cachedRow;
    app::RecentMove m_cached;
    ComScope m_com;
};

}  // namespace sortwick::win32
