#include "shell/tray_icon.h"

#include <QAction>
#include <QMenu>
#include <QWidget>
#include <optional>

namespace sortwick::shell {

namespace {

std::optional<bool> g_trayAvailableOverride;

}  // namespace

TrayIcon::TrayIcon(QObject* parent) : QObject(parent) {
    // No parent widget: the menu pops up at the icon even while the window is hidden.
    m_mnuSysTray = new QMenu();
    m_mnuSysTray->setObjectName(QStringLiteral("mnuSysTray"));
    m_mnuSysTray->setTitle(QStringLiteral("SysTray"));
    m_mnuSysTray->setAccessibleName(QStringLiteral("SysTray"));
    QAction* settings = m_mnuSysTray->addAction(QStringLiteral("&Settings"));
    settings->setObjectName(QStringLiteral("mnuSysTraySettings"));
    m_mnuSysTray->addSeparator()->setObjectName(QStringLiteral("mnuSysTraySp1"));
    QAction* exitAction = m_mnuSysTray->addAction(QStringLiteral("E&xit"));
    exitAction->setObjectName(QStringLiteral("mnuSysTrayExit"));
    connect(settings, &QAction::triggered, this, &TrayIcon::restoreRequested);
    connect(exitAction, &QAction::triggered, this, &TrayIcon::exitRequested);
    m_waitForTray.setInterval(2000);
    connect(&m_waitForTray, &QTimer::timeout, this, &TrayIcon::checkForTray);
}

TrayIcon::~TrayIcon() {
    RemoveTrayIcon();
    delete m_mnuSysTray;
}

bool TrayIcon::trayAvailable() {
    if (g_trayAvailableOverride) {
        return *g_trayAvailableOverride;
    }
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void TrayIcon::setTrayAvailableForTesting(bool available) { g_trayAvailableOverride = available; }

void TrayIcon::SendToTray(QWidget& window) {
    if (!trayAvailable()) {
        // Hidden without an icon the program could never be reached again.
        window.showMinimized();
        m_waitingWindow = &window;
        m_waitForTray.start();
        return;
    }
    m_waitForTray.stop();
    if (!m_icon) {
        m_icon = new QSystemTrayIcon(window.windowIcon(), this);
        m_icon->setToolTip(window.windowTitle());
        m_icon->setContextMenu(m_mnuSysTray);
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
        SendToTray(*m_waitingWindow);
    }
}

void TrayIcon::RestoreFromTray(QWidget& window) {
    window.showNormal();
    window.raise();
    window.activateWindow();
}

void TrayIcon::RemoveTrayIcon() {
    m_waitForTray.stop();
    if (m_icon) {
        m_icon->hide();
    }
}

bool TrayIcon::isShown() const { return m_icon && m_icon->isVisible(); }

void TrayIcon::onActivated(QSystemTrayIcon::ActivationReason reason) {
    // One tray action at a time: a restore can run nested event loops.
    if (m_trayEventBusy) {
        return;
    }
    m_trayEventBusy = true;
    if (reason == QSystemTrayIcon::DoubleClick) {
        emit restoreRequested();
    }
    m_trayEventBusy = false;
}

}  // namespace sortwick::shell
