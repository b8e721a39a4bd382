#include "recent_moves_window.h"

#include <QApplication>
#include <QDesktopServices>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>
#include <memory>
#include <string>

#include "app/recent_moves.h"
#include "engine/journal.h"
#include "key_walk.h"
#include "platform/file_system.h"

using sortwick::engine::Journal;
using sortwick::engine::Operation;
using sortwick::engine::OperationKind;
using sortwick::qt::RecentMovesWindow;

namespace {

Operation moved(std::uint64_t pass, const std::string& from, const std::string& to,
                OperationKind kind = OperationKind::Moved) {
    Operation operation;
    operation.kind = kind;
    operation.time = 1700000000;
    operation.pass = pass;
    operation.from = from;
    operation.to = to;
    operation.id = 7;
    operation.size = 1;
    return operation;
}

QStringList namesShown(const QTableView& table) {
    QStringList names;
    for (int row = 0; row < table.model()->rowCount(); ++row) {
        names << table.model()->index(row, 1).data().toString();
    }
    return names;
}

}  // namespace

// Takes the place of the file manager: the folders Show in Folder asked to open.
class UrlCatcher : public QObject {
    Q_OBJECT

public:
    QStringList opened;

public slots:
    void open(const QUrl& url) { opened << url.toLocalFile(); }
};

class RecentMovesWindowTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        m_folder = std::make_unique<QTemporaryDir>();  // a journal of its own for each case
        QVERIFY(m_folder->isValid());
        auto fileSystem = sortwick::platform::makeNativeFileSystem();
        Journal journal(*fileSystem);
        QVERIFY(journal.open(journalFolder().toStdString()));
        const std::uint64_t first = journal.nextPassId();
        journal.append(moved(first, "Trip/IMG_1.jpg", "Images/IMG_1.jpg"));
        journal.append(moved(first, "report.pdf", "Docs/report.pdf"));
        const std::uint64_t second = journal.nextPassId();
        journal.append(moved(second, "img_2.JPG", "Images/img_2(1).JPG", OperationKind::Renamed));
        journal.append(moved(second, "notes.txt", "ERR/notes.txt", OperationKind::MovedToErr));
        journal.sync();
        m_firstPass = first;
        m_secondPass = second;
    }

    void listsNewestFirstWithWhereEachWent() {
        RecentMovesWindow window;
        load(window);
        QCOMPARE(namesShown(window.table()),
                 (QStringList{"notes.txt", "img_2(1).JPG", "report.pdf", "IMG_1.jpg"}));
        const QAbstractItemModel& model = *window.table().model();
        QCOMPARE(model.index(1, 2).data().toString(), QStringLiteral("img_2.JPG"));
        QVERIFY(model.index(1, 3).data().toString().contains("Images/img_2(1).JPG"));
        QVERIFY(model.index(0, 3).data().toString().startsWith("To ERR"));
        QCOMPARE(window.findChild<QLabel*>()->text(), QStringLiteral("4 operations"));
    }

    // With a second sorted folder's journal read beside the drop folder's, each row's paths
    // begin with its folder's name.
    void severalFoldersAreNamedInThePaths() {
        QTemporaryDir other;
        QVERIFY(other.isValid());
        const std::string otherJournal = (other.path() + "/").toStdString();
        {
            auto fileSystem = sortwick::platform::makeNativeFileSystem();
            Journal journal(*fileSystem);
            QVERIFY(journal.open(otherJournal));
            Operation later = moved(m_secondPass + 1, "paper.pdf", "Docs/paper.pdf");
            later.time += 60;
            journal.append(later);
            journal.sync();
        }
        RecentMovesWindow window;
        window.setMoves(sortwick::app::RecentMoves::readAll(
            *sortwick::platform::makeNativeFileSystem(),
            {{journalFolder().toStdString(), "/home/ann/Desktop/Sortwick/"},
             {otherJournal, "/home/ann/Downloads/"}}));
        QCOMPARE(namesShown(window.table()), (QStringList{"paper.pdf", "notes.txt", "img_2(1).JPG",
                                                          "report.pdf", "IMG_1.jpg"}));
        const QAbstractItemModel& model = *window.table().model();
        QCOMPARE(model.index(0, 2).data().toString(), QStringLiteral("Downloads/paper.pdf"));
        QVERIFY(model.index(0, 3).data().toString().endsWith(": Downloads/Docs/paper.pdf"));
        QCOMPARE(model.index(2, 2).data().toString(), QStringLiteral("Sortwick/img_2.JPG"));
    }

    // An undo of the first sort that was killed after one of its two files: that sort's rows
    // say so, in English and in German; the other sort's and the step's do not.
    void aSortUndoneInPartSaysHowMuchIsBack() {
        {
            auto fileSystem = sortwick::platform::makeNativeFileSystem();
            Journal journal(*fileSystem);
            QVERIFY(journal.open(journalFolder().toStdString()));
            journal.appendUndoMark(m_firstPass, sortwick::engine::UndoMark::Begun);
            journal.append(
                moved(m_firstPass, "Docs/report.pdf", "report.pdf", OperationKind::PutBack));
            journal.sync();
        }
        RecentMovesWindow window;
        load(window);
        const QAbstractItemModel& model = *window.table().model();
        QCOMPARE(namesShown(window.table()), (QStringList{"report.pdf", "notes.txt", "img_2(1).JPG",
                                                          "report.pdf", "IMG_1.jpg"}));
        QCOMPARE(model.index(4, 3).data().toString(),
                 QStringLiteral("Moved: Images/IMG_1.jpg (partly undone: 1 of 2 put back)"));
        QVERIFY(model.index(3, 3).data().toString().endsWith("(partly undone: 1 of 2 put back)"));
        for (const int row : {0, 1, 2}) {
            QVERIFY2(!model.index(row, 3).data().toString().contains("partly"),
                     qPrintable(model.index(row, 3).data().toString()));
        }
        QTranslator german;
        QVERIFY(german.load(QLocale(QLocale::German, QLocale::Germany), QStringLiteral("sortwick"),
                            QStringLiteral("_"), QStringLiteral(":/i18n")));
        QCoreApplication::installTranslator(&german);
        const QString inGerman = model.index(4, 3).data().toString();
        QCoreApplication::removeTranslator(&german);
        QVERIFY2(inGerman.endsWith(
                     QString::fromUtf8("(teilweise rückgängig gemacht: 1 von 2 zurückgelegt)")),
                 qPrintable(inGerman));
    }

    void filterMatchesNamesInAnyCaseAndClears_data() {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("no filter")
            << QString() << QStringList{"notes.txt", "img_2(1).JPG", "report.pdf", "IMG_1.jpg"};
        QTest::newRow("any case") << "img" << QStringList{"img_2(1).JPG", "IMG_1.jpg"};
        QTest::newRow("upper case typed") << "JPG" << QStringList{"img_2(1).JPG", "IMG_1.jpg"};
        QTest::newRow("not the folder") << "Images" << QStringList{};
        QTest::newRow("one") << "report" << QStringList{"report.pdf"};
    }
    void filterMatchesNamesInAnyCaseAndClears() {
        QFETCH(QString, filter);
        QFETCH(QStringList, shown);
        RecentMovesWindow window;
        load(window);
        auto* edit = window.findChild<QLineEdit*>(QStringLiteral("filterEdit"));
        QVERIFY(edit);
        QTest::keyClicks(edit, "x");  // a filter before, so the names are read already
        edit->setText(filter);
        QCOMPARE(namesShown(window.table()), shown);
        if (!filter.isEmpty()) {
            QCOMPARE(window.findChild<QLabel*>()->text(),
                     QStringLiteral("%1 of 4 operations").arg(shown.size()));
        }
        edit->clear();
        QCOMPARE(window.table().model()->rowCount(), 4);
    }

    void undoAsksForThePassOfTheRowSelectedUnderTheFilter() {
        RecentMovesWindow window;
        load(window);
        QSignalSpy undo(&window, &RecentMovesWindow::undoRequested);
        auto* button = window.findChild<QPushButton*>(QStringLiteral("undoButton"));
        QVERIFY(button);
        button->click();
        QCOMPARE(undo.count(), 0);  // nothing selected: nothing asked

        window.findChild<QLineEdit*>(QStringLiteral("filterEdit"))->setText("report");
        window.table().selectRow(0);
        button->click();
        QCOMPARE(undo.count(), 1);
        QCOMPARE(undo.at(0).at(0).value<std::uint64_t>(), m_firstPass);

        window.findChild<QLineEdit*>(QStringLiteral("filterEdit"))->setText("notes");
        window.table().selectRow(0);
        button->click();
        QCOMPARE(undo.count(), 2);
        QCOMPARE(undo.at(1).at(0).value<std::uint64_t>(), m_secondPass);
    }

    void reloadReadsRecordsWrittenSince() {
        RecentMovesWindow window;
        load(window);
        window.findChild<QLineEdit*>(QStringLiteral("filterEdit"))->setText("new");
        QCOMPARE(window.table().model()->rowCount(), 0);
        {
            auto fileSystem = sortwick::platform::makeNativeFileSystem();
            Journal journal(*fileSystem);
            QVERIFY(journal.open(journalFolder().toStdString()));
            journal.append(moved(journal.nextPassId(), "new.txt", "Misc/new.txt"));
            journal.sync();
        }
        load(window);
        QCOMPARE(namesShown(window.table()), QStringList{"new.txt"});
    }

    // A damaged or forged journal cannot point Show in Folder outside the drop folder.
    void showInFolderStaysInsideTheDropFolder_data() {
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("opened");
        QTest::newRow("its folder") << "Docs/a.pdf"
                                    << "/drop/Docs";
        QTest::newRow("up and out") << "../../etc/passwd"
                                    << "/drop/";
        QTest::newRow("absolute") << "/etc/passwd"
                                  << "/drop/";
    }
    void showInFolderStaysInsideTheDropFolder() {
        QFETCH(QString, to);
        QFETCH(QString, opened);
        {
            auto fileSystem = sortwick::platform::makeNativeFileSystem();
            Journal journal(*fileSystem);
            QVERIFY(journal.open(journalFolder().toStdString()));
            journal.append(moved(journal.nextPassId(), "a.pdf", to.toStdString()));
            journal.sync();
        }
        UrlCatcher catcher;
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
        RecentMovesWindow window;
        load(window);
        window.table().selectRow(0);
        window.findChild<QPushButton*>(QStringLiteral("showInFolderButton"))->click();
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        QCOMPARE(catcher.opened, QStringList{opened});
    }

    // A double-click on a row, or Enter on it, shows the row in its folder as Show in Folder
    // does.
    void doubleClickAndEnterShowTheRowInItsFolder_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("double-click") << "double-click";
        QTest::newRow("Return") << "Return";
        QTest::newRow("Enter") << "Enter";
    }
    void doubleClickAndEnterShowTheRowInItsFolder() {
        QFETCH(QString, how);
        UrlCatcher catcher;
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
        RecentMovesWindow window;
        load(window);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTableView& table = window.table();
        // The newest row: notes.txt, moved to ERR.
        const QPoint cell = table.visualRect(table.model()->index(0, 1)).center();
        if (how == "double-click") {
            QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, cell);
            QTest::mouseDClick(table.viewport(), Qt::LeftButton, {}, cell);
        } else {
            table.selectRow(0);
            table.setFocus();
            QTest::keyClick(&table, how == "Return" ? Qt::Key_Return : Qt::Key_Enter);
        }
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        QCOMPARE(catcher.opened, QStringList{"/drop/ERR"});
    }

    // From the keyboard: Tab leaves the table for the buttons and comes back round; Esc and
    // Ctrl+W close the window wherever the focus is.
    void keysMoveThroughTheWindowAndCloseIt_data() {
        sortwick::test::addKeyWalkColumns();
        QTest::newRow("Tab from the filter")
            << "filterEdit" << int(Qt::Key_Tab) << 0 << "movesView";
        QTest::newRow("Tab from the table")
            << "movesView" << int(Qt::Key_Tab) << 0 << "showInFolderButton";
        QTest::newRow("Tab from Show in Folder")
            << "showInFolderButton" << int(Qt::Key_Tab) << 0 << "undoButton";
        QTest::newRow("Tab from Undo") << "undoButton" << int(Qt::Key_Tab) << 0 << "filterEdit";
        QTest::newRow("Shift+Tab from Show in Folder")
            << "showInFolderButton" << int(Qt::Key_Backtab) << int(Qt::ShiftModifier)
            << "movesView";
        QTest::newRow("Esc in the table") << "movesView" << int(Qt::Key_Escape) << 0 << "";
        QTest::newRow("Esc in the filter") << "filterEdit" << int(Qt::Key_Escape) << 0 << "";
        QTest::newRow("Ctrl+W on a button")
            << "undoButton" << int(Qt::Key_W) << int(Qt::ControlModifier) << "";
        QTest::newRow("Ctrl+W in the table")
            << "movesView" << int(Qt::Key_W) << int(Qt::ControlModifier) << "";
    }
    void keysMoveThroughTheWindowAndCloseIt() {
        RecentMovesWindow window;
        load(window);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        window.table().selectRow(1);
        sortwick::test::walkOneKey(window);
    }

    void filterAndTableHaveNamesAndEveryCaptionFits_data() {
        QTest::addColumn<bool>("german");
        QTest::newRow("English") << false;
        QTest::newRow("German") << true;
    }
    void filterAndTableHaveNamesAndEveryCaptionFits() {
        QFETCH(bool, german);
        QTranslator translator;
        if (german) {
            QVERIFY(translator.load(QLocale(QLocale::German, QLocale::Germany),
                                    QStringLiteral("sortwick"), QStringLiteral("_"),
                                    QStringLiteral(":/i18n")));
            QCoreApplication::installTranslator(&translator);
        }
        const auto uninstall =
            qScopeGuard([&translator] { QCoreApplication::removeTranslator(&translator); });
        RecentMovesWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        load(window);
        // The names and where they came from are shown whole.
        for (const int column : {1, 2}) {
            QVERIFY(
                window.table().horizontalHeader()->sectionSize(column) >=
                static_cast<const QAbstractItemView&>(window.table()).sizeHintForColumn(column));
        }
        auto* filter = window.findChild<QLineEdit*>(QStringLiteral("filterEdit"));
        QVERIFY(!filter->accessibleName().isEmpty());
        QVERIFY(!window.table().accessibleName().isEmpty());
        QHeaderView* header = window.table().horizontalHeader();
        for (int column = 0; column < window.table().model()->columnCount(); ++column) {
            const QString caption =
                window.table().model()->headerData(column, Qt::Horizontal).toString();
            QVERIFY2(header->sectionSize(column) >= header->sectionSizeHint(column),
                     qPrintable(caption));
        }
        QCOMPARE(window.table().model()->headerData(0, Qt::Horizontal).toString(),
                 german ? QString("Zeit") : QString("Time"));
    }

    // The window never reaches past its screen, here the offscreen screen at the scale the
    // test runs with (QT_SCALE_FACTOR=2 in one of its runs).
    void windowFitsTheScreen() {
        RecentMovesWindow window;
        load(window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QRect screen = window.screen()->availableGeometry();
        QVERIFY2(window.frameGeometry().width() <= screen.width() &&
                     window.frameGeometry().height() <= screen.height(),
                 qPrintable(QStringLiteral("%1x%2 on %3x%4")
                                .arg(window.frameGeometry().width())
                                .arg(window.frameGeometry().height())
                                .arg(screen.width())
                                .arg(screen.height())));
    }

    // With no file manager to hand (no handler, none on the PATH), Show in Folder says so.
    void showInFolderWithoutAFileManagerSaysSo() {
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", "/nonexistent");
        const auto restore = qScopeGuard([path] { qputenv("PATH", path); });
        RecentMovesWindow window;
        load(window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.table().selectRow(0);
        window.findChild<QPushButton*>(QStringLiteral("showInFolderButton"))->click();
        auto* box = window.findChild<QMessageBox*>(QStringLiteral("noFileManagerBox"));
        QVERIFY(box);
        QVERIFY2(box->text().contains("/drop/ERR"), qPrintable(box->text()));
        QVERIFY(box->isVisible());
    }

private:
    QString journalFolder() const { return m_folder->path() + "/"; }
    void load(RecentMovesWindow& window) const {
        window.setMoves(sortwick::app::RecentMoves::read(
            *sortwick::platform::makeNativeFileSystem(), journalFolder().toStdString(), "/drop/"));
    }

    std::unique_ptr<QTemporaryDir> m_folder;
    std::uint64_t m_firstPass = 0;
    std::uint64_t m_secondPass = 0;
};

QTEST_MAIN(RecentMovesWindowTest)
#include "recent_moves_window_test.moc"
