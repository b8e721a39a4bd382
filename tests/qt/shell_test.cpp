#include <QDir>
#include <QFile>
#include <QMenu>
#include <QProcess>
#include <QSysInfo>
#include <QWidget>
#include <QtTest>

#include "shell/folder_location.h"
#include "shell/single_instance.h"
#include "shell/tray_icon.h"
#include "temp_dir.h"
#include "window/settings_place.h"

using sortwick::shell::cFolderLocation;
using sortwick::shell::SingleInstance;

class ShellTest : public QObject {
    Q_OBJECT

private slots:
    void desktopPath_data() {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QString>("expected");
        const QString none = "Could not be determined";
        QTest::newRow("plain") << "/home/ann/Desktop"
                               << "/home/ann/Desktop/";
        QTest::newRow("one slash kept") << "/home/ann/Desktop/"
                                        << "/home/ann/Desktop/";
        QTest::newRow("home unset") << "//Desktop" << none;
        QTest::newRow("at the root") << "/Desktop" << none;
        QTest::newRow("the root") << "/" << none;
        QTest::newRow("relative") << "Desktop" << none;
        QTest::newRow("empty") << "" << none;
    }
    void desktopPath() {
        QFETCH(QString, raw);
        QFETCH(QString, expected);
        QCOMPARE(cFolderLocation::desktopFrom(raw), expected);
    }

    void desktopFollowsHome() {
        const QByteArray home = qgetenv("HOME");
        sortwick::test::TempDir dir;
        qputenv("HOME", QFile::encodeName(QString::fromStdString(dir.path().string())));
        qputenv("XDG_CONFIG_HOME", QByteArray());
        const QString found =
            cFolderLocation().FolderLocation(sortwick::shell::CSIDL_DESKTOPDIRECTORY);
        qputenv("HOME", home);
        QCOMPARE(found, QString::fromStdString(dir.path().string()) + "/Desktop/");
        QCOMPARE(cFolderLocation().FolderLocation(0x5), QString("Could not be determined"));
        QVERIFY(cFolderLocation().TempDir().endsWith('/'));
        QVERIFY(cFolderLocation().SystemDir().endsWith('/'));
    }

    void secondInstanceIsRefusedUntilTheFirstEnds() {
        sortwick::test::TempDir dir;
        const QString lock = QString::fromStdString(dir.folder()) + "sub/instance.lock";
        auto first = std::make_unique<SingleInstance>(lock);
        QVERIFY(first->tryAcquire());
        SingleInstance second(lock);
        QVERIFY(!second.tryAcquire());
        QVERIFY(QFile::exists(lock));
        first.reset();
        QVERIFY(second.tryAcquire());
    }

    void staleLockOfADeadProcessIsTakenOver() {
        sortwick::test::TempDir dir;
        const QString lock = QString::fromStdString(dir.folder()) + "instance.lock";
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
    }

    void lockPathDoesNotFollowTheRuntimeFolder() {
        const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", "/tmp/one-runtime");
        const QString withRuntime = SingleInstance::defaultLockPath();
        qunsetenv("XDG_RUNTIME_DIR");
        const QString without = SingleInstance::defaultLockPath();
        qputenv("XDG_RUNTIME_DIR", runtime);
        QCOMPARE(withRuntime, without);
        QVERIFY(QDir::isAbsolutePath(without));
    }

    void settingsBesideAWritableProgram() {
        sortwick::test::TempDir dir;
        const QString program = QString::fromStdString(dir.path().string());
        QCOMPARE(sortwick::window::settingsFolderFor(program, program + "/config"), program + "/");
        QVERIFY(!QFileInfo::exists(program + "/config"));
        const QString config = program + "/home/.config/Sortwick";
        QCOMPARE(sortwick::window::settingsFolderFor(program + "/no-such-folder", config),
                 config + "/");
        QVERIFY(QFileInfo(config).isDir());
    }

    void withoutANotificationAreaTheWindowIsMinimisedNotHidden() {
        sortwick::shell::TrayIcon::setTrayAvailableForTesting(false);
        sortwick::shell::TrayIcon tray;
        QWidget window;
        window.show();
        tray.SendToTray(window);
        QVERIFY(window.isVisible());
        QVERIFY(window.isMinimized());
        QVERIFY(!tray.isShown());
        tray.RestoreFromTray(window);
        QVERIFY(window.isVisible());
        QVERIFY(!window.isMinimized());
    }

    void aTrayThatAppearsLaterTakesTheMinimisedWindow() {
        sortwick::shell::TrayIcon::setTrayAvailableForTesting(false);
        sortwick::shell::TrayIcon tray;
        QWidget window;
        tray.SendToTray(window);
        tray.checkForTray();
        QVERIFY(window.isMinimized());
        QVERIFY(!tray.isShown());
        sortwick::shell::TrayIcon::setTrayAvailableForTesting(true);
        tray.checkForTray();
        QVERIFY(!window.isVisible());
        QVERIFY(tray.isShown());
    }

    void trayMenuAndTip() {
        sortwick::shell::TrayIcon::setTrayAvailableForTesting(true);
        sortwick::shell::TrayIcon tray;
        QWidget window;
        window.setWindowTitle("Sortwick");
        window.show();
        tray.SendToTray(window);
        QVERIFY(!window.isVisible());
        QVERIFY(tray.isShown());
        const QList<QAction*> items = tray.menu()->actions();
        QCOMPARE(items.size(), 3);
        QCOMPARE(items[0]->text(), QString("&Settings"));
        QVERIFY(items[1]->isSeparator());
        QCOMPARE(items[2]->text(), QString("E&xit"));

        QSignalSpy restore(&tray, &sortwick::shell::TrayIcon::restoreRequested);
        QSignalSpy exitSpy(&tray, &sortwick::shell::TrayIcon::exitRequested);
        tray.onActivated(QSystemTrayIcon::Trigger);
        tray.onActivated(QSystemTrayIcon::Context);
        QCOMPARE(restore.size(), 0);
        tray.onActivated(QSystemTrayIcon::DoubleClick);
        items[0]->trigger();
        QCOMPARE(restore.size(), 2);
        items[2]->trigger();
        QCOMPARE(exitSpy.size(), 1);
        tray.RemoveTrayIcon();
        QVERIFY(!tray.isShown());
    }
};

QTEST_MAIN(ShellTest)
#include "shell_test.moc"
