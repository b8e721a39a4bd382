#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolBar>
#include <QTreeWidget>
#include <QtTest>

#include "modal_answers.h"
#include "shell/tray_icon.h"
#include "window_fixture.h"

using sortwick::test::Fixture;
using sortwick::test::ModalAnswers;
using sortwick::window::frmMain;

class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { sortwick::shell::TrayIcon::setTrayAvailableForTesting(true); }

    void layoutTextsKeysAndTips() {
        Fixture f;
        f.window = std::make_unique<frmMain>(f.fs, QString::fromStdString(f.dir.folder()) + "app/");
        frmMain& w = *f.window;
        QCOMPARE(w.windowTitle(), QString("Sortwick"));
        QCOMPARE(w.size(), QSize(295, 458));
        QCOMPARE(w.minimumSize(), w.maximumSize());
        QVERIFY(!w.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!w.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
        const QList<std::pair<const char*, QString>> labels = {
            {"Label5", "Recheck Every"},
            {"Label6", "Seconds"},
            {"Label3", "User Desktop"},
            {"lblUserDesk", "Desktop"},
            {"Label2", "File Extension"},
            {"Label4", "Folder Name"},
            {"Label1", "File types to automatically move"},
            {"lblInfo", ""}};
        for (const auto& [name, text] : labels) {
            QVERIFY2(f.child<QLabel>(name), name);
            QCOMPARE(f.child<QLabel>(name)->text(), text);
        }
        QCOMPARE(f.field("txtRecheck")->text(), QString("30"));
        QCOMPARE(f.list()->columnCount(), 0);

        const QList<QAction*> entries = f.child<QToolBar>("tbMain")->actions();
        const QStringList keys{"Save", "Delete", "", "Move", "", "Tray", "Exit"};
        const QStringList tips{"Save the settings and recheck the Misc Folder",
                               "Delete the selected group",
                               "",
                               "Move the files now",
                               "",
                               "Send to the System Tray",
                               "Close the program"};
        QCOMPARE(entries.size(), keys.size());
        for (int i = 0; i < entries.size(); ++i) {
            QCOMPARE(entries[i]->isSeparator(), keys[i].isEmpty());
            QCOMPARE(entries[i]->data().toString(), keys[i]);
            if (!keys[i].isEmpty()) {
                QCOMPARE(entries[i]->toolTip(), tips[i]);
                QVERIFY(entries[i]->isEnabled());
                QVERIFY(!entries[i]->isCheckable());
            }
        }
        for (QWidget* control : w.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            QVERIFY2(!control->accessibleName().isEmpty(), qPrintable(control->objectName()));
        }
        // The field lies over the end of its caption.
        QVERIFY(
            f.child<QLabel>("Label5")->geometry().intersects(f.field("txtRecheck")->geometry()));
        QVERIFY(f.child<QToolBar>("tbMain")->geometry().bottom() < 48);
    }

    void tabOrderFollowsTheTabIndexes() {
        Fixture f;
        frmMain& w = f.load("txt,Texts\r\n");
        w.tray().RestoreFromTray(w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QStringList order{QApplication::focusWidget()->objectName()};
        for (int i = 0; i < 4; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            order << QApplication::focusWidget()->objectName();
        }
        // The toolbar's buttons take no focus, as a toolbar's never do.
        QCOMPARE(order, (QStringList{"lvGroups", "txtExt", "txtFold", "txtRecheck", "lvGroups"}));
    }

    void loadShowsPathIntervalColumnsPicturesAndStaysHidden() {
        Fixture f;
        frmMain& w = f.load("Timer,-5\r\ntxt,Texts\r\npdf,Docs\r\n");
        QVERIFY(!w.isVisible());
        QVERIFY(w.tray().isShown());
        QCOMPARE(f.child<QLabel>("lblUserDesk")->text(), f.desktop());
        QCOMPARE(f.field("txtRecheck")->text(), QString("-5"));
        QCOMPARE(w.RecheckSeconds(), -5);
        QCOMPARE(f.list()->headerItem()->text(0), QString("Extension"));
        QCOMPARE(f.list()->headerItem()->text(1), QString("Folder"));
        QCOMPARE(f.rows(), (QStringList{"txt/Texts", "pdf/Docs"}));
        QVERIFY(w.tmrRun().isActive());
        QCOMPARE(w.tmrRun().interval(), 1000);
        for (QAction* action : f.child<QToolBar>("tbMain")->actions()) {
            if (!action->isSeparator()) {
                QVERIFY2(!action->icon().pixmap(32, QIcon::Normal).isNull(),
                         qPrintable(action->data().toString()));
                QVERIFY(!action->icon().pixmap(32, QIcon::Active).isNull());
            }
        }
        QVERIFY(!frmMain::programIcon().pixmap(16).isNull());
    }

    void firstPassSortsFilesDroppedBeforeStart() {
        Fixture f;
        f.dir.write(f.drop("loose.txt"));
        f.dir.write(f.drop("Trip/notes.pdf"));
        f.load("pdf,Documents\r\n");
        QVERIFY(f.dir.exists(f.drop("Misc/loose.txt")));
        QVERIFY(f.dir.exists(f.drop("Documents/notes.pdf")));
        QVERIFY(!f.dir.exists(f.drop("loose.txt")));
    }

    void noDesktopCreatesNothing() {
        Fixture f;
        f.window = std::make_unique<frmMain>(f.fs, QString::fromStdString(f.dir.folder()) + "app/");
        QCOMPARE(f.window->Load("Could not be determined"), frmMain::LoadResult::NoDesktop);
        QVERIFY(!f.dir.exists("app/Settings.ini"));
        QVERIFY(!f.window->tmrRun().isActive());
        QVERIFY(!f.window->isVisible());
    }

    void timedPassesAreRecheckPlusOneTicksApart() {
        Fixture f;
        frmMain& w = f.load();
        f.dir.write(f.drop("a.txt"));
        f.ticks(30);
        QCOMPARE(w.SecondsElapsed(), 30);
        QVERIFY(f.dir.exists(f.drop("a.txt")));
        f.ticks(1);
        QCOMPARE(w.SecondsElapsed(), 0);
        QVERIFY(f.dir.exists(f.drop("Misc/a.txt")));
    }

    void commandPassesLeaveTheCountAlone() {
        Fixture f;
        frmMain& w = f.load();
        f.ticks(20);
        f.dir.write(f.drop("b.txt"));
        f.click("Move");
        QVERIFY(f.dir.exists(f.drop("Misc/b.txt")));
        QCOMPARE(w.SecondsElapsed(), 20);
        f.dir.write(f.drop("c.txt"));
        f.ticks(10);
        QVERIFY(f.dir.exists(f.drop("c.txt")));
        f.ticks(1);
        QVERIFY(f.dir.exists(f.drop("Misc/c.txt")));
    }

    void negativeIntervalRunsAPassOnEveryTick() {
        Fixture f;
        frmMain& w = f.load("Timer,-5\r\n");
        f.dir.write(f.drop("d.txt"));
        f.ticks(1);
        QVERIFY(f.dir.exists(f.drop("Misc/d.txt")));
        QCOMPARE(w.SecondsElapsed(), 0);
    }

    void userCloseHidesIntoTheTray() {
        Fixture f;
        frmMain& w = f.load();
        QSignalSpy ended(&w, &frmMain::ended);
        w.show();
        QVERIFY(!w.close());
        QVERIFY(!w.isVisible());
        QVERIFY(w.tray().isShown());
        QCOMPARE(ended.size(), 0);
        w.show();
        f.click("Tray");
        QVERIFY(!w.isVisible());
        QCOMPARE(ended.size(), 0);
    }

    void minimisingByTheWindowManagerHidesIntoTheTray() {
        Fixture f;
        frmMain& w = f.load();
        w.tray().RestoreFromTray(w);
        QVERIFY(w.isVisible());
        w.showMinimized();
        QCoreApplication::processEvents();
        QVERIFY(!w.isVisible());
        QVERIFY(w.tray().isShown());
        w.tray().RestoreFromTray(w);
        QVERIFY(w.isVisible());
        QVERIFY(!w.isMinimized());
    }

    void exitEndsOnceAndRemovesTheIcon() {
        Fixture f;
        frmMain& w = f.load("txt,Texts\r\n");
        const std::string before = f.settingsText();
        QSignalSpy ended(&w, &frmMain::ended);
        f.click("Exit");
        QCOMPARE(ended.size(), 1);
        QVERIFY(!w.tray().isShown());
        QVERIFY(!w.tmrRun().isActive());
        w.exitProgram();
        w.tray().menu()->actions().back()->trigger();
        QCOMPARE(ended.size(), 1);
        QCOMPARE(f.settingsText(), before);
    }

    void exitDuringAQuestionEndsAfterThePassWithTheFileKept() {
        Fixture f;
        frmMain& w = f.load();
        f.dir.write(f.drop("Misc/a.txt"), "old");
        f.dir.write(f.drop("a.txt"), "new");
        f.dir.write(f.drop("b.txt"), "other");
        QSignalSpy ended(&w, &frmMain::ended);
        bool endedDuringPass = true;
        ModalAnswers answers;
        answers.then([&](QWidget&) {
            w.tray().menu()->actions().back()->trigger();
            endedDuringPass = !ended.isEmpty();
        });
        f.click("Move");
        QVERIFY(!endedDuringPass);
        QCOMPARE(ended.size(), 1);
        QCOMPARE(f.dir.read(f.drop("Misc/a.txt")), std::string("old"));
        QCOMPARE(f.dir.read(f.drop("a.txt")), std::string("new"));
        QVERIFY(!w.engine().passRunning());
        f.click("Move");
        QVERIFY(f.dir.exists(f.drop("a.txt")));
    }

    void exitDuringAPassStopsItAtAYield() {
        Fixture f;
        frmMain& w = f.load();
        for (int i = 0; i < 50; ++i) {
            f.dir.write(f.drop("f" + std::to_string(i) + ".txt"));
        }
        QSignalSpy ended(&w, &frmMain::ended);
        // Delivered by the pass's first yield.
        QTimer::singleShot(0, &w, [&w] { w.exitProgram(); });
        f.click("Move");
        QCOMPARE(ended.size(), 1);
        int waiting = 0;
        for (int i = 0; i < 50; ++i) {
            waiting += f.dir.exists(f.drop("f" + std::to_string(i) + ".txt")) ? 1 : 0;
        }
        QVERIFY2(waiting > 0, "the pass ran to its end");
        QVERIFY(!w.engine().passRunning());
    }

    void exitDuringAnErrorBoxOfAPassEndsWithoutWaitingForTheUser() {
        Fixture f;
        frmMain& w = f.load();
        f.dir.mkdir(f.drop("Trip"));
        f.fs.onRemoveFolder =
            [](const std::string& path) -> std::optional<sortwick::platform::Status> {
            if (path.find("Trip") != std::string::npos) {
                return sortwick::platform::Status{5, "Input/output error"};
            }
            return std::nullopt;
        };
        QSignalSpy ended(&w, &frmMain::ended);
        ModalAnswers answers;
        // A quit signal or the session's end while the box waits for OK.
        answers.then([&w](QWidget&) { w.exitProgram(); });
        f.click("Move");
        QCOMPARE(answers.unanswered(), 0);
        QCOMPARE(answers.seen().size(), 1);
        QVERIFY(answers.seen().front().startsWith("Unexpected error: Error 5 : "));
        QCOMPARE(ended.size(), 1);
        QVERIFY(!w.engine().passRunning());
    }

    void exitDuringABoxOfTheLoadEndsWithoutWaitingForTheUser_data() {
        QTest::addColumn<bool>("dropFolderFails");
        QTest::addColumn<QString>("box");
        QTest::newRow("settings unreadable") << false << "Unexpected error: Error 5 : ";
        // The settings would fail as well; their box must not follow once the exit began.
        QTest::newRow("drop folder not made") << true << "Sortwick: The drop folder ";
    }
    void exitDuringABoxOfTheLoadEndsWithoutWaitingForTheUser() {
        QFETCH(bool, dropFolderFails);
        QFETCH(QString, box);
        Fixture f;
        f.dir.write("app/Settings.ini");
        f.fs.onReadFile = [](const std::string&) -> std::optional<sortwick::platform::Status> {
            return sortwick::platform::Status{5, "Input/output error"};
        };
        if (dropFolderFails) {
            f.fs.onCreateFolder =
                [](const std::string& path) -> std::optional<sortwick::platform::Status> {
                if (path.find("Sortwick") != std::string::npos) {
                    return sortwick::platform::Status{13, "Permission denied"};
                }
                return std::nullopt;
            };
        }
        ModalAnswers answers;
        // Before the event loop runs, so no quit of the application closes the box.
        answers.then([&f](QWidget&) { f.window->exitProgram(); });
        f.load();
        QCOMPARE(answers.unanswered(), 0);
        QCOMPARE(answers.seen().size(), 1);
        QVERIFY2(answers.seen().front().startsWith(box), qPrintable(answers.seen().front()));
        QVERIFY(f.window->hasEnded());
        QVERIFY(!f.window->tray().isShown());
    }

    void dropFolderThatCannotBeMadeIsToldAndTheProgramRuns() {
        Fixture f;
        f.fs.onCreateFolder =
            [](const std::string& path) -> std::optional<sortwick::platform::Status> {
            if (path.find("Sortwick") != std::string::npos) {
                return sortwick::platform::Status{13, "Permission denied"};
            }
            return std::nullopt;
        };
        ModalAnswers answers;
        answers.then(ModalAnswers::pressOk());
        frmMain& w = f.load();
        QCOMPARE(answers.seen().size(), 1);
        QVERIFY2(answers.seen().front().contains("could not be created"),
                 qPrintable(answers.seen().front()));
        QVERIFY(answers.seen().front().contains("Permission denied"));
        QVERIFY(w.tray().isShown());
        QVERIFY(w.tmrRun().isActive());
    }
};

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
