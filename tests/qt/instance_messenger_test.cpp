#include "instance_messenger.h"

#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QtTest>
#include <future>

#include "temp_dir.h"

using sortwick::qt::InstanceMessenger;
using sortwick::test::TempDir;

Q_DECLARE_METATYPE(sortwick::qt::InstanceMessenger::UndoAnswer)

namespace {

// Long enough for a request to a copy that listens; the wait ends as soon as it answers.
constexpr int kAnswerTimeoutMs = 10000;

QString socketIn(const TempDir& dir) {
    return QString::fromStdString(dir.path().string()) + "/instance.socket";
}

// A second start's request, sent from a thread of its own as from another process: it
// blocks until answered, while this thread's event loop lets the listener answer.
std::future<bool> requestShowAside(const QString& socketPath, int timeoutMs) {
    return std::async(std::launch::async, [socketPath, timeoutMs] {
        return InstanceMessenger::requestShow(socketPath, timeoutMs);
    });
}

// Runs the event loop until `request` has its answer.
bool answerOf(std::future<bool>& request) {
    const bool ready = QTest::qWaitFor(
        [&request] {
            return request.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
        },
        kAnswerTimeoutMs + 1000);
    return ready && request.get();
}

}  // namespace

class InstanceMessengerTest : public QObject {
    Q_OBJECT

private slots:
    void socketLiesBesideTheLock() {
        QCOMPARE(InstanceMessenger::socketPathFor("/home/ann/.cache/sortwick/instance.lock"),
                 QString("/home/ann/.cache/sortwick/instance.socket"));
    }

    void aSecondStartsRequestShowsTheWindow() {
        TempDir dir;
        InstanceMessenger messenger(socketIn(dir));
        QSignalSpy shown(&messenger, &InstanceMessenger::showRequested);
        QVERIFY(messenger.listen());
        QVERIFY(messenger.listen());
        std::future<bool> request = requestShowAside(socketIn(dir), kAnswerTimeoutMs);
        QVERIFY(answerOf(request));
        QTRY_COMPARE(shown.size(), 1);
        // A later start is answered as well.
        request = requestShowAside(socketIn(dir), kAnswerTimeoutMs);
        QVERIFY(answerOf(request));
        QTRY_COMPARE(shown.size(), 2);
    }

    void aSecondStartsUndoRequestReachesTheRunningCopy_data() {
        QTest::addColumn<bool>("taken");  // what the running copy's handler says
        QTest::addColumn<InstanceMessenger::UndoAnswer>("answer");
        QTest::newRow("taken up") << true << InstanceMessenger::UndoAnswer::Started;
        QTest::newRow("an undo runs there already") << false << InstanceMessenger::UndoAnswer::Busy;
    }
    void aSecondStartsUndoRequestReachesTheRunningCopy() {
        QFETCH(bool, taken);
        QFETCH(InstanceMessenger::UndoAnswer, answer);
        TempDir dir;
        InstanceMessenger messenger(socketIn(dir));
        int undo = 0;
        messenger.setUndoHandler([&undo, taken] {
            ++undo;
            return taken;
        });
        QSignalSpy shown(&messenger, &InstanceMessenger::showRequested);
        QVERIFY(messenger.listen());
        std::future<InstanceMessenger::UndoAnswer> request = std::async(std::launch::async, [&dir] {
            return InstanceMessenger::requestUndoLast(socketIn(dir), kAnswerTimeoutMs);
        });
        QVERIFY(QTest::qWaitFor(
            [&request] {
                return request.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
            },
            kAnswerTimeoutMs + 1000));
        QCOMPARE(request.get(), answer);
        QCOMPARE(undo, 1);
        QCOMPARE(shown.size(), 0);
        // A request to show is still told apart.
        std::future<bool> show = requestShowAside(socketIn(dir), kAnswerTimeoutMs);
        QVERIFY(answerOf(show));
        QTRY_COMPARE(shown.size(), 1);
        QCOMPARE(undo, 1);
    }

    void withoutAListenerTheUndoRequestFails() {
        TempDir dir;
        QCOMPARE(InstanceMessenger::requestUndoLast(socketIn(dir), 200),
                 InstanceMessenger::UndoAnswer::NoAnswer);
        QVERIFY(dir.files().empty());
    }

    void theSocketIsThisUsersAloneAndGoesWithTheListener() {
        TempDir dir;
        {
            InstanceMessenger messenger(socketIn(dir));
            QVERIFY(messenger.listen());
            const QFileInfo socket(socketIn(dir));
            QVERIFY(socket.exists());
            const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup |
                                              QFile::ExeGroup | QFile::ReadOther |
                                              QFile::WriteOther | QFile::ExeOther;
            QCOMPARE(socket.permissions() & others, QFile::Permissions());
        }
        QVERIFY(!QFileInfo::exists(socketIn(dir)));
    }

    void aSocketFileLeftByAnEndedCopyIsReplaced() {
        TempDir dir;
        dir.write("instance.socket", "left behind");
        InstanceMessenger messenger(socketIn(dir));
        QSignalSpy shown(&messenger, &InstanceMessenger::showRequested);
        QVERIFY(messenger.listen());
        std::future<bool> request = requestShowAside(socketIn(dir), kAnswerTimeoutMs);
        QVERIFY(answerOf(request));
        QTRY_COMPARE(shown.size(), 1);
    }

    void aRequestWaitsForACopyThatIsStillStarting() {
        TempDir dir;
        std::future<bool> request = requestShowAside(socketIn(dir), kAnswerTimeoutMs);
        // The request finds no listener at first and tries again.
        QTest::qWait(300);
        InstanceMessenger messenger(socketIn(dir));
        QSignalSpy shown(&messenger, &InstanceMessenger::showRequested);
        QVERIFY(messenger.listen());
        QVERIFY(answerOf(request));
        QTRY_COMPARE(shown.size(), 1);
    }

    void withoutAListenerTheRequestFails() {
        TempDir dir;
        QVERIFY(!InstanceMessenger::requestShow(socketIn(dir), 200));
        // Asking touches nothing on disk.
        QVERIFY(dir.files().empty());
        QVERIFY(!QFileInfo::exists(socketIn(dir)));
    }

    void aPeerThatIsNotOursShowsNothing_data() {
        QTest::addColumn<QByteArray>("sent");
        QTest::newRow("another line") << QByteArray("hide\n");
        QTest::newRow("show without its line end, and more") << QByteArray("show").repeated(40);
        QTest::newRow("show with more on its line") << QByteArray("show now\n");
        QTest::newRow("undo-last with more on its line") << QByteArray("undo-last 3\n");
    }
    void aPeerThatIsNotOursShowsNothing() {
        QFETCH(QByteArray, sent);
        TempDir dir;
        InstanceMessenger messenger(socketIn(dir));
        QSignalSpy shown(&messenger, &InstanceMessenger::showRequested);
        int undo = 0;
        messenger.setUndoHandler([&undo] {
            ++undo;
            return true;
        });
        QVERIFY(messenger.listen());
        QLocalSocket peer;
        QSignalSpy disconnected(&peer, &QLocalSocket::disconnected);
        peer.connectToServer(socketIn(dir));
        QVERIFY(peer.waitForConnected(kAnswerTimeoutMs));
        peer.write(sent);
        // The listener hangs up on it without an answer.
        QVERIFY(disconnected.wait(kAnswerTimeoutMs));
        QCOMPARE(peer.readAll(), QByteArray());
        QCOMPARE(shown.size(), 0);
        QCOMPARE(undo, 0);
        // And still answers the next start.
        std::future<bool> request = requestShowAside(socketIn(dir), kAnswerTimeoutMs);
        QVERIFY(answerOf(request));
        QTRY_COMPARE(shown.size(), 1);
    }
};

QTEST_GUILESS_MAIN(InstanceMessengerTest)
#include "instance_messenger_test.moc"
