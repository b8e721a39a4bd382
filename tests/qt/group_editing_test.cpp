/*
 * Exercises editing the extension-to-folder groups and the recheck interval in the main window,
 * from the typed fields through to the settings file and the sorted files. Each test builds its
 * own Fixture, loads the window with some settings text, fills fields and presses a command, then
 * compares the rows, the file text or the folder contents. Hooks on the fixture's file system
 * count folder listings or make a read or write fail. Modal messages hold up the command that
 * opens them, so their answers are queued before it runs, and the texts seen are checked
 * afterwards.
 */
#include <QLineEdit>
#include <QTreeWidget>
#include <QtTest>

#include "modal_answers.h"
#include "shell/tray_icon.h"
#include "window_fixture.h"

using sortwick::test::Fixture;
using sortwick::test::ModalAnswers;
using sortwick::window::frmMain;

class GroupEditingTest : public QObject {
    Q_OBJECT

private slots:
    // Set before any window is loaded, so that results do not depend on whether the machine
    // running the tests has a system tray.
    void initTestCase() { sortwick::shell::TrayIcon::setTrayAvailableForTesting(true); }

    void saveAddsAtTheTopWritesTheFileAndSortsMiscAgain() {
        Fixture f;
        frmMain& w = f.load("Timer,30\r\npdf,Docs\r\n");
        // No group takes txt yet, so the file waits in Misc. Saving the new group has to look
        // there again and move it to Texts.
        f.dir.write(f.drop("Misc/a.txt"));
        f.field("txtRecheck")->setText("45");
        f.field("txtExt")->setText("txt");
        f.field("txtFold")->setText("Texts");
        f.click("Save");
        // A new group goes in front of the existing ones, and the file keeps the same order.
        QCOMPARE(f.rows(), (QStringList{"txt/Texts", "pdf/Docs"}));
        QCOMPARE(w.groups().front().folder, std::string("Texts"));
        QVERIFY(f.field("txtExt")->text().isEmpty());
        QVERIFY(f.field("txtFold")->text().isEmpty());
        QCOMPARE(f.settingsText(), std::string("Timer,45\r\ntxt,Texts\r\npdf,Docs\r\n"));
        QVERIFY(f.dir.exists(f.drop("Texts/a.txt")));
        // The running program keeps the interval it read at start.
        QCOMPARE(w.RecheckSeconds(), 30);
    }

    void commandsRunTheirPasses_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<int>("normalPasses");
        QTest::addColumn<int>("recheckPasses");
        // "Save": one recheck ending SaveSettings, then its own.
        QTest::newRow("Save") << "Save"
                              << "txt" << 0 << 2;
        QTest::newRow("Save with a field empty") << "Save"
                                                 << "" << 0 << 2;
        QTest::newRow("Save refused") << "Save"
                                      << "Timer" << 0 << 0;
        QTest::newRow("Delete") << "Delete"
                                << "" << 0 << 1;
        QTest::newRow("Move") << "Move"
                              << "" << 1 << 0;
        QTest::newRow("Tray") << "Tray"
                              << "" << 0 << 0;
        QTest::newRow("another key") << "save"
                                     << "txt" << 0 << 0;
    }
    void commandsRunTheirPasses() {
        QFETCH(QString, key);
        QFETCH(QString, extension);
        QFETCH(int, normalPasses);
        QFETCH(int, recheckPasses);
        Fixture f;
        frmMain& w = f.load();
        f.dir.mkdir(f.drop("Misc"));
        const std::string drop = f.dir.folder() + f.drop();
        int normal = 0;
        int recheck = 0;
        // Passes are told apart by the folder they list: the drop folder itself counts as a normal
        // pass, its Misc folder as a recheck. The hook is set after load(), so listings made while
        // loading are not counted.
        f.fs.beforeList = [&](const std::string& folder) {
            // Case and a trailing slash are evened out first, so that the same folder written in
            // another way still counts.
            QString upper = QString::fromStdString(folder).toUpper();
            if (!upper.endsWith('/')) {
                upper += '/';
            }
            if (upper == QString::fromStdString(drop).toUpper()) {
                ++normal;
            } else if (upper == QString::fromStdString(drop + "Misc/").toUpper()) {
                ++recheck;
            }
        };
        ModalAnswers answers;
        // Only the "Save refused" row opens a message; in the others this answer stays unused.
        answers.then(ModalAnswers::pressOk());
        f.field("txtExt")->setText(extension);
        f.field("txtFold")->setText("Texts");
        w.onToolbarButton(key);
        QCOMPARE(normal, normalPasses);
        QCOMPARE(recheck, recheckPasses);
        // Holds for every row, including those that run no pass.
        QCOMPARE(w.SecondsElapsed(), 0);
    }

    void saveWithOneFieldEmptyStillWritesTheFile() {
        Fixture f;
        f.load("pdf,Docs\r\n");
        f.field("txtExt")->setText("txt");
        // A negative interval is accepted and written as typed, while the lone extension adds no
        // group and stays in its field for the user to finish.
        f.field("txtRecheck")->setText("-5");
        f.click("Save");
        QCOMPARE(f.rows(), QStringList{"pdf/Docs"});
        QCOMPARE(f.field("txtExt")->text(), QString("txt"));
        QCOMPARE(f.settingsText(), std::string("Timer,-5\r\npdf,Docs\r\n"));
    }

    // Each row is a value that would not survive as one "extension,folder" line or that does not
    // name a plain folder below the drop folder. A comma would add a field, a line break would
    // split the line, and an extension of Timer would look like the interval's own line. "../Up"
    // and "/etc" lead outside, and a "." level is refused as well.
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
        // Taken after loading, so the last check proves that a refused save leaves the file
        // untouched, without even a Timer line added.
        const std::string before = f.settingsText();
        f.dir.write(f.drop("Misc/a.txt"));
        f.field("txtExt")->setText(extension);
        f.field("txtFold")->setText(folder);
        ModalAnswers answers;
        answers.then(ModalAnswers::pressOk());
        f.click("Save");
        // One message only, naming the field at fault. Both fields keep their text, so the user
        // can correct it.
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
        // Rows count from 0, so this is c/C. Having rows on both sides shows that the others keep
        // their order.
        f.select(2);
        f.click("Delete");
        QCOMPARE(f.rows(), (QStringList{"a/A", "b/B", "d/D", "e/E"}));
        // The loaded text had no Timer line; saving writes one with the interval of 30 in front of
        // the groups.
        QCOMPARE(f.settingsText(), std::string("Timer,30\r\na,A\r\nb,B\r\nd,D\r\ne,E\r\n"));
    }

    void deleteWithoutSelectionStillSaves() {
        Fixture f;
        f.load();
        // Loading alone writes nothing, so the Timer line below can come only from Delete.
        QCOMPARE(f.settingsText(), std::string());
        f.click("Delete");
        QCOMPARE(f.settingsText(), std::string("Timer,30\r\n"));
    }

    void doubleClickCopiesTheSelectedGroupBack() {
        Fixture f;
        frmMain& w = f.load("txt,Texts\r\n");
        // With no row selected the fields stay empty.
        w.onGroupsDoubleClicked();
        QVERIFY(f.field("txtExt")->text().isEmpty());
        f.select(0);
        w.onGroupsDoubleClicked();
        QCOMPARE(f.field("txtExt")->text(), QString("txt"));
        QCOMPARE(f.field("txtFold")->text(), QString("Texts"));
        f.field("txtFold")->setText("Docs");
        f.click("Save");
        // Saving adds a group even when the extension is already listed; the older row is kept
        // below it. The first match wins, so Move takes x.txt to Docs and not to Texts.
        QCOMPARE(f.rows(), (QStringList{"txt/Docs", "txt/Texts"}));
        f.dir.write(f.drop("x.txt"));
        f.click("Move");
        QVERIFY(f.dir.exists(f.drop("Docs/x.txt")));
    }

    // The leading number is kept and the rest dropped, with blanks skipped, so " 4 5" reads as 45
    // and "1,5" stops at 1. A result of zero, which text without a number also gives, turns into
    // 30. Negative numbers and fractions pass unchanged.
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
        // Too large for a double, so it is held at the largest finite value, shown with 15
        // significant digits.
        QTest::newRow("beyond the largest number") << "1e999"
                                                   << "1.79769313486232e+308";
        QTest::newRow("beyond the largest negative") << "-1e999"
                                                     << "-1.79769313486232e+308";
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
        // Delete saves too, and goes through the same validation. Written as typed, "1,5" would
        // put a second comma in the Timer line; validated first, it becomes 1.
        f.click("Delete");
        QCOMPARE(f.settingsText(), std::string("Timer,1\r\n"));
    }

    // The number is the prompt button to click, with -1 for closing the window instead. The files
    // are listed in the order the folder helper returns them, compared as one list: "a(1).txt"
    // comes before "a.txt" because "(" sorts before ".", and "Misc" before "a.txt" because
    // capitals sort first.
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
        // No group takes txt, so Move sends a.txt to Misc, where a file of that name already lies.
        f.dir.write(f.drop("Misc/a.txt"), "old");
        f.dir.write(f.drop("a.txt"), "new");
        ModalAnswers answers;
        answers.then(button < 0 ? ModalAnswers::closeWindow() : ModalAnswers::clickPrompt(button));
        f.click("Move");
        QCOMPARE(answers.seen().size(), 1);
        QVERIFY(answers.seen().front().endsWith(" already exists, do you want to?"));
        QStringList found;
        for (const std::string& file : f.dir.files()) {
            // Leaves out what the fixture keeps elsewhere, so only files in the drop folder are
            // compared.
            if (file.starts_with("Desktop/")) {
                found << QString::fromStdString(file);
            }
        }
        QCOMPARE(found, files);
        // Whatever the answer, the periodic timer must be running once the prompt is gone, or
        // later rechecks would stop.
        QVERIFY(f.window->tmrRun().isActive());
    }

    void failedLoadNeverOverwritesTheFile() {
        Fixture f;
        // Must be in place before load(), which reads the settings. Returning nullopt for other
        // paths injects no error there.
        f.fs.onReadFile = [](const std::string& path) -> std::optional<sortwick::platform::Status> {
            if (path.ends_with("Settings.ini")) {
                return sortwick::platform::Status{5, "Input/output error"};
            }
            return std::nullopt;
        };
        ModalAnswers answers;
        // Two answers: one for the error while loading, one for the refusal when Save is pressed.
        answers.then(ModalAnswers::pressOk()).then(ModalAnswers::pressOk());
        frmMain& w = f.load("txt,Texts\r\n");
        QCOMPARE(answers.seen(), QStringList{"Unexpected error: Error 5 : Input/output error"});
        QVERIFY(w.tray().isShown());
        f.field("txtExt")->setText("pdf");
        f.field("txtFold")->setText("Docs");
        f.click("Save");
        QCOMPARE(answers.seen().size(), 2);
        QVERIFY(answers.seen().back().contains("could not be read"));
        // The groups in the file never reached the window, so a save would have replaced them with
        // pdf/Docs alone. The text is still exactly what was loaded.
        QCOMPARE(f.settingsText(), std::string("txt,Texts\r\n"));
    }

    void failedSaveShowsTheErrorAndKeepsTheOldFile() {
        Fixture f;
        // Every atomic write fails from here on. Loading is not disturbed, as it does not write
        // the settings.
        f.fs.onWriteFileAtomic =
            [](const std::string&) -> std::optional<sortwick::platform::Status> {
            return sortwick::platform::Status{28, "No space left on device"};
        };
        f.load("txt,Texts\r\n");
        ModalAnswers answers;
        answers.then(ModalAnswers::pressOk());
        // Nothing is selected, so no row goes, but Delete still tries to save and meets the error.
        f.click("Delete");
        QCOMPARE(answers.seen(),
                 QStringList{"Unexpected error: Error 28 : No space left on device"});
        QCOMPARE(f.settingsText(), std::string("txt,Texts\r\n"));
    }
};

QTEST_MAIN(GroupEditingTest)
#include "group_editing_test.moc"
