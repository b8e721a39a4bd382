#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSysInfo>
#include <QThread>
#include <QTimer>
#include <QtTest>
#include <atomic>
#include <memory>
#include <optional>

#include "desktop_folder.h"
#include "instance_messenger.h"
#include "scoped_env.h"
#include "settings_folder.h"
#include "single_instance.h"
#include "startup.h"
#include "temp_dir.h"

using sortwick::qt::InstanceMessenger;
using sortwick::qt::SingleInstance;
using sortwick::test::ScopedEnv;
using sortwick::test::TempDir;

namespace {

QString pathOf(const TempDir& dir) { return QString::fromStdString(dir.path().string()); }

}  // namespace

class PlacesTest : public QObject {
    Q_OBJECT

private slots:
    void desktopFolderFrom_data() {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QString>("expected");  // empty: none
        QTest::newRow("plain") << "/home/ann/Desktop"
                               << "/home/ann/Desktop/";
        QTest::newRow("trailing slash kept once") << "/home/ann/Desktop/"
                                                  << "/home/ann/Desktop/";
        QTest::newRow("dots and doubled slashes") << "/home/ann/./x/..//Desktop//"
                                                  << "/home/ann/Desktop/";
        QTest::newRow("home unset") << "//Desktop"
                                    << "";
        QTest::newRow("directly under the root") << "/Desktop"
                                                 << "";
        QTest::newRow("the root, which the application refuses") << "/"
                                                                 << "/";
        QTest::newRow("relative") << "Desktop"
                                  << "";
        QTest::newRow("empty") << ""
                               << "";
    }
    void desktopFolderFrom() {
        QFETCH(QString, raw);
        QFETCH(QString, expected);
        const std::optional<QString> found = sortwick::qt::desktopFolderFrom(raw);
        QCOMPARE(found.value_or(QString()), expected);
        QCOMPARE(found.has_value(), !expected.isEmpty());
    }

    void desktopFolderFollowsTheUserDirs_data() {
        QTest::addColumn<QString>("userDirs");  // the content of user-dirs.dirs, or empty
        QTest::addColumn<QString>("relative");
        QTest::newRow("no user dirs: ~/Desktop") << ""
                                                 << "/Desktop/";
        QTest::newRow("a desktop of another name") << "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
                                                   << "/Schreibtisch/";
    }
    void desktopFolderFollowsTheUserDirs() {
        QFETCH(QString, userDirs);
        QFETCH(QString, relative);
        TempDir home;
        if (!userDirs.isEmpty()) {
            home.write(".config/user-dirs.dirs", userDirs.toStdString());
        }
        const ScopedEnv homeVariable("HOME", pathOf(home));
        const ScopedEnv config("XDG_CONFIG_HOME", std::nullopt);
        QCOMPARE(sortwick::qt::desktopFolder().value_or(QString()), pathOf(home) + relative);
    }

    void secondInstanceIsRefusedUntilTheFirstEnds() {
        TempDir dir;
        const QString lock = pathOf(dir) + "/sub/instance.lock";
        auto first = std::make_unique<SingleInstance>(lock);
        QVERIFY(first->tryAcquire());
        QVERIFY(first->tryAcquire());
        QFile file(lock);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray held = file.readAll();
        file.close();

        SingleInstance second(lock);
        QVERIFY(!second.tryAcquire());
        // The refused copy leaves the first one's lock as it was.
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), held);
        file.close();

        first.reset();
        QVERIFY(second.tryAcquire());
    }

    void staleLockOfADeadProcessIsTakenOver() {
        TempDir dir;
        const QString lock = pathOf(dir) + "/instance.lock";
        QProcess gone;
        gone.start("true");
        QVERIFY(gone.waitForStarted());
        const qint64 deadPid = gone.processId();
        QVERIFY(gone.waitForFinished());
        QFile file(lock);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::number(deadPid) + "\nsortwick\n" +
                   QSysInfo::machineHostName().toUtf8() + "\n");
        file.close();
        SingleInstance instance(lock);
        QVERIFY(instance.tryAcquire());
        SingleInstance another(lock);
        QVERIFY(!another.tryAcquire());
    }

    void lockLivesInTheCacheFolderNotTheRuntimeFolder() {
        TempDir dir;
        const ScopedEnv cache("XDG_CACHE_HOME", pathOf(dir) + "/cache");
        QString withRuntime;
        {
            const ScopedEnv runtime("XDG_RUNTIME_DIR", pathOf(dir) + "/runtime");
            withRuntime = SingleInstance::defaultLockPath();
        }
        const ScopedEnv runtime("XDG_RUNTIME_DIR", std::nullopt);
        QCOMPARE(SingleInstance::defaultLockPath(), withRuntime);
        QCOMPARE(withRuntime, pathOf(dir) + "/cache/sortwick/instance.lock");
        QCOMPARE(SingleInstance().lockPath(), withRuntime);
    }

    void lockWithoutAUsableHomeGoesToTheTemporaryFolder() {
        const ScopedEnv cache("XDG_CACHE_HOME", std::nullopt);
        const ScopedEnv home("HOME", QString("/"));
        QCOMPARE(SingleInstance::defaultLockPath(),
                 QDir::cleanPath(QDir::tempPath()) + "/sortwick/instance.lock");
    }

    void settingsFolderIsThePerUserConfigFolder() {
        TempDir dir;
        const ScopedEnv config("XDG_CONFIG_HOME", pathOf(dir) + "/config");
        const QString name = QCoreApplication::applicationName();
        QCoreApplication::setApplicationName("Sortwick");
        const QString found = sortwick::qt::settingsFolder();
        QCoreApplication::setApplicationName(name);
        QCOMPARE(found, pathOf(dir) + "/config/Sortwick/");
        QVERIFY(QFileInfo(found).isDir());
    }

    void programEndsAtOnceWhileAnotherCopyRuns() {
        TempDir dir;
        dir.mkdir("home");
        const ScopedEnv home("HOME", pathOf(dir) + "/home");
        const ScopedEnv cache("XDG_CACHE_HOME", pathOf(dir) + "/cache");
        const ScopedEnv config("XDG_CONFIG_HOME", pathOf(dir) + "/config");
        SingleInstance running;
        QVERIFY(running.tryAcquire());
        // Should the lock be ignored, the program's event loop ends here instead of never.
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(-1); });
        watchdog.start(10000);
        QCOMPARE(sortwick::qt::runProgram(*qApp), 0);
        // Touching nothing: no drop folder, no settings folder.
        QCOMPARE(dir.files(), std::vector<std::string>{"cache/sortwick/instance.lock"});
        QVERIFY(!dir.exists("home/Desktop"));
        QVERIFY(!dir.exists("config"));
    }

    void aSecondStartShowsTheWindowOfTheCopyThatRuns() {
        TempDir dir;
        dir.mkdir("home");
        const ScopedEnv home("HOME", pathOf(dir) + "/home");
        const ScopedEnv cache("XDG_CACHE_HOME", pathOf(dir) + "/cache");
        const ScopedEnv config("XDG_CONFIG_HOME", pathOf(dir) + "/config");
        SingleInstance running;
        QVERIFY(running.tryAcquire());
        // The copy that runs listens in a thread of its own, as it would in its own process,
        // while the second start below blocks this one waiting for the answer.
        QThread listener;
        auto* messenger =
            new InstanceMessenger(InstanceMessenger::socketPathFor(running.lockPath()));
        messenger->moveToThread(&listener);
        std::atomic<int> shown = 0;
        QObject::connect(
            messenger, &InstanceMessenger::showRequested, messenger, [&shown] { ++shown; },
            Qt::DirectConnection);
        listener.start();
        const auto stop = qScopeGuard([&] {
            QMetaObject::invokeMethod(
                messenger, [messenger] { delete messenger; }, Qt::BlockingQueuedConnection);
            listener.quit();
            listener.wait();
        });
        bool listening = false;
        QMetaObject::invokeMethod(
            messenger, [&] { listening = messenger->listen(); }, Qt::BlockingQueuedConnection);
        QVERIFY(listening);

        // Should the request go astray, the second start says so, and the case fails.
        QTest::failOnWarning(QRegularExpression("did not answer"));
        QCOMPARE(sortwick::qt::runProgram(*qApp), 0);
        QTRY_COMPARE(shown.load(), 1);
        QVERIFY(!dir.exists("home/Desktop"));
        QVERIFY(!dir.exists("config"));
    }
};

QTEST_MAIN(PlacesTest)
#include "places_test.moc"
