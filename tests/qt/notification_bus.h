#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QtTest>
#include <memory>
#include <utility>
#include <vector>

namespace sortwick::test {

inline const QString kNotificationService = QStringLiteral("org.freedesktop.Notifications");
inline const QString kNotificationPath = QStringLiteral("/org/freedesktop/Notifications");

// One Notify call as the server received it.
struct NotifyCall {
    QString appName;
    uint replacesId = 0;
    QString appIcon;
    QString summary;
    QString body;
    QStringList actions;
    QVariantMap hints;
    int expireTimeout = 0;
};

// A stand-in notification server: records every Notify call, answers with a new id (from 41)
// unless asked to replace one, and sends the signals a real server sends.
class NotificationServer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    explicit NotificationServer(QDBusConnection bus) : m_bus(std::move(bus)) {}

    std::vector<NotifyCall> calls;

    // The user clicks `action` on notice `id`.
    void invoke(uint id, const QString& action) {
        QDBusMessage signal = QDBusMessage::createSignal(kNotificationPath, kNotificationService,
                                                         QStringLiteral("ActionInvoked"));
        signal << id << action;
        QVERIFY(m_bus.send(signal));
    }
    // Notice `id` expired.
    void close(uint id) {
        QDBusMessage signal = QDBusMessage::createSignal(kNotificationPath, kNotificationService,
                                                         QStringLiteral("NotificationClosed"));
        signal << id << 1u;
        QVERIFY(m_bus.send(signal));
    }

public slots:
    uint Notify(const QString& appName, uint replacesId, const QString& appIcon,
                const QString& summary, const QString& body, const QStringList& actions,
                const QVariantMap& hints, int expireTimeout) {
        calls.push_back(
            {appName, replacesId, appIcon, summary, body, actions, hints, expireTimeout});
        return replacesId != 0 ? replacesId : ++m_lastId;
    }
    QStringList GetCapabilities() { return {QStringLiteral("actions"), QStringLiteral("body")}; }

private:
    QDBusConnection m_bus;
    uint m_lastId = 40;
};

// A session bus of the test's own (dbus-daemon), never the user's; it ends with the object.
class PrivateSessionBus {
public:
    // Starts the daemon; address() is empty when it could not.
    PrivateSessionBus() {
        m_daemon.setProgram(QStringLiteral("dbus-daemon"));
        m_daemon.setArguments({QStringLiteral("--session"), QStringLiteral("--nofork"),
                               QStringLiteral("--nopidfile"), QStringLiteral("--print-address")});
        m_daemon.start();
        if (!m_daemon.waitForStarted()) {
            return;
        }
        while (!m_daemon.canReadLine()) {
            if (!m_daemon.waitForReadyRead(10000)) {
                return;
            }
        }
        m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    }
    ~PrivateSessionBus() {
        m_daemon.terminate();
        m_daemon.waitForFinished();
    }
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

    const QString& address() const { return m_address; }

    // A connection of its own to the bus, named `name`.
    QDBusConnection connect(const QString& name) const {
        return QDBusConnection::connectToBus(m_address, name);
    }

    // A stand-in server on a connection named `name`, owning the server's name; nullptr when
    // the bus refused it.
    std::unique_ptr<NotificationServer> startServer(const QString& name) const {
        QDBusConnection bus = connect(name);
        auto server = std::make_unique<NotificationServer>(bus);
        if (!bus.isConnected() || !bus.registerService(kNotificationService) ||
            !bus.registerObject(kNotificationPath, server.get(), QDBusConnection::ExportAllSlots)) {
            return nullptr;
        }
        return server;
    }

private:
    QProcess m_daemon;
    QString m_address;
};

}  // namespace sortwick::test
