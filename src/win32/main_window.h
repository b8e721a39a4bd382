#pragma once

#include <windows.h>
// After <windows.h>, which it needs.
#include <commctrl.h>

#include <cstddef>
#include <optional>
#include <string>

#include "common/groups.h"
#include "handles.h"
#include "window_base.h"

namespace sortwick::win32 {

// The main window: the interval field, the desktop path, the fields of a new group, the
// group list, the status line and the toolbar with its five commands. It decides nothing:
// it shows what it is given and reports what the user does to its listener.
//
// The window is fixed in size and laid out at 96 dpi, scaled to its monitor's density. It
// also carries the messages of the program's own (tasks, timers, the tray icon's): those
// it hands to the listener as they come.
class MainWindow final : public WindowBase {
public:
    // What the user does in the window. Every call comes on the UI thread, from inside the
    // window's message handling.
    class Listener {
    public:
        // The toolbar's five commands (by the mouse, or Enter or Space on its focused
        // button); Save also by Enter in a field of a new group, Delete also by the Delete
        // key in the group list.
        virtual void saveTriggered() = 0;
        virtual void deleteTriggered() = 0;
        virtual void moveTriggered() = 0;
        virtual void trayTriggered() = 0;
        virtual void exitTriggered() = 0;
        // A double-click in the group list, on `row` or (nullopt) on no row.
        virtual void rowDoubleClicked(std::optional<std::size_t> row) = 0;
        // The interval field lost the focus, or Enter was pressed in it.
        virtual void intervalEditingFinished() = 0;
        // Ctrl+H: the window of the latest moves.
        virtual void recentMovesTriggered() = 0;
        // Ctrl+P: the preview of the next sort.
        virtual void previewTriggered() = 0;
        // Ctrl+F: the folders kept tidy.
        virtual void sortedFoldersTriggered() = 0;
        // Ctrl+Z while no field has the focus (a field undoes its own typing).
        virtual void undoLastSortTriggered() = 0;
        // The text of the extension field changed (typed, pasted or set).
        virtual void extensionEdited() = 0;
        // The user's close: the close box, Close in the window menu, Alt+F4.
        virtual void closeRequested() = 0;
        // The minimise command of the window menu (the window has no minimise box).
        virtual void minimiseRequested() = 0;
        // The window was minimised by other means (another program, the taskbar).
        virtual void minimised() = 0;
        // Another program closed the window without the system command (taskkill, Task
        // Manager's End task).
        virtual void closedByAnotherProgram() = 0;
        // The session ends (WM_ENDSESSION); the program must end before it does.
        virtual void sessionEnding() = 0;
        // Any message that is not the window's own. True when it was handled, with its
        // result in `result`; false lets the window treat it as every window does.
        virtual bool otherMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) = 0;

    protected:
        ~Listener() = default;
    };

    explicit MainWindow(HINSTANCE instance);

    // Creates the window and its controls, hidden. False when Windows refuses.
    bool create();

    // The main window of a copy of the program already running on this desktop, or nullptr.
    static HWND findRunning();

    // The window's keyboard map beside the dialog keys: the captions' access keys (Alt+F,
    // Alt+X, Alt+N, Alt+R) move the focus to what they name, F10 to the toolbar, Ctrl+H
    // opens Recent Moves, Ctrl+P the preview, Ctrl+F the sorted folders. True when `message` was
    // one of them and must not be dispatched.
    bool translateAccelerator(MSG& message);

    // The listener of the user's actions; nullptr (the default) hands nothing on, and the
    // window only does what every window does.
    void setListener(Listener* listener) { m_listener = listener; }
    // The list shows `groups`, which must outlive the window (or the next call).
    void setGroups(const common::GroupList* groups) { m_groups = groups; }

    void setDesktopFolder(const std::string& text);
    // Leaves the field alone when it already holds `text`, so the caret stays put.
    void setInterval(const std::string& text);
    void setGroupFields(const std::string& extension, const std::string& folder);
    void setStatus(const std::string& text);

    // The group list changed: as a whole, or by one row. The selection stays on the group
    // it was on.
    void groupsReset();
    void groupInserted(std::size_t row);
    void groupRemoved(std::size_t row);

    std::string intervalText() const;
    std::string extensionText() const;
    std::string folderText() const;
    // The selected row of the group list, if any.
    std::optional<std::size_t> selectedRow() const;

    // The program's icon at the size of the title bar and the notification area.
    HICON smallIcon() const { return m_smallIcon.get(); }
    // The same at the size of the window switcher and a balloon's large icon.
    HICON bigIcon() const { return m_bigIcon.get(); }

protected:
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void relayout() override;

private:
    void createControls();
    void createToolbar();
    void bindToolbarPictures();
    void ensureColumns();
    void onToolbarButton(int command);
    void onCommand(int command, HWND control);
    LRESULT onNotify(const NMHDR& header, LPARAM lParam);
    LRESULT onToolbarDraw(NMTBCUSTOMDRAW& draw);
    // The button at `index` of the toolbar (-1: none) is the one the keyboard is on.
    void setHotButton(int index);
    // Gives the toolbar the focus, on its first button or (`fromTheEnd`) its last.
    void focusToolbar(bool fromTheEnd);
    // The toolbar's own keyboard: its buttons one by one by Tab and the arrow keys, Enter
    // and Space to press one. A subclass procedure (SetWindowSubclass) of the toolbar.
    static LRESULT CALLBACK toolbarProc(HWND toolbar, UINT message, WPARAM wParam, LPARAM lParam,
                                        UINT_PTR id, DWORD_PTR data);
    void selectRow(std::optional<std::size_t> row);
    std::size_t groupCount() const;

    HINSTANCE m_instance;
    Listener* m_listener = nullptr;
    const common::GroupList* m_groups = nullptr;

    HWND m_toolbar = nullptr;
    int m_hotButton = -1;  // the toolbar's button the keyboard is on, while it has the focus
    HWND m_recheckCaption = nullptr;
    HWND m_recheckEdit = nullptr;
    HWND m_secondsCaption = nullptr;
    HWND m_desktopCaption = nullptr;
    HWND m_desktopLabel = nullptr;
    HWND m_extensionCaption = nullptr;
    HWND m_folderCaption = nullptr;
    HWND m_extensionEdit = nullptr;
    HWND m_folderEdit = nullptr;
    HWND m_groupsCaption = nullptr;
    HWND m_groupList = nullptr;
    HWND m_statusLabel = nullptr;
    bool m_columnsAdded = false;
    UINT m_columnsDpi = kBaseDpi;

    UniqueIcon m_bigIcon;
    UniqueIcon m_smallIcon;
    UniqueImageList m_pictures;
    UniqueAccelerators m_accelerators;
};

}  // namespace sortwick::win32
