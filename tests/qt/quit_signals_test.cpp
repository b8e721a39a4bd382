#include "quit_signals.h"

#include <QSignalSpy>
#include <QtTest>
#include <csignal>

using sortwick::qt::QuitSignals;

class QuitSignalsTest : public QObject {
    Q_OBJECT

private slots:
    void signalsBecomeAQuitRequestFromTheEventLoop_data() {
        QTest::addColumn<int>("number");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGINT") << SIGINT;
        QTest::newRow("SIGHUP") << SIGHUP;
    }
    void signalsBecomeAQuitRequestFromTheEventLoop() {
        QFETCH(int, number);
        QuitSignals quitSignals;
        QVERIFY(quitSignals.installed());
        QSignalSpy spy(&quitSignals, &QuitSignals::quitRequested);
        QCOMPARE(std::raise(number), 0);
        // Delivered through the event loop, never from inside the handler.
        QCOMPARE(spy.size(), 0);
        QVERIFY(spy.wait());
        QCOMPARE(spy.size(), 1);
    }
};

QTEST_MAIN(QuitSignalsTest)
#include "quit_signals_test.moc"
