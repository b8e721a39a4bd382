#include "sorted_folders_window.h"

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>
#include <string>
#include <vector>

#include "app/sorted_folders.h"
#include "key_walk.h"

using sortwick::app::SortedFolderRow;
using sortwick::qt::SortedFoldersWindow;

namespace {

SortedFolderRow row(const std::string& path, bool withSubFolders = false, bool missing = false) {
    SortedFolderRow made;
    made.folder.path = path;
    made.folder.withSubFolders = withSubFolders;
    made.missing = missing;
    return made;
}

SortedFolderRow dropFolder() {
    SortedFolderRow made = row("/home/ann/Desktop/Sortwick/", true);
    made.dropFolder = true;
    return made;
}

std::vector<SortedFolderRow> sample() {
    return {dropFolder(), row("/home/ann/Downloads/"), row("/home/ann/Scans/", true),
            row("/media/usb/Inbox/", false, true)};
}

template <typename Widget>
Widget* child(const QWidget& window, const char* name) {
    auto* found = window.findChild<Widget*>(QString::fromLatin1(name));
    if (!found) {
        qFatal("no %s in the window", name);
    }
    return found;
}

void showActive(QWidget& window) {
    window.show();
    window.activateWindow();
    if (!QTest::qWaitForWindowActive(&window)) {
        qFatal("the window did not become active");
    }
}

}  // namespace

class SortedFoldersWindowTest : public QObject {
    Q_OBJECT

private slots:
    void rowsShowTheFolderAndItsCheck_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("checked");
        QTest::addColumn<bool>("switchable");
        QTest::newRow("the drop folder: always on, locked")
            << 0 << "/home/ann/Desktop/Sortwick (drop folder)" << true << false;
        QTest::newRow("an added folder: off") << 1 << "/home/ann/Downloads" << false << true;
        QTest::newRow("an added folder with its sub-folders")
            << 2 << "/home/ann/Scans" << true << true;
        QTest::newRow("a missing folder") << 3 << "/media/usb/Inbox (missing)" << false << true;
    }
    void rowsShowTheFolderAndItsCheck() {
        QFETCH(int, row);
        QFETCH(QString, text);
        QFETCH(bool, checked);
        QFETCH(bool, switchable);
        SortedFoldersWindow window;
        window.setRows(sample());
        const QAbstractItemModel& model = window.model();
        QCOMPARE(model.rowCount(), 4);
        QCOMPARE(model.index(row, 0).data().toString(), text);
        QCOMPARE(model.index(row, 1).data(Qt::CheckStateRole).toInt(),
                 int(checked ? Qt::Checked : Qt::Unchecked));
        const Qt::ItemFlags flags = model.flags(model.index(row, 1));
        QCOMPARE(flags.testFlag(Qt::ItemIsUserCheckable), switchable);
        QCOMPARE(flags.testFlag(Qt::ItemIsEnabled), switchable);
        QCOMPARE(model.index(row, 0).data(Qt::DecorationRole).isNull(), row != 3);
        QVERIFY(model.index(row, 0)
                    .data(Qt::ToolTipRole)
                    .toString()
                    .contains(text.section(QLatin1Char(' '), 0, 0)));
        // Remove is for the added folders only.
        window.table().selectRow(row);
        QCOMPARE(child<QPushButton>(window, "removeButton")->isEnabled(), switchable);
    }

    // Add asks the chooser; the folder chosen goes to the application, and is selected
    // once the rows show it (under the name the application gave it, a link resolved).
    void addAsksTheChooserAndSelectsTheNewFolder_data() {
        QTest::addColumn<QString>("chosen");  // empty: the user cancels
        QTest::addColumn<QString>("asked");
        QTest::addColumn<QString>("kept");
        QTest::newRow("a folder") << "/home/ann/Music/"
                                  << "/home/ann/Music"
                                  << "/home/ann/Music/";
        QTest::newRow("a link, resolved") << "/home/ann/dl"
                                          << "/home/ann/dl"
                                          << "/data/dl/";
        QTest::newRow("cancelled") << ""
                                   << ""
                                   << "";
    }
    void addAsksTheChooserAndSelectsTheNewFolder() {
        QFETCH(QString, chosen);
        QFETCH(QString, asked);
        QFETCH(QString, kept);
        SortedFoldersWindow window;
        int chooserCalls = 0;
        window.setFolderChooser([&](QWidget& parent, std::function<void(const QString&)> answer) {
            ++chooserCalls;
            QCOMPARE(&parent, &window);
            if (!chosen.isEmpty()) {
                answer(chosen);
            }
        });
        window.setRows(sample());
        window.table().selectRow(1);
        QSignalSpy add(&window, &SortedFoldersWindow::addRequested);
        child<QPushButton>(window, "addButton")->click();
        QCOMPARE(chooserCalls, 1);
        if (asked.isEmpty()) {
            QCOMPARE(add.size(), 0);
            return;
        }
        QCOMPARE(add.size(), 1);
        QCOMPARE(add[0][0].toString(), asked);
        std::vector<SortedFolderRow> rows = sample();
        rows.insert(rows.begin() + 2, row("/home/ann/Other/"));
        rows.push_back(row(kept.toStdString()));
        window.setRows(rows);
        QCOMPARE(window.selectedRow(), std::optional<int>(5));
    }

    // Without a chooser of its own, Add opens the folder dialog over the window and does not
    // wait for it; the folder accepted there is the one asked for, a cancel asks nothing.
    void theFolderDialogIsOpenedWithoutWaiting_data() {
        QTest::addColumn<bool>("accepted");
        QTest::newRow("a folder accepted") << true;
        QTest::newRow("cancelled") << false;
    }
    void theFolderDialogIsOpenedWithoutWaiting() {
        QFETCH(bool, accepted);
        const QTemporaryDir folder;
        QVERIFY(folder.isValid());
        SortedFoldersWindow window;
        window.setRows(sample());
        QSignalSpy add(&window, &SortedFoldersWindow::addRequested);
        child<QPushButton>(window, "addButton")->click();
        auto* dialog = window.findChild<QFileDialog*>("folderDialog");
        QVERIFY(dialog);
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->fileMode(), QFileDialog::Directory);
        QVERIFY(dialog->testOption(QFileDialog::ShowDirsOnly));
        QCOMPARE(add.size(), 0);
        if (accepted) {
            dialog->selectFile(folder.path());
            static_cast<QDialog*>(dialog)->accept();  // public as a QDialog
        } else {
            dialog->reject();
        }
        QCOMPARE(add.size(), accepted ? 1 : 0);
        if (accepted) {
            QCOMPARE(add[0][0].toString(), QDir::toNativeSeparators(folder.path()));
        }
    }

    void removeAsksForTheSelectedAddedFolder_data() {
        QTest::addColumn<int>("selected");
        QTest::addColumn<bool>("byKey");
        QTest::addColumn<int>("asked");  // -1: nothing is asked
        QTest::newRow("Remove on an added folder") << 2 << false << 2;
        QTest::newRow("Delete on an added folder") << 1 << true << 1;
        QTest::newRow("Delete on the drop folder") << 0 << true << -1;
    }
    void removeAsksForTheSelectedAddedFolder() {
        QFETCH(int, selected);
        QFETCH(bool, byKey);
        QFETCH(int, asked);
        SortedFoldersWindow window;
        window.setRows(sample());
        showActive(window);
        window.table().selectRow(selected);
        window.table().setFocus();
        QSignalSpy remove(&window, &SortedFoldersWindow::removeRequested);
        if (byKey) {
            QTest::keyClick(&window.table(), Qt::Key_Delete);
        } else {
            child<QPushButton>(window, "removeButton")->click();
        }
        QCOMPARE(remove.size(), asked < 0 ? 0 : 1);
        if (asked < 0) {
            return;
        }
        QCOMPARE(remove[0][0].value<std::size_t>(), std::size_t(asked));
        // Once it is gone, the row that took its place is selected.
        std::vector<SortedFolderRow> rows = sample();
        rows.erase(rows.begin() + asked);
        window.setRows(rows);
        QCOMPARE(window.selectedRow(), std::optional<int>(asked));
        QCOMPARE(window.model().rows()[std::size_t(asked)].folder.path,
                 sample()[std::size_t(asked) + 1].folder.path);
    }

    // The check asks for the change and shows what the application answers, never a change
    // of its own; the drop folder's stays on.
    void theCheckAsksForTheChange_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("byKey");
        QTest::addColumn<int>("asked");  // -1: nothing; else 0 to clear, 1 to check
        QTest::newRow("Space on an added folder") << 1 << true << 1;
        QTest::newRow("a click on a checked folder") << 2 << false << 0;
        QTest::newRow("Space on the drop folder") << 0 << true << -1;
        QTest::newRow("a click on the drop folder") << 0 << false << -1;
    }
    void theCheckAsksForTheChange() {
        QFETCH(int, row);
        QFETCH(bool, byKey);
        QFETCH(int, asked);
        SortedFoldersWindow window;
        window.setRows(sample());
        showActive(window);
        QSignalSpy toggled(&window, &SortedFoldersWindow::subFoldersToggled);
        const QModelIndex check = window.model().index(row, 1);
        const QVariant before = check.data(Qt::CheckStateRole);
        if (byKey) {
            window.table().setCurrentIndex(window.model().index(row, 0));
            window.table().setFocus();
            QTest::keyClick(&window.table(), Qt::Key_Space);
        } else {
            // What the view's delegate does with a click on the check.
            const auto flipped = before.toInt() == Qt::Checked ? Qt::Unchecked : Qt::Checked;
            QCOMPARE(window.model().setData(check, flipped, Qt::CheckStateRole), asked >= 0);
        }
        QCOMPARE(toggled.size(), asked < 0 ? 0 : 1);
        if (asked >= 0) {
            QCOMPARE(toggled[0][0].value<std::size_t>(), std::size_t(row));
            QCOMPARE(toggled[0][1].toBool(), asked == 1);
        }
        QCOMPARE(check.data(Qt::CheckStateRole), before);
    }

    void keysMoveThroughTheWindowAndCloseIt_data() {
        sortwick::test::addKeyWalkColumns();
        QTest::newRow("Tab from the list") << "foldersView" << int(Qt::Key_Tab) << 0 << "addButton";
        QTest::newRow("Tab from Add") << "addButton" << int(Qt::Key_Tab) << 0 << "removeButton";
        QTest::newRow("Tab from Remove")
            << "removeButton" << int(Qt::Key_Tab) << 0 << "closeButton";
        QTest::newRow("Tab from Close") << "closeButton" << int(Qt::Key_Tab) << 0 << "foldersView";
        QTest::newRow("Alt+F from Close")
            << "closeButton" << int(Qt::Key_F) << int(Qt::AltModifier) << "foldersView";
        QTest::newRow("Esc in the list") << "foldersView" << int(Qt::Key_Escape) << 0 << "";
        QTest::newRow("Ctrl+W on a button")
            << "addButton" << int(Qt::Key_W) << int(Qt::ControlModifier) << "";
    }
    void keysMoveThroughTheWindowAndCloseIt() {
        SortedFoldersWindow window;
        window.setRows(sample());
        showActive(window);
        window.table().selectRow(1);
        sortwick::test::walkOneKey(window);
    }

    // The window never reaches past its screen, here the offscreen screen at the scale the
    // test runs with (QT_SCALE_FACTOR=2 in one of its runs).
    void windowFitsTheScreen() {
        SortedFoldersWindow window;
        window.setRows(sample());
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

    // Every button and the list's caption have an access key of their own, in English and in
    // German, and the German window shows its own words.
    void accessKeysAndNames_data() {
        QTest::addColumn<bool>("german");
        QTest::newRow("English") << false;
        QTest::newRow("German") << true;
    }
    void accessKeysAndNames() {
        QFETCH(bool, german);
        QTranslator translator;
        if (german) {
            QVERIFY(translator.load(QStringLiteral(":/i18n/sortwick_de.qm")));
            QCoreApplication::installTranslator(&translator);
        }
        const auto uninstall =
            qScopeGuard([&translator] { QCoreApplication::removeTranslator(&translator); });
        SortedFoldersWindow window;
        window.setRows(sample());
        QStringList texts;
        for (const QPushButton* button : window.findChildren<QPushButton*>()) {
            texts << button->text();
        }
        for (const QLabel* label : window.findChildren<QLabel*>()) {
            if (label->buddy()) {
                texts << label->text();
            }
        }
        QCOMPARE(texts.size(), 4);
        QString keys;
        for (const QString& text : texts) {
            const qsizetype amp = text.indexOf(QLatin1Char('&'));
            QVERIFY2(amp >= 0 && amp + 1 < text.size(), qPrintable(text));
            const QChar key = text.at(amp + 1).toLower();
            QVERIFY2(!keys.contains(key), qPrintable(text));
            keys += key;
        }
        QVERIFY(!window.table().accessibleName().isEmpty());
        const QString title = window.windowTitle();
        const QString header = window.model().headerData(1, Qt::Horizontal).toString();
        const QString dropRow = window.model().index(0, 0).data().toString();
        QCOMPARE(title == "Sorted Folders", !german);
        QCOMPARE(header == "Sort the folders' sub-folders too", !german);
        QCOMPARE(dropRow.endsWith("(drop folder)"), !german);
    }
};

QTEST_MAIN(SortedFoldersWindowTest)
#include "sorted_folders_window_test.moc"
