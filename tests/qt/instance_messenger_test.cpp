#include "instance_messenger.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QSocketNotifier>
#include <QTimer>
#include <QtTest>
#include <cstring>
#include <future>
#include <vector>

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

// Another process of this user that opens `count` connections to the socket at `path` and
// sends nothing on them, holding them until it goes. ready() tells how many it opened once
// it has tried them all (it stops at the first refused one).
class IdlePeers {
public:
    IdlePeers(const QString& path, int count) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray encoded = QFile::encodeName(path);
        std::memcpy(address.sun_path, encoded.constData(),
                    std::min<std::size_t>(encoded.size(), sizeof address.sun_path - 1));
        int report[2];
        int release[2];
        if (::pipe(report) != 0 || ::pipe(release) != 0) {
            return;
        }
        m_pid = ::fork();
        if (m_pid == 0) {
            // Only calls that are safe after a fork of a process with threads.
            ::close(report[0]);
            ::close(release[1]);
            rlimit limit{};
            ::getrlimit(RLIMIT_NOFILE, &limit);
            limit.rlim_cur = limit.rlim_max;
            ::setrlimit(RLIMIT_NOFILE, &limit);
            int opened = 0;
            for (; opened < count; ++opened) {
                const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
                // A listener that takes no more leaves the connect waiting: bounded here.
                const timeval wait{10, 0};
                ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
                if (fd < 0 || ::connect(fd, reinterpret_cast<const sockaddr*>(&address),
                                        sizeof address) != 0) {
                    break;
                }
            }
            (void)!::write(report[1], &opened, sizeof opened);
            char byte = 0;
            (void)!::read(release[0], &byte, 1);  // until the test lets go
            ::_exit(0);
        }
        ::close(report[1]);
        ::close(release[0]);
        m_report = report[0];
        m_release = release[1];
        ::fcntl(m_report, F_SETFL, O_NONBLOCK);
    }
    ~IdlePeers() {
        if (m_pid > 0) {
            ::close(m_release);
            ::waitpid(m_pid, nullptr, 0);
        }
        if (m_report >= 0) {
            ::close(m_report);
        }
    }
    bool started() const { return m_pid > 0; }
    // Readable once the connections were all tried.
    int reportDescriptor() const { return m_report; }
    // The connections opened, once all were tried; -1 until then.
    int opened() {
        int count = -1;
        if (m_count < 0 && ::read(m_report, &count, sizeof count) == sizeof count) {
            m_count = count;
        }
        return m_count;
    }

private:
    pid_t m_pid = -1;
    int m_report = -1;
    int m_release = -1;
    int m_count = -1;
};

// Lowers this process's soft limit of open descriptors for its lifetime.
class DescriptorLimit {
public:
    explicit DescriptorLimit(rlim_t soft) {
        ::getrlimit(RLIMIT_NOFILE, &m_saved);
        rlimit lowered = m_saved;
        lowered.rlim_cur = std::min(soft, m_saved.rlim_max);
        ::setrlimit(RLIMIT_NOFILE, &lowered);
    }
    ~DescriptorLimit() { ::setrlimit(RLIMIT_NOFILE, &m_saved); }

private:
    rlimit m_saved{};
};

// How many files this process can still open, up to `wanted`.
int filesThatCanBeOpened(int wanted) {
    std::vector<int> held;
    for (int i = 0; i < wanted; ++i) {
        const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            break;
        }
        held.push_back(fd);
    }
    for (const int fd : held) {
        ::close(fd);
    }
    return static_cast<int>(held.size());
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

    // Idle connections from another process of this user, more than the copy may open
    // descriptors: the copy keeps descriptors for its own work, still answers, and its
    // socket is still there afterwards.
    void manyIdleConnectionsTakeNeitherTheDescriptorsNorTheSocket() {
        TempDir dir;
        const DescriptorLimit limit(1024);
        InstanceMessenger messenger(socketIn(dir), nullptr, 200);
        QSignalSpy shown(&messenger, &InstanceMessenger::showRequested);
        QVERIFY(messenger.listen());
        {
            IdlePeers peers(socketIn(dir), 1100);
            QVERIFY(peers.started());
            // The event loop runs freely while they connect, as the program's own does.
            QEventLoop loop;
            QSocketNotifier reported(peers.reportDescriptor(), QSocketNotifier::Read);
            connect(&reported, &QSocketNotifier::activated, &loop, &QEventLoop::quit);
            QTimer::singleShot(120000, &loop, &QEventLoop::quit);
            loop.exec();
            QCOMPARE(peers.opened(), 1100);
            // While they are held: descriptors to spare, and no more open than the bound.
            QVERIFY(messenger.openPeers() <= InstanceMessenger::kMaxPeers);
            QCOMPARE(filesThatCanBeOpened(500), 500);
            std::future<bool> during = requestShowAside(socketIn(dir), kAnswerTimeoutMs);
            QVERIFY(answerOf(during));
        }
        QVERIFY(QFileInfo::exists(socketIn(dir)));
        std::future<bool> after = requestShowAside(socketIn(dir), kAnswerTimeoutMs);
        QVERIFY(answerOf(after));
        QTRY_COMPARE(shown.size(), 2);
    }

    void aPeerThatSendsNothingIsHungUpOn() {
        TempDir dir;
        InstanceMessenger messenger(socketIn(dir), nullptr, 200);
        QVERIFY(messenger.listen());
        QLocalSocket peer;
        QSignalSpy disconnected(&peer, &QLocalSocket::disconnected);
        peer.connectToServer(socketIn(dir));
        QVERIFY(peer.waitForConnected(kAnswerTimeoutMs));
        peer.write("sho");
        QVERIFY(disconnected.wait(kAnswerTimeoutMs));
        QTRY_COMPARE(messenger.openPeers(), 0);
    }

    void aLostSocketIsMadeAgain() {
        TempDir dir;
        InstanceMessenger messenger(socketIn(dir));
        QSignalSpy shown(&messenger, &InstanceMessenger::showRequested);
        QVERIFY(messenger.listen());
        QVERIFY(QFile::remove(socketIn(dir)));
        QVERIFY(!InstanceMessenger::requestShow(socketIn(dir), 100));
        QVERIFY(messenger.keepListening());
        std::future<bool> request = requestShowAside(socketIn(dir), kAnswerTimeoutMs);
        QVERIFY(answerOf(request));
        QTRY_COMPARE(shown.size(), 1);
    }

    void aRemovedSocketIsMadeAgainOnItsOwn() {
        TempDir dir;
        InstanceMessenger messenger(socketIn(dir));
        QSignalSpy shown(&messenger, &InstanceMessenger::showRequested);
        QVERIFY(messenger.listen());
        // Nothing looks every few seconds while it listens: an idle copy sleeps.
        for (const QTimer* timer : messenger.findChildren<QTimer*>()) {
            QVERIFY(!timer->isActive());
        }
        QVERIFY(QFile::remove(socketIn(dir)));
        // Told by the folder: the request that waits for the socket meanwhile is answered.
        std::future<bool> request = requestShowAside(socketIn(dir), kAnswerTimeoutMs);
        QVERIFY(answerOf(request));
        QTRY_COMPARE(shown.size(), 1);
    }
};

QTEST_GUILESS_MAIN(InstanceMessengerTest)
#include "instance_messenger_test.moc"
