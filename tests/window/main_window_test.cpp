#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolBar>
#include <QTreeWidget>
#include <QtTest>
#include <memory>

#include "faulty_file_system.h"
#include "modal_answers.h"
#include "platform/file_system.h"
#include "shell/tray_icon.h"
#include "temp_dir.h"
#include "window/frm_main.h"

using sortwick::test::ModalAnswers;
using sortwick::test::TempDir;
using sortwick::window::frmMain;

namespace {

// A desktop and a program folder on a fresh temporary folder, and the window over them.
struct Fixture {
    TempDir dir;
    std::unique_ptr<sortwick::platform::FileSystem> real =
        sortwick::platform::makeNativeFileSystem();
    sortwick::test::FaultyFileSystem fs{*real};
    std::unique_ptr<frmMain> window;

    Fixture() {
        dir.mkdir("Desktop");
        dir.mkdir("app");
    }
    QString desktop() const { return QString::fromStdString(dir.folder()) + "Desktop/"; }
    std::string drop(const std::string& relative = "") const {
        return "Desktop/Sortwick/" + relative;
    }
    frmMain& load(const std::string& settings = std::string(), bool withFile = false) {
        if (withFile || !settings.empty()) {
            dir.write("app/Settings.ini", settings);
        }
        window = std::make_unique<frmMain>(fs, QString::fromStdString(dir.folder()) + "app/");
        window->Load(desktop());
        return *window;
    }
    std::string settingsText() const { return dir.read("app/Settings.ini"); }

    template <typename T>
    T* child(const char* name) const {
        return window->findChild<T*>(QString::fromLatin1(name));
    }
    QLineEdit* field(const char* name) const { return child<QLineEdit>(name); }
    QTreeWidget* list() const { return child<QTreeWidget>("lvGroups"); }
    QStringList rows() const {
        QStringList texts;
        for (int i = 0; i < list()->topLevelItemCount(); ++i) {
            texts << list()->topLevelItem(i)->text(0) + "/" + list()->topLevelItem(i)->text(1);
        }
        return texts;
    }
    void click(const QString& key) const {
        for (QAction* action : child<QToolBar>("tbMain")->actions()) {
            if (action->data().toString() == key) {
                action->trigger();
                return;
            }
        }
        QFAIL("no such toolbar key");
    }
    void select(int row) const { list()->setCurrentItem(list()->topLevelItem(row)); }
    void ticks(int count) const {
        for (int i = 0; i < count; ++i) {
            window->onTick();
        }
    }
};

}  // namespace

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

    void saveAddsAtTheTopWritesTheFileAndSortsMiscAgain() {
        Fixture f;
        frmMain& w = f.load("Timer,30\r\npdf,Docs\r\n");
        f.dir.write(f.drop("Misc/a.txt"));
        f.field("txtRecheck")->setText("45");
        f.field("txtExt")->setText("txt");
        f.field("txtFold")->setText("Texts");
        f.click("Save");
        QCOMPARE(f.rows(), (QStringList{"txt/Texts", "pdf/Docs"}));
        QCOMPARE(w.groups().front().folder, std::string("Texts"));
        QVERIFY(f.field("txtExt")->text().isEmpty());
        QVERIFY(f.field("txtFold")->text().isEmpty());
        QCOMPARE(f.settingsText(), std::string("Timer,45\r\ntxt,Texts\r\npdf,Docs\r\n"));
        QVERIFY(f.dir.exists(f.drop("Texts/a.txt")));
        // The running program keeps the interval it read at start.
        QCOMPARE(w.RecheckSeconds(), 30);
    }

    void saveWithOneFieldEmptyStillWritesTheFile() {
        Fixture f;
        f.load("pdf,Docs\r\n");
        f.field("txtExt")->setText("txt");
        f.field("txtRecheck")->setText("-5");
        f.click("Save");
        QCOMPARE(f.rows(), QStringList{"pdf/Docs"});
        QCOMPARE(f.field("txtExt")->text(), QString("txt"));
        QCOMPARE(f.settingsText(), std::string("Timer,-5\r\npdf,Docs\r\n"));
    }

    void unsavableValuesAreRefusedAtSave_data() {
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("field");
        QTest::newRow("comma in extension") << "a,b"
                                            << "Docs"
                                            << "File Extension";
        QTest::newRow("extension Timer") << "Timer"
                                         << "Docs"
                                         << "File Extension";
        QTest::newRow("leading quote") << "\"pdf"
                                       << "Docs"
                                       << "File Extension";
        QTest::newRow("comma in folder") << "pdf"
                                         << "A,B"
                                         << "Folder Name";
        QTest::newRow("line break in folder") << "pdf"
                                              << "A\nB"
                                              << "Folder Name";
        QTest::newRow("folder above") << "pdf"
                                      << "../Up"
                                      << "Folder Name";
        QTest::newRow("absolute folder") << "pdf"
                                         << "/etc"
                                         << "Folder Name";
        QTest::newRow("dot level") << "pdf"
                                   << "a/./b"
                                   << "Folder Name";
    }
    void unsavableValuesAreRefusedAtSave() {
        QFETCH(QString, extension);
        QFETCH(QString, folder);
        QFETCH(QString, field);
        Fixture f;
        f.load("pdf,Docs\r\n");
        const std::string before = f.settingsText();
        f.dir.write(f.drop("Misc/a.txt"));
        f.field("txtExt")->setText(extension);
        f.field("txtFold")->setText(folder);
        ModalAnswers answers;
        answers.then(ModalAnswers::pressOk());
        f.click("Save");
        QCOMPARE(answers.seen().size(), 1);
        QVERIFY2(answers.seen().front().contains(field), qPrintable(answers.seen().front()));
        QCOMPARE(f.rows(), QStringList{"pdf/Docs"});
        QCOMPARE(f.field("txtExt")->text(), extension);
        QCOMPARE(f.field("txtFold")->text(), folder);
        QCOMPARE(f.settingsText(), before);
    }

    void deleteRemovesTheSelectedRow() {
        Fixture f;
        f.load("a,A\r\nb,B\r\nc,C\r\nd,D\r\ne,E\r\n");
        f.select(2);
        f.click("Delete");
        QCOMPARE(f.rows(), (QStringList{"a/A", "b/B", "d/D", "e/E"}));
        QCOMPARE(f.settingsText(), std::string("Timer,30\r\na,A\r\nb,B\r\nd,D\r\ne,E\r\n"));
    }

    void deleteWithoutSelectionStillSaves() {
        Fixture f;
        f.load();
        QCOMPARE(f.settingsText(), std::string());
        f.click("Delete");
        QCOMPARE(f.settingsText(), std::string("Timer,30\r\n"));
    }

    void doubleClickCopiesTheSelectedGroupBack() {
        Fixture f;
        frmMain& w = f.load("txt,Texts\r\n");
        w.onGroupsDoubleClicked();
        QVERIFY(f.field("txtExt")->text().isEmpty());
        f.select(0);
        w.onGroupsDoubleClicked();
        QCOMPARE(f.field("txtExt")->text(), QString("txt"));
        QCOMPARE(f.field("txtFold")->text(), QString("Texts"));
        f.field("txtFold")->setText("Docs");
        f.click("Save");
        QCOMPARE(f.rows(), (QStringList{"txt/Docs", "txt/Texts"}));
        f.dir.write(f.drop("x.txt"));
        f.click("Move");
        QVERIFY(f.dir.exists(f.drop("Docs/x.txt")));
    }

    void recheckValidation_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("letters") << "abc"
                                 << "30";
        QTest::newRow("empty") << ""
                               << "30";
        QTest::newRow("zero") << "0"
                              << "30";
        QTest::newRow("with a unit") << "45 seconds"
                                     << "45";
        QTest::newRow("blanks inside") << " 4 5"
                                       << "45";
        QTest::newRow("leading zeros") << "007"
                                       << "7";
        QTest::newRow("negative") << "-5"
                                  << "-5";
        QTest::newRow("fraction keeps its point") << "2.5"
                                                  << "2.5";
        QTest::newRow("comma ends the number") << "1,5"
                                               << "1";
    }
    void recheckValidation() {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        Fixture f;
        f.load();
        f.field("txtRecheck")->setText(typed);
        f.window->ValidateRecheck();
        QCOMPARE(f.field("txtRecheck")->text(), shown);
    }

    void saveValidatesTheIntervalFirst() {
        Fixture f;
        f.load();
        f.field("txtRecheck")->setText("1,5");
        f.click("Delete");
        QCOMPARE(f.settingsText(), std::string("Timer,1\r\n"));
    }

    void clashIsAnsweredThroughThePrompt_data() {
        QTest::addColumn<int>("button");
        QTest::addColumn<QStringList>("files");
        QTest::newRow("overwrite") << 0 << QStringList{"Desktop/Sortwick/Misc/a.txt"};
        QTest::newRow("rename") << 1
                                << QStringList{"Desktop/Sortwick/Misc/a(1).txt",
                                               "Desktop/Sortwick/Misc/a.txt"};
        QTest::newRow("move to err")
            << 2 << QStringList{"Desktop/Sortwick/ERR/a.txt", "Desktop/Sortwick/Misc/a.txt"};
        QTest::newRow("closed: the file stays")
            << -1 << QStringList{"Desktop/Sortwick/Misc/a.txt", "Desktop/Sortwick/a.txt"};
    }
    void clashIsAnsweredThroughThePrompt() {
        QFETCH(int, button);
        QFETCH(QStringList, files);
        Fixture f;
        f.load();
        f.dir.write(f.drop("Misc/a.txt"), "old");
        f.dir.write(f.drop("a.txt"), "new");
        ModalAnswers answers;
        answers.then(button < 0 ? ModalAnswers::closeWindow() : ModalAnswers::clickPrompt(button));
        f.click("Move");
        QCOMPARE(answers.seen().size(), 1);
        QVERIFY(answers.seen().front().endsWith(" already exists, do you want to?"));
        QStringList found;
        for (const std::string& file : f.dir.files()) {
            if (file.starts_with("Desktop/")) {
                found << QString::fromStdString(file);
            }
        }
        QCOMPARE(found, files);
        QVERIFY(f.window->tmrRun().isActive());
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

    void failedLoadNeverOverwritesTheFile() {
        Fixture f;
        f.fs.onReadFile = [](const std::string& path) -> std::optional<sortwick::platform::Status> {
            if (path.ends_with("Settings.ini")) {
                return sortwick::platform::Status{5, "Input/output error"};
            }
            return std::nullopt;
        };
        ModalAnswers answers;
        answers.then(ModalAnswers::pressOk()).then(ModalAnswers::pressOk());
        frmMain& w = f.load("txt,Texts\r\n");
        QCOMPARE(answers.seen(), QStringList{"Unexpected error: Error 5 : Input/output error"});
        QVERIFY(w.tray().isShown());
        f.field("txtExt")->setText("pdf");
        f.field("txtFold")->setText("Docs");
        f.click("Save");
        QCOMPARE(answers.seen().size(), 2);
        QVERIFY(answers.seen().back().contains("could not be read"));
        QCOMPARE(f.settingsText(), std::string("txt,Texts\r\n"));
    }

    void failedSaveShowsTheErrorAndKeepsTheOldFile() {
        Fixture f;
        f.fs.onWriteFileAtomic =
            [](const std::string&) -> std::optional<sortwick::platform::Status> {
            return sortwick::platform::Status{28, "No space left on device"};
        };
        f.load("txt,Texts\r\n");
        ModalAnswers answers;
        answers.then(ModalAnswers::pressOk());
        f.click("Delete");
        QCOMPARE(answers.seen(),
                 QStringList{"Unexpected error: Error 28 : No space left on device"});
        QCOMPARE(f.settingsText(), std::string("txt,Texts\r\n"));
    }
};

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
