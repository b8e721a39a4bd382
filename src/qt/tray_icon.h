#pragma once

#include <QObject>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QTimer>

class QMenu;
class QWidget;

namespace sortwick::qt {

// The program's icon in the notification area and its menu: "&Settings", a separator and
// "E&xit". Without a notification area the window is minimised to the taskbar instead of
// hidden, so it always stays reachable, and moves into the tray once one appears.
class TrayIcon : public QObject {
    Q_OBJECT

public:
    explicit TrayIcon(QObject* parent = nullptr);
    ~TrayIcon() override;

    // Shows the icon with the window's icon and caption as its tip (the first time; later
    // calls keep it as it is) and hides the window. Without a notification area it shows
    // no icon and minimises the window instead.
    void hideIntoTray(QWidget& window);

    // Shows the window, not modal, and raises it; the icon stays.
    void restore(QWidget& window);

    // Removes the icon from the notification area.
    void remove();

    // The icon's tip, as the user reads it while resting on the icon.
    void setToolTip(const QString& text);

    // True while the icon is in the notification area.
    bool isShown() const;

    QMenu* menu() const { return m_menu; }

    // While a window waits minimised for want of a notification area: sends it into the
    // tray once one has appeared (a tray host that starts after the program at login).
    void checkForTray();

    // Acts on an activation of the icon as the notification area reports it.
    void onActivated(QSystemTrayIcon::ActivationReason reason);

    // Whether the desktop has a notification area; tests replace the answer.
    static bool trayAvailable();
    static void setTrayAvailableForTesting(bool available);

signals:
    void restoreRequested();
    void exitRequested();

private:
    QSystemTrayIcon* m_icon = nullptr;
    QMenu* m_menu = nullptr;
    QString m_toolTip;
    QTimer m_waitForTray;
    QPointer<QWidget> m_waitingWindow;
};

}  // namespace sortwick::qt
