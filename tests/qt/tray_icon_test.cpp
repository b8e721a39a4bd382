/*
 * Exercises the tray icon, its menu and its autostart item without needing a real tray. Cases
 * first say through the static ...ForTesting calls whether a tray exists, then build a TrayIcon,
 * pass it a window with hideIntoTray() and look at the window, the picture or the emitted signals.
 * The tray setting belongs to the class and not to one object, so a case that hides a window sets
 * it before doing so. The autostart cases share one temporary folder, which cleanup() frees of its
 * entry, and judge the menu's check mark against what is on disk.
 */
#include "tray_icon.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QMenu>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTranslator>
#include <QWidget>
#include <QtTest>
#include <optional>
#include <string>
#include <vector>

#include "autostart.h"
#include "build_info.h"
#include "main_window.h"
#include "temp_dir.h"

using sortwick::qt::Autostart;
using sortwick::qt::TrayIcon;
using sortwick::test::TempDir;

namespace {

// Where the tests' program would start from at login.
const QString kProgram = QStringLiteral("/opt/sortwick/bin/sortwick");

// The first menu item without an access key or with one an item above it has; empty when
// every item has its own.
QString clashingAccessKey(const TrayIcon& tray) {
    // Collects the keys seen so far in lower case; a key already in it belongs to an item further
    // up.
    QString keys;
    for (const QAction* item : tray.menu()->actions()) {
        if (item->isSeparator()) {
            continue;
        }
        // The access key is the character after the first ampersand: "Pre&view…" gives "v". An
        // ampersand at the very end has no character after it and counts as no key.
        const qsizetype amp = item->text().indexOf(QLatin1Char('&'));
        if (amp < 0 || amp + 1 >= item->text().size()) {
            return item->text();
        }
        // Lower case, because access keys ignore case: "&Settings" and an item with "&s" would
        // clash.
        const QChar key = item->text().at(amp + 1).toLower();
        if (keys.contains(key)) {
            return item->text();
        }
        keys += key;
    }
    return {};
}

// Looks for the icon among the tray's child objects. The result is empty both when there is no
// icon and when the icon has no tip.
QString tipOf(const TrayIcon& tray) {
    const auto* icon = tray.findChild<QSystemTrayIcon*>();
    return icon ? icon->toolTip() : QString();
}

}  // namespace

class TrayIconTest : public QObject {
    Q_OBJECT

    // The autostart entry of the tests: in a folder of their own, never the user's.
    Autostart autostart() const {
        // Builds a new object on every call, so the tests and the tray have only the entry on disk
        // in common. The folder name is appended without a separator, so folder() has to end with
        // one.
        return Autostart(QString::fromStdString(m_config.folder()) + "autostart", kProgram);
    }
    // Found by object name, so neither a translation nor a move within the menu affects it.
    QAction* autostartItem(const TrayIcon& tray) const {
        return tray.menu()->findChild<QAction*>("autostartAction");
    }

    TempDir m_config;

private slots:
    void initTestCase() {
        // As in the program: every window, and so the icon, shows the program's icon.
        QApplication::setWindowIcon(sortwick::qt::MainWindow::programIcon());
    }

    // Runs after each case. setEnabled() gives a result that counts as true when it fails, hence
    // the negation. Removing an entry that was never written must also succeed, as most cases
    // write none.
    void cleanup() {
        // Every case starts without an entry.
        QVERIFY(!autostart().setEnabled(false));
    }

    // A tray that recolours icons (StatusNotifierItem) gets the symbolic icon by its name; an
    // XEmbed tray, which shows the pixels as they are, the colour one.
    void iconSuitsTheKindOfTray_data() {
        QTest::addColumn<bool>("statusNotifier");
        QTest::addColumn<QString>("icon");
        const QString appId = QString::fromLatin1(sortwick::qt::build::kAppId);
        QTest::newRow("XEmbed gets the colour icon") << false << appId;
        QTest::newRow("StatusNotifierItem gets the symbolic icon")
            << true << appId + QStringLiteral("-symbolic");
    }
    void iconSuitsTheKindOfTray() {
        QFETCH(bool, statusNotifier);
        QFETCH(QString, icon);
        // A theme of its own that has both forms, as the installed hicolor theme has.
        const TempDir themes;
        const std::string appId = sortwick::qt::build::kAppId;
        // One scalable folder for sizes 8 to 512, so a single SVG serves whatever size in that
        // range is asked for.
        themes.write("test/index.theme",
                     "[Icon Theme]\nName=test\nDirectories=apps\n\n[apps]\nSize=32\n"
                     "Type=Scalable\nMinSize=8\nMaxSize=512\n");
        QFile svg(QStringLiteral(":/sortwick/sortwick.svg"));
        QVERIFY(svg.open(QIODevice::ReadOnly));
        const std::string picture = svg.readAll().toStdString();
        // Both files hold the same picture. The case therefore tells the two icons apart by name
        // and not by their pixels.
        themes.write("test/apps/" + appId + ".svg", picture);
        themes.write("test/apps/" + appId + "-symbolic.svg", picture);
        // Search paths and theme name are global to the application, so they are read before being
        // replaced.
        const QStringList searchPaths = QIcon::themeSearchPaths();
        const QString themeName = QIcon::themeName();
        QIcon::setThemeSearchPaths({QString::fromStdString(themes.folder())});
        QIcon::setThemeName(QStringLiteral("test"));
        // Runs on every way out, a failed check included. It is declared before the tray and the
        // window, so those are destroyed first, while the test theme is still set. The copies are
        // captured by value, and nullopt takes the forced kind of tray away again.
        const auto restore = qScopeGuard([searchPaths, themeName] {
            QIcon::setThemeSearchPaths(searchPaths);
            QIcon::setThemeName(themeName);
            TrayIcon::setStatusNotifierHostForTesting(std::nullopt);
        });

        TrayIcon::setTrayAvailableForTesting(true);
        TrayIcon::setStatusNotifierHostForTesting(statusNotifier);
        TrayIcon tray(autostart());
        QWidget window;
        window.setWindowTitle("Sortwick");
        tray.hideIntoTray(window);
        QVERIFY(tray.isShown());
        // QIcon::name() is the theme name the icon was made from.
        QCOMPARE(tray.picture().name(), icon);
    }

    void withoutANotificationAreaTheWindowIsMinimisedNotHidden_data() {
        QTest::addColumn<bool>("shownBefore");
        QTest::newRow("shown window") << true;
        // At start the window has never been shown.
        QTest::newRow("window never shown") << false;
    }
    // With no tray to hold an icon, a hidden window could not be brought back, so it must stay
    // reachable as a minimised one. This holds even for a window that was never shown, which
    // hideIntoTray() has to show for this.
    void withoutANotificationAreaTheWindowIsMinimisedNotHidden() {
        QFETCH(bool, shownBefore);
        TrayIcon::setTrayAvailableForTesting(false);
        TrayIcon tray(autostart());
        QWidget window;
        if (shownBefore) {
            window.show();
        }
        tray.hideIntoTray(window);
        // Qt counts a minimised window as visible, so both checks are needed: the first excludes a
        // hidden window, the second one left open.
        QVERIFY(window.isVisible());
        QVERIFY(window.isMinimized());
        QVERIFY(!tray.isShown());
        tray.restore(window);
        QVERIFY(window.isVisible());
        QVERIFY(!window.isMinimized());
    }

    void aTrayThatAppearsLaterTakesTheMinimisedWindow() {
        TrayIcon::setTrayAvailableForTesting(false);
        TrayIcon tray(autostart());
        QWidget window;
        tray.hideIntoTray(window);
        // Looking while there is still no tray must change nothing and must keep the window
        // waiting, or the second look below would have nothing to hide.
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
        TrayIcon tray(autostart());
        QWidget window;
        tray.hideIntoTray(window);
        // The wait below keeps the event loop running so that the timer can fire. It ends as soon
        // as the icon is shown; ten seconds is only the limit.
        TrayIcon::setTrayAvailableForTesting(true);
        // No call here: the icon's own timer looks again.
        QTRY_VERIFY_WITH_TIMEOUT(tray.isShown(), 10000);
        QVERIFY(!window.isVisible());
    }

    void aWindowRestoredMeanwhileStaysShown() {
        TrayIcon::setTrayAvailableForTesting(false);
        TrayIcon tray(autostart());
        QWidget window;
        tray.hideIntoTray(window);
        // Restoring ends the wait for a tray. Otherwise the next look would hide a window that the
        // user has opened again.
        tray.restore(window);
        TrayIcon::setTrayAvailableForTesting(true);
        tray.checkForTray();
        QVERIFY(window.isVisible());
        QVERIFY(!window.isMinimized());
        QVERIFY(!tray.isShown());
    }

    void menuTexts() {
        TrayIcon tray(autostart());
        const QList<QAction*> items = tray.menu()->actions();
        // The order matters: the checks below reach the items by index. The separators stand as
        // empty strings at 4 and 11, so a new item shifts every index after it.
        const QStringList expected{"&Settings",
                                   "&Open Drop Folder",
                                   "Sort &Now",
                                   "&Pause Sorting",
                                   QString(),
                                   "Sorted &Folders…",
                                   "Pre&view…",
                                   "Recent &Moves…",
                                   "&Undo Last Sort",
                                   "Start at &Login",
                                   "No&tify After Sorting",
                                   QString(),
                                   "E&xit"};
        QStringList texts;
        for (const QAction* item : items) {
            texts << (item->isSeparator() ? QString() : item->text());
        }
        QCOMPARE(texts, expected);
        // The keys here are s, o, n, p, f, v, m, u, l, t and x, all different.
        QCOMPARE(clashingAccessKey(tray), QString());
        QCOMPARE(items[9], autostartItem(tray));
        for (int i = 0; i < items.size(); ++i) {
            // Only Pause (3), Start at Login (9) and Notify (10) carry a check mark.
            QCOMPARE(items[i]->isCheckable(), i == 3 || i == 9 || i == 10);
        }
        QVERIFY(!items[3]->isChecked());
        QVERIFY(items[10]->isChecked());  // notices are on by default
        QVERIFY(!items[9]->isChecked());

        QSignalSpy openFolder(&tray, &TrayIcon::openDropFolderRequested);
        QSignalSpy sortNow(&tray, &TrayIcon::sortNowRequested);
        QSignalSpy pause(&tray, &TrayIcon::pauseToggled);
        QSignalSpy notify(&tray, &TrayIcon::notifyToggled);
        QSignalSpy sortedFolders(&tray, &TrayIcon::sortedFoldersRequested);
        QSignalSpy preview(&tray, &TrayIcon::previewRequested);
        QSignalSpy recent(&tray, &TrayIcon::recentMovesRequested);
        QSignalSpy undo(&tray, &TrayIcon::undoRequested);
        items[1]->trigger();
        QCOMPARE(openFolder.size(), 1);
        items[2]->trigger();
        QCOMPARE(sortNow.size(), 1);
        items[3]->trigger();
        QCOMPARE(pause.size(), 1);
        // A click flips the check before the signal is sent: Pause starts unchecked and so reports
        // true, while Notify starts checked and reports false below.
        QCOMPARE(pause[0][0].toBool(), true);
        items[10]->trigger();
        QCOMPARE(notify.size(), 1);
        QCOMPARE(notify[0][0].toBool(), false);
        items[5]->trigger();
        QCOMPARE(sortedFolders.size(), 1);
        // Still zero after "Sorted Folders…", which shows that the two neighbouring items are not
        // wired to the same signal.
        QCOMPARE(preview.size(), 0);
        items[6]->trigger();
        QCOMPARE(preview.size(), 1);
        items[7]->trigger();
        items[8]->trigger();
        QCOMPARE(recent.size(), 1);
        QCOMPARE(undo.size(), 1);

        // The application's word sets the checks, whatever the clicks did.
        tray.showPreferences(false, true);
        // The clicks above left Pause checked and Notify unchecked, so both have to change here.
        // The first argument is for Pause, the second for Notify.
        QVERIFY(!items[3]->isChecked());
        QVERIFY(items[10]->isChecked());

        QSignalSpy restore(&tray, &TrayIcon::restoreRequested);
        QSignalSpy exit(&tray, &TrayIcon::exitRequested);
        items[0]->trigger();
        QCOMPARE(restore.size(), 1);
        QCOMPARE(exit.size(), 0);
        items[12]->trigger();
        QCOMPARE(restore.size(), 1);
        QCOMPARE(exit.size(), 1);
    }

    // The German menu has an access key on every item, none used twice.
    void germanAccessKeys() {
        QTranslator german;
        QVERIFY(german.load(QStringLiteral(":/i18n/sortwick_de.qm")));
        // Needed only while the tray is built: the texts are translated then and are expected to
        // stay German after the translator is gone.
        QCoreApplication::installTranslator(&german);
        const TrayIcon tray(autostart());
        QCoreApplication::removeTranslator(&german);
        // Proves that the translation took effect; the English menu would pass the access key
        // check as well.
        QCOMPARE(tray.menu()->actions().first()->text(), QStringLiteral("&Einstellungen"));
        QCOMPARE(clashingAccessKey(tray), QString());
    }

    void clicksRestore_data() {
        QTest::addColumn<QSystemTrayIcon::ActivationReason>("reason");
        QTest::addColumn<int>("restores");
        QTest::newRow("double-click") << QSystemTrayIcon::DoubleClick << 1;
        QTest::newRow("click") << QSystemTrayIcon::Trigger << 1;
        QTest::newRow("menu") << QSystemTrayIcon::Context << 0;
        QTest::newRow("middle click") << QSystemTrayIcon::MiddleClick << 0;
    }
    // Calls onActivated() directly, so neither an icon nor a window is needed. The context and
    // middle clicks must leave the window alone.
    void clicksRestore() {
        QFETCH(QSystemTrayIcon::ActivationReason, reason);
        QFETCH(int, restores);
        TrayIcon tray(autostart());
        QSignalSpy restore(&tray, &TrayIcon::restoreRequested);
        tray.onActivated(reason);
        QCOMPARE(restore.size(), restores);
    }

    void aWaitingQuestionMarksTheIconAndTakesItsClicks_data() {
        QTest::addColumn<bool>("askedBeforeTheIcon");
        QTest::newRow("asked while the icon is there") << false;
        // The first pass asks before the window goes into the tray.
        QTest::newRow("asked before the icon came") << true;
    }
    void aWaitingQuestionMarksTheIconAndTakesItsClicks() {
        QFETCH(bool, askedBeforeTheIcon);
        TrayIcon::setTrayAvailableForTesting(true);
        // Brings pictures to one size and format, so that comparing two of them compares only
        // their pixels.
        const auto pixels = [](const QIcon& icon) {
            return icon.pixmap(16).toImage().convertToFormat(QImage::Format_ARGB32);
        };
        const auto badgePixels = [](const QImage& image) {
            int count = 0;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    const QColor c = image.pixelColor(x, y);
                    // Counts clearly red pixels. A colour of (200, 30, 40) adds 1; (200, 60, 40)
                    // adds 0, because green has to be below 60.
                    count += c.red() > 140 && c.green() < 60 && c.blue() < 70 ? 1 : 0;
                }
            }
            return count;
        };
        QWidget plainWindow;
        TrayIcon plain(autostart());
        plain.hideIntoTray(plainWindow);
        const QImage resting = pixels(plain.picture());
        // The plain icon must have no such red at all, or finding some later would not prove that
        // there is a mark.
        QCOMPARE(badgePixels(resting), 0);

        TrayIcon tray(autostart());
        QWidget window;
        QSignalSpy restore(&tray, &TrayIcon::restoreRequested);
        QSignalSpy question(&tray, &TrayIcon::questionRequested);
        // Both orders must end with a marked icon: the waiting question is either remembered until
        // the icon comes or drawn onto the one already there.
        if (askedBeforeTheIcon) {
            tray.setQuestionWaits(true);
            tray.hideIntoTray(window);
        } else {
            tray.hideIntoTray(window);
            QCOMPARE(pixels(tray.picture()), resting);
            tray.setQuestionWaits(true);
        }
        QVERIFY(badgePixels(pixels(tray.picture())) > 0);
        // While a question waits, both kinds of click ask for it and neither restores the window:
        // two question signals, no restore.
        tray.onActivated(QSystemTrayIcon::Trigger);
        tray.onActivated(QSystemTrayIcon::DoubleClick);
        QCOMPARE(question.size(), 2);
        QCOMPARE(restore.size(), 0);

        // Once the question is answered, the picture must match the resting one pixel for pixel,
        // and a click restores again, so the question count stays at 2.
        tray.setQuestionWaits(false);
        QCOMPARE(pixels(tray.picture()), resting);
        tray.onActivated(QSystemTrayIcon::Trigger);
        QCOMPARE(question.size(), 2);
        QCOMPARE(restore.size(), 1);
    }

    void aDoubleClickAfterItsClickLeavesTheWindowShown() {
        TrayIcon::setTrayAvailableForTesting(true);
        TrayIcon tray(autostart());
        QWidget window;
        window.resize(200, 100);
        // Answers the request by restoring the window, so that each click below acts on it at
        // once.
        connect(&tray, &TrayIcon::restoreRequested, &window, [&] { tray.restore(window); });
        window.show();
        tray.hideIntoTray(window);
        QVERIFY(!window.isVisible());
        // An XEmbed host reports the click of a double-click first.
        tray.onActivated(QSystemTrayIcon::Trigger);
        QVERIFY(window.isVisible());
        // The window is already back when this arrives, so a second restore must not hide,
        // minimise or maximise it.
        tray.onActivated(QSystemTrayIcon::DoubleClick);
        // Lets pending window events take effect before the state and the size are checked.
        QCoreApplication::processEvents();
        QVERIFY(window.isVisible());
        QVERIFY(!window.isMinimized());
        QCOMPARE(window.windowState(), Qt::WindowNoState);
        QCOMPARE(window.size(), QSize(200, 100));
        QVERIFY(tray.isShown());
    }

    void startAtLoginWritesAndRemovesTheEntry() {
        TrayIcon tray(autostart());
        QSignalSpy failed(&tray, &TrayIcon::autostartFailed);
        QAction* item = autostartItem(tray);
        const QString entry = autostart().entryPath();
        QCOMPARE(entry, QString::fromStdString(m_config.folder()) +
                            "autostart/io.github.sortwick.Sortwick.desktop");
        // The autostart folder does not exist yet.
        QVERIFY(!QFileInfo::exists(QFileInfo(entry).path()));

        // The first click has to create the folder as well as the entry.
        item->trigger();
        QVERIFY(item->isChecked());
        QFile file(entry);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
        file.close();
        QCOMPARE(lines.first(), QString("[Desktop Entry]"));
        QVERIFY(lines.contains("Type=Application"));
        // Compares a whole line, so the quotes are part of it: Exec="/opt/sortwick/bin/sortwick".
        QVERIFY(lines.contains("Exec=\"" + kProgram + "\""));
        // Nothing but the entry is left in the folder.
        QCOMPARE(QDir(QFileInfo(entry).path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList{"io.github.sortwick.Sortwick.desktop"});

        item->trigger();
        QVERIFY(!item->isChecked());
        QVERIFY(!QFileInfo::exists(entry));
        QCOMPARE(failed.size(), 0);
    }

    void theCheckFollowsTheEntryOnDisk() {
        // Written before the tray is built, to show that the constructor takes the check from the
        // disk.
        QVERIFY(!autostart().setEnabled(true));
        TrayIcon tray(autostart());
        QAction* item = autostartItem(tray);
        QVERIFY(item->isChecked());
        // Changed behind the program's back, the entry shows when the menu next opens.
        QVERIFY(!autostart().setEnabled(false));
        // The check is still the old one: the disk is read again when the menu is about to show,
        // not at the moment of the change.
        QVERIFY(item->isChecked());
        // Emitted by hand, so the menu does not have to open on a screen.
        emit tray.menu()->aboutToShow();
        QVERIFY(!item->isChecked());
        QVERIFY(!autostart().setEnabled(true));
        emit tray.menu()->aboutToShow();
        QVERIFY(item->isChecked());
    }

    void aFailureIsToldAndTheCheckStaysWithTheDisk_data() {
        QTest::addColumn<QString>("blocker");
        QTest::addColumn<bool>("enabledBefore");
        QTest::addColumn<QString>("told");
        // A file where the folder belongs: neither folder nor entry can be made.
        QTest::newRow("cannot write") << "autostart" << false << "cannot be written";
        // A folder with content where the entry belongs cannot be removed.
        QTest::newRow("cannot remove") << "autostart/io.github.sortwick.Sortwick.desktop/inside"
                                       << true << "cannot be removed";
    }
    void aFailureIsToldAndTheCheckStaysWithTheDisk() {
        QFETCH(QString, blocker);
        QFETCH(bool, enabledBefore);
        QFETCH(QString, told);
        // A folder of its own, because the blocker in the second row cannot be removed and would
        // make cleanup() fail in the shared one.
        TempDir config;
        config.write(blocker.toStdString());
        const Autostart blocked(QString::fromStdString(config.folder()) + "autostart", kProgram);
        TrayIcon tray(blocked);
        QAction* item = autostartItem(tray);
        // In the second row a folder stands at the entry's path, and that already counts as
        // enabled.
        QCOMPARE(item->isChecked(), enabledBefore);
        QSignalSpy failed(&tray, &TrayIcon::autostartFailed);
        // The click itself flips the check, so after the failure the tray has to set it back to
        // what the disk says.
        item->trigger();
        QCOMPARE(failed.size(), 1);
        const QString message = failed.at(0).at(0).toString();
        QVERIFY2(message.contains(told), qPrintable(message));
        QVERIFY2(message.contains(blocked.entryPath()), qPrintable(message));
        QCOMPARE(item->isChecked(), enabledBefore);
        // The blocker must be the only file left: a failed write leaves no partial file, and a
        // failed removal does not empty the folder.
        QCOMPARE(config.files(), std::vector<std::string>{blocker.toStdString()});
    }

    void iconTakesTheWindowCaptionAsItsTip() {
        TrayIcon::setTrayAvailableForTesting(true);
        TrayIcon tray(autostart());
        QWidget window;
        window.setWindowTitle("Sortwick");
        window.show();
        // No tip has been set yet, so the icon takes the window's title.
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
        // The second hide must reuse the icon. A second one would also make tipOf() ambiguous,
        // since it takes the first it finds.
        QCOMPARE(tray.findChildren<QSystemTrayIcon*>().size(), 1);
        QCOMPARE(tipOf(tray), QString("Sortwick: a question waits"));

        tray.remove();
        QVERIFY(!tray.isShown());
    }

    void tipSetBeforeTheIconIsKept() {
        TrayIcon::setTrayAvailableForTesting(true);
        TrayIcon tray(autostart());
        // Set while there is no icon, so the tray has to remember it. When the icon comes, this
        // tip wins over the window's title.
        tray.setToolTip("Sortwick: a question waits");
        QWidget window;
        window.setWindowTitle("Sortwick");
        tray.hideIntoTray(window);
        QCOMPARE(tipOf(tray), QString("Sortwick: a question waits"));
    }
};

QTEST_MAIN(TrayIconTest)
#include "tray_icon_test.moc"
