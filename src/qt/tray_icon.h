#pragma once

#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QTimer>
#include <optional>

#include "autostart.h"

class QAction;
class QMenu;
class QWidget;

namespace sortwick::qt {

// The program's icon in the notification area and its menu: "&Settings", "&Open Drop Folder",
// "Sort &Now", the check item "&Pause Sorting", a separator, "Sorted &Folders…", "Pre&view…",
// "Recent &Moves…", "&Undo Last Sort", the check items "Start at &Login" (the user's XDG
// autostart entry) and "No&tify After Sorting", a separator and "E&xit". Without a
// notification area the window is minimised to the taskbar instead of hidden, so it always stays
// reachable, and moves into the tray once one appears.
class TrayIcon : public QObject {
    Q_OBJECT

public:
    // `autostart` is the entry that "Start at &Login" writes and removes.
    explicit TrayIcon(Autostart autostart = Autostart::forThisProgram(), QObject* parent = nullptr);
    ~TrayIcon() override;

    // Shows the icon (the theme's symbolic or full-colour icon of the program's id, else the
    // window's icon) with the window's caption as its tip (the first time; later
    // calls keep it as it is) and hides the window. Without a notification area it shows
    // no icon and minimises the window instead.
    void hideIntoTray(QWidget& window);

    // Shows the icon as hideIntoTray does, leaving the window as it is. False, showing
    // nothing, without a notification area.
    bool show(QWidget& window);

    // Shows the window, not modal, and raises it; the icon stays.
    void restore(QWidget& window);

    // Removes the icon from the notification area.
    void remove();

    // The icon's tip, as the user reads it while resting on the icon.
    void setToolTip(const QString& text);

    // While a question waits the icon wears a badge, and a click on it asks for the
    // question (questionRequested) instead of the window.
    void setQuestionWaits(bool waits);
    bool questionWaits() const { return m_questionWaits; }

    // Shows `text` under `title` in a message at the icon, with the program's icon; false
    // when the icon is not in a notification area that shows messages. A click on it is
    // messageClicked.
    bool showMessage(const QString& title, const QString& text);

    // The picture the icon shows now.
    QIcon picture() const;

    // `icon` with a question badge in its lower right corner, at the sizes trays use.
    static QIcon withQuestionBadge(const QIcon& icon);

    // The text of "&Undo Last Sort", which says what it would take back.
    void setUndoText(const QString& text);

    // True while the icon is in the notification area.
    bool isShown() const;

    QMenu* menu() const { return m_menu; }

    // While a window waits minimised for want of a notification area: sends it into the
    // tray once one has appeared (a tray host that starts after the program at login).
    void checkForTray();

    // Acts on an activation of the icon as the notification area reports it. A click
    // (Trigger) and a double-click both ask for the window, or for the question while one
    // waits: StatusNotifierItem hosts (KDE,
    // Xfce) never report a double-click, only one activation per click, while XEmbed hosts
    // report a click and then the double-click. Showing a shown window changes nothing, so
    // the second request of a double-click is harmless.
    void onActivated(QSystemTrayIcon::ActivationReason reason);

    // The checks of "&Pause Sorting" and "No&tify After Sorting".
    void showPreferences(bool paused, bool notify);

    // Brings the check of "Start at &Login" in line with the entry on disk, and tells it
    // (autostartChecked).
    void updateAutostartCheck();

    // Writes (`enabled`) or removes the autostart entry, as "Start at &Login" does; a failure
    // is told through autostartFailed and the check follows the entry on disk.
    void setAutostart(bool enabled);

    // Whether the desktop has a notification area; tests replace the answer.
    static bool trayAvailable();
    static void setTrayAvailableForTesting(bool available);

    // Whether the notification area recolours the icons it is given: a StatusNotifierItem
    // host (org.kde.StatusNotifierWatcher on the session bus) gets the symbolic icon, an
    // XEmbed tray the colour one. Tests replace the answer; nothing asks the bus again.
    static bool hostRecolours();
    static void setStatusNotifierHostForTesting(std::optional<bool> present);

signals:
    void restoreRequested();
    // A click on the icon while a question waits.
    void questionRequested();
    void openDropFolderRequested();
    void sortNowRequested();
    // The user checked (`checked`) or cleared a check item.
    void pauseToggled(bool checked);
    void notifyToggled(bool checked);
    void sortedFoldersRequested();
    void previewRequested();
    void recentMovesRequested();
    void undoRequested();
    void exitRequested();
    // The user clicked the message of showMessage.
    void messageClicked();
    // "Start at &Login" could not write or remove the entry; `message` says which and why.
    void autostartFailed(const QString& message);
    // The check of "Start at &Login", whenever it is brought in line with the disk.
    void autostartChecked(bool checked);

private:
    QSystemTrayIcon* m_icon = nullptr;
    Autostart m_autostart;
    QMenu* m_menu = nullptr;
    QAction* m_autostartAction = nullptr;
    QAction* m_pauseAction = nullptr;
    QAction* m_notifyAction = nullptr;
    QAction* m_undoAction = nullptr;
    QString m_toolTip;
    QIcon m_restingPicture;  // without the badge
    bool m_questionWaits = false;
    QTimer m_waitForTray;
    QPointer<QWidget> m_waitingWindow;
};

}  // namespace sortwick::qt
