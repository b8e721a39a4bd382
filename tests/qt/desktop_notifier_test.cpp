/*
 * Drives DesktopNotifier over a private D-Bus daemon and checks both the messages that reach a
 * test notification server and the signals that come back. The daemon lives for the whole run,
 * while the server and the two named connections are renewed for each test or data row. A show()
 * call arrives as an entry in the server's call list; the test then plays the user by having the
 * server close a notice or invoke an action on its id. Bus traffic needs the event loop, so
 * results are awaited with QTRY_COMPARE first. Two tests start no server and watch the fallback
 * callback instead.
 */
#include "desktop_notifier.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QProcess>
#include <QSignalSpy>
#include <QStringList>
#include <QVariantMap>
#include <QtTest>
#include <memory>
#include <utility>
#include <vector>

#include "build_info.h"
#include "notification_bus.h"

using sortwick::qt::DesktopNotifier;

using sortwick::test::NotificationServer;
using sortwick::test::NotifyCall;
using sortwick::test::PrivateSessionBus;

class DesktopNotifierTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        m_bus = std::make_unique<PrivateSessionBus>();
        // An empty address means the daemon is not running. Failing here makes Qt Test skip the
        // test functions, which all need m_bus or run after it.
        QVERIFY2(!m_bus->address().isEmpty(), "dbus-daemon (Debian: dbus-daemon) did not start");
    }

    void cleanupTestCase() { m_bus.reset(); }

    void init() {
        // Runs before each data row too, so every row gets its own names, client1 and server1 for
        // the first. QDBusConnection looks connections up by name across the process, and a reused
        // name could hand back an earlier row's connection.
        ++m_connections;
        m_clientName = QStringLiteral("client%1").arg(m_connections);
        m_serverName = QStringLiteral("server%1").arg(m_connections);
    }

    void cleanup() {
        // The server goes first, while the connection it was started on is still there.
        m_server.reset();
        QDBusConnection::disconnectFromBus(m_clientName);
        QDBusConnection::disconnectFromBus(m_serverName);
    }

    void notifyCallCarriesTheNoticeAndReplacesWithinABurst() {
        NotificationServer& server = startServer();
        DesktopNotifier notifier(client(), [](const QString&, const QString&) { return false; });
        QSignalSpy undo(&notifier, &DesktopNotifier::undoRequested);
        QSignalSpy show(&notifier, &DesktopNotifier::showRequested);
        QSignalSpy closed(&notifier, &DesktopNotifier::closed);

        // Asked three times before the server has answered: the first goes out, then the
        // newest in its place; the one between is never shown.
        notifier.show(1, QStringLiteral("Sorted holiday.jpg to Pictures"), QString(), true);
        notifier.show(1, QStringLiteral("Sorted 2 files: 2 to Pictures"), QString(), true);
        notifier.show(1, QStringLiteral("Sorted 3 files: 3 to Pictures"), QStringLiteral("q"),
                      true);
        QTRY_COMPARE(server.calls.size(), std::size_t{2});
        const NotifyCall& first = server.calls[0];
        QCOMPARE(first.appName, QStringLiteral("Sortwick"));
        QCOMPARE(first.replacesId, 0u);
        QCOMPARE(first.appIcon, QString::fromLatin1(sortwick::qt::build::kAppId));
        QCOMPARE(first.summary, QStringLiteral("Sorted holiday.jpg to Pictures"));
        QCOMPARE(first.body, QString());
        QCOMPARE(first.actions, (QStringList{"undo", "Undo", "show", "Show"}));
        QCOMPARE(first.hints.value(QStringLiteral("desktop-entry")).toString(),
                 QString::fromLatin1(sortwick::qt::build::kAppId));
        QCOMPARE(first.expireTimeout, DesktopNotifier::kExpiryMs);
        // 41 is the id the server gave the first notice. The replacement had to wait for that
        // reply, since without the id it would carry 0, as the first call did, and stack a second
        // notice.
        QCOMPARE(server.calls[1].replacesId, 41u);
        QCOMPARE(server.calls[1].summary, QStringLiteral("Sorted 3 files: 3 to Pictures"));
        QCOMPARE(server.calls[1].body, QStringLiteral("q"));

        // Later in the same burst: replaced again.
        notifier.show(1, QStringLiteral("Sorted 4 files: 4 to Pictures"), QString(), true);
        QTRY_COMPARE(server.calls.size(), std::size_t{3});
        QCOMPARE(server.calls[2].replacesId, 41u);

        // Another burst stacks; without an undo it offers only Show.
        notifier.show(2, QStringLiteral("Sorted a.pdf to Docs"), QString(), false);
        QTRY_COMPARE(server.calls.size(), std::size_t{4});
        QCOMPARE(server.calls[3].replacesId, 0u);
        QCOMPARE(server.calls[3].actions, (QStringList{"show", "Show"}));

        // A closed notice is no longer acted on, and the next of its burst is a new one.
        server.close(41);
        QTRY_COMPARE(closed.size(), 1);
        // The signal carries the burst number given to show(), not the server's id 41.
        QCOMPARE(closed[0][0].value<std::uint64_t>(), std::uint64_t{1});
        server.invoke(41, QStringLiteral("undo"));
        // Burst 2's notice has id 42. Waiting for its signal is what gives the undo count of 0
        // weight: checked at once, it would pass even with the undo still on its way.
        server.invoke(42, QStringLiteral("show"));  // delivered after the one before it
        QTRY_COMPARE(show.size(), 1);
        QCOMPARE(show[0][0].value<std::uint64_t>(), std::uint64_t{2});
        QCOMPARE(undo.size(), 0);
        notifier.show(1, QStringLiteral("Sorted 5 files: 5 to Pictures"), QString(), true);
        QTRY_COMPARE(server.calls.size(), std::size_t{5});
        // Closing made the notifier forget 41, so burst 1 starts again with 0 instead of replacing
        // a notice that is gone.
        QCOMPARE(server.calls[4].replacesId, 0u);
    }

    void actionsComeBackAsTheirBurst_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("undos");
        QTest::addColumn<int>("shows");
        QTest::newRow("undo") << QStringLiteral("undo") << 1 << 0;
        QTest::newRow("show") << QStringLiteral("show") << 0 << 1;
        // An action that is neither of the two offered raises neither signal.
        QTest::newRow("default") << QStringLiteral("default") << 0 << 0;
    }
    void actionsComeBackAsTheirBurst() {
        QFETCH(QString, action);
        QFETCH(int, undos);
        QFETCH(int, shows);
        NotificationServer& server = startServer();
        DesktopNotifier notifier(client(), [](const QString&, const QString&) { return false; });
        QSignalSpy undo(&notifier, &DesktopNotifier::undoRequested);
        QSignalSpy show(&notifier, &DesktopNotifier::showRequested);
        notifier.show(5, QStringLiteral("Sorted 2 files: 2 to Misc"), QString(), true);
        QTRY_COMPARE(server.calls.size(), std::size_t{1});
        server.invoke(7, action);  // another program's notice: not ours to act on
        server.invoke(41, action);
        // Signals come in the order sent: once this one is here, those before it are too.
        server.invoke(41, QStringLiteral("show"));
        // The extra show sent last is counted as well: the "show" row expects 2 signals, the other
        // two rows 1.
        QTRY_COMPARE(show.size(), shows + 1);
        QCOMPARE(undo.size(), undos);
        for (const QSignalSpy* told : {&undo, &show}) {
            for (const QList<QVariant>& arguments : *told) {
                QCOMPARE(arguments[0].value<std::uint64_t>(), std::uint64_t{5});
            }
        }
    }

    void withoutAServerTheFallbackShowsIt() {
        // The bus answers, but no program owns the server's name.
        QStringList shown;
        // Returning true tells the notifier that the notice was shown. Title and text are joined
        // with a bar so that one string checks both.
        DesktopNotifier notifier(client(), [&shown](const QString& title, const QString& text) {
            shown << title + QLatin1Char('|') + text;
            return true;
        });
        QSignalSpy show(&notifier, &DesktopNotifier::showRequested);
        notifier.show(3, QStringLiteral("Sorted a.pdf to Docs"), QStringLiteral("asked"), true);
        QTRY_COMPARE(shown.size(), 1);
        QCOMPARE(shown[0], QStringLiteral("Sortwick|Sorted a.pdf to Docs\nasked"));
        // A click on the fallback brings no id, so the notifier has to remember burst 3 itself.
        // The signal is counted without waiting, so it must be emitted inside this call.
        notifier.fallbackClicked();
        QCOMPARE(show.size(), 1);
        QCOMPARE(show[0][0].value<std::uint64_t>(), std::uint64_t{3});
    }

    void withoutABusNorAFallbackNothingShows() {
        int asked = 0;
        // A name that was never connected gives a disconnected QDBusConnection. The count is
        // checked straight after show(), so the fallback must be asked within that call and not
        // after a bus timeout.
        DesktopNotifier notifier(QDBusConnection(QStringLiteral("never connected")),
                                 [&asked](const QString&, const QString&) {
                                     ++asked;
                                     return false;  // no notification area either
                                 });
        QSignalSpy show(&notifier, &DesktopNotifier::showRequested);
        notifier.show(1, QStringLiteral("Sorted a.pdf to Docs"), QString(), true);
        QCOMPARE(asked, 1);
        notifier.fallbackClicked();  // nothing was shown, so nothing is asked for
        QCOMPARE(show.size(), 0);
    }

private:
    QDBusConnection client() {
        const QDBusConnection bus = m_bus->connect(m_clientName);
        // QVERIFY2 expands to a plain return on failure, which does not compile in a function with
        // a result; the lambda gives it a void one to return from.
        [&] { QVERIFY2(bus.isConnected(), qPrintable(bus.lastError().message())); }();
        return bus;
    }

    // m_server keeps ownership. The reference is good until cleanup() or another call here
    // replaces the server.
    NotificationServer& startServer() {
        m_server = m_bus->startServer(m_serverName);
        [&] { QVERIFY(m_server); }();
        return *m_server;
    }

    std::unique_ptr<PrivateSessionBus> m_bus;
    int m_connections = 0;
    QString m_clientName;
    QString m_serverName;
    std::unique_ptr<NotificationServer> m_server;
};

QTEST_MAIN(DesktopNotifierTest)
#include "desktop_notifier_test.moc"
