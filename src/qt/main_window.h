#pragma once

#include <QWidget>

class QAbstractItemModel;
class QAction;
class QCheckBox;
class QLineEdit;
class QToolBar;
class QTreeView;

namespace sortwick::qt {

class ElidedLabel;
class StatusLabel;

// The main window: the interval field, the desktop path, the fields of a new group, the
// group list, the status line and the toolbar with its five commands. It decides nothing:
// it shows what it is given and reports what the user does through its signals.
class MainWindow : public QWidget {
    Q_OBJECT

public:
    explicit MainWindow(QWidget* parent = nullptr);

    // The list shows `model`, which must outlive the window.
    void setGroupModel(QAbstractItemModel* model);

    void setDesktopFolder(const QString& text);
    void setInterval(const QString& text);
    void setGroupFields(const QString& extension, const QString& folder);
    // The status line: a result, read out by screen readers when it is new; or what a pass
    // does at the moment, only shown.
    void setStatus(const QString& text);
    void showScanning(const QString& text);
    // The check of "Start at Login", as the autostart entry on disk stands.
    void setAutostartChecked(bool checked);

    QString intervalText() const;
    QString extensionText() const;
    QString folderText() const;
    // The selected row of the group list, or -1.
    int selectedRow() const;

    // From now on a close goes ahead instead of being reported as closeRequested.
    void allowClose() { m_closeAllowed = true; }

    // The icon of the program: the installed theme icon of the program's id, else the one in
    // its resources.
    static QIcon programIcon();

    // Gives the window the size its layout asks for, within the screen it is on (less the
    // window frame): on a small screen or at a large scale factor the group list gives up
    // rows first. The user cannot resize the window; called again before every show.
    void fitToScreen();

signals:
    // The toolbar's Save, or Enter in the extension or the folder field.
    void saveTriggered();
    // The toolbar's Delete, or the Delete key in the group list.
    void deleteTriggered();
    void moveTriggered();
    void trayTriggered();
    void exitTriggered();
    // A double-click on a row, or Enter on the current row of the list.
    void rowDoubleClicked(int row);
    // Ctrl+Z outside the text fields (there it undoes the typing): Undo Last Sort.
    void undoTriggered();
    // The user checked or cleared "Start at Login".
    void autostartToggled(bool checked);
    void intervalEditingFinished();
    // The user's close: the close box, the window menu or Alt+F4.
    void closeRequested();
    // A window manager minimised the window although it has no minimise box.
    void minimised();
    // Ctrl+H: the window of the latest moves.
    void recentMovesTriggered();
    // Ctrl+P: the preview of the next sort.
    void previewTriggered();
    // Ctrl+F: the folders kept sorted.
    void sortedFoldersTriggered();
    // The window has become the active window.
    void activated();
    // The user changed the text of the extension field.
    void extensionEdited(const QString& text);

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildToolBar();
    void buildLayout();
    QAction* addCommand(const char* name, const QString& text, const QString& tip,
                        const QString& picture);

    QToolBar* m_toolBar = nullptr;
    QLineEdit* m_intervalEdit = nullptr;
    ElidedLabel* m_desktopLabel = nullptr;
    QLineEdit* m_extensionEdit = nullptr;
    QLineEdit* m_folderEdit = nullptr;
    QTreeView* m_groupView = nullptr;
    StatusLabel* m_statusLabel = nullptr;
    QCheckBox* m_autostartCheck = nullptr;
    bool m_closeAllowed = false;
};

}  // namespace sortwick::qt
