/*
 * Sends a notice for a burst to the desktop's notification server over D-Bus and turns the
 * server's signals back into signals about bursts. show() picks the path: the fallback without a
 * bus connection, a queue while a call for that burst is under way, otherwise send(), whose
 * asynchronous answer ends in onReply(). There the server's id goes into two hashes that must
 * mirror each other, burst to id and id to burst. Action and close signals look the id up in the
 * second, and closing clears both.
 */
#include "desktop_notifier.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>
#include <QVariantMap>

#include "build_info.h"

namespace sortwick::qt {

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
const QString kUndoAction = QStringLiteral("undo");
const QString kShowAction = QStringLiteral("show");
// How long a call may wait for the server before the fallback shows the notice instead.
constexpr int kCallTimeoutMs = 3000;

}  // namespace

DesktopNotifier::DesktopNotifier(QDBusConnection bus, Fallback fallback, QObject* parent)
    : QObject(parent), m_bus(std::move(bus)), m_fallback(std::move(fallback)) {
    // The slots are named by strings, so a changed name or argument list still compiles and fails
    // only at run time.
    if (m_bus.isConnected()) {
        // Only the server's own signals: QtDBus follows the name to its owner.
        m_bus.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                      SLOT(onActionInvoked(uint, QString)));
        m_bus.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                      SLOT(onNotificationClosed(uint, uint)));
    }
}

void DesktopNotifier::show(std::uint64_t burst, const QString& summary, const QString& body,
                           bool canUndo) {
    const Content content{summary, body, canUndo};
    if (!m_bus.isConnected()) {
        showFallback(burst, content);
        return;
    }
    // Inserting overwrites: of three quick calls for burst 7 the first is sent, the second is
    // dropped and the third follows once the first has its id.
    if (m_sending.contains(burst)) {
        m_waiting.insert(burst, content);  // sent once the id of the one on its way is known
        return;
    }
    send(burst, content);
}

void DesktopNotifier::send(std::uint64_t burst, const Content& content) {
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    QStringList actions;
    if (content.canUndo) {
        actions << kUndoAction << tr("Undo");
    }
    actions << kShowAction << tr("Show");
    QVariantMap hints;
    hints.insert(QStringLiteral("desktop-entry"), QString::fromLatin1(build::kAppId));
    // A burst without a known id sends 0, which asks the server for a new notice; one known as 42
    // sends 42 and replaces it.
    call << QStringLiteral("Sortwick") << m_idOfBurst.value(burst, 0u)
         << QString::fromLatin1(build::kAppId) << content.summary << content.body << actions
         << hints << kExpiryMs;
    m_sending.insert(burst);
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, kCallTimeoutMs), this);
    connect(
        watcher, &QDBusPendingCallWatcher::finished, this,
        [this, burst, content](QDBusPendingCallWatcher* reply) { onReply(burst, content, reply); });
}

void DesktopNotifier::onReply(std::uint64_t burst, const Content& content,
                              QDBusPendingCallWatcher* reply) {
    reply->deleteLater();
    // Cleared before the send() further down, which marks the burst again for its own call.
    m_sending.remove(burst);
    const QDBusPendingReply<uint> answer = *reply;
    if (answer.isError()) {
        // No server on the bus, or one that does not answer: the notice is not lost.
        m_waiting.remove(burst);
        showFallback(burst, content);
        return;
    }
    const uint id = answer.value();
    // The server may answer with another id than the one sent. If burst 7 moves from 42 to 43, 42
    // is forgotten, so a late close of 42 cannot drop the new id.
    if (const auto old = m_idOfBurst.constFind(burst); old != m_idOfBurst.cend() && *old != id) {
        m_burstOfId.remove(*old);
    }
    m_idOfBurst.insert(burst, id);
    m_burstOfId.insert(id, burst);
    if (const auto newer = m_waiting.constFind(burst); newer != m_waiting.cend()) {
        const Content next = *newer;
        m_waiting.erase(newer);
        send(burst, next);
    }
}

void DesktopNotifier::showFallback(std::uint64_t burst, const Content& content) {
    const QString text = content.body.isEmpty()
                             ? content.summary
                             : content.summary + QLatin1Char('\n') + content.body;
    // A fallback that refuses leaves the earlier burst as the one a click refers to.
    if (m_fallback && m_fallback(QStringLiteral("Sortwick"), text)) {
        m_fallbackBurst = burst;
    }
}

void DesktopNotifier::fallbackClicked() {
    if (m_fallbackBurst != 0) {
        emit showRequested(m_fallbackBurst);
    }
}

void DesktopNotifier::onActionInvoked(uint id, const QString& action) {
    const auto found = m_burstOfId.constFind(id);
    if (found == m_burstOfId.cend()) {
        return;  // another program's notice
    }
    if (action == kUndoAction) {
        emit undoRequested(*found);
    } else if (action == kShowAction) {
        emit showRequested(*found);
    }
}

void DesktopNotifier::onNotificationClosed(uint id, uint reason) {
    (void)reason;  // expired, dismissed or taken away: the notice is gone either way
    const auto found = m_burstOfId.constFind(id);
    if (found == m_burstOfId.cend()) {
        return;
    }
    // Copied before the erase ends the iterator; the signal comes last, so a slot that calls
    // show() for this burst finds no stale id.
    const std::uint64_t burst = *found;
    m_idOfBurst.remove(burst);
    m_burstOfId.erase(found);
    emit closed(burst);
}

}  // namespace sortwick::qt
