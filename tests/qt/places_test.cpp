/*
 * Checks where the program keeps its folders and its lock, and that a second copy gives way to the
 * one that runs. Where a case depends on the environment, it makes a TempDir and points HOME,
 * TMPDIR and the XDG variables into it with ScopedEnv before it asks for a path or a lock, because
 * the answers are derived from those variables. The last two cases hold the default lock as a
 * running copy would and call runProgram in the same process; it has to return 0 and leave no drop
 * folder and no settings folder behind.
 */
#include <sys/stat.h>
#include <unistd.h>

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
using sortwick::qt::LockFolderRefusal;
using sortwick::qt::SingleInstance;
using sortwick::test::ScopedEnv;
using sortwick::test::TempDir;

namespace {

// The path is used without a slash at its end, so callers append one themselves, as in pathOf(dir)
// + "/cache".
QString pathOf(const TempDir& dir) { return QString::fromStdString(dir.path().string()); }

}  // namespace

// Qt Test runs the private slots as cases. A slot whose name ends in _data fills the table for the
// slot of the same name, which then runs once per row.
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
        // "x/.." cancels out, "." is dropped and the doubled slashes merge, which leaves
        // /home/ann/Desktop; one slash is then put at the end.
        QTest::newRow("dots and doubled slashes") << "/home/ann/./x/..//Desktop//"
                                                  << "/home/ann/Desktop/";
        // A home of "/" joined with "/Desktop" gives this. With the slashes merged it is the
        // folder of the next row, and like that one it yields no answer.
        QTest::newRow("home unset") << "//Desktop"
                                    << "";
        QTest::newRow("directly under the root") << "/Desktop"
                                                 << "";
        // Unlike /Desktop this one is handed on, and its single slash is not doubled.
        QTest::newRow("the root, which the application refuses") << "/"
                                                                 << "/";
        // A relative path would depend on the folder the program was started in.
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
        // An optional that holds an empty string would pass the comparison above, so whether there
        // is a value at all is compared too.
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
        // The first row leaves the file out altogether instead of writing an empty one.
        if (!userDirs.isEmpty()) {
            home.write(".config/user-dirs.dirs", userDirs.toStdString());
        }
        const ScopedEnv homeVariable("HOME", pathOf(home));
        // Unset, so that the configuration is looked for in .config below HOME, where the file was
        // just written. A value inherited from the session running the tests would lead elsewhere.
        const ScopedEnv config("XDG_CONFIG_HOME", std::nullopt);
        QCOMPARE(sortwick::qt::desktopFolder().value_or(QString()), pathOf(home) + relative);
    }

    void secondInstanceIsRefusedUntilTheFirstEnds() {
        TempDir dir;
        // Nothing has made "sub" yet: acquiring the lock has to create the folder as well.
        const QString lock = pathOf(dir) + "/sub/instance.lock";
        // Held by pointer so that the first copy can be ended in the middle of the case.
        auto first = std::make_unique<SingleInstance>(lock);
        QVERIFY(first->tryAcquire());
        // Asking again through the object that already holds the lock succeeds and does not count
        // as a second copy.
        QVERIFY(first->tryAcquire());
        QFile file(lock);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The bytes are kept to show further down that a refused attempt does not rewrite the
        // file.
        const QByteArray held = file.readAll();
        file.close();

        SingleInstance second(lock);
        QVERIFY(!second.tryAcquire());
        // The refused copy leaves the first one's lock as it was.
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), held);
        file.close();

        // Destroying the holder frees the lock. The object that was refused before is then asked
        // again, so a refusal must not stick to it.
        first.reset();
        QVERIFY(second.tryAcquire());
    }

    void staleLockOfADeadProcessIsTakenOver() {
        TempDir dir;
        const QString lock = pathOf(dir) + "/instance.lock";
        // A process that has run and ended supplies a pid that was real but no longer belongs to
        // it.
        QProcess gone;
        gone.start("true");
        QVERIFY(gone.waitForStarted());
        const qint64 deadPid = gone.processId();
        // Waiting for the end matters: while the process still ran, its lock would be a valid one
        // and the takeover below would rightly be refused.
        QVERIFY(gone.waitForFinished());
        QFile file(lock);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The lines are the pid, a program name and this machine's host name. The host has to be
        // the real one, since a pid can be looked up only on the machine it belongs to.
        file.write(QByteArray::number(deadPid) + "\nsortwick\n" +
                   QSysInfo::machineHostName().toUtf8() + "\n");
        file.close();
        SingleInstance instance(lock);
        QVERIFY(instance.tryAcquire());
        // What was taken over is a full lock again, so the next copy is turned away.
        SingleInstance another(lock);
        QVERIFY(!another.tryAcquire());
    }

    void lockFolderIsTheRuntimeFolderThenTheCacheThenTheTemporaryFolder_data() {
        QTest::addColumn<bool>("runtime");
        QTest::addColumn<bool>("cache");
        QTest::addColumn<QString>("expected");  // below the test's folder; "tmp" for TMPDIR
        QTest::newRow("runtime folder set") << true << true << "/runtime/sortwick";
        QTest::newRow("cache folder without a runtime folder")
            << false << true << "/cache/sortwick";
        // The temporary folder is shared between users, so the user's id in the name keeps their
        // lock folders apart.
        QTest::newRow("neither: a folder of this user's in the temporary folder")
            << false << false << "/tmp/sortwick-" + QString::number(::getuid());
    }
    void lockFolderIsTheRuntimeFolderThenTheCacheThenTheTemporaryFolder() {
        QFETCH(bool, runtime);
        QFETCH(bool, cache);
        QFETCH(QString, expected);
        TempDir dir;
        // Only the temporary folder exists beforehand. The runtime and cache folders are left for
        // tryAcquire to create.
        dir.mkdir("tmp");
        const ScopedEnv runtimeVariable(
            "XDG_RUNTIME_DIR",
            runtime ? std::optional<QString>(pathOf(dir) + "/runtime") : std::nullopt);
        const ScopedEnv cacheVariable(
            "XDG_CACHE_HOME",
            cache ? std::optional<QString>(pathOf(dir) + "/cache") : std::nullopt);
        // The third row has to get past the cache folder. With HOME at the root there is no home
        // to derive one from, so the search goes on to TMPDIR.
        const ScopedEnv home("HOME", QString("/"));
        const ScopedEnv tmp("TMPDIR", pathOf(dir) + "/tmp");
        QCOMPARE(SingleInstance::defaultLockPath(), pathOf(dir) + expected + "/instance.lock");
        SingleInstance instance;
        QVERIFY(instance.tryAcquire());
        QCOMPARE(instance.refusal(), sortwick::qt::LockFolderRefusal::None);
        const QFileInfo folder(pathOf(dir) + expected);
        // The owner's bits are masked out, and nothing may be left over. Mode 0700 leaves an empty
        // set, while 0750 would leave the group's read and execute bits. Qt reports the current
        // user's rights apart from the owner's, hence both sets in the mask.
        QCOMPARE(folder.permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser |
                                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner),
                 QFile::Permissions());
    }

    // A folder for the lock that someone else could have made first is never used: no lock is
    // taken in it and no socket asked there.
    void aLockFolderOthersCouldHaveMadeIsRefused_data() {
        // Either a word for how the folder is made or the octal mode it is given.
        QTest::addColumn<QString>("made");
        QTest::addColumn<int>("refusal");
        QTest::newRow("another user's") << "foreign" << int(LockFolderRefusal::NotOwned);
        QTest::newRow("mode 0755") << "0755" << int(LockFolderRefusal::OpenToOthers);
        QTest::newRow("mode 0777") << "0777" << int(LockFolderRefusal::OpenToOthers);
        QTest::newRow("a link to a folder") << "link" << int(LockFolderRefusal::NotAFolder);
        QTest::newRow("a file") << "file" << int(LockFolderRefusal::NotAFolder);
    }
    void aLockFolderOthersCouldHaveMadeIsRefused() {
        QFETCH(QString, made);
        QFETCH(int, refusal);
        TempDir dir;
        dir.mkdir("tmp");
        const ScopedEnv runtime("XDG_RUNTIME_DIR", std::nullopt);
        const ScopedEnv cache("XDG_CACHE_HOME", std::nullopt);
        const ScopedEnv home("HOME", QString("/"));
        const ScopedEnv tmp("TMPDIR", pathOf(dir) + "/tmp");
        const QString folder = pathOf(dir) + "/tmp/sortwick-" + QString::number(::getuid());
        const QByteArray native = QFile::encodeName(folder);
        if (made == "file") {
            dir.write("tmp/sortwick-" + std::to_string(::getuid()), "x");
        } else if (made == "link") {
            // The target is an ordinary folder of this user, so the link itself is the one thing
            // to object to.
            dir.mkdir("elsewhere");
            QVERIFY(QFile::link(pathOf(dir) + "/elsewhere", folder));
        } else {
            QCOMPARE(::mkdir(native.constData(), 0700), 0);
            if (made == "foreign") {
                // Giving a folder away takes root's rights; for other users the row is skipped,
                // not failed.
                if (::getuid() != 0) {
                    QSKIP("another user's folder can only be made by root");
                }
                // The mode stays 0700, so ownership alone has to cause the refusal.
                QCOMPARE(::chown(native.constData(), 65534, 65534), 0);
            } else {
                // mkdir's mode is cut down by the umask: with 022, asking for 0777 would give
                // 0755. chmod sets exactly the mode the row names.
                QCOMPARE(::chmod(native.constData(), made.toUInt(nullptr, 8)), 0);
            }
        }
        // Taken before the attempt, so that a lock file left anywhere in the listing shows up as a
        // difference afterwards.
        const std::vector<std::string> before = dir.files();
        SingleInstance instance;
        QVERIFY(!instance.tryAcquire());
        QCOMPARE(int(instance.refusal()), refusal);
        QCOMPARE(instance.lockFolder(), folder);
        QVERIFY(SingleInstance::refusalText(instance.refusal(), folder).contains(folder));
        QCOMPARE(dir.files(), before);
        // A lock taken through the link would have landed here, so this place is looked at by
        // name. In the other rows the folder does not exist and the check holds trivially.
        QVERIFY(!QFileInfo::exists(pathOf(dir) + "/elsewhere/instance.lock"));
    }

    void settingsFolderIsThePerUserConfigFolder() {
        TempDir dir;
        const ScopedEnv config("XDG_CONFIG_HOME", pathOf(dir) + "/config");
        const QString name = QCoreApplication::applicationName();
        // The last part of the expected path is the application's name, so the case sets a known
        // one.
        QCoreApplication::setApplicationName("Sortwick");
        const QString found = sortwick::qt::settingsFolder();
        // Put back before the comparisons, because a failing QCOMPARE returns from the case at
        // once and would leave the changed name to later cases.
        QCoreApplication::setApplicationName(name);
        QCOMPARE(found, pathOf(dir) + "/config/Sortwick/");
        // Nothing in the case made the folder, so settingsFolder has to create it as well as name
        // it.
        QVERIFY(QFileInfo(found).isDir());
    }

    void programEndsAtOnceWhileAnotherCopyRuns() {
        TempDir dir;
        dir.mkdir("home");
        const ScopedEnv home("HOME", pathOf(dir) + "/home");
        const ScopedEnv cache("XDG_CACHE_HOME", pathOf(dir) + "/cache");
        const ScopedEnv runtime("XDG_RUNTIME_DIR", std::nullopt);
        const ScopedEnv config("XDG_CONFIG_HOME", pathOf(dir) + "/config");
        // Built without a path, so it takes the default one, here cache/sortwick/instance.lock,
        // and runProgram meets the same lock. No messenger listens in this case, and the second
        // start still has to end with 0.
        SingleInstance running;
        QVERIFY(running.tryAcquire());
        // Should the lock be ignored, the program's event loop ends here instead of never.
        QTimer watchdog;
        watchdog.setSingleShot(true);
        // A status of -1 cannot be mistaken for the expected 0.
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
        const ScopedEnv runtime("XDG_RUNTIME_DIR", std::nullopt);
        const ScopedEnv config("XDG_CONFIG_HOME", pathOf(dir) + "/config");
        SingleInstance running;
        QVERIFY(running.tryAcquire());
        // The copy that runs listens in a thread of its own, as it would in its own process,
        // while the second start below blocks this one waiting for the answer.
        QThread listener;
        // Made without a parent, because an object that has one cannot be moved to another thread.
        auto* messenger =
            new InstanceMessenger(InstanceMessenger::socketPathFor(running.lockPath()));
        messenger->moveToThread(&listener);
        // Atomic because the listener's thread counts while the test's thread reads.
        std::atomic<int> shown = 0;
        QObject::connect(
            messenger, &InstanceMessenger::showRequested, messenger, [&shown] { ++shown; },
            Qt::DirectConnection);
        listener.start();
        // Also runs when a check fails and returns early. The messenger is deleted in the thread
        // it lives in, and the blocking call makes sure of that before the loop is told to quit.
        // The wait comes last, since destroying a QThread that still runs aborts the program.
        const auto stop = qScopeGuard([&] {
            QMetaObject::invokeMethod(
                messenger, [messenger] { delete messenger; }, Qt::BlockingQueuedConnection);
            listener.quit();
            listener.wait();
        });
        bool listening = false;
        // listen() has to run in the messenger's own thread. The call blocks until it is through,
        // so the flag is written before it is read.
        QMetaObject::invokeMethod(
            messenger, [&] { listening = messenger->listen(); }, Qt::BlockingQueuedConnection);
        QVERIFY(listening);

        // Should the request go astray, the second start says so, and the case fails.
        QTest::failOnWarning(QRegularExpression("did not answer"));
        QCOMPARE(sortwick::qt::runProgram(*qApp), 0);
        // The count is polled, since it is raised in the other thread.
        QTRY_COMPARE(shown.load(), 1);
        QVERIFY(!dir.exists("home/Desktop"));
        QVERIFY(!dir.exists("config"));
    }
};

QTEST_MAIN(PlacesTest)
#include "places_test.moc"
