#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/sorted_folders.h"
#include "list_window.h"

namespace sortwick::win32 {

// "Sorted Folders": the folders kept tidy, the drop folder first, one row each with a check
// box "Sort the folders' sub-folders too" (always on for the drop folder, which cannot
// change it), and Add (the system's folder chooser), Remove (also the Delete key) and Close.
// It changes nothing itself: each request goes to its handlers, and the rows come back
// through setRows. A resizable window owned by the main window; closing it only hides it.
class SortedFoldersWindow final : public ListWindow {
public:
    struct Handlers {
        // The user chose `path` (UTF-8) in the folder chooser.
        std::function<void(const std::string& path)> add;
        // Remove on `row` (never the drop folder's row).
        std::function<void(std::size_t row)> remove;
        // The check box of `row` (never the drop folder's) was turned to `sorted`.
        std::function<void(std::size_t row, bool sorted)> setSubFolders;
    };

    SortedFoldersWindow(HINSTANCE instance, HWND owner, Handlers handlers);
    ~SortedFoldersWindow() override;

    // Shows `rows`. A folder that was not shown before is selected (the one just added);
    // otherwise the selection stays on the folder it was on, or on the row in its place.
    void setRows(const std::vector<app::SortedFolderRow>& rows);

    // show() brings the window to the front (centred on the owner's monitor the first time).

protected:
    void onCommand(int id, int code) override;
    LRESULT onNotify(const NMHDR& header, LPARAM lParam) override;
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void updateButtons();
    void selectRow(std::size_t row);
    void addFolder();
    void removeSelected();
    // The row's check box, turned by the user: asked of the application.
    LRESULT onCheckTurned(const NMLISTVIEW& change);

    Handlers m_handlers;
    HWND m_addButton = nullptr;
    HWND m_removeButton = nullptr;
    HWND m_closeButton = nullptr;
    // True while setRows fills the list: its own changes of the check boxes go through.
    bool m_filling = false;
    // While the folder chooser is open (its loop handles the program's messages): a second
    // one is not opened.
    bool m_choosing = false;
    std::vector<app::SortedFolderRow> m_rows;
};

}  // namespace sortwick::win32
