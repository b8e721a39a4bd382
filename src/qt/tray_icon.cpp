#include "tray_icon.h"

#include <QAction>
#include <QMenu>
#include <QWidget>
#include <optional>

#include "build_info.h"

namespace sortwick::qt {

namespace {

std::optional<bool> g_trayAvailableOverride;

}  // namespace

TrayIcon::TrayIcon(Autostart autostart, QObject* parent)
    : QObject(parent), m_autostart(std::move(autostart)) {
    // No parent widget: the menu pops up at the icon even while the window is hidden.
    m_menu = new QMenu();
    m_menu->setObjectName(QStringLiteral("trayMenu"));
    QAction* settings = m_menu->addAction(tr("&Settings"));
    settings->setObjectName(QStringLiteral("settingsAction"));
    QAction* preview = m_menu->addAction(tr("Pre&view…"));
    preview->setObjectName(QStringLiteral("previewAction"));
    connect(preview, &QAction::triggered, this, &TrayIcon::previewRequested);
    QAction* recentMoves = m_menu->addAction(tr("Recent &Moves…"));
    recentMoves->setObjectName(QStringLiteral("recentMovesAction"));
    QAction* undo = m_menu->addAction(tr("&Undo Last Sort"));
    undo->setObjectName(QStringLiteral("undoAction"));
    connect(recentMoves, &QAction::triggered, this, &TrayIcon::recentMovesRequested);
    connect(undo, &QAction::triggered, this, &TrayIcon::undoRequested);
    m_autostartAction = m_menu->addAction(tr("Start at &Login"));
    m_autostartAction->setObjectName(QStringLiteral("autostartAction"));
    m_autostartAction->setCheckable(true);
    m_menu->addSeparator();
    QAction* exitAction = m_menu->addAction(tr("E&xit"));
    exitAction->setObjectName(QStringLiteral("exitAction"));
    connect(settings, &QAction::triggered, this, &TrayIcon::restoreRequested);
    connect(exitAction, &QAction::triggered, this, &TrayIcon::exitRequested);
    // The entry can change behind the program's back (a settings tool, the user's shell).
    connect(m_menu, &QMenu::aboutToShow, this, &TrayIcon::updateAutostartCheck);
    connect(m_autostartAction, &QAction::triggered, this, [this](bool checked) {
        if (const std::optional<QString> failure = m_autostart.setEnabled(checked)) {
            updateAutostartCheck();
            emit autostartFailed(*failure);
        }
    });
    updateAutostartCheck();
    m_waitForTray.setInterval(2000);
    connect(&m_waitForTray, &QTimer::timeout, this, &TrayIcon::checkForTray);
}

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

void TrayIcon::hideIntoTray(QWidget& window) {
    if (!trayAvailable()) {
        // Hidden without an icon the program could never be reached again.
        window.showMinimized();
        m_waitingWindow = &window;
        m_waitForTray.start();
        return;
    }
    m_waitForTray.stop();
    if (!m_icon) {
        // A theme icon travels to a StatusNotifierItem host by its name, so the host can
        // draw the symbolic form in its own colours.
        const QString appId = QString::fromLatin1(build::kAppId);
        const QIcon picture = QIcon::fromTheme(appId + QStringLiteral("-symbolic"),
                                               QIcon::fromTheme(appId, window.windowIcon()));
        m_icon = new QSystemTrayIcon(picture, this);
        m_icon->setToolTip(m_toolTip.isEmpty() ? window.windowTitle() : m_toolTip);
        m_icon->setContextMenu(m_menu);
        connect(m_icon, &QSystemTrayIcon::activated, this, &TrayIcon::onActivated);
    }
    m_icon->show();
    window.hide();
}

void TrayIcon::checkForTray() {
    if (!m_waitingWindow || !m_waitingWindow->isMinimized()) {
        // Restored meanwhile: the next hide asks for the tray again.
        m_waitForTray.stop();
        return;
    }
    if (trayAvailable()) {
        hideIntoTray(*m_waitingWindow);
    }
}

void TrayIcon::restore(QWidget& window) {
    window.showNormal();
    window.raise();
    window.activateWindow();
}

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

bool TrayIcon::isShown() const { return m_icon && m_icon->isVisible(); }

void TrayIcon::onActivated(QSystemTrayIcon::ActivationReason reason) {
    if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick) {
        emit restoreRequested();
    }
}

void TrayIcon::updateAutostartCheck() { m_autostartAction->setChecked(m_autostart.isEnabled()); }

}  // namespace sortwick::qt
