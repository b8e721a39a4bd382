/*
 * Drives the view and a real application object together on a temporary desktop and settings
 * folder. Session builds and wires the two; a case then triggers actions, types, clicks or drops
 * files, and reads the outcome from the widgets, the settings file and the files on disk. start()
 * returns while the first pass is still running, so cases that need a settled program wait for
 * that pass first. Later results also arrive through the event loop and are polled with a time
 * limit. Widgets are looked up by object name, which makes those names part of what the tests
 * depend on.
 */
#include "qt_view.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTableView>
#include <QTimer>
#include <QTreeView>
#include <QtTest>
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/application.h"
#include "clash_dialog.h"
#include "elided_label.h"
#include "main_window.h"
#include "notification_bus.h"
#include "platform/file_system.h"
#include "platform/folder_watcher.h"
#include "preview_window.h"
#include "recent_moves_window.h"
#include "settings/settings_file.h"
#include "sorted_folders_window.h"
#include "temp_dir.h"
#include "tray_icon.h"

using sortwick::app::Application;
using sortwick::app::StartupPlaces;
using sortwick::engine::ClashAnswer;
using sortwick::qt::ClashDialog;
using sortwick::qt::ElidedLabel;
using sortwick::qt::QtView;
using sortwick::qt::TrayIcon;

// Lets a ClashAnswer be a column of a test table. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(ClashAnswer)

namespace {

// How long the worker may take for what the tests give it: a few files in a fresh folder.
constexpr int kWorkerTimeoutMs = 10000;

// Finds the boxes by object name among the top-level widgets. One that is closed but not yet
// deleted is hidden and does not count. Qt promises no order for these widgets, so callers that
// expect several boxes must not rely on one.
QList<QMessageBox*> openBoxes(const QString& name) {
    QList<QMessageBox*> boxes;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        if (box && box->objectName() == name && box->isVisible()) {
            boxes << box;
        }
    }
    return boxes;
}

// The program's parts on a temporary desktop and settings folder: the view and a real
// application, wired as the program wires them.
class Session {
public:
    // With `watch`, the application also watches the drop folder, as the program's does.
    explicit Session(bool watch = false)
        : app(view, *settingsFs, sortwick::platform::makeNativeFileSystem(),
              watch ? sortwick::platform::makeFolderWatcher() : nullptr) {
        // The folders are made after app has been constructed, which is early enough because the
        // application is given its places in start().
        dir.mkdir("Desktop");
        dir.mkdir("config");
        view.attach(app);
        // The clash question reads the time from clashTime, which stands still until a case moves
        // it. A click on an answer therefore has to be preceded by adding the guard's duration.
        view.setClashClock([this] { return clashTime; });
    }
    ~Session() {
        // A box left open would answer an application that is gone once it closes.
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            // Takes the message boxes of the whole process, not just this session's. A case with
            // two sessions cannot expect one's box to outlive the other session.
            if (qobject_cast<QMessageBox*>(widget)) {
                delete widget;
            }
        }
    }
    // The application refers to the view and the clock captures this, so a copy would still be
    // tied to the original.
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Writes config/Settings.ini with `settings` (none for a first start) and starts; with
    // `journal`, the moves are kept in a journal, as the program keeps them.
    void start(const std::optional<std::string>& settings = "Timer,30\r\n", bool journal = false) {
        // With nullopt no file is written at all, which is what a first start finds.
        if (settings) {
            dir.write("config/Settings.ini", *settings);
        }
        StartupPlaces places;
        places.desktopFolder = desktop();
        places.settingsFolder = dir.folder() + "config/";
        // Without this the journal folder stays unset, and the application has no sort it could
        // undo.
        if (journal) {
            dir.mkdir("state");
            places.journalFolder = dir.folder() + "state/";
        }
        // Returns while the first pass is still under way; waitForTheFirstPass() is the step that
        // usually follows.
        app.start(places);
    }

    std::string desktop() const { return dir.folder() + "Desktop/"; }
    // Relative to dir, as its write, read and exists take it, while desktop() is the absolute path
    // the application is given.
    static std::string drop(const std::string& relative = {}) {
        return "Desktop/Sortwick/" + relative;
    }

    // True once the first pass has ended and the window has gone into the tray.
    // True once the first pass has ended and the window has gone into the tray.
    bool waitForTheFirstPass() {
        return QTest::qWaitFor(
            [this] {
                // The icon is shown from the start and proves nothing by itself. The pass must
                // also have ended and the window must have left the screen.
                return view.tray().isShown() && !app.passBusy() && !view.window().isVisible();
            },
            kWorkerTimeoutMs);
    }
    // True once no pass runs or waits.
    bool waitForPasses() {
        // Holds at once when nothing has been asked for yet, so the call belongs after the step
        // that requests a pass.
        return QTest::qWaitFor([this] { return !app.passBusy(); }, kWorkerTimeoutMs);
    }

    // Gives null when nothing has that name. The callers use the result unchecked, so a renamed
    // action shows up as a crash and not as a failed comparison.
    QAction* action(const char* name) {
        return view.window().findChild<QAction*>(QString::fromLatin1(name));
    }
    QLineEdit* field(const char* name) {
        return view.window().findChild<QLineEdit*>(QString::fromLatin1(name));
    }
    QTreeView* list() { return view.window().findChild<QTreeView*>("groupView"); }
    QStringList rows() {
        // Reads the list through its model, in the order shown, and joins the two columns: an
        // extension txt with the folder Texts becomes "txt/Texts".
        const QAbstractItemModel& model = *list()->model();
        QStringList texts;
        for (int row = 0; row < model.rowCount(); ++row) {
            texts << model.index(row, 0).data().toString() + '/' +
                         model.index(row, 1).data().toString();
        }
        return texts;
    }
    QString label(const char* name) {
        // The label may shorten what it paints, and temporary paths are long, so the full text is
        // compared.
        return view.window().findChild<ElidedLabel*>(QString::fromLatin1(name))->fullText();
    }
    QString trayTip() {
        auto* icon = view.tray().findChild<QSystemTrayIcon*>();
        // Empty when there is no icon object, so a comparison fails instead of dereferencing null.
        return icon ? icon->toolTip() : QString();
    }
    std::string settingsText() const { return dir.read("config/Settings.ini"); }
    // Leaves out the settings and journal files, which lie beside the desktop in the same
    // temporary folder. The order is that of dir.files(), and cases compare whole lists, so it
    // counts.
    QStringList desktopFiles() const {
        QStringList found;
        for (const std::string& file : dir.files()) {
            if (file.starts_with("Desktop/")) {
                found << QString::fromStdString(file);
            }
        }
        return found;
    }

    // Shows the window as a restore from the tray does, active, so clicks and keys reach it.
    bool restore() {
        // The restoring entry has to stay the first one in the tray menu.
        view.tray().menu()->actions().first()->trigger();
        view.window().activateWindow();
        // Activation arrives as an event later on. Without the wait, the first clicks and keys
        // could come before the window is ready for them.
        return QTest::qWaitForWindowActive(&view.window());
    }
    void clickRow(int row, bool twice = false) {
        // visualRect() gives viewport coordinates, so the events below go to the viewport and not
        // to the list itself.
        const QPoint place = list()->visualRect(list()->model()->index(row, 0)).center();
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, place);
        if (twice) {
            // Comes after the plain click, as it does with a real mouse, so the row is already
            // selected.
            QTest::mouseDClick(list()->viewport(), Qt::LeftButton, {}, place);
        }
    }
    static void type(QLineEdit* edit, const QString& text) {
        edit->setFocus();
        // Selecting the old text first makes the typed text replace it. Key events are used
        // instead of setText() so that the field reacts as it does to a user.
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }

    // The order of these members matters. app is constructed with view and *settingsFs, so it
    // comes after them and is destroyed before them. The temporary folder comes first and
    // therefore outlasts everything that works in it.
    sortwick::test::TempDir dir;
    std::unique_ptr<sortwick::platform::FileSystem> settingsFs =
        sortwick::platform::makeNativeFileSystem();
    QtView view;
    // The time the clash question's input guard is measured by.
    std::chrono::steady_clock::time_point clashTime;
    Application app;
};

// Runs the event loop as the program does, with `action` as its first event, until the
// view quits; returns the status the loop ended with (-1 when it never quit).
int runUntilQuit(const std::function<void()>& action) {
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(-1); });
    // Keeps a case whose action does not quit from hanging: after ten seconds the loop ends with
    // -1, which none of the callers expects.
    watchdog.start(kWorkerTimeoutMs);
    // Fires once exec() has started. Run before that, a request to quit would be lost, since
    // exit() has no effect without a running loop.
    QTimer::singleShot(0, action);
    return QCoreApplication::exec();
}

}  // namespace

class QtViewTest : public QObject {
    Q_OBJECT

    // The user's folders of this run: "Start at Login" writes below them, never below the
    // real home.
    sortwick::test::TempDir m_home;

    // Has to match the XDG_CONFIG_HOME that initTestCase sets: the entry belongs in autostart
    // below that folder.
    QString autostartEntry() const {
        return QString::fromStdString(m_home.folder()) +
               "config/autostart/io.github.sortwick.Sortwick.desktop";
    }

private slots:
    void initTestCase() {
        m_home.mkdir("config");
        // Set for the whole run and before the first session, because the autostart setting takes
        // its place from the environment and not from the StartupPlaces a session passes.
        qputenv("HOME", QFile::encodeName(QString::fromStdString(m_home.path().string())));
        qputenv("XDG_CONFIG_HOME",
                QFile::encodeName(QString::fromStdString(m_home.folder()) + "config"));
        // Later cases read the presence of this file as the state of the setting, so the run has
        // to begin without it.
        QVERIFY(!QFileInfo::exists(autostartEntry()));
        // The cases should behave alike whether or not the desktop they run on has a notification
        // area.
        TrayIcon::setTrayAvailableForTesting(true);
        // As in the program: only the application ends the event loop.
        QApplication::setQuitOnLastWindowClosed(false);
    }

    void startShowsThePlacesAndTheGroupsThenGoesIntoTheTray() {
        Session s;
        s.start("Timer,45\r\ntxt,Texts\r\npdf,Docs\r\n");
        // The icon is there before the first pass has ended, and says that it runs.
        QVERIFY(s.view.tray().isShown());
        QCOMPARE(s.trayTip(), QString("Sortwick: the first sort is running"));
        QCOMPARE(s.label("desktopLabel"), QString::fromStdString(s.desktop()));
        QCOMPARE(s.field("intervalEdit")->text(), QString("45"));
        QCOMPARE(s.list()->model()->columnCount(), 2);
        QCOMPARE(s.list()->model()->headerData(0, Qt::Horizontal).toString(), QString("Extension"));
        // The groups are listed in the order of the file, not sorted by name.
        QCOMPARE(s.rows(), (QStringList{"txt/Texts", "pdf/Docs"}));
        QVERIFY(s.waitForTheFirstPass());
        QVERIFY(!s.view.window().isVisible());
        QCOMPARE(s.trayTip(), QString("Sortwick"));
        // Once the pass is over, the status line settles on the drop folder.
        QCOMPARE(s.label("statusLabel"), QString::fromStdString(s.desktop() + "Sortwick/"));
        QVERIFY(!s.view.quitStatus());
    }

    void firstStartShowsTheStarterGroupsInTheList() {
        Session s;
        s.start(std::nullopt);
        QVERIFY(s.waitForTheFirstPass());
        const QStringList rows = s.rows();
        // Compared with the program's own list, so adding a starter group does not break the case.
        // The few rows named below are the ones that must stay.
        QCOMPARE(rows.size(), static_cast<qsizetype>(sortwick::settings::starterGroups().size()));
        QCOMPARE(rows.front(), QString("pdf/Documents"));
        for (const char* row : {"jpg/Pictures", "mp3/Music", "mp4/Videos", "zip/Archives"}) {
            QVERIFY2(rows.contains(QString::fromLatin1(row)), row);
        }
        // The first start writes the file itself: the default interval, then the groups in the
        // order listed, with CRLF line ends.
        QVERIFY(s.settingsText().starts_with("Timer,30\r\npdf,Documents\r\n"));
    }

    void noDesktopIsToldAndEndsWithOne() {
        Session s;
        // The first place, the desktop, is missing, and so is the journal; only the settings
        // folder is given.
        s.app.start(StartupPlaces{std::nullopt, s.dir.folder() + "config/", std::nullopt});
        QCOMPARE(s.label("desktopLabel"), QString("Could not be determined"));
        const QList<QMessageBox*> boxes = openBoxes("messageBox");
        QCOMPARE(boxes.size(), 1);
        QVERIFY2(boxes.front()->text().startsWith("No desktop folder was found"),
                 qPrintable(boxes.front()->text()));
        // Closing may delete the box, and the pointer then turns null instead of dangling.
        QPointer<QMessageBox> box = boxes.front();
        // The program ends with 1 after the notice has been answered, not as soon as the notice is
        // shown.
        QCOMPARE(runUntilQuit([box] { box->button(QMessageBox::Ok)->click(); }), 1);
        QCOMPARE(s.view.quitStatus(), std::optional<int>(1));
        QVERIFY(s.desktopFiles().isEmpty());
        // With no desktop known, neither a drop folder nor a settings file may be created.
        QVERIFY(!s.dir.exists(Session::drop()));
        QVERIFY(!s.dir.exists("config/Settings.ini"));
    }

    void saveAddsTheRowAndWritesTheSettings() {
        Session s;
        s.start("Timer,30\r\npdf,Docs\r\n");
        QVERIFY(s.waitForTheFirstPass());
        // With no group for txt yet, Misc is where such a file would have been parked by an
        // earlier sort.
        s.dir.write(Session::drop("Misc/a.txt"));
        QVERIFY(s.restore());
        Session::type(s.field("intervalEdit"), "45");
        Session::type(s.field("extensionEdit"), "txt");
        Session::type(s.field("folderEdit"), "Texts");
        s.action("saveAction")->trigger();
        // The new group goes to the top of the list, and the settings file below has it in the
        // same place.
        QCOMPARE(s.rows(), (QStringList{"txt/Texts", "pdf/Docs"}));
        QVERIFY(s.field("extensionEdit")->text().isEmpty());
        QVERIFY(s.field("folderEdit")->text().isEmpty());
        QCOMPARE(s.settingsText(), std::string("Timer,45\r\ntxt,Texts\r\npdf,Docs\r\n"));
        // The recheck passes that follow move the parked file on to the new group.
        QTRY_VERIFY_WITH_TIMEOUT(s.dir.exists(Session::drop("Texts/a.txt")), kWorkerTimeoutMs);
    }

    void refusedValueIsToldAndChangesNothing() {
        Session s;
        s.start("Timer,30\r\npdf,Docs\r\n");
        QVERIFY(s.waitForTheFirstPass());
        // The leading quote is what gets the value refused; the folder is a valid one.
        Session::type(s.field("extensionEdit"), "\"txt");
        Session::type(s.field("folderEdit"), "Docs");
        s.action("saveAction")->trigger();
        const QList<QMessageBox*> boxes = openBoxes("messageBox");
        QCOMPARE(boxes.size(), 1);
        QVERIFY2(boxes.front()->text().contains("File Extension"),
                 qPrintable(boxes.front()->text()));
        QCOMPARE(s.rows(), QStringList{"pdf/Docs"});
        // The refused text stays in its field so that the user can correct it, and neither the
        // list nor the file has changed.
        QCOMPARE(s.field("extensionEdit")->text(), QString("\"txt"));
        QCOMPARE(s.settingsText(), std::string("Timer,30\r\npdf,Docs\r\n"));
        // Closing the notice answers the application, which goes on running.
        boxes.front()->button(QMessageBox::Ok)->click();
        QVERIFY(openBoxes("messageBox").isEmpty());
        QVERIFY(!s.view.quitStatus());
    }

    void deleteRemovesTheSelectedRow_data() {
        QTest::addColumn<int>("selected");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("settings");
        QTest::newRow("middle row")
            << 1 << QStringList{"a/A", "c/C"} << "Timer,30\r\na,A\r\nc,C\r\n";
        QTest::newRow("last row") << 2 << QStringList{"a/A", "b/B"} << "Timer,30\r\na,A\r\nb,B\r\n";
        // Selected row -1 stands for no click. The list stays as it is, but the file is written
        // and gains a Timer line.
        QTest::newRow("none selected: saved all the same")
            << -1 << QStringList{"a/A", "b/B", "c/C"} << "Timer,30\r\na,A\r\nb,B\r\nc,C\r\n";
    }
    void deleteRemovesTheSelectedRow() {
        QFETCH(int, selected);
        QFETCH(QStringList, rows);
        QFETCH(QString, settings);
        Session s;
        // There is no Timer line here, so the one in the expected text proves that the delete
        // wrote the file, with the default interval of 30.
        s.start("a,A\r\nb,B\r\nc,C\r\n");
        QVERIFY(s.waitForTheFirstPass());
        QVERIFY(s.restore());
        if (selected >= 0) {
            s.clickRow(selected);
        }
        s.action("deleteAction")->trigger();
        QCOMPARE(s.rows(), rows);
        QCOMPARE(QString::fromStdString(s.settingsText()), settings);
    }

    void doubleClickCopiesTheGroupIntoTheFields() {
        Session s;
        s.start("txt,Texts\r\npdf,Docs\r\n");
        QVERIFY(s.waitForTheFirstPass());
        QVERIFY(s.restore());
        // Row 1 is the second group. Copying from it must leave the list itself unchanged.
        s.clickRow(1, true);
        QCOMPARE(s.field("extensionEdit")->text(), QString("pdf"));
        QCOMPARE(s.field("folderEdit")->text(), QString("Docs"));
        QCOMPARE(s.rows(), (QStringList{"txt/Texts", "pdf/Docs"}));
    }

    void intervalFieldKeepsItsLeadingNumber_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("with a unit") << "45 seconds"
                                     << "45";
        // Without a leading number the field goes back to the interval in force, the 30 that
        // start() wrote.
        QTest::newRow("no number") << "abc"
                                   << "30";
        QTest::newRow("a number") << "12"
                                  << "12";
    }
    void intervalFieldKeepsItsLeadingNumber() {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        Session s;
        s.start();
        QVERIFY(s.waitForTheFirstPass());
        QVERIFY(s.restore());
        Session::type(s.field("intervalEdit"), typed);
        // Return commits the text. "45 seconds" is cut down to 45 at this point, not while it is
        // being typed.
        QTest::keyClick(s.field("intervalEdit"), Qt::Key_Return);
        QCOMPARE(s.field("intervalEdit")->text(), shown);
    }

    // A pass while the window is in the tray tells the notification server; the notice's Undo
    // puts the file back, and Show on the next one opens Recent Moves.
    void aHiddenPassNotifiesAndItsActionsAreTaken() {
        // A message bus of the test's own, so the notices reach the server below and not the
        // desktop of whoever runs the test.
        const sortwick::test::PrivateSessionBus bus;
        QVERIFY2(!bus.address().isEmpty(), "dbus-daemon (Debian: dbus-daemon) did not start");
        const std::unique_ptr<sortwick::test::NotificationServer> server =
            bus.startServer(QStringLiteral("view test server"));
        QVERIFY(server);
        {
            // The inner block destroys the session before its bus connection is closed by name at
            // the end of the case.
            Session s;
            s.view.setNotificationBus(bus.connect(QStringLiteral("view test client")));
            // The journal is needed here: without one there would be nothing for the notice's Undo
            // to take back.
            s.start("Timer,30\r\n", true);
            QVERIFY(s.waitForTheFirstPass());
            // The settings hold no group for jpg, so the pass puts the file into Misc. The window
            // is in the tray by now, which is when a notice is sent.
            s.dir.write(Session::drop("holiday.jpg"));
            s.app.sortNow();
            QVERIFY(s.waitForPasses());
            // The call crosses the bus, so it can arrive after the pass has ended.
            QTRY_COMPARE(server->calls.size(), std::size_t{1});
            QCOMPARE(server->calls[0].summary, QStringLiteral("Sorted holiday.jpg to Misc"));
            QCOMPARE(server->calls[0].actions, (QStringList{"undo", "Undo", "show", "Show"}));
            QVERIFY(s.dir.exists(Session::drop("Misc/holiday.jpg")));
            server->invoke(41, QStringLiteral("undo"));
            QTRY_VERIFY_WITH_TIMEOUT(s.dir.exists(Session::drop("holiday.jpg")), kWorkerTimeoutMs);
            QVERIFY(!s.dir.exists(Session::drop("Misc/holiday.jpg")));

            // The undo ended the burst: the next pass has a notice of its own.
            s.dir.write(Session::drop("notes.txt"));
            s.app.sortNow();
            QVERIFY(s.waitForPasses());
            QTRY_COMPARE(server->calls.size(), std::size_t{2});
            // Zero asks the notification server for a new notice. Had the burst gone on, the id of
            // the first one would stand here to be replaced.
            QCOMPARE(server->calls[1].replacesId, 0u);
            server->invoke(42, QStringLiteral("show"));
            QTRY_VERIFY_WITH_TIMEOUT(
                [] {
                    // Evaluated anew on each try until the window is found visible. The view
                    // offers no direct access to it here, so the top-level widgets are searched.
                    for (QWidget* widget : QApplication::topLevelWidgets()) {
                        if (qobject_cast<sortwick::qt::RecentMovesWindow*>(widget) &&
                            widget->isVisible()) {
                            return true;
                        }
                    }
                    return false;
                }(),
                kWorkerTimeoutMs);
        }
        // Named connections stay registered with Qt until they are closed by name.
        QDBusConnection::disconnectFromBus(QStringLiteral("view test client"));
        QDBusConnection::disconnectFromBus(QStringLiteral("view test server"));
    }

    void fileDroppedLaterIsSortedOnArrival() {
        Session s(true);
        s.start();
        QVERIFY(s.waitForTheFirstPass());
        // Checked first, so that a watcher that failed to start is told apart from one that missed
        // the file.
        QVERIFY(s.app.watching());
        // The interval is 30 seconds and the wait below gives up after 10, so a pass from the
        // timer would come too late to pass for the watcher's work.
        s.dir.write(Session::drop("late.txt"));
        // No tick and no command: only the watcher's handle and the settle timer run a pass.
        QTRY_VERIFY_WITH_TIMEOUT(s.dir.exists(Session::drop("Misc/late.txt")), kWorkerTimeoutMs);
        QVERIFY(!s.dir.exists(Session::drop("late.txt")));
    }

    // After a preview, the status line says how many of its waiting files a typed
    // Extension would catch, without a pass.
    void typedExtensionTellsTheWaitingFilesItCatches_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        // Matches a.pdf and Trip/b.pdf: case does not matter, and sub-folders are included.
        QTest::newRow("an extension") << "PDF"
                                      << "catches 2 waiting files";
        // Catches c.txt alone, which also shows the singular wording.
        QTest::newRow("a pattern") << "c*"
                                   << "catches 1 waiting file";
        QTest::newRow("the catch-all") << "*"
                                       << "catches 3 waiting files";
        QTest::newRow("none") << "zip"
                              << "catches 0 waiting files";
    }
    void typedExtensionTellsTheWaitingFilesItCatches() {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        Session s;
        s.start();
        QVERIFY(s.waitForTheFirstPass());
        // The session runs without a watcher and its timer is 30 seconds away, so these files stay
        // waiting while the case looks at them.
        s.dir.write(Session::drop("a.pdf"));
        s.dir.write(Session::drop("Trip/b.pdf"));
        s.dir.write(Session::drop("c.txt"));
        s.view.showPreviewWindow();
        QVERIFY(s.view.previewWindow());
        // The count is taken from the preview's entries, so typing has to wait until the preview
        // has arrived.
        QTRY_COMPARE_WITH_TIMEOUT(s.view.previewWindow()->model().rowCount(), 3, kWorkerTimeoutMs);
        QVERIFY(s.restore());
        Session::type(s.field("extensionEdit"), typed);
        // Read straight after typing, without saving and without waiting.
        QCOMPARE(s.label("statusLabel"), shown);
        QVERIFY(s.dir.exists(Session::drop("a.pdf")));  // no pass ran
        s.view.previewWindow()->close();
    }

    void timedPassesComeFromOneTimerSetToTheNextOfThem() {
        Session s;
        s.start("Timer,30\r\n");
        QVERIFY(s.waitForTheFirstPass());
        const QTimer& timer = s.view.wakeTimer();
        QVERIFY(timer.isActive());
        QVERIFY(timer.isSingleShot());
        // Set when the first pass ended, 31 counted seconds ahead, not to a tick a second.
        QVERIFY2(timer.interval() > 30000 && timer.interval() <= 31000,
                 qPrintable(QString::number(timer.interval())));

        // Its timeout reaches the application: without a watcher, only it sorts this file.
        Session quick;
        // With this interval the next timed pass falls within the ten seconds waited below.
        quick.start("Timer,-1\r\n");
        QVERIFY(quick.waitForTheFirstPass());
        quick.dir.write(Session::drop("late.txt"));
        QTRY_VERIFY_WITH_TIMEOUT(quick.dir.exists(Session::drop("Misc/late.txt")),
                                 kWorkerTimeoutMs);
    }

    void longWorkTellsItsProgressThenTheStatusComesBack() {
        Session s;
        s.start("Timer,30\r\n");
        QVERIFY(s.waitForTheFirstPass());
        const QString dropFolder = QString::fromStdString(s.desktop() + "Sortwick/");
        QCOMPARE(s.label("statusLabel"), dropFolder);
        // A default-constructed QLocale is a copy of the current default, so this remembers the
        // setting.
        const QLocale before;
        // The expected texts group their digits with commas, which would differ under another
        // locale of the machine.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // A guard and not a last line, because a failing check returns early and would leave the
        // locale to the cases that follow.
        const auto restore = qScopeGuard([&before] { QLocale::setDefault(before); });

        const sortwick::app::WorkProgress progress{
            sortwick::app::WorkProgress::Work::Sorting,
            {sortwick::engine::Progress::Stage::Working, 40000, 1000000}};
        s.view.showProgress(progress);
        s.view.showTrayTip({false, std::nullopt, false, false, progress, {}});
        QCOMPARE(s.label("statusLabel"), QString("Sorting… 40,000 of 1,000,000 files"));
        QCOMPARE(s.trayTip(), QString("Sortwick\nSorting… 40,000 of 1,000,000 files"));
        // A folder the scan reaches meanwhile does not take the progress's place.
        s.view.showStatus("/elsewhere/");
        QCOMPARE(s.label("statusLabel"), QString("Sorting… 40,000 of 1,000,000 files"));
        // Ends the progress. What comes back is the latest status, /elsewhere/, which was kept
        // while the progress covered it, and not the drop folder shown before the work began.
        s.view.showProgress(std::nullopt);
        QCOMPARE(s.label("statusLabel"), QString("/elsewhere/"));
    }

    void statusNamesTheDropFolderAndANote_data() {
        QTest::addColumn<bool>("note");
        QTest::addColumn<QString>("shown");
        QTest::newRow("nothing to tell") << false << "/home/ann/Desktop/Sortwick/";
        QTest::newRow("a note") << true
                                << "/home/ann/Desktop/Sortwick/ (Too many folders to watch: new "
                                   "files are sorted on the timer)";
    }
    void statusNamesTheDropFolderAndANote() {
        QFETCH(bool, note);
        QFETCH(QString, shown);
        Session s;
        // The session is not started. The report is made by hand and given to the view, so the
        // wording is checked without having to run out of folder watches.
        sortwick::app::PassReport report;
        report.dropFolder = "/home/ann/Desktop/Sortwick/";
        if (note) {
            report.note =
                sortwick::app::PassNote{sortwick::app::PassNote::Kind::WatchLimitReached, {}};
        }
        s.view.passFinished(report);
        QCOMPARE(s.label("statusLabel"), shown);
    }

    void clashIsAnsweredThroughTheDialog_data() {
        QTest::addColumn<ClashAnswer>("answer");
        QTest::addColumn<QStringList>("files");
        // The path where the file from Trip has to be found afterwards; it is recognised by its
        // content.
        QTest::addColumn<QString>("incomingEndsAs");
        QTest::newRow("Overwrite")
            << ClashAnswer::Overwrite << QStringList{"Desktop/Sortwick/Misc/a.txt"}
            << "Desktop/Sortwick/Misc/a.txt";
        QTest::newRow("Rename") << ClashAnswer::Rename
                                << QStringList{"Desktop/Sortwick/Misc/a(1).txt",
                                               "Desktop/Sortwick/Misc/a.txt"}
                                << "Desktop/Sortwick/Misc/a(1).txt";
        QTest::newRow("Move To Err")
            << ClashAnswer::MoveToErr
            << QStringList{"Desktop/Sortwick/ERR/a.txt", "Desktop/Sortwick/Misc/a.txt"}
            << "Desktop/Sortwick/ERR/a.txt";
        QTest::newRow("closed: the file stays")
            << ClashAnswer::Closed
            << QStringList{"Desktop/Sortwick/Misc/a.txt", "Desktop/Sortwick/Trip/a.txt"}
            << "Desktop/Sortwick/Trip/a.txt";
    }
    void clashIsAnsweredThroughTheDialog() {
        QFETCH(ClashAnswer, answer);
        QFETCH(QStringList, files);
        QFETCH(QString, incomingEndsAs);
        Session s;
        s.start();
        QVERIFY(s.waitForTheFirstPass());
        // Misc/a.txt is in the way, and Trip/a.txt is bound for the same place because txt has no
        // group. The contents "old" and "new" tell the two apart once names have changed.
        s.dir.write(Session::drop("Misc/a.txt"), "old");
        s.dir.write(Session::drop("Trip/a.txt"), "new");
        s.action("moveAction")->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(s.view.openClash(), kWorkerTimeoutMs);
        // The dialog is deleted some time after its answer; the pointer turns null then, which is
        // checked at the end.
        QPointer<ClashDialog> dialog = s.view.openClash();
        QVERIFY(dialog->isVisible());
        const QString question = dialog->findChild<QLabel*>("questionLabel")->text();
        QVERIFY2(question.startsWith(QString::fromStdString(s.desktop()) +
                                     "Sortwick/Misc/a.txt already exists, do you want to?"),
                 qPrintable(question));
        QCOMPARE(s.trayTip(), QString("Sortwick: a question waits\nClick the icon to answer it"));

        if (answer == ClashAnswer::Closed) {
            dialog->close();
        } else {
            // Clicks that come too soon after the question opens are held off by the input guard.
            // Moving the clock on by its duration makes this one count without real waiting.
            // Closing the dialog above works without it.
            s.clashTime += sortwick::app::InputGuard::kDuration;
            QTest::mouseClick(dialog->button(answer), Qt::LeftButton);
        }
        QVERIFY(s.waitForPasses());
        // The whole listing is compared, so a lost file or an extra copy is noticed too. For
        // Overwrite one file remains, for the other answers two.
        QCOMPARE(s.desktopFiles(), files);
        QCOMPARE(s.dir.read(incomingEndsAs.toStdString()), std::string("new"));
        // The tip tells of the pass that asked, once it has ended.
        QVERIFY2(s.trayTip().startsWith("Sortwick\n") && s.trayTip().endsWith("; 1 question"),
                 qPrintable(s.trayTip()));
        // Polled, because the deletion waits for the event loop.
        QTRY_VERIFY(!dialog);
        QVERIFY(!s.view.openClash());
    }

    void theQuestionTakesTheFocusOnlyFromThisProgram_data() {
        QTest::addColumn<bool>("windowActive");
        QTest::newRow("the window is active: the question takes the focus") << true;
        QTest::newRow("another program is active: the question only asks for attention") << false;
    }
    void theQuestionTakesTheFocusOnlyFromThisProgram() {
        QFETCH(bool, windowActive);
        Session s;
        s.start();
        QVERIFY(s.waitForTheFirstPass());
        // After the first pass the window is in the tray, so without this step the program has no
        // active window.
        if (windowActive) {
            QVERIFY(s.restore());
        }
        // Confirms the starting point, since another case's window left active would turn the
        // second row into the first.
        QCOMPARE(QApplication::activeWindow() != nullptr, windowActive);
        // Icons cannot be compared with ==, so their cache keys serve: a different key while the
        // question waits, the same key again after the answer.
        const QIcon resting = s.view.tray().picture();
        s.dir.write(Session::drop("Misc/a.txt"), "old");
        s.dir.write(Session::drop("Trip/a.txt"), "new");
        s.app.sortNow();
        QTRY_VERIFY_WITH_TIMEOUT(s.view.openClash(), kWorkerTimeoutMs);
        QPointer<ClashDialog> dialog = s.view.openClash();
        QVERIFY(dialog->isVisible());
        if (windowActive) {
            QVERIFY(QTest::qWaitForWindowActive(dialog));
        } else {
            // Whether the window manager keeps to it is for the end-to-end test: the
            // offscreen platform activates every window it shows.
            QVERIFY(dialog->testAttribute(Qt::WA_ShowWithoutActivating));
        }
        // The icon shows that a question waits, until it is answered.
        QVERIFY(s.view.tray().questionWaits());
        QVERIFY(s.view.tray().picture().cacheKey() != resting.cacheKey());
        // Moves the clock past the input guard, or the click that follows would not be taken as an
        // answer.
        s.clashTime += sortwick::app::InputGuard::kDuration;
        QTest::mouseClick(dialog->button(ClashAnswer::Rename), Qt::LeftButton);
        QVERIFY(s.waitForPasses());
        QVERIFY(!s.view.tray().questionWaits());
        QCOMPARE(s.view.tray().picture().cacheKey(), resting.cacheKey());
    }

    void aClickOnTheIconBringsTheWaitingQuestionUp() {
        Session s;
        s.start();
        QVERIFY(s.waitForTheFirstPass());
        s.dir.write(Session::drop("Misc/a.txt"), "old");
        s.dir.write(Session::drop("Trip/a.txt"), "new");
        s.app.sortNow();
        QTRY_VERIFY_WITH_TIMEOUT(s.view.openClash(), kWorkerTimeoutMs);
        QPointer<ClashDialog> dialog = s.view.openClash();
        // The user has gone on in another program.
        QWidget other;
        // Stands in for the other program: once this window is active, the question no longer has
        // the keyboard.
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        QSignalSpy restores(&s.view.tray(), &TrayIcon::restoreRequested);
        // Calls the handler directly with the reason a tray host would report for a single click.
        s.view.tray().onActivated(QSystemTrayIcon::Trigger);
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        // The click went to the question and nowhere else: the main window stays in the tray and
        // no restore is asked for.
        QVERIFY(!s.view.window().isVisible());
        QCOMPARE(restores.size(), 0);
        dialog->close();
        QVERIFY(s.waitForPasses());
        // With no question left, a click asks for the window again.
        s.view.tray().onActivated(QSystemTrayIcon::Trigger);
        QCOMPARE(restores.size(), 1);
    }

    void hidesIntoTheTrayAndComesBack_data() {
        QTest::addColumn<QString>("hide");
        QTest::addColumn<QString>("restore");
        QTest::newRow("Tray button, then Settings") << "tray"
                                                    << "settings";
        QTest::newRow("close box, then a double-click on the icon") << "close"
                                                                    << "double-click";
        QTest::newRow("minimised by the window manager, then Settings") << "minimise"
                                                                        << "settings";
        QTest::newRow("Tray button, then a click on the icon") << "tray"
                                                               << "click";
        // An XEmbed host reports a double-click as a click and then the double-click.
        QTest::newRow("close box, then a click and a double-click") << "close"
                                                                    << "click, double-click";
    }
    void hidesIntoTheTrayAndComesBack() {
        QFETCH(QString, hide);
        QFETCH(QString, restore);
        Session s;
        s.start();
        QVERIFY(s.waitForTheFirstPass());
        QVERIFY(s.restore());
        QVERIFY(s.view.window().isVisible());

        if (hide == "tray") {
            s.action("trayAction")->trigger();
        } else if (hide == "close") {
            // close() returns false because the window declines the close event and hides instead;
            // accepting it would close the window for good.
            QVERIFY(!s.view.window().close());
        } else {
            s.view.window().showMinimized();
        }
        QTRY_VERIFY(!s.view.window().isVisible());
        QVERIFY(s.view.tray().isShown());
        // None of the three ways of hiding may be taken for an exit.
        QVERIFY(!s.view.quitStatus());

        if (restore == "settings") {
            s.view.tray().menu()->actions().first()->trigger();
        } else if (restore == "double-click") {
            s.view.tray().onActivated(QSystemTrayIcon::DoubleClick);
        } else if (restore == "click") {
            s.view.tray().onActivated(QSystemTrayIcon::Trigger);
        } else {
            // The click already restores the window, and the double-click that follows must not
            // undo that.
            s.view.tray().onActivated(QSystemTrayIcon::Trigger);
            s.view.tray().onActivated(QSystemTrayIcon::DoubleClick);
        }
        // Lets pending events run first, so that a late one that hides the window again would be
        // caught by the next check.
        QCoreApplication::processEvents();
        QVERIFY(s.view.window().isVisible());
        QVERIFY(!s.view.window().isMinimized());
        QVERIFY(s.view.tray().isShown());
    }

    void withoutANotificationAreaTheWindowWaitsMinimised() {
        TrayIcon::setTrayAvailableForTesting(false);
        // Declared before the session, so the pretended tray comes back only after the session has
        // been destroyed.
        const auto trayBack = qScopeGuard([] { TrayIcon::setTrayAvailableForTesting(true); });
        Session s;
        s.start();
        // With no icon to click, a hidden window could not be reached again, so it is minimised
        // and keeps its place among the open windows.
        QTRY_VERIFY_WITH_TIMEOUT(s.view.window().isMinimized(), kWorkerTimeoutMs);
        QVERIFY(s.waitForPasses());
        // Its own minimising does not send it anywhere else.
        QCoreApplication::processEvents();
        QVERIFY(s.view.window().isVisible());
        QVERIFY(s.view.window().isMinimized());
        QVERIFY(!s.view.tray().isShown());
        // The menu's action is triggered directly although no icon is shown, and it must still
        // bring the window back to its normal size.
        s.view.tray().menu()->actions().first()->trigger();
        QVERIFY(s.view.window().isVisible());
        QVERIFY(!s.view.window().isMinimized());
    }

    void startAtLoginWritesTheUsersAutostartEntry() {
        Session s;
        s.start();
        QVERIFY(s.waitForTheFirstPass());
        QAction* item = s.view.tray().menu()->findChild<QAction*>("autostartAction");
        QVERIFY(item);
        QVERIFY(!item->isChecked());
        // Kept for comparison at the end: switching the setting must not rewrite the settings
        // file.
        const std::string settings = s.settingsText();
        item->trigger();
        QVERIFY(item->isChecked());
        QFile entry(autostartEntry());
        QVERIFY(entry.open(QIODevice::ReadOnly));
        // The line breaks on both sides make sure that the whole line matches. The quotes around
        // the program's path keep a path with blanks in one piece.
        QVERIFY(QString::fromUtf8(entry.readAll())
                    .contains("\nExec=\"" + QCoreApplication::applicationFilePath() + "\"\n"));
        entry.close();
        // The window's check box is the same setting, from the keyboard.
        auto* check = s.view.window().findChild<QCheckBox*>("autostartCheck");
        QVERIFY(check);
        QVERIFY(check->isChecked());
        // From here on the state is switched in turn from the window and from the tray menu. After
        // each change the two controls and the file have to agree.
        check->click();
        QVERIFY(!item->isChecked());
        QVERIFY(!check->isChecked());
        QVERIFY(!QFileInfo::exists(autostartEntry()));
        check->click();
        QVERIFY(item->isChecked());
        QVERIFY(QFileInfo::exists(autostartEntry()));
        item->trigger();
        QVERIFY(!item->isChecked());
        QVERIFY(!check->isChecked());
        QVERIFY(!QFileInfo::exists(autostartEntry()));
        QVERIFY(openBoxes("autostartBox").isEmpty());
        // The settings are none of its business.
        QCOMPARE(s.settingsText(), settings);
    }

    void startAtLoginThatFailsIsTold() {
        // A file where the autostart folder belongs.
        const QString folder = QFileInfo(autostartEntry()).path();
        // An earlier case may have created the folder. rmdir removes it only when it is empty, and
        // the name is then free for the file.
        QDir().rmdir(folder);
        m_home.write("config/autostart");
        // Removes the file again even if a check fails, so that the autostart folder can be
        // created for later sessions.
        const auto unblock = qScopeGuard([folder] { QFile::remove(folder); });
        Session s;
        s.start();
        QVERIFY(s.waitForTheFirstPass());
        QAction* item = s.view.tray().menu()->findChild<QAction*>("autostartAction");
        item->trigger();
        // Triggering has checked the item, so it must be set back when the entry could not be
        // written.
        QVERIFY(!item->isChecked());
        const QList<QMessageBox*> boxes = openBoxes("autostartBox");
        QCOMPARE(boxes.size(), 1);
        // The box has to name the file that could not be written, so that the user can find the
        // obstacle.
        QVERIFY2(boxes.front()->text().contains(autostartEntry()),
                 qPrintable(boxes.front()->text()));
        boxes.front()->button(QMessageBox::Ok)->click();
        QVERIFY(openBoxes("autostartBox").isEmpty());
        QVERIFY(!s.view.quitStatus());
    }

    void exitEndsWithZero_data() {
        QTest::addColumn<QString>("from");
        QTest::newRow("tray menu") << "tray";
        QTest::newRow("toolbar") << "toolbar";
    }
    void exitEndsWithZero() {
        QFETCH(QString, from);
        Session s;
        s.start("txt,Texts\r\n");
        QVERIFY(s.waitForTheFirstPass());
        QVERIFY(s.restore());
        // The exit entry has to stay the last one in the tray menu.
        QAction* exit =
            from == "tray" ? s.view.tray().menu()->actions().last() : s.action("exitAction");
        // Triggered from inside the running loop, as in the program, because the exit works by
        // ending that loop.
        QCOMPARE(runUntilQuit([exit] { exit->trigger(); }), 0);
        QCOMPARE(s.view.quitStatus(), std::optional<int>(0));
        QVERIFY(!s.view.tray().isShown());
        QVERIFY(!s.view.window().isVisible());
        // The file began without a Timer line and still has none, so exiting did not save it: a
        // save would have added the line.
        QCOMPARE(s.settingsText(), std::string("txt,Texts\r\n"));
    }

    void exitWhileAQuestionIsOpenKeepsTheFile() {
        Session s;
        // Laid out before the start, so the first pass already runs into the clash and the session
        // never gets as far as being idle.
        s.dir.write(Session::drop("Misc/a.txt"), "old");
        s.dir.write(Session::drop("Trip/a.txt"), "new");
        s.start();
        QTRY_VERIFY_WITH_TIMEOUT(s.view.openClash(), kWorkerTimeoutMs);
        QPointer<ClashDialog> dialog = s.view.openClash();
        QAction* exit = s.view.tray().menu()->actions().last();
        // The open question must not hold up the exit. It counts as unanswered, and the loop still
        // ends with 0.
        QCOMPARE(runUntilQuit([exit] { exit->trigger(); }), 0);
        QCOMPARE(s.view.quitStatus(), std::optional<int>(0));
        QVERIFY(!dialog);
        // Both files are where they were with their old contents: an exit is not taken as
        // permission to overwrite or rename.
        QCOMPARE(s.desktopFiles(),
                 (QStringList{"Desktop/Sortwick/Misc/a.txt", "Desktop/Sortwick/Trip/a.txt"}));
        QCOMPARE(s.dir.read(Session::drop("Misc/a.txt")), std::string("old"));
        QCOMPARE(s.dir.read(Session::drop("Trip/a.txt")), std::string("new"));
    }

    void undoIsToldWithItsIconAndTheMenuSaysWhatItTakes() {
        Session s;
        s.start();
        QVERIFY(s.waitForTheFirstPass());
        QAction* undo = s.view.tray().menu()->findChild<QAction*>("undoAction");
        QVERIFY(undo);
        // Half past nine today, in local time; for a sort of the current day the menu gives the
        // time alone.
        const std::int64_t at = QDateTime(QDate::currentDate(), QTime(9, 30)).toSecsSinceEpoch();
        // Shown to the view directly, without a real sort of 12 files. The number and the time
        // must turn up in the menu's text.
        s.view.showUndoTarget({sortwick::app::UndoTarget::Kind::Sort, 4, at, 12, false});
        QCOMPARE(undo->text(), QString("&Undo Last Sort (12 files, 09:30)"));

        sortwick::engine::UndoReport all;
        all.putBack = 2;
        s.view.showNotice(sortwick::app::notice::UndoDone{all, {"a.txt", "b.pdf"}});
        sortwick::engine::UndoReport partly = all;
        // One file that had changed since the sort turns the same message from an information into
        // a warning.
        partly.changed = 1;
        s.view.showNotice(sortwick::app::notice::UndoDone{partly, {"a.txt"}});
        const QList<QMessageBox*> boxes = openBoxes("messageBox");
        QCOMPARE(boxes.size(), 2);
        QList<QMessageBox::Icon> icons;
        for (QMessageBox* box : boxes) {
            icons << box->icon();
            // Both reports put back two files, and both name lists begin with a.txt, so one prefix
            // fits either box.
            QVERIFY2(box->text().startsWith("Put back 2 files: a."), qPrintable(box->text()));
        }
        // The boxes come in no fixed order, so the icons are sorted before they are compared;
        // Information has the lower value of the two.
        std::sort(icons.begin(), icons.end());
        QCOMPARE(icons, (QList<QMessageBox::Icon>{QMessageBox::Information, QMessageBox::Warning}));
    }

    void recentMovesShowsWhatAnUndoPutBack() {
        Session s;
        // Written before the start, so the first pass moves it and the journal begins with exactly
        // one move.
        s.dir.write(Session::drop("a.txt"), "a");
        s.start("Timer,30\r\n", true);
        QVERIFY(s.waitForTheFirstPass());
        // Another case's window may linger: this session's is the one that is new.
        const QWidgetList before = QApplication::topLevelWidgets();
        s.view.showRecentMoves();
        QPointer<sortwick::qt::RecentMovesWindow> window;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* found = qobject_cast<sortwick::qt::RecentMovesWindow*>(widget);
                found && !before.contains(widget)) {
                window = found;
            }
        }
        QVERIFY(window);
        // Polled, since the moves are not expected to be in the list as soon as the window opens.
        QTRY_COMPARE(window->model().rowCount(), 1);
        window->table().selectRow(0);
        window->findChild<QPushButton*>("undoButton")->click();
        // Once the undo has ended the list is read again: the file put back is its newest row.
        QTRY_COMPARE(window->model().rowCount(), 2);
        // The newest row comes first. The undo is added as a move of its own, and the original one
        // stays in the list below it.
        QCOMPARE(window->model().moveAt(0).kind, sortwick::engine::OperationKind::PutBack);
        QTRY_VERIFY(s.dir.exists(Session::drop("a.txt")));
    }

    // The Sorted Folders window, from the tray menu or Ctrl+F, edits the folders the
    // application keeps, and shows what the application made of each request.
    void sortedFoldersWindowEditsTheFoldersKept_data() {
        QTest::addColumn<bool>("fromTray");
        QTest::newRow("the tray menu's Sorted Folders") << true;
        QTest::newRow("Ctrl+F in the window") << false;
    }
    void sortedFoldersWindowEditsTheFoldersKept() {
        QFETCH(bool, fromTray);
        Session s;
        s.dir.mkdir("Downloads");
        s.start();
        QVERIFY(s.waitForTheFirstPass());
        if (fromTray) {
            s.view.tray().menu()->findChild<QAction*>("sortedFoldersAction")->trigger();
        } else {
            QVERIFY(s.restore());
            // Sent to the main window, which the restore above has made active, so the shortcut is
            // reached from the keyboard alone.
            QTest::keyClick(&s.view.window(), Qt::Key_F, Qt::ControlModifier);
        }
        QPointer<sortwick::qt::SortedFoldersWindow> window = s.view.sortedFoldersWindow();
        QVERIFY(window);
        // Shown in front, with the keyboard.
        QVERIFY(QTest::qWaitForWindowActive(window));
        // Runs before the session is destroyed, since it was declared later, and closes the window
        // even when a check has failed.
        const auto closeWindow = qScopeGuard([&window] { delete window; });
        const QString downloads = QString::fromStdString(s.dir.folder()) + "Downloads";
        // Replaces the folder dialog, which would wait for a user, with one that answers at once
        // with the Downloads folder.
        window->setFolderChooser(
            [&downloads](QWidget&, const std::function<void(const QString&)>& chosen) {
                chosen(downloads);
            });
        // The list begins with the drop folder alone, at row 0; what is added follows it.
        QCOMPARE(window->model().rowCount(), 1);
        QVERIFY(window->model().rows()[0].dropFolder);

        window->findChild<QPushButton*>("addButton")->click();
        QCOMPARE(window->model().rowCount(), 2);
        QCOMPARE(window->model().folderText(1), downloads);
        // The new row is selected, which is why the Space key below acts on it without a click.
        QCOMPARE(window->selectedRow(), std::optional<int>(1));
        const std::string conf = "config/sortwick.conf";
        // Each change is written to the file at once; the window has no separate save. Sub-folders
        // are off to begin with, so the line reads "folder" and not "folder-tree".
        QVERIFY(s.dir.read(conf).find("folder = " + downloads.toStdString()) != std::string::npos);

        // Space in the list switches the selected folder's sub-folders on.
        window->table().setFocus();
        QTest::keyClick(&window->table(), Qt::Key_Space);
        QVERIFY(window->model().rows()[1].folder.withSubFolders);
        QVERIFY(s.dir.read(conf).find("folder-tree = " + downloads.toStdString()) !=
                std::string::npos);
        // The drop folder's stays on and cannot be removed.
        QVERIFY(!window->model().setData(window->model().index(0, 1), Qt::Unchecked,
                                         Qt::CheckStateRole));
        // Selecting the drop folder has to disable Remove, since the program cannot do without
        // that folder.
        window->table().selectRow(0);
        QVERIFY(!window->findChild<QPushButton*>("removeButton")->isEnabled());

        window->table().selectRow(1);
        window->findChild<QPushButton*>("removeButton")->click();
        QCOMPARE(window->model().rowCount(), 1);
        // Searching for the path alone covers both forms of the line, "folder" and "folder-tree".
        QVERIFY(s.dir.read(conf).find(downloads.toStdString()) == std::string::npos);
        // Removing takes the folder off the list; on disk it stays.
        QVERIFY(s.dir.exists("Downloads"));
    }

    void ctrlZInTheWindowAsksForUndoLastSort() {
        Session s;
        s.start();
        QVERIFY(s.waitForTheFirstPass());
        s.view.restoreFromTray();
        QVERIFY(QTest::qWaitForWindowExposed(&s.view.window()));
        QWidget* list = s.list();
        list->setFocus();
        // Sent to the list and not to the window: the shortcut has to work while a child widget
        // has the focus.
        QTest::keyClick(list, Qt::Key_Z, Qt::ControlModifier);
        // No journal is kept here, so there is nothing to undo, and the box says so.
        QTRY_COMPARE(openBoxes("messageBox").size(), 1);
        QCOMPARE(openBoxes("messageBox").front()->text(), QString("There is no sort to undo."));
    }

    void errorBoxWordsTheFailure() {
        Session s;
        s.start();
        QVERIFY(s.waitForTheFirstPass());
        // A number and a text, as a failed system call gives them. Both have to appear in the box.
        s.view.showError({5, "Input/output error"});
        const QList<QMessageBox*> boxes = openBoxes("errorBox");
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes.front()->windowTitle(), QString("Unexpected error"));
        QCOMPARE(boxes.front()->text(), QString("Error 5 : Input/output error"));
        boxes.front()->button(QMessageBox::Ok)->click();
        QVERIFY(openBoxes("errorBox").isEmpty());
    }
};

QTEST_MAIN(QtViewTest)
#include "qt_view_test.moc"
