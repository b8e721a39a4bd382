#pragma once

#include <QHash>
#include <QIcon>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <memory>

#include "common/groups.h"
#include "engine/engine.h"
#include "shell/tray_icon.h"
#include "window/window_host.h"

class QLabel;
class QLineEdit;
class QToolBar;
class QTreeWidget;

namespace sortwick::window {

// The main window: the interval field, the desktop path, the fields of a new group, the
// group list `lvGroups`, the status line and the toolbar `tbMain`; the timer `tmrRun` and
// the tray icon. It runs every sort pass of the program and ends the program through
// `ended`, never by closing itself.
class frmMain : public QWidget {
    Q_OBJECT

public:
    // `settingsFolder` is the folder of "Settings.ini", a native path ending in a separator.
    frmMain(platform::FileSystem& fs, QString settingsFolder);
    ~frmMain() override;

    enum class LoadResult { Running, NoDesktop };

    // The load, without ever showing the window: the toolbar pictures, `lblUserDesk`,
    // SetDropFolder, LoadSettings, `txtRecheck`, one yield, the first pass, the timer, and
    // SendToTray. Stops after SetDropFolder with NoDesktop, having created nothing, when
    // `desktopFolder` is no usable path ("Could not be determined").
    LoadResult Load(const QString& desktopFolder);

    // A pass through the engine (queued by it when one runs). Ends a pending exit once the
    // outermost pass has returned.
    void SortFiles(bool RecheckMisc);

    // Adds the group of `txtExt` / `txtFold` at the top, then SaveSettings. Returns false,
    // changing and saving nothing, after telling the user which field holds a value that
    // cannot be stored.
    bool AddGroup();

    // Removes the selected group, if any, then SaveSettings.
    void DeleteGroup();

    // Validates `txtRecheck`, writes "Settings.ini" (refused with a message when it could
    // not be read at start, so its groups are not lost), then a recheck pass.
    void SaveSettings();

    // The command of a toolbar button, by its key.
    void onToolbarButton(const QString& key);

    // One tick of `tmrRun`.
    void onTick();

    // `lvGroups` double-clicked: the selected group back into the fields.
    void onGroupsDoubleClicked();

    // The validation of `txtRecheck` when the focus leaves it.
    void ValidateRecheck();

    // Ends the program cleanly ("Exit", "E&xit", the session's end, a quit signal): at
    // once, or, during a pass, once the pass has stopped. Emits `ended` exactly once.
    void exitProgram();

    std::int32_t SecondsElapsed() const { return m_SecondsElapsed; }
    std::int32_t RecheckSeconds() const { return m_RecheckSeconds; }
    const common::GroupList& groups() const { return m_groups; }
    engine::Engine& engine() { return *m_engine; }
    shell::TrayIcon& tray() { return m_tray; }
    QTimer& tmrRun() { return m_tmrRun; }
    bool hasEnded() const { return m_ended; }

    // The icon of the program, from its resources.
    static QIcon programIcon();

signals:
    // The program is to end now: the tray icon is gone and no pass runs.
    void ended();

protected:
    // The user's close hides the window into the tray; only exitProgram closes it.
    void closeEvent(QCloseEvent* event) override;
    // A window manager that minimises the window anyway (it has no minimise box) sends
    // it into the tray instead, where the program lives.
    void changeEvent(QEvent* event) override;

private:
    void buildControls();
    void buildToolbar();
    void bindToolbarPictures();
    void setTabOrderOfControls();
    void connectControls();

    // lvGroups rebuilt from m_groups, with its two columns.
    void showGroups();
    int selectedRow() const;
    // The text of a refusal, or empty when both fields can be stored.
    QString refusalOf(const QString& extension, const QString& folder) const;
    void finishExit();

    platform::FileSystem& m_fs;
    QString m_settingsFolder;
    common::GroupList m_groups;
    QTimer m_tmrRun;
    std::int32_t m_SecondsElapsed = 0;
    std::int32_t m_RecheckSeconds = 30;
    bool m_settingsReadable = true;
    bool m_exitPending = false;
    bool m_ended = false;

    QToolBar* m_tbMain = nullptr;
    QLabel* m_lblUserDesk = nullptr;
    QLabel* m_lblInfo = nullptr;
    QLineEdit* m_txtRecheck = nullptr;
    QLineEdit* m_txtExt = nullptr;
    QLineEdit* m_txtFold = nullptr;
    QTreeWidget* m_lvGroups = nullptr;
    QHash<QString, QIcon> m_ilsCold;
    QHash<QString, QIcon> m_ilsHot;

    std::unique_ptr<WindowHost> m_host;
    std::unique_ptr<engine::Engine> m_engine;
    shell::TrayIcon m_tray;
};

}  // namespace sortwick::window
