/*
 * Checks the preview of a sort: the table of files with their destinations and reasons, the count
 * line, the name filter and the button that asks for the sort. The cases build a Preview by hand,
 * give it to a PreviewModel or a PreviewWindow and read back the texts a user would see. No engine
 * runs and no file is touched, so the entries and the counts beside them have to be kept in step
 * here.
 */
#include "preview_window.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTranslator>
#include <QtTest>

#include "engine/preview.h"

using sortwick::engine::Preview;
using sortwick::engine::PreviewEntry;
using sortwick::engine::PreviewFate;
using sortwick::qt::PreviewModel;
using sortwick::qt::PreviewWindow;

namespace {

// Leaves the entry's folder at its default; the case with two folders relies on that for the
// entries it does not change.
PreviewEntry entry(const char* from, const char* to, PreviewFate fate, const char* clashWith = "") {
    PreviewEntry made;
    made.from = from;
    made.to = to;
    made.fate = fate;
    made.clashWith = clashWith;
    return made;
}

// Has an entry for each fate the cases look at. The counts are set by hand and must match the
// entries: two move, one clashes, and the one in use and the one held back make two that stay,
// five in total. Cases address entries by position, so new ones belong at the end.
Preview sample() {
    Preview preview;
    preview.entries = {
        entry("Trip/IMG_1.jpg", "Pictures/2026/12/IMG_1.jpg", PreviewFate::Moves),
        entry("report.pdf", "Docs/report.pdf", PreviewFate::Clashes, "Docs/report.pdf"),
        entry("movie.mkv.part", "", PreviewFate::InUse),
        entry("notes.txt", "", PreviewFate::HeldBack),
        entry("img_2.JPG", "Pictures/2025/01/img_2.JPG", PreviewFate::Moves)};
    preview.moves = 2;
    preview.clashes = 1;
    preview.stays = 2;
    return preview;
}

// The model shows paths with the platform's separators, so expected paths are converted the same
// way.
QString native(const char* relative) { return QDir::toNativeSeparators(relative); }

}  // namespace

class PreviewWindowTest : public QObject {
    Q_OBJECT

private slots:
    void modelShowsFileDestinationAndReason() {
        PreviewModel model;
        model.setPreview(sample());
        QCOMPARE(model.rowCount(), 5);
        QCOMPARE(model.columnCount(), 3);
        QCOMPARE(model.index(0, 0).data().toString(), native("Trip/IMG_1.jpg"));
        QCOMPARE(model.index(0, 1).data().toString(), native("Pictures/2026/12/IMG_1.jpg"));
        // A file that simply moves needs no reason, so the third column stays empty.
        QCOMPARE(model.index(0, 2).data().toString(), QString());
        QCOMPARE(model.index(1, 2).data().toString(),
                 QString("would clash with %1").arg(native("Docs/report.pdf")));
        QCOMPARE(model.index(2, 2).data().toString(),
                 QString("stays: in use or still downloading"));
        QCOMPARE(model.index(3, 2).data().toString(), QString("stays: put back by an undo"));
        QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QString("Destination"));
    }

    void severalFoldersAreNamedInThePaths() {
        Preview preview = sample();
        PreviewModel model;
        // One folder: the paths as they are.
        preview.folders = {"/home/ann/Desktop/Sortwick/"};
        model.setPreview(preview);
        QCOMPARE(model.index(0, 0).data().toString(), native("Trip/IMG_1.jpg"));
        // From the second folder on, paths start with the last part of their folder's name:
        // /home/ann/Desktop/Sortwick/ gives "Sortwick/".
        preview.folders.push_back("/home/ann/Downloads/");
        // An index into folders. It moves report.pdf to Downloads, and the prefix has to appear in
        // its destination as well as in its source.
        preview.entries[1].folder = 1;
        model.setPreview(preview);
        QCOMPARE(model.index(0, 0).data().toString(), native("Sortwick/Trip/IMG_1.jpg"));
        QCOMPARE(model.index(1, 0).data().toString(), native("Downloads/report.pdf"));
        QCOMPARE(model.index(1, 1).data().toString(), native("Downloads/Docs/report.pdf"));
        // A file that stays has no destination to name.
        QCOMPARE(model.index(2, 1).data().toString(), QString());
    }

    void filterByNameInAnyCase() {
        PreviewModel model;
        model.setPreview(sample());
        model.setNameFilter("img");
        QCOMPARE(model.rowCount(), 2);
        // Rows are counted after filtering: row 1 is the sample's fifth entry, since the three
        // between do not contain "img".
        QCOMPARE(model.index(1, 0).data().toString(), QString("img_2.JPG"));
        model.setNameFilter("");
        QCOMPARE(model.rowCount(), 5);
    }

    void windowShowsTheCountsAndSortsOnRequest() {
        PreviewWindow window;
        window.setPreview(sample());
        QCOMPARE(window.countLabel().text(), QString("5 files: 2 to move, 1 would clash, 2 stay"));
        auto* filter = window.findChild<QLineEdit*>("filterEdit");
        QVERIFY(filter);
        filter->setText("report");
        // The model follows the field as its text changes; no Return is pressed.
        QCOMPARE(window.model().rowCount(), 1);
        // The window only asks for the sort by a signal. One click has to give exactly one
        // request.
        QSignalSpy sort(&window, &PreviewWindow::sortNowRequested);
        auto* button = window.findChild<QPushButton*>("sortNowButton");
        QVERIFY(button);
        button->click();
        QCOMPARE(sort.size(), 1);
    }

    void largePreviewOpens() {
        Preview preview;
        for (int i = 0; i < 100000; ++i) {
            const std::string name = "f" + std::to_string(i) + ".txt";
            preview.entries.push_back(
                entry(name.c_str(), ("Misc/" + name).c_str(), PreviewFate::Moves));
        }
        preview.moves = preview.entries.size();
        PreviewWindow window;
        // The 100,000 entries are handed over, not copied, and preview is not read afterwards.
        window.setPreview(std::move(preview));
        window.show();
        QCOMPARE(window.model().rowCount(), 100000);
        // The last row can be read at once, so the model may not load its rows in portions.
        QCOMPARE(window.model().index(99999, 0).data().toString(), QString("f99999.txt"));
    }

    // The window's texts have their German words.
    void germanWords() {
        // QTranslator takes itself out of the application when destroyed, so a check that fails
        // and returns early does not leave German texts to later cases.
        QTranslator german;
        QVERIFY(german.load(QLocale(QLocale::German, QLocale::Germany), QStringLiteral("sortwick"),
                            QStringLiteral("_"), QStringLiteral(":/i18n")));
        QCoreApplication::installTranslator(&german);
        const Preview preview = sample();
        // Only the difference from English is checked, which lets the German wording change
        // without touching the test.
        QCOMPARE_NE(PreviewWindow::countText(preview),
                    QString("5 files: 2 to move, 1 would clash, 2 stay"));
        for (const PreviewEntry& shown : preview.entries) {
            // Files that move have no reason text, so there is nothing to compare for them.
            if (shown.fate != PreviewFate::Moves) {
                QVERIFY(!PreviewModel::reasonText(shown).startsWith("stays") &&
                        !PreviewModel::reasonText(shown).startsWith("would"));
            }
        }
        QCoreApplication::removeTranslator(&german);
    }
};

QTEST_MAIN(PreviewWindowTest)
#include "preview_window_test.moc"
