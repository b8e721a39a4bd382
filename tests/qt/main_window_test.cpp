/*
 * Drives a real MainWindow with synthetic keys and clicks and checks what a user would meet:
 * texts, sizes, focus, and the signals the window sends in reply. Widgets are reached by object
 * name, so those names are a contract between the window and these cases. A typical case builds a
 * window, shows it, puts the focus somewhere, attaches WindowSignals, sends one input and compares
 * the whole list of emitted names, which also catches a signal that should not have come. Slots
 * ending in _data supply the rows for the slot of the same name without that ending.
 */
#include "main_window.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMetaMethod>
#include <QScopeGuard>
#include <QScreen>
#include <QSignalSpy>
#include <QToolBar>
#include <QTranslator>
#include <QTreeView>
#include <QtTest>
#include <map>
#include <memory>
#include <utility>

#include "common/groups.h"
#include "elided_label.h"
#include "group_table_model.h"

using sortwick::common::Group;
using sortwick::common::GroupList;
using sortwick::qt::ElidedLabel;
using sortwick::qt::GroupTableModel;
using sortwick::qt::MainWindow;

namespace {

// A spy on every command signal of the window, so a case can tell that only its own came.
class WindowSignals {
public:
    // The spies count from construction on, so a case creates this object after any setup whose
    // signals it does not want to see. The window must outlive it in use, as the spies listen to
    // that one instance.
    explicit WindowSignals(MainWindow& window) {
        const QMetaObject& meta = MainWindow::staticMetaObject;
        // Starting at methodOffset() leaves out what is inherited, such as QWidget's
        // windowTitleChanged, so only signals that MainWindow declares itself are spied on. A
        // signal newly added to the window is picked up here without any change, and then counts
        // in every exact comparison of fired().
        for (int i = meta.methodOffset(); i < meta.methodCount(); ++i) {
            const QMetaMethod method = meta.method(i);
            // Typing tells of the text as it changes; the cases here are about commands.
            if (method.methodType() == QMetaMethod::Signal && method.name() != "extensionEdited") {
                // The key is the bare name without parameters. If two entries share a name,
                // emplace keeps the first, so overloads would not be told apart.
                m_spies.emplace(QString::fromLatin1(method.name()),
                                std::make_unique<QSignalSpy>(&window, method));
            }
        }
    }

    // The names of the signals that came, once per emission, in name order.
    QStringList fired() const {
        // The order is that of the map's keys, not the order in time: a save followed by a delete
        // would give deleteTriggered, saveTriggered. Two saves give saveTriggered twice, so
        // comparing with a one-element list also proves that the signal came just once.
        QStringList names;
        for (const auto& [name, spy] : m_spies) {
            for (qsizetype i = 0; i < spy->size(); ++i) {
                names << name;
            }
        }
        return names;
    }

    // Gives access to the arguments of an emission. A name that is not spied on, extensionEdited
    // included, makes at() throw std::out_of_range.
    QSignalSpy& spy(const QString& name) { return *m_spies.at(name); }

private:
    std::map<QString, std::unique_ptr<QSignalSpy>> m_spies;
};

// Searches the whole tree below the parent, not only direct children, and gives null if no object
// has both this name and this type. Asking for QWidget instead of the exact class is enough where
// only the presence or the focus matters.
template <typename T>
T* child(const QObject& parent, const char* name) {
    return parent.findChild<T*>(QString::fromLatin1(name));
}

QLineEdit* field(const MainWindow& window, const char* name) {
    return child<QLineEdit>(window, name);
}

// Cases that look at QApplication::focusWidget() need the window active, not merely visible: an
// inactive window remembers its focus widget, but the application reports none.
void showActive(MainWindow& window) {
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
}

}  // namespace

// The cases share no members, so they can run alone or in any order. The font and the translator
// belong to the whole application, though, and a case that changes one of them puts it back
// through a scope guard.
class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    void shortcutsOfTheOtherWindowsAndTheFieldsTips() {
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QSignalSpy preview(&window, &MainWindow::previewTriggered);
        QSignalSpy recent(&window, &MainWindow::recentMovesTriggered);
        QSignalSpy sortedFolders(&window, &MainWindow::sortedFoldersTriggered);
        // The keys go to the window itself rather than to a field, so these shortcuts must work
        // without a particular control holding the focus.
        QTest::keyClick(&window, Qt::Key_P, Qt::ControlModifier);
        QTest::keyClick(&window, Qt::Key_H, Qt::ControlModifier);
        QTest::keyClick(&window, Qt::Key_F, Qt::ControlModifier);
        QCOMPARE(preview.size(), 1);
        QCOMPARE(recent.size(), 1);
        QCOMPARE(sortedFolders.size(), 1);
        QVERIFY(child<QLineEdit>(window, "extensionEdit")->toolTip().contains("invoice*.pdf"));
        QVERIFY(child<QLineEdit>(window, "folderEdit")->toolTip().contains("<year>"));
        QSignalSpy edited(&window, &MainWindow::extensionEdited);
        // One key press is sent per character, so the signal is expected twice, with "p" and then
        // with "pd": each emission carries the whole text so far, not the new character.
        QTest::keyClicks(child<QLineEdit>(window, "extensionEdit"), "pd");
        QCOMPARE(edited.size(), 2);
        QCOMPARE(edited.last().at(0).toString(), QString("pd"));
    }

    void textsAndObjectNames() {
        MainWindow window;
        QCOMPARE(window.windowTitle(), QString("Sortwick"));
        QCOMPARE(window.objectName(), QString("mainWindow"));
        QStringList captions;
        // Only direct children count, which keeps labels inside the toolbar or the list out. They
        // come in the order of the window's child list, so adding or moving a caption changes the
        // expected list below. The elided labels are left out because they show values, not
        // captions.
        for (QLabel* label : window.findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
            if (!qobject_cast<ElidedLabel*>(label)) {
                captions << label->text();
            }
        }
        // The ampersands are compared too: each marks the letter that becomes the Alt access key,
        // which the access key cases further down press.
        QCOMPARE(captions,
                 (QStringList{"&Recheck Every", "Seconds", "User Desktop", "File E&xtension",
                              "Folder &Name", "&File types to automatically move"}));
        QVERIFY(child<QToolBar>(window, "toolBar"));
        for (const char* name :
             {"saveButton", "deleteButton", "moveButton", "trayButton", "exitButton"}) {
            QVERIFY2(child<QWidget>(window, name), name);
        }
        QVERIFY(child<QTreeView>(window, "groupView"));
        QCOMPARE(field(window, "intervalEdit")->text(), QString("30"));
        QVERIFY(field(window, "extensionEdit")->text().isEmpty());
        QVERIFY(field(window, "folderEdit")->text().isEmpty());
        // fullText() is compared, as text() may be shortened to fit the width.
        QCOMPARE(child<ElidedLabel>(window, "desktopLabel")->fullText(), QString("Desktop"));
        QVERIFY(child<ElidedLabel>(window, "statusLabel")->fullText().isEmpty());
        // A caption is read out by its text; every other control has a name of its own.
        for (QWidget* control : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (qobject_cast<QLabel*>(control) && !qobject_cast<ElidedLabel*>(control)) {
                continue;
            }
            // The object name is the failure message, so a new control without an accessible name
            // is identified at once.
            QVERIFY2(!control->accessibleName().isEmpty(), qPrintable(control->objectName()));
        }
        QVERIFY(!MainWindow::programIcon().pixmap(16).isNull());
    }

    // The index is the place among all toolbar entries, separators included, which is why Move is
    // 3 and not 2. A row with an empty name stands for a separator.
    void toolbarEntries_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("tip");
        QTest::newRow("Save") << 0 << "saveAction"
                              << "Save"
                              << "Save the settings and recheck the Misc Folder";
        QTest::newRow("Delete") << 1 << "deleteAction"
                                << "Delete"
                                << "Delete the selected group";
        QTest::newRow("first separator") << 2 << ""
                                         << ""
                                         << "";
        QTest::newRow("Move") << 3 << "moveAction"
                              << "Move"
                              << "Move the files now";
        QTest::newRow("second separator") << 4 << ""
                                          << ""
                                          << "";
        QTest::newRow("Tray") << 5 << "trayAction"
                              << "Tray"
                              << "Send to the System Tray";
        QTest::newRow("Exit") << 6 << "exitAction"
                              << "Exit"
                              << "Close the program";
    }
    void toolbarEntries() {
        QFETCH(int, index);
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(QString, tip);
        MainWindow window;
        auto* toolBar = child<QToolBar>(window, "toolBar");
        const QList<QAction*> entries = toolBar->actions();
        // Five actions and two separators. This stands before at(index), which requires an index
        // within the list.
        QCOMPARE(entries.size(), 7);
        QAction* entry = entries.at(index);
        // Holds both ways: a named entry must not be a separator, and an entry without a name must
        // be one.
        QCOMPARE(entry->isSeparator(), name.isEmpty());
        QCOMPARE(entry->objectName(), name);
        QCOMPARE(entry->text(), text);
        QCOMPARE(entry->toolTip(), tip);
        if (entry->isSeparator()) {
            return;
        }
        QVERIFY(entry->isEnabled());
        QVERIFY(entry->isVisible());
        QVERIFY(!entry->isCheckable());
        QVERIFY(!entry->icon().pixmap(32).isNull());
        // The toolbar makes the button for an action itself, so it is asked for here; the focus
        // and screen readers deal with this button and not with the action.
        QWidget* button = toolBar->widgetForAction(entry);
        QVERIFY(button);
        // The button's name is derived from the action's: saveAction must give saveButton. Other
        // cases find the buttons by these names.
        QCOMPARE(button->objectName(), QString(name).replace("Action", "Button"));
        QCOMPARE(button->accessibleName(), text);
        QCOMPARE(button->accessibleDescription(), tip);
    }

    void sizeOfTheLayoutWithoutMinimiseOrMaximise() {
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Compared only after exposure, when the window has taken its final size.
        QCOMPARE(window.size(), window.sizeHint());
        // expandedTo() takes the larger width and the larger height, so the result equals the
        // screen's size only if the window fits in both directions. With 1920x1080 available, a
        // 500x600 window leaves 1920x1080, while a 500x1200 one gives 1920x1200 and fails.
        QVERIFY(window.screen()->availableGeometry().size().expandedTo(window.size()) ==
                window.screen()->availableGeometry().size());
        // Equal minimum and maximum sizes are what fix the window; the resize() below is therefore
        // clamped back to the size shown.
        QCOMPARE(window.minimumSize(), window.size());
        QCOMPARE(window.maximumSize(), window.size());
        const QSize shown = window.size();
        window.resize(shown + QSize(100, 150));
        QCOMPARE(window.size(), shown);
        QVERIFY(window.windowFlags().testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(!window.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!window.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
        // The toolbar ends above the first row; the interval's caption stands on the row of
        // its field, before it.
        const QRect interval = field(window, "intervalEdit")->geometry();
        QVERIFY(child<QToolBar>(window, "toolBar")->geometry().bottom() < interval.top());
        QLabel* caption = nullptr;
        // Two labels have the interval field as their buddy, so the first one found is kept. This
        // relies on the caption coming before the unit in the child list.
        for (QLabel* label : window.findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
            // The caption comes first; the unit after the field names it as well.
            if (label->buddy() == field(window, "intervalEdit") && !caption) {
                caption = label;
            }
        }
        QVERIFY(caption);
        QVERIFY(caption->geometry().right() < interval.left());
        // Together with the next check this says that the two vertical ranges overlap: each top
        // lies above the other's bottom. The caption and the field may differ in height, so equal
        // tops are not demanded.
        QVERIFY(caption->geometry().top() < interval.bottom());
        QVERIFY(interval.top() < caption->geometry().bottom());
    }

    void aScreenTooSmallForTheLayoutShrinksTheListFirst() {
        // A large font asks for more height than the screen has, as a large scale does.
        const QFont usual = QApplication::font();
        // A failed check returns from the slot at once, so the font is restored by a guard;
        // otherwise the large font would carry over into the cases that follow.
        const auto fontBack = qScopeGuard([usual] { QApplication::setFont(usual); });
        QFont large = usual;
        large.setPixelSize(30);
        // Set before the window is built, so that its layout is computed with the large font from
        // the start.
        QApplication::setFont(large);
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QSize room = window.screen()->availableGeometry().size();
        // A precondition of the case, not a result: on a screen tall enough for the whole layout
        // nothing would have to shrink, and the checks below would prove nothing.
        QVERIFY2(window.sizeHint().height() > room.height(),
                 "the layout must ask for more than the screen has");
        // The other half of the precondition: squeezed to its minimum, the layout does fit, so a
        // size between the two hints exists.
        QVERIFY(window.minimumSizeHint().height() < room.height());
        QVERIFY(window.height() < room.height());
        QVERIFY(window.width() <= room.width());
        QCOMPARE(window.maximumSize(), window.size());
        // The fields keep their height; the list gives up rows.
        QLineEdit* extension = field(window, "extensionEdit");
        QCOMPARE(extension->height(), extension->sizeHint().height());
        auto* list = child<QTreeView>(window, "groupView");
        // The list lies below the height it would like but not below the least it can work with,
        // so it is the part that absorbs the shortage.
        QVERIFY(list->height() < list->sizeHint().height());
        QVERIFY(list->height() >= list->minimumSizeHint().height());
    }

    void tabOrder() {
        MainWindow window;
        showActive(window);
        // The focus chain, reduced to the controls that take part in it.
        const QStringList controls{"groupView",    "extensionEdit", "folderEdit", "saveButton",
                                   "deleteButton", "moveButton",    "trayButton", "exitButton",
                                   "intervalEdit", "autostartCheck"};
        QStringList chain;
        // The chain is a ring that also passes through widgets that take no focus of their own,
        // such as labels, hence the filter by name. The walk starts at the list and ends when it
        // meets the list again; do-while is needed because start and end are the same widget.
        QWidget* widget = child<QTreeView>(window, "groupView");
        do {
            if (controls.contains(widget->objectName()) && !chain.contains(widget->objectName())) {
                chain << widget->objectName();
            }
            widget = widget->nextInFocusChain();
        } while (widget != child<QTreeView>(window, "groupView"));
        QCOMPARE(chain, controls);

        // Tab visits every control once, the toolbar's buttons included, and comes back;
        // Shift+Tab goes the other way.
        QCOMPARE(QApplication::focusWidget(), child<QTreeView>(window, "groupView"));
        // The start plus ten presses of Tab gives eleven names, the last being groupView again,
        // which proves that the ring closes and that no further control stops the focus.
        QStringList order{QApplication::focusWidget()->objectName()};
        for (qsizetype i = 0; i < controls.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            order << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(order, controls + QStringList{"groupView"});
        // Each name is put in front, so the backward walk reads forward: groupView, then
        // autostartCheck before it, then intervalEdit before that. After ten steps the list is the
        // same as for Tab.
        QStringList back{QApplication::focusWidget()->objectName()};
        for (qsizetype i = 0; i < controls.size(); ++i) {
            // Qt delivers Shift+Tab as Key_Backtab, so Key_Tab with the Shift modifier would not
            // be the same event.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
            back.prepend(QApplication::focusWidget()->objectName());
        }
        QCOMPARE(back, controls + QStringList{"groupView"});
    }

    void accessKeyOfACaptionFocusesItsControl_data() {
        QTest::addColumn<bool>("german");
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<QString>("control");
        // Each letter must match the ampersand in its caption, so changing a caption's access key
        // means changing its row here.
        QTest::newRow("Alt+R: Recheck Every") << false << Qt::Key_R << "intervalEdit";
        QTest::newRow("Alt+X: File Extension") << false << Qt::Key_X << "extensionEdit";
        QTest::newRow("Alt+N: Folder Name") << false << Qt::Key_N << "folderEdit";
        QTest::newRow("Alt+F: File types to automatically move")
            << false << Qt::Key_F << "groupView";
        QTest::newRow("Alt+L: Start at Login") << false << Qt::Key_L << "autostartCheck";
        // The German captions have keys of their own, each once.
        QTest::newRow("German Alt+P: Prüfintervall") << true << Qt::Key_P << "intervalEdit";
        QTest::newRow("German Alt+E: Dateiendung") << true << Qt::Key_E << "extensionEdit";
        QTest::newRow("German Alt+O: Ordnername") << true << Qt::Key_O << "folderEdit";
        QTest::newRow("German Alt+D: Dateitypen") << true << Qt::Key_D << "groupView";
        QTest::newRow("German Alt+A: Beim Anmelden starten")
            << true << Qt::Key_A << "autostartCheck";
    }
    void accessKeyOfACaptionFocusesItsControl() {
        QFETCH(bool, german);
        QFETCH(Qt::Key, key);
        QFETCH(QString, control);
        // Declared before the window, so it outlives it, and installed before the window is built,
        // so that the captions are created in German.
        QTranslator translator;
        if (german) {
            QVERIFY(translator.load(QStringLiteral(":/i18n/sortwick_de.qm")));
            QCoreApplication::installTranslator(&translator);
        }
        // Runs on every way out of the slot, failed checks included, and before the translator is
        // destroyed. In the English rows nothing was installed and the removal has no effect.
        const auto removeTranslator =
            qScopeGuard([&translator] { QCoreApplication::removeTranslator(&translator); });
        MainWindow window;
        showActive(window);
        // Start from a control that none of the keys names.
        QWidget* start = child<QWidget>(window, "moveButton");
        start->setFocus();
        QCOMPARE(QApplication::focusWidget(), start);
        // Attached after the focus is set, so only the access key can account for what is
        // recorded.
        WindowSignals signals_(window);
        QTest::keyClick(start, key, Qt::AltModifier);
        QVERIFY(QApplication::focusWidget());
        QCOMPARE(QApplication::focusWidget()->objectName(), control);
        if (control == "autostartCheck") {
            // A check box's access key checks it too (a moment later, as a button is pressed).
            QTRY_COMPARE(signals_.fired(), QStringList{"autostartToggled"});
        } else {
            // For the other controls the caption merely hands the focus to its buddy, so no
            // command may come of it.
            QVERIFY(signals_.fired().isEmpty());
        }
    }

    void toolbarButtonEmitsItsSignal_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("signal");
        QTest::newRow("Save") << "saveAction"
                              << "saveTriggered";
        QTest::newRow("Delete") << "deleteAction"
                                << "deleteTriggered";
        QTest::newRow("Move") << "moveAction"
                              << "moveTriggered";
        QTest::newRow("Tray") << "trayAction"
                              << "trayTriggered";
        QTest::newRow("Exit") << "exitAction"
                              << "exitTriggered";
    }
    void toolbarButtonEmitsItsSignal() {
        QFETCH(QString, action);
        QFETCH(QString, signal);
        MainWindow window;
        showActive(window);
        WindowSignals signals_(window);
        auto* toolBar = child<QToolBar>(window, "toolBar");
        // The click goes to the button and not to QAction::trigger(), so the way from the mouse
        // through the toolbar to the window's signal is covered.
        QWidget* button = toolBar->widgetForAction(child<QAction>(window, qPrintable(action)));
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(signals_.fired(), QStringList{signal});
        // With the keyboard: the button holds the focus, and Space presses it.
        button->setFocus();
        QCOMPARE(QApplication::focusWidget(), button);
        QTest::keyClick(button, Qt::Key_Space);
        // The spies still hold the emission from the mouse click, so one press of Space makes the
        // count two.
        QCOMPARE(signals_.fired(), (QStringList{signal, signal}));
    }

    void doubleClickEmitsTheRow_data() {
        QTest::addColumn<int>("row");
        QTest::newRow("first") << 0;
        QTest::newRow("last") << 2;
    }
    void doubleClickEmitsTheRow() {
        QFETCH(int, row);
        const GroupList groups{{"txt", "Texts"}, {"pdf", "Docs"}, {"jpg", "Pictures"}};
        GroupTableModel model(groups);
        model.reset();
        MainWindow window;
        window.setGroupModel(&model);
        showActive(window);
        WindowSignals signals_(window);
        auto* view = child<QTreeView>(window, "groupView");
        // visualRect() is in the viewport's coordinates, which is why the mouse events below go to
        // the viewport and not to the view. Column 1 is used, so the report must depend on the row
        // and not on the column hit.
        const QPoint place = view->visualRect(model.index(row, 1)).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, place);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, place);
        // The plain click before it must not be reported: only the double click gives a signal,
        // and only one.
        QCOMPARE(signals_.fired(), QStringList{"rowDoubleClicked"});
        QCOMPARE(signals_.spy("rowDoubleClicked").at(0).at(0).toInt(), row);
        // The row reported is selected as well, so a receiver may use either the argument or
        // selectedRow().
        QCOMPARE(window.selectedRow(), row);
    }

    void enterOnARowCopiesItAsADoubleClickDoes_data() {
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<int>("row");
        QTest::newRow("Return, first") << Qt::Key_Return << 0;
        QTest::newRow("keypad Enter, last") << Qt::Key_Enter << 2;
    }
    void enterOnARowCopiesItAsADoubleClickDoes() {
        QFETCH(Qt::Key, key);
        QFETCH(int, row);
        const GroupList groups{{"txt", "Texts"}, {"pdf", "Docs"}, {"jpg", "Pictures"}};
        GroupTableModel model(groups);
        model.reset();
        MainWindow window;
        window.setGroupModel(&model);
        showActive(window);
        auto* view = child<QTreeView>(window, "groupView");
        view->setFocus();
        // Enter acts on the current row, so the row has to be made current before the key is sent.
        // The spies come afterwards, which keeps this step out of the result.
        view->setCurrentIndex(model.index(row, 0));
        WindowSignals signals_(window);
        // A real keypad Enter arrives with the keypad modifier, so it is sent that way to match
        // what the window receives from a keyboard.
        QTest::keyClick(view, key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        QCOMPARE(signals_.fired(), QStringList{"rowDoubleClicked"});
        QCOMPARE(signals_.spy("rowDoubleClicked").at(0).at(0).toInt(), row);
    }

    // Ctrl+Z is Undo Last Sort where no text field claims it for undoing its typing.
    void ctrlZUndoesTheLastSortOutsideTheFields_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QStringList>("fired");
        // The second column lists all signals expected, so an empty list means that the key stays
        // within the field.
        QTest::newRow("list") << "groupView" << QStringList{"undoTriggered"};
        QTest::newRow("toolbar") << "moveButton" << QStringList{"undoTriggered"};
        QTest::newRow("check box") << "autostartCheck" << QStringList{"undoTriggered"};
        QTest::newRow("extension") << "extensionEdit" << QStringList();
        QTest::newRow("folder") << "folderEdit" << QStringList();
        QTest::newRow("interval") << "intervalEdit" << QStringList();
    }
    void ctrlZUndoesTheLastSortOutsideTheFields() {
        QFETCH(QString, control);
        QFETCH(QStringList, fired);
        MainWindow window;
        showActive(window);
        auto* widget = child<QWidget>(window, qPrintable(control));
        widget->setFocus();
        QCOMPARE(QApplication::focusWidget(), widget);
        auto* edit = qobject_cast<QLineEdit*>(widget);
        // Gives the field something to undo. The spies are attached only after this, so the typing
        // itself is not recorded.
        if (edit) {
            QTest::keyClicks(edit, "7");
        }
        const QString typed = edit ? edit->text() : QString();
        WindowSignals signals_(window);
        QTest::keyClick(widget, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(signals_.fired(), fired);
        if (edit) {
            // Undo takes away just the character typed: the interval, which starts as "30", reads
            // "307" after typing and "30" again after Ctrl+Z.
            QCOMPARE(edit->text(), typed.chopped(1));  // the field undid its typing
        }
    }

    void autostartCheckFollowsWhatItIsToldAndReportsTheUser() {
        MainWindow window;
        showActive(window);
        auto* check = child<QCheckBox>(window, "autostartCheck");
        QVERIFY(check);
        WindowSignals signals_(window);
        // Setting the box from the program must stay silent; if it were reported, a receiver that
        // saves the setting could not tell it from a user's choice.
        window.setAutostartChecked(true);
        QVERIFY(check->isChecked());
        QVERIFY(signals_.fired().isEmpty());  // told, not the user's doing
        check->setFocus();
        QTest::keyClick(check, Qt::Key_Space);
        QCOMPARE(signals_.fired(), QStringList{"autostartToggled"});
        // The signal carries the new state: the box was checked above, so Space makes it false.
        QCOMPARE(signals_.spy("autostartToggled").at(0).at(0).toBool(), false);
    }

    void returnSavesInTheGroupFieldsAndEndsEditingInTheInterval_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<QStringList>("fired");
        // Two keys by three fields give six rows, with the key's name in the row name so that a
        // failure tells which of the two broke.
        for (const auto& [keyName, key] :
             {std::pair{"Return", Qt::Key_Return}, std::pair{"keypad Enter", Qt::Key_Enter}}) {
            QTest::addRow("interval, %s", keyName)
                << "intervalEdit" << key << QStringList{"intervalEditingFinished"};
            QTest::addRow("extension, %s", keyName)
                << "extensionEdit" << key << QStringList{"saveTriggered"};
            QTest::addRow("folder, %s", keyName)
                << "folderEdit" << key << QStringList{"saveTriggered"};
        }
    }
    void returnSavesInTheGroupFieldsAndEndsEditingInTheInterval() {
        QFETCH(QString, name);
        QFETCH(Qt::Key, key);
        QFETCH(QStringList, fired);
        MainWindow window;
        showActive(window);
        // Here the spies are attached before the typing, so "45" itself may raise no command
        // either. This works for the extension field because WindowSignals leaves extensionEdited
        // out.
        WindowSignals signals_(window);
        QLineEdit* edit = field(window, qPrintable(name));
        edit->setFocus();
        QTest::keyClicks(edit, "45");
        QTest::keyClick(edit, key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        // The lists are exact: Return in the interval must not save as well, and in the other two
        // fields it must save only once.
        QCOMPARE(signals_.fired(), fired);
    }

    void deleteKeyDeletesOnlyInTheList_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("fired");
        QTest::newRow("list") << "groupView" << QStringList{"deleteTriggered"};
        // In a field the key deletes a character, never a group.
        QTest::newRow("extension") << "extensionEdit" << QStringList();
        QTest::newRow("folder") << "folderEdit" << QStringList();
        QTest::newRow("interval") << "intervalEdit" << QStringList();
    }
    void deleteKeyDeletesOnlyInTheList() {
        QFETCH(QString, name);
        QFETCH(QStringList, fired);
        const GroupList groups{{"txt", "Texts"}, {"pdf", "Docs"}};
        GroupTableModel model(groups);
        model.reset();
        MainWindow window;
        window.setGroupModel(&model);
        // Fills both fields so that Delete has a character to remove; the interval already has its
        // initial text.
        window.setGroupFields("txt", "Texts");
        showActive(window);
        auto* view = child<QTreeView>(window, "groupView");
        // Row 1 is selected in every data row, so in the field rows there is a group that could be
        // deleted, and the absence of deleteTriggered means something.
        view->selectionModel()->select(
            model.index(1, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        auto* control = child<QWidget>(window, qPrintable(name));
        control->setFocus();
        QCOMPARE(QApplication::focusWidget(), control);
        if (auto* edit = qobject_cast<QLineEdit*>(control)) {
            // Delete removes the character after the cursor, so at the end of the text it would do
            // nothing.
            edit->setCursorPosition(0);
        }
        const QString textBefore =
            qobject_cast<QLineEdit*>(control) ? qobject_cast<QLineEdit*>(control)->text() : "";
        WindowSignals signals_(window);
        QTest::keyClick(control, Qt::Key_Delete);
        QCOMPARE(signals_.fired(), fired);
        if (auto* edit = qobject_cast<QLineEdit*>(control)) {
            // Only the first character is gone: "txt" becomes "xt".
            QCOMPARE(edit->text(), textBefore.mid(1));
        }
        // Even after deleteTriggered the row is still there and selected: the window only asks,
        // and taking the group out is left to whoever receives the signal.
        QCOMPARE(window.selectedRow(), 1);
    }

    void intervalLosingTheFocusEndsEditing() {
        MainWindow window;
        showActive(window);
        QLineEdit* interval = field(window, "intervalEdit");
        interval->setFocus();
        QTest::keyClicks(interval, "5");
        // Attached after the typing, so the one emission expected comes from leaving the field
        // with Tab, without Return.
        WindowSignals signals_(window);
        QTest::keyClick(interval, Qt::Key_Tab);
        QCOMPARE(signals_.fired(), QStringList{"intervalEditingFinished"});
    }

    void closeIsReportedUntilAllowed() {
        MainWindow window;
        window.show();
        WindowSignals signals_(window);
        // close() returns false when the window refuses the close event. The window then stays
        // visible and has only passed the request on.
        QVERIFY(!window.close());
        QVERIFY(window.isVisible());
        QCOMPARE(signals_.fired(), QStringList{"closeRequested"});
        window.allowClose();
        QVERIFY(window.close());
        QVERIFY(!window.isVisible());
        // Still one entry: once closing is allowed, the window closes without asking again, so a
        // receiver that calls allowClose() and close() is not called back in a loop.
        QCOMPARE(signals_.fired(), QStringList{"closeRequested"});
    }

    void minimisingEmitsMinimised() {
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        WindowSignals signals_(window);
        window.showMinimized();
        // The change of state may arrive from the window system some time later, so the check is
        // repeated until it holds or times out.
        QTRY_COMPARE(signals_.fired(), QStringList{"minimised"});
        window.showNormal();
        // Lets events of the restoring be handled first, so that a wrong second emission would
        // already be in the list.
        QCoreApplication::processEvents();
        QCOMPARE(signals_.fired(), QStringList{"minimised"});
    }

    void fieldsShowAndReadTheirTexts() {
        MainWindow window;
        window.setInterval("45");
        window.setGroupFields("txt", "Texts");
        window.setDesktopFolder("/home/ann/Desktop/");
        window.setStatus("/home/ann/Desktop/Sortwick/");
        QCOMPARE(window.intervalText(), QString("45"));
        QCOMPARE(field(window, "intervalEdit")->text(), QString("45"));
        QCOMPARE(window.extensionText(), QString("txt"));
        QCOMPARE(window.folderText(), QString("Texts"));
        QCOMPARE(child<ElidedLabel>(window, "desktopLabel")->fullText(),
                 QString("/home/ann/Desktop/"));
        QCOMPARE(child<ElidedLabel>(window, "statusLabel")->fullText(),
                 QString("/home/ann/Desktop/Sortwick/"));
        // Changes the fields behind the window's back: the getters must read the widgets' current
        // text, not a copy kept by setGroupFields().
        field(window, "extensionEdit")->setText("pdf");
        field(window, "folderEdit")->setText("Docs");
        QCOMPARE(window.extensionText(), QString("pdf"));
        QCOMPARE(window.folderText(), QString("Docs"));
    }

    void selectedRowIsMinusOneWithoutASelection() {
        MainWindow window;
        // Asked before a model is set, so selectedRow() must cope with a view that has none.
        QCOMPARE(window.selectedRow(), -1);
        const GroupList groups{{"txt", "Texts"}, {"pdf", "Docs"}};
        GroupTableModel model(groups);
        model.reset();
        window.setGroupModel(&model);
        // Attaching a model selects nothing by itself, not even the first row.
        QCOMPARE(window.selectedRow(), -1);
        child<QTreeView>(window, "groupView")
            ->selectionModel()
            ->select(model.index(1, 0),
                     QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        QCOMPARE(window.selectedRow(), 1);
    }

    void longPathLosesItsMiddle_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("elided");
        QTest::newRow("short") << "/home/ann/Desktop/" << false;
        // 10 + 40 * 5 + 8 = 218 characters, meant to be far wider than the label.
        QTest::newRow("long") << QString("/home/ann/") + QString("deep/").repeated(40) + "Desktop/"
                              << true;
    }
    void longPathLosesItsMiddle() {
        QFETCH(QString, path);
        QFETCH(bool, elided);
        MainWindow window;
        window.setDesktopFolder(path);
        auto* label = child<ElidedLabel>(window, "desktopLabel");
        QCOMPARE(label->fullText(), path);
        // The tooltip keeps the full path, which is the way to read it when the label shows only
        // its ends.
        QCOMPARE(label->toolTip(), path);
        if (!elided) {
            QCOMPARE(label->text(), path);
            return;
        }
        // U+2026 is the ellipsis character. With the two checks below it shows that the cut is in
        // the middle: both the root and the last folder stay readable.
        QVERIFY(label->text().contains(QChar(0x2026)));
        QVERIFY(label->text().startsWith("/home/"));
        QVERIFY(label->text().endsWith("Desktop/"));
        // Measured with the label's own font, since a shortened text that is still too wide would
        // be clipped when painted.
        QVERIFY(label->fontMetrics().horizontalAdvance(label->text()) <=
                label->contentsRect().width());
    }

    void listKeepsTheListOrder() {
        // The order is deliberately not alphabetical: any sorting by extension or by folder would
        // put "abc" first and fail the last two checks.
        const GroupList groups{{"txt", "Texts"}, {"abc", "Alpha"}};
        GroupTableModel model(groups);
        model.reset();
        MainWindow window;
        window.setGroupModel(&model);
        auto* view = child<QTreeView>(window, "groupView");
        QVERIFY(!view->isSortingEnabled());
        // Without clickable sections a click on the header cannot start a sort either, so view
        // rows and list rows keep the same numbers.
        QVERIFY(!view->header()->sectionsClickable());
        QCOMPARE(view->model()->index(0, 0).data().toString(), QString("txt"));
        QCOMPARE(view->model()->index(1, 0).data().toString(), QString("abc"));
    }
};

// Supplies main() with a QApplication, which widgets need. The class with Q_OBJECT is defined in
// this source file and not in a header, so its moc output has to be included after it.
QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
