#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/journal.h"
#include "handles.h"
#include "platform/file_system.h"
#include "window_base.h"

namespace sortwick::win32 {

// "Recent Moves": the journal's operations, newest first, in a list of four columns (Time,
// Name, From, To), filtered by name as the user types, with "Show in Folder" and "Undo"
// for the pass of the selected row. Rows are read from the journal only when the list
// shows them, so a journal of 100,000 operations opens at once. A resizable window owned
// by the main window; closing it only hides it.
class RecentMovesWindow final : public WindowBase {
public:
    using UndoHandler = std::function<void(std::uint64_t pass)>;

    // `onUndo` gets the pass of the selected row when the user chooses Undo.
    RecentMovesWindow(HINSTANCE instance, HWND owner, UndoHandler onUndo);
    ~RecentMovesWindow() override;

    // Reads the journal in `journalFolder` afresh (a journal that cannot be read shows no
    // rows); `dropFolder` (ending in a separator) is where its relative paths lie. The
    // filter is kept and applied to the new rows.
    void reload(const std::string& journalFolder, const std::string& dropFolder);

    // Shows the window in front (centred on the owner's monitor the first time).
    void show();

protected:
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void relayout() override;

private:
    void layout();
    void applyFilter();
    void updateButtons();
    std::size_t rowCount() const;
    // The record shown in `row` (which must be below rowCount()).
    const engine::Operation& operationAt(std::size_t row);
    std::optional<engine::Operation> selected();
    void showInFolder();
    LRESULT onNotify(const NMHDR& header, LPARAM lParam);

    HWND m_owner;
    UndoHandler m_onUndo;
    HWND m_filterEdit = nullptr;
    HWND m_list = nullptr;
    HWND m_countLabel = nullptr;
    HWND m_showButton = nullptr;
    HWND m_undoButton = nullptr;
    bool m_placed = false;

    // Its own, as the worker's and the settings' file systems belong to other threads.
    std::unique_ptr<platform::FileSystem> m_fileSystem;
    std::unique_ptr<engine::JournalReader> m_reader;
    std::string m_dropFolder;
    // The filter in lower case; empty shows every record.
    std::wstring m_filter;
    // With a filter: the newest-first indexes of the matching records, in order.
    std::vector<std::size_t> m_matches;
    // Every record's name in lower case (newest first), made at the first filtering after
    // a reload so that later keystrokes only compare.
    std::vector<std::wstring> m_names;
    // The list asks for a row's columns one by one: the last record read is kept.
    std::optional<std::size_t> m_cachedIndex;
    engine::Operation m_cached;
    ComScope m_com;
};

}  // namespace sortwick::win32
