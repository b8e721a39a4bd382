#pragma once

#include <windows.h>

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "texts.h"
#include "window_base.h"

namespace sortwick::win32 {

// A column of a list window's list: its title and its width at 96 dpi.
struct ListColumn {
    Text title;
    int width;
};

// A button of a list window's bottom row and its width at 96 dpi.
struct RowButton {
    HWND button;
    int width;
};

// A resizable top-level window around one report-style list view, owned by the main window
// (Recent Moves, Preview): a control above the list (a filter or a caption), the list, and a
// bottom row of a label on the left and buttons on the right. Closing it, or Esc, only hides
// it. Everything runs on the UI thread.
//
// A derived window makes its controls in its constructor, after the base's and in tab order
// (makeControl, makeList), names them in setLayout, hears its buttons in onCommand, the
// rows the user chooses in rowActivated and the list's other notifications in onNotify, and calls
// destroy() in its destructor, since the window's messages read its members. An owner-data list
// (LVS_OWNERDATA) asks for its cells through cellText, for the rows that resetRows announced.
class ListWindow : public WindowBase {
public:
    // The window's class and caption, and its client sizes at 96 dpi.
    struct Frame {
        const wchar_t* className;
        Text caption;
        int width;  // the first client size
        int height;
        int minWidth;  // the least the user can make it
        int minHeight;
    };

    // Shows the window in front and active, centred on the owner's monitor the first time;
    // a hidden window hears opening() first. Nothing when the window could not be made.
    void show();
    bool visible() const;

protected:
    // Registers the class once and makes the hidden window; hwnd() stays null when Windows
    // refuses, and the derived window then makes no controls.
    ListWindow(HINSTANCE instance, HWND owner, const Frame& frame);

    HWND owner() const { return m_owner; }
    HWND list() const { return m_list; }

    // Makes a visible child control of `className` with the command id `id`; nullptr when
    // Windows refuses.
    HWND makeControl(DWORD exStyle, const wchar_t* className, const wchar_t* text, DWORD style,
                     int id);
    // Makes the list: a report view with `columns` (kept for a change of density), one row
    // selected at a time, selected whole, with `style` (such as LVS_OWNERDATA) and
    // `extendedStyle` (such as LVS_EX_CHECKBOXES) added. Once only.
    HWND makeList(int id, std::span<const ListColumn> columns, DWORD style, DWORD extendedStyle);
    // The controls around the list: `above` (nullptr: none) across the top, `label` (nullptr:
    // none) on the left of the bottom row, `buttons` from left to right at its right end.
    void setLayout(HWND above, HWND label, std::vector<RowButton> buttons);

    // An owner-data list shows `count` rows afresh, none selected, asking cellText again.
    void resetRows(std::size_t count);
    // The row selected in the list, when one is.
    std::optional<std::size_t> selectedRow() const;

    // Hooks, each on the UI thread:
    // A hidden window is about to be shown by show().
    virtual void opening() {}
    // WM_COMMAND `code` from the child `id`, or IDOK (Enter, when no button takes it and the
    // list does not have the focus); Esc (IDCANCEL) hides the window before the derived
    // window hears anything.
    virtual void onCommand(int id, int code) {
        (void)id;
        (void)code;
    }
    // The user chose `row` of the list: a double-click on it, or Enter while the list has
    // the focus with the row selected.
    virtual void rowActivated(std::size_t row) { (void)row; }
    // A WM_NOTIFY the base leaves alone: any but an owner-data list's LVN_GETDISPINFOW and
    // the list's LVN_ITEMACTIVATE.
    virtual LRESULT onNotify(const NMHDR& header, LPARAM lParam) {
        (void)header;
        (void)lParam;
        return 0;
    }
    // The text of `column` in `row` of an owner-data list (row below the last resetRows
    // count).
    virtual std::wstring cellText(std::size_t row, int column) {
        (void)row;
        (void)column;
        return {};
    }

    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    // Gives every control the font, the list's columns their widths, and lays them out.
    void relayout() override;

private:
    void layout();
    LRESULT onListDisplayInfo(NMLVDISPINFOW& info);

    HINSTANCE m_instance;
    HWND m_owner;
    Frame m_frame;
    HWND m_list = nullptr;
    std::vector<ListColumn> m_columns;
    std::size_t m_rowCount = 0;
    HWND m_above = nullptr;
    HWND m_label = nullptr;
    std::vector<RowButton> m_buttons;
    bool m_placed = false;
};

}  // namespace sortwick::win32
