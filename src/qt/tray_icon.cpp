/*
 * Builds the tray menu, shows the program's icon in the notification area and turns menu picks and
 * clicks into signals for others to act on; just the autostart entry is handled here. When a
 * window is to be hidden, hideIntoTray goes through show, which makes the icon at its first use
 * and then reuses it. Without a tray the window is minimised and a timer runs checkForTray until a
 * tray appears or the window is no longer minimised. The tip and the waiting question are kept
 * apart from the icon, so both can be set before it exists.
 */
#include "tray_icon.h"

#include <QAction>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QWidget>
#include <algorithm>
#include <optional>

#include "build_info.h"

namespace sortwick::qt {

namespace {

// Empty means the real desktop is asked; a value replaces its answer for all TrayIcon objects of
// the process.
std::optional<bool> g_trayAvailableOverride;
std::optional<bool> g_statusNotifierOverride;

}  // namespace

TrayIcon::TrayIcon(Autostart autostart, QObject* parent)
    : QObject(parent), m_autostart(std::move(autostart)) {
    // No parent widget: the menu pops up at the icon even while the window is hidden.
    m_menu = new QMenu();
    m_menu->setObjectName(QStringLiteral("trayMenu"));
    QAction* settings = m_menu->addAction(tr("&Settings"));
    settings->setObjectName(QStringLiteral("settingsAction"));
    QAction* openDropFolder = m_menu->addAction(tr("&Open Drop Folder"));
    openDropFolder->setObjectName(QStringLiteral("openDropFolderAction"));
    connect(openDropFolder, &QAction::triggered, this, &TrayIcon::openDropFolderRequested);
    QAction* sortNow = m_menu->addAction(tr("Sort &Now"));
    sortNow->setObjectName(QStringLiteral("sortNowAction"));
    connect(sortNow, &QAction::triggered, this, &TrayIcon::sortNowRequested);
    m_pauseAction = m_menu->addAction(tr("&Pause Sorting"));
    m_pauseAction->setObjectName(QStringLiteral("pauseAction"));
    m_pauseAction->setCheckable(true);
    // The check items are wired to triggered, which a user's pick emits and setChecked does not.
    // So showPreferences and updateAutostartCheck can set the checks without being reported back
    // as a user's change.
    connect(m_pauseAction, &QAction::triggered, this, &TrayIcon::pauseToggled);
    m_menu->addSeparator();
    QAction* sortedFolders = m_menu->addAction(tr("Sorted &Folders…"));
    sortedFolders->setObjectName(QStringLiteral("sortedFoldersAction"));
    connect(sortedFolders, &QAction::triggered, this, &TrayIcon::sortedFoldersRequested);
    QAction* preview = m_menu->addAction(tr("Pre&view…"));
    preview->setObjectName(QStringLiteral("previewAction"));
    connect(preview, &QAction::triggered, this, &TrayIcon::previewRequested);
    QAction* recentMoves = m_menu->addAction(tr("Recent &Moves…"));
    recentMoves->setObjectName(QStringLiteral("recentMovesAction"));
    QAction* undo = m_menu->addAction(tr("&Undo Last Sort"));
    undo->setObjectName(QStringLiteral("undoAction"));
    m_undoAction = undo;
    connect(recentMoves, &QAction::triggered, this, &TrayIcon::recentMovesRequested);
    connect(undo, &QAction::triggered, this, &TrayIcon::undoRequested);
    m_autostartAction = m_menu->addAction(tr("Start at &Login"));
    m_autostartAction->setObjectName(QStringLiteral("autostartAction"));
    m_autostartAction->setCheckable(true);
    m_notifyAction = m_menu->addAction(tr("No&tify After Sorting"));
    m_notifyAction->setObjectName(QStringLiteral("notifyAction"));
    m_notifyAction->setCheckable(true);
    m_notifyAction->setChecked(true);
    connect(m_notifyAction, &QAction::triggered, this, &TrayIcon::notifyToggled);
    m_menu->addSeparator();
    QAction* exitAction = m_menu->addAction(tr("E&xit"));
    exitAction->setObjectName(QStringLiteral("exitAction"));
    connect(settings, &QAction::triggered, this, &TrayIcon::restoreRequested);
    connect(exitAction, &QAction::triggered, this, &TrayIcon::exitRequested);
    // The entry can change behind the program's back (a settings tool, the user's shell).
    connect(m_menu, &QMenu::aboutToShow, this, &TrayIcon::updateAutostartCheck);
    connect(m_autostartAction, &QAction::triggered, this, &TrayIcon::setAutostart);
    // Sets the first state of the check. The autostartChecked emitted here reaches no outside
    // receiver, since nothing can be connected to an object still being constructed.
    updateAutostartCheck();
    // In milliseconds. The timer is only set up here; hideIntoTray starts it when it finds no
    // tray.
    m_waitForTray.setInterval(2000);
    connect(&m_waitForTray, &QTimer::timeout, this, &TrayIcon::checkForTray);
}

// The menu has no parent and must be deleted by hand. The icon is a child of this object and is
// deleted later, by QObject's destructor, so it is hidden before its menu goes.
TrayIcon::~TrayIcon() {
    remove();
    delete m_menu;
}

bool TrayIcon::trayAvailable() {
    if (g_trayAvailableOverride) {
        return *g_trayAvailableOverride;
    }
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void TrayIcon::setTrayAvailableForTesting(bool available) { g_trayAvailableOverride = available; }

bool TrayIcon::hostRecolours() {
    if (g_statusNotifierOverride) {
        return *g_statusNotifierOverride;
    }
    // A StatusNotifierItem host registers this watcher; without it Qt embeds the icon in an
    // XEmbed tray.
    const QDBusConnection bus = QDBusConnection::sessionBus();
    // The order matters: bus.interface() can be null, notably without a connection, and is tested
    // before it is used.
    return bus.isConnected() && bus.interface() &&
           bus.interface()->isServiceRegistered(QStringLiteral("org.kde.StatusNotifierWatcher"));
}

void TrayIcon::setStatusNotifierHostForTesting(std::optional<bool> present) {
    g_statusNotifierOverride = present;
}

void TrayIcon::hideIntoTray(QWidget& window) {
    if (!trayAvailable()) {
        // Hidden without an icon the program could never be reached again.
        window.showMinimized();
        // Held in a QPointer, which turns null when the window is destroyed; checkForTray tests
        // for that before using it.
        m_waitingWindow = &window;
        m_waitForTray.start();
        return;
    }
    m_waitForTray.stop();
    // The icon comes before the hiding, so there is no moment with neither window nor icon.
    show(window);
    window.hide();
}

bool TrayIcon::show(QWidget& window) {
    if (!trayAvailable()) {
        return false;
    }
    if (!m_icon) {
        // A theme icon travels to a StatusNotifierItem host by its name, so the host can
        // draw the symbolic form in its own colours. An XEmbed tray shows the pixels it is
        // given, and the symbolic form's grey is all but lost on a light panel: it gets the
        // colour icon. Qt picks the kind of host in the same way, when the icon is made.
        const QString appId = QString::fromLatin1(build::kAppId);
        // The second argument of fromTheme is used when the theme lacks the name. The fallbacks
        // therefore chain: symbolic icon, then the theme's colour icon, then the window's own
        // icon.
        const QIcon colour = QIcon::fromTheme(appId, window.windowIcon());
        const QIcon picture = hostRecolours()
                                  ? QIcon::fromTheme(appId + QStringLiteral("-symbolic"), colour)
                                  : colour;
        // Must be set before the setQuestionWaits call below, which draws from it.
        m_restingPicture = picture;
        m_icon = new QSystemTrayIcon(picture, this);
        m_icon->setToolTip(m_toolTip.isEmpty() ? window.windowTitle() : m_toolTip);
        m_icon->setContextMenu(m_menu);
        connect(m_icon, &QSystemTrayIcon::activated, this, &TrayIcon::onActivated);
        connect(m_icon, &QSystemTrayIcon::messageClicked, this, &TrayIcon::messageClicked);
        // A question asked before the icon was there.
        setQuestionWaits(m_questionWaits);
    }
    m_icon->show();
    return true;
}

void TrayIcon::checkForTray() {
    if (!m_waitingWindow || !m_waitingWindow->isMinimized()) {
        // Restored meanwhile: the next hide asks for the tray again.
        m_waitForTray.stop();
        return;
    }
    if (trayAvailable()) {
        // This also stops the timer, as hideIntoTray does so once it finds a tray.
        hideIntoTray(*m_waitingWindow);
    }
}

void TrayIcon::restore(QWidget& window) {
    window.showNormal();
    window.raise();
    window.activateWindow();
}

// Hides the icon without deleting it, so a later show brings the same one back. The timer is
// stopped too, or a waiting window could put the icon up again.
void TrayIcon::remove() {
    m_waitForTray.stop();
    if (m_icon) {
        m_icon->hide();
    }
}

void TrayIcon::setToolTip(const QString& text) {
    m_toolTip = text;
    if (m_icon) {
        m_icon->setToolTip(text);
    }
}

void TrayIcon::setUndoText(const QString& text) { m_undoAction->setText(text); }

bool TrayIcon::isShown() const { return m_icon && m_icon->isVisible(); }

void TrayIcon::setQuestionWaits(bool waits) {
    m_questionWaits = waits;
    if (m_icon) {
        // The badge is always drawn on the resting picture, not on the icon's present one, so
        // repeated calls never stack badges and clearing it gives back the plain picture.
        m_icon->setIcon(waits ? withQuestionBadge(m_restingPicture) : m_restingPicture);
    }
}

bool TrayIcon::showMessage(const QString& title, const QString& text) {
    if (!isShown() || !QSystemTrayIcon::supportsMessages()) {
        return false;
    }
    // The last argument is the time to show the message, in milliseconds; it is a hint that the
    // desktop may ignore.
    m_icon->showMessage(title, text, m_restingPicture, 8000);
    return true;
}

QIcon TrayIcon::picture() const { return m_icon ? m_icon->icon() : QIcon(); }

QIcon TrayIcon::withQuestionBadge(const QIcon& icon) {
    QIcon badged;
    for (const int size : {16, 22, 24, 32, 48, 64}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        icon.paint(&painter, pixmap.rect());
        // Dark red under white: readable on light and dark trays alike, and no colour the
        // program's own icon uses.
        const qreal diameter = size * 0.6;
        // A square of 0.6 of the size, flush with the lower right corner. At size 16 the diameter
        // is 9.6 and the badge starts at 6.4, 6.4; at size 64 they are 38.4 and 25.6, 25.6.
        const QRectF badge(size - diameter, size - diameter, diameter, diameter);
        // The outline grows with the size but is never thinner than one pixel: 1 at size 16, 2 at
        // 32, 4 at 64.
        painter.setPen(QPen(Qt::white, std::max(1.0, size / 16.0)));
        painter.setBrush(QColor(0xa5, 0x1d, 0x2d));
        // A pen is centred on the edge it draws, so half its width falls outside. The half-pixel
        // inset keeps a one-pixel outline within the badge, and so within the pixmap.
        painter.drawEllipse(badge.adjusted(0.5, 0.5, -0.5, -0.5));
        QFont font = painter.font();
        font.setBold(true);
        // At size 16 this is 9.6 * 0.8 = 7.68, rounded to 8, so the floor of 6 would matter only
        // for sizes smaller than those listed.
        font.setPixelSize(std::max(6, qRound(diameter * 0.8)));
        painter.setFont(font);
        painter.drawText(badge, Qt::AlignCenter, QStringLiteral("?"));
        // Painting ends before the icon takes its copy, as a pixmap should not be copied while a
        // painter is active on it.
        painter.end();
        badged.addPixmap(pixmap);
    }
    return badged;
}

void TrayIcon::onActivated(QSystemTrayIcon::ActivationReason reason) {
    // Other reasons, such as a middle click or the request for the context menu, emit nothing
    // here; the menu was given to the icon in show.
    if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick) {
        if (m_questionWaits) {
            emit questionRequested();
        } else {
            emit restoreRequested();
        }
    }
}

void TrayIcon::showPreferences(bool paused, bool notify) {
    m_pauseAction->setChecked(paused);
    m_notifyAction->setChecked(notify);
}

void TrayIcon::updateAutostartCheck() {
    const bool enabled = m_autostart.isEnabled();
    m_autostartAction->setChecked(enabled);
    emit autostartChecked(enabled);
}

void TrayIcon::setAutostart(bool enabled) {
    // By the time a click gets here, Qt has already flipped the check. Reading the entry again
    // corrects that after a failure: if there is no entry and writing one fails, the check just
    // set is cleared, and only then is autostartFailed emitted, so its receivers find the check
    // already right.
    const std::optional<QString> failure = m_autostart.setEnabled(enabled);
    updateAutostartCheck();
    if (failure) {
        emit autostartFailed(*failure);
    }
}

}  // namespace sortwick::qt
