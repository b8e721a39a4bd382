#include "tray_icon.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QWidget>
#include <QtTest>

#include "main_window.h"

using sortwick::qt::TrayIcon;

namespace {

QString tipOf(const TrayIcon& tray) {
    const auto* icon = tray.findChild<QSystemTrayIcon*>();
    return icon ? icon->toolTip() : QString();
}

}  // namespace

class TrayIconTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // As in the program: every window, and so the icon, shows the program's icon.
        QApplication::setWindowIcon(sortwick::qt::MainWindow::programIcon());
    }

    void withoutANotificationAreaTheWindowIsMinimisedNotHidden_data() {
        QTest::addColumn<bool>("shownBefore");
        QTest::newRow("shown window") << true;
        // At start the window has never been shown.
        QTest::newRow("window never shown") << false;
    }
    void withoutANotificationAreaTheWindowIsMinimisedNotHidden() {
        QFETCH(bool, shownBefore);
        TrayIcon::setTrayAvailableForTesting(false);
        TrayIcon tray;
        QWidget window;
        if (shownBefore) {
            window.show();
        }
        tray.hideIntoTray(window);
        QVERIFY(window.isVisible());
        QVERIFY(window.isMinimized());
        QVERIFY(!tray.isShown());
        tray.restore(window);
        QVERIFY(window.isVisible());
        QVERIFY(!window.isMinimized());
    }

    void aTrayThatAppearsLaterTakesTheMinimisedWindow() {
        TrayIcon::setTrayAvailableForTesting(false);
        TrayIcon tray;
        QWidget window;
        tray.hideIntoTray(window);
        tray.checkForTray();
        QVERIFY(window.isMinimized());
        QVERIFY(!tray.isShown());
        TrayIcon::setTrayAvailableForTesting(true);
        tray.checkForTray();
        QVERIFY(!window.isVisible());
        QVERIFY(tray.isShown());
    }

    void theTrayIsLookedForWhileTheWindowWaits() {
        TrayIcon::setTrayAvailableForTesting(false);
        TrayIcon tray;
        QWidget window;
        tray.hideIntoTray(window);
        TrayIcon::setTrayAvailableForTesting(true);
        // No call here: the icon's own timer looks again.
        QTRY_VERIFY_WITH_TIMEOUT(tray.isShown(), 10000);
        QVERIFY(!window.isVisible());
    }

    void aWindowRestoredMeanwhileStaysShown() {
        TrayIcon::setTrayAvailableForTesting(false);
        TrayIcon tray;
        QWidget window;
        tray.hideIntoTray(window);
        tray.restore(window);
        TrayIcon::setTrayAvailableForTesting(true);
        tray.checkForTray();
        QVERIFY(window.isVisible());
        QVERIFY(!window.isMinimized());
        QVERIFY(!tray.isShown());
    }

    void menuTexts() {
        TrayIcon tray;
        const QList<QAction*> items = tray.menu()->actions();
        QCOMPARE(items.size(), 3);
        QCOMPARE(items[0]->text(), QString("&Settings"));
        QVERIFY(items[1]->isSeparator());
        QCOMPARE(items[2]->text(), QString("E&xit"));

        QSignalSpy restore(&tray, &TrayIcon::restoreRequested);
        QSignalSpy exit(&tray, &TrayIcon::exitRequested);
        items[0]->trigger();
        QCOMPARE(restore.size(), 1);
        QCOMPARE(exit.size(), 0);
        items[2]->trigger();
        QCOMPARE(restore.size(), 1);
        QCOMPARE(exit.size(), 1);
    }

    void onlyADoubleClickRestores_data() {
        QTest::addColumn<QSystemTrayIcon::ActivationReason>("reason");
        QTest::addColumn<int>("restores");
        QTest::newRow("double-click") << QSystemTrayIcon::DoubleClick << 1;
        QTest::newRow("click") << QSystemTrayIcon::Trigger << 0;
        QTest::newRow("menu") << QSystemTrayIcon::Context << 0;
        QTest::newRow("middle click") << QSystemTrayIcon::MiddleClick << 0;
    }
    void onlyADoubleClickRestores() {
        QFETCH(QSystemTrayIcon::ActivationReason, reason);
        QFETCH(int, restores);
        TrayIcon tray;
        QSignalSpy restore(&tray, &TrayIcon::restoreRequested);
        tray.onActivated(reason);
        QCOMPARE(restore.size(), restores);
    }

    void iconTakesTheWindowCaptionAsItsTip() {
        TrayIcon::setTrayAvailableForTesting(true);
        TrayIcon tray;
        QWidget window;
        window.setWindowTitle("Sortwick");
        window.show();
        tray.hideIntoTray(window);
        QVERIFY(!window.isVisible());
        QVERIFY(tray.isShown());
        QCOMPARE(tipOf(tray), QString("Sortwick"));
        tray.setToolTip("Sortwick: a question waits");
        QCOMPARE(tipOf(tray), QString("Sortwick: a question waits"));

        // Restoring leaves the icon; a later hide keeps the icon and its tip.
        tray.restore(window);
        QVERIFY(window.isVisible());
        QVERIFY(tray.isShown());
        tray.hideIntoTray(window);
        QCOMPARE(tray.findChildren<QSystemTrayIcon*>().size(), 1);
        QCOMPARE(tipOf(tray), QString("Sortwick: a question waits"));

        tray.remove();
        QVERIFY(!tray.isShown());
    }

    void tipSetBeforeTheIconIsKept() {
        TrayIcon::setTrayAvailableForTesting(true);
        TrayIcon tray;
        tray.setToolTip("Sortwick: a question waits");
        QWidget window;
        window.setWindowTitle("Sortwick");
        tray.hideIntoTray(window);
        QCOMPARE(tipOf(tray), QString("Sortwick: a question waits"));
    }
};

QTEST_MAIN(TrayIconTest)
#include "tray_icon_test.moc"
