#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/preview.h"
#include "list_window.h"

namespace sortwick::win32 {

// The words of a preview, from the front end's one table of texts.
// "412 files: 398 to move, 9 would clash, 5 stay", or that the drop folder is not there.
std::wstring previewCountText(const engine::Preview& preview);
// Why `entry` stays or what is in its way; empty for a file that simply moves.
std::wstring previewReasonText(const engine::PreviewEntry& entry);

// The rows of a preview under a filter by name: the entries whose file name holds the
// filter's text, folded as the program folds names, in the preview's order; every entry
// when the filter is empty. The folded names are made at the first filter only, so a
// preview of 100,000 files is shown at once.
class PreviewRows {
public:
    void setPreview(engine::Preview preview);
    // `text` is UTF-8.
    void setFilter(const std::string& text);

    const engine::Preview& preview() const { return m_preview; }
    std::size_t size() const;
    // The entry shown in row `row`, which must be below size().
    const engine::PreviewEntry& at(std::size_t row) const;

private:
    void applyFilter();

    engine::Preview m_preview;
    std::string m_filter;                // folded
    std::vector<std::string> m_names;    // each entry's file name, folded
    std::vector<std::size_t> m_matches;  // the shown rows' entries, while a filter is set
};

// "Preview": what the next sort would do with every waiting file, in a list of three
// columns (File, Destination, Reason) filtered by name as the user types, with the counts
// and "Sort Now". Rows are worded only when the list shows them. It changes nothing itself.
// A resizable window owned by the main window; closing it only hides it.
class PreviewWindow final : public ListWindow {
public:
    using SortNowHandler = std::function<void()>;

    // `onSortNow` runs when the user chooses Sort Now.
    PreviewWindow(HINSTANCE instance, HWND owner, SortNowHandler onSortNow);
    ~PreviewWindow() override;

    // Shows `preview`; the filter typed is kept and applied to it.
    void setPreview(engine::Preview preview);
    // A preview is being made: the rows shown so far stay until setPreview.
    void showLooking();

    // show() brings the window to the front (centred on the owner's monitor the first time);
    // an opening of the hidden window clears the filter.

protected:
    void opening() override;
    void onCommand(int id, int code) override;
    std::wstring cellText(std::size_t row, int column) override;

private:
    SortNowHandler m_onSortNow;
    HWND m_filterEdit = nullptr;
    HWND m_countLabel = nullptr;
    HWND m_sortButton = nullptr;
    PreviewRows m_rows;
};

}  // namespace sortwick::win32
