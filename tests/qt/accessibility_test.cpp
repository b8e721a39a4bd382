/*
 * Checks what the windows offer to assistive technology: roles, names, descriptions and the label
 * relations between captions and the widgets beside them. The custom roles are installed once
 * before the first test; each test then builds its own window, finds child widgets by object name
 * and reads their accessible interface directly. The status line test also drives the main window
 * through a sequence of results and scans, because the accessible name there depends on what was
 * shown before. Renaming an object in a window breaks the lookups here.
 */
#include "accessibility.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>
#include <memory>

#include "app/clash_question.h"
#include "clash_dialog.h"
#include "elided_label.h"
#include "engine/pass_observer.h"
#include "main_window.h"
#include "preview_window.h"
#include "recent_moves_window.h"
#include "sorted_folders_window.h"

using sortwick::qt::ClashDialog;
using sortwick::qt::ElidedLabel;
using sortwick::qt::MainWindow;
using sortwick::qt::PreviewWindow;
using sortwick::qt::RecentMovesWindow;
using sortwick::qt::SortedFoldersWindow;
using sortwick::qt::StatusLabel;

namespace {

// Qt keeps the returned interface in its own cache, so callers must not delete it. It can be null,
// and a test that dereferences it relies on the object having one.
QAccessibleInterface* accessible(QObject* object) {
    return QAccessible::queryAccessibleInterface(object);
}

// Both paths end in the same file name and differ only in the folder, as in a real clash. Sizes
// and times stay unset. The caller owns the dialog.
std::unique_ptr<ClashDialog> sampleQuestion() {
    sortwick::engine::Clash clash;
    clash.incoming.path = "/home/ann/Desktop/Sortwick/Trip/report.txt";
    clash.waiting.path = "/home/ann/Desktop/Sortwick/Misc/report.txt";
    return std::make_unique<ClashDialog>(sortwick::app::clashQuestion(clash));
}

}  // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this once before the first test function, so the roles are in place before any
    // interface is asked for.
    void initTestCase() {
        // What the events tell a screen reader is read off the accessibility bus in the
        // end-to-end test: the offscreen platform has no accessibility to send them to.
        sortwick::qt::installAccessibleRoles();
    }

    void windowsHaveTheirRoles_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<int>("role");
        // An empty name means that the window's title is expected as its accessible name.
        QTest::addColumn<QString>("name");
        QTest::newRow("main window") << "main" << int(QAccessible::Window) << "Sortwick";
        QTest::newRow("preview") << "preview" << int(QAccessible::Window) << "";
        QTest::newRow("Recent Moves") << "recent" << int(QAccessible::Window) << "";
        QTest::newRow("Sorted Folders") << "folders" << int(QAccessible::Window) << "";
        QTest::newRow("question") << "question" << int(QAccessible::AlertMessage) << "Sortwick";
    }
    void windowsHaveTheirRoles() {
        QFETCH(QString, window);
        QFETCH(int, role);
        QFETCH(QString, name);
        std::unique_ptr<QWidget> shown;
        if (window == "main") {
            shown = std::make_unique<MainWindow>();
        } else if (window == "preview") {
            shown = std::make_unique<PreviewWindow>();
        } else if (window == "recent") {
            shown = std::make_unique<RecentMovesWindow>();
        } else if (window == "folders") {
            shown = std::make_unique<SortedFoldersWindow>();
        } else {
            shown = sampleQuestion();
        }
        QAccessibleInterface* iface = accessible(shown.get());
        QVERIFY(iface);
        // The role travels as an int because the data column is declared as int; both sides are
        // compared in that form.
        QCOMPARE(int(iface->role()), role);
        // A window without a name of its own is named by its title.
        QCOMPARE(iface->text(QAccessible::Name), name.isEmpty() ? shown->windowTitle() : name);
        // Needed besides the comparison above: for a row without a name, an untitled window would
        // compare empty with empty and pass.
        QVERIFY(!iface->text(QAccessible::Name).isEmpty());
    }

    void theQuestionIsReadOutWhole() {
        const std::unique_ptr<ClashDialog> dialog = sampleQuestion();
        const QString question = dialog->findChild<QLabel*>("questionLabel")->text();
        QVERIFY(question.contains("Misc/report.txt already exists"));
        // The description must hold the whole question, so that it can be read out with the alert
        // and not only when the label itself is reached.
        QCOMPARE(accessible(dialog.get())->text(QAccessible::Description), question);
        // Each file's caption names the folder beside it.
        for (const char* role : {"incoming", "waiting"}) {
            auto* caption = dialog->findChild<QLabel*>(QString(role) + "Caption");
            auto* folder = dialog->findChild<ElidedLabel*>(QString(role) + "Folder");
            QCOMPARE(caption->buddy(), folder);
            // Asked from the folder's side, the relation yields the widgets that label it. Exactly
            // one is expected, so a second label pointing at the same folder fails too.
            const auto labels = accessible(folder)->relations(QAccessible::Label);
            QCOMPARE(labels.size(), 1);
            QCOMPARE(labels.first().first->object(), caption);
        }
    }

    void theStatusLineIsAStatusBarNamedByItsLastResult_data() {
        const QString path = "/home/ann/Desktop/Sortwick/Trip/";
        const QString sorted = "Sorted 3 files at 14:05 in /home/ann/Desktop/Sortwick/" +
                               QString(200, 'x');  // longer than the line: elided there
        QTest::addColumn<QStringList>("steps");    // "result:TEXT" or "passing:TEXT"
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("name");
        QTest::newRow("nothing yet") << QStringList{} << ""
                                     << "Status";
        QTest::newRow("a scan before any result")
            << QStringList{"passing:" + path} << path << "Status";
        QTest::newRow("a result, whole") << QStringList{"result:" + sorted} << sorted << sorted;
        // The case that separates the two properties: the line shows the path being scanned while
        // its name stays on the earlier result.
        QTest::newRow("a scan after it keeps the result as the name")
            << QStringList{"result:" + sorted, "passing:" + path} << path << sorted;
        QTest::newRow("the result shown again")
            << QStringList{"result:" + sorted, "passing:" + path, "result:" + sorted} << sorted
            << sorted;
        QTest::newRow("a newer result")
            << QStringList{"result:" + sorted, "passing:" + path, "result:Renamed 1 file at 14:06"}
            << "Renamed 1 file at 14:06"
            << "Renamed 1 file at 14:06";
    }
    void theStatusLineIsAStatusBarNamedByItsLastResult() {
        QFETCH(QStringList, steps);
        QFETCH(QString, shown);
        QFETCH(QString, name);
        MainWindow window;
        auto* status = window.findChild<StatusLabel*>("statusLabel");
        QVERIFY(status);
        for (const QString& step : steps) {
            // Takes everything after the first colon, so later colons survive: "result:Renamed 1
            // file at 14:06" gives "Renamed 1 file at 14:06".
            const QString text = step.section(':', 1);
            if (step.startsWith("result:")) {
                window.setStatus(text);
            } else {
                window.showScanning(text);
            }
        }
        // The full text is compared, not the displayed one, because the row with 200 extra
        // characters is elided on screen.
        QCOMPARE(status->fullText(), shown);
        QAccessibleInterface* iface = accessible(status);
        QCOMPARE(iface->role(), QAccessible::StatusBar);
        QCOMPARE(iface->text(QAccessible::Name), name);
        QVERIFY(iface->text(QAccessible::Description).isEmpty());
    }

    void captionsNameWhatTheyStandBeside() {
        MainWindow window;
        // The search also returns elided labels, which show values and are skipped below. What
        // remains are captions, and each must have a buddy. Labels nested deeper in other widgets
        // are not looked at.
        for (QLabel* label : window.findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
            if (qobject_cast<ElidedLabel*>(label)) {
                continue;
            }
            QVERIFY2(label->buddy(), qPrintable(label->text()));
            // The opposite direction to the question's test: asked from the caption, the relation
            // yields the widget that it names.
            const auto named = accessible(label)->relations(QAccessible::Labelled);
            QCOMPARE(named.size(), 1);
            QCOMPARE(named.first().first->object(), label->buddy());
        }
        auto* desktop = window.findChild<ElidedLabel*>("desktopLabel");
        window.setDesktopFolder("/home/ann/Desktop");
        // The caption supplies the name and the path goes into the description, so a listener
        // learns what the path is for as well as its value.
        QCOMPARE(accessible(desktop)->text(QAccessible::Name), QString("User Desktop"));
        QCOMPARE(accessible(desktop)->text(QAccessible::Description), QString("/home/ann/Desktop"));
    }

    void thePreviewsControlsHaveNames() {
        PreviewWindow window;
        QVERIFY(!window.findChild<QLineEdit*>("filterEdit")->accessibleName().isEmpty());
        QVERIFY(!window.findChild<QTableView*>("previewView")->accessibleName().isEmpty());
    }
};

// Creates a QApplication, which the widgets need before they can be built.
QTEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
