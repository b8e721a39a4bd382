#include "main_window.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>

#include "accessibility.h"
#include "build_info.h"
#include "elided_label.h"
#include "screen_fit.h"

namespace sortwick::qt {

namespace {

// The group list's room, in rows of its font: the rows it asks for, and the fewest it keeps
// when the screen is too small for the rest.
constexpr int kListRows = 12;
constexpr int kListMinimumRows = 4;
// Its width in average characters of its font, and the least it keeps.
constexpr int kListColumns = 40;
constexpr int kListMinimumColumns = 28;
// The interval field holds this many digits.
constexpr int kIntervalDigits = 8;

// The group list, asking for room in rows and characters of its font rather than the fixed
// size a scroll area asks for by default.
class GroupView : public QTreeView {
public:
    using QTreeView::QTreeView;

    QSize sizeHint() const override { return sizeFor(kListColumns, kListRows); }
    QSize minimumSizeHint() const override {
        return sizeFor(kListMinimumColumns, kListMinimumRows);
    }

private:
    QSize sizeFor(int columns, int rows) const {
        const QFontMetrics metrics = fontMetrics();
        // An empty list has no row to measure; a row is a line of text and the style's
        // padding around it.
        const int rowHeight = model() && model()->rowCount() > 0
                                  ? std::max(sizeHintForRow(0), metrics.height())
                                  : metrics.height() + 6;
        const int frame = 2 * frameWidth();
        return {columns * metrics.averageCharWidth() + frame,
                header()->sizeHint().height() + rows * rowHeight + frame};
    }
};

QLabel* makeLabel(const QString& text) {
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QLineEdit* makeField(const char* name, const QString& role) {
    auto* field = new QLineEdit;
    field->setObjectName(QString::fromLatin1(name));
    field->setAccessibleName(role);
    return field;
}

}  // namespace

QIcon MainWindow::programIcon() {
    return QIcon::fromTheme(QString::fromLatin1(build::kAppId),
                            QIcon(QStringLiteral(":/sortwick/sortwick.svg")));
}

MainWindow::MainWindow(QWidget* parent) : QWidget(parent) {
    installAccessibleRoles();
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(QStringLiteral("Sortwick"));
    setAccessibleName(QStringLiteral("Sortwick"));
    setWindowRole(QStringLiteral("main"));
    setWindowIcon(programIcon());
    // A fixed frame with the window menu and the close box, no minimise or maximise box.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    buildToolBar();
    buildLayout();
    fitToScreen();
    m_groupView->setFocus();
}

void MainWindow::buildLayout() {
    m_intervalEdit = makeField("intervalEdit", tr("Recheck Every"));
    m_intervalEdit->setText(QStringLiteral("30"));
    // As wide as its digits need in this font and style: the hint for the field's usual
    // width less the text that hint is made for, plus the digits.
    const QFontMetrics metrics = m_intervalEdit->fontMetrics();
    m_intervalEdit->setFixedWidth(m_intervalEdit->sizeHint().width() -
                                  17 * metrics.horizontalAdvance(QLatin1Char('x')) +
                                  kIntervalDigits * metrics.horizontalAdvance(QLatin1Char('0')));
    QLabel* intervalLabel = makeLabel(tr("&Recheck Every"));
    intervalLabel->setBuddy(m_intervalEdit);

    m_desktopLabel = new ElidedLabel;
    m_desktopLabel->setObjectName(QStringLiteral("desktopLabel"));
    m_desktopLabel->setAccessibleName(tr("User Desktop"));
    m_desktopLabel->setFullText(tr("Desktop"));

    m_extensionEdit = makeField("extensionEdit", tr("File Extension"));
    m_folderEdit = makeField("folderEdit", tr("Folder Name"));
    QLabel* extensionLabel = makeLabel(tr("File E&xtension"));
    extensionLabel->setBuddy(m_extensionEdit);
    QLabel* folderLabel = makeLabel(tr("Folder &Name"));
    folderLabel->setBuddy(m_folderEdit);
    m_extensionEdit->setToolTip(
        tr("An extension without the dot, or a pattern for the whole file name: * stands for "
           "any characters, ? for one. Example: invoice*.pdf"));
    m_folderEdit->setToolTip(
        tr("A folder inside the drop folder; \\ or / between levels. <year>, <month> and <day> "
           "are filled from each file's date. Example: Pictures\\<year>\\<month>"));
    connect(m_extensionEdit, &QLineEdit::textEdited, this, &MainWindow::extensionEdited);
    // Enter in either field adds the group, as Save does.
    connect(m_extensionEdit, &QLineEdit::returnPressed, this, &MainWindow::saveTriggered);
    connect(m_folderEdit, &QLineEdit::returnPressed, this, &MainWindow::saveTriggered);

    m_groupView = new GroupView;
    m_groupView->setObjectName(QStringLiteral("groupView"));
    m_groupView->setAccessibleName(tr("File types to automatically move"));
    m_groupView->setRootIsDecorated(false);
    m_groupView->setItemsExpandable(false);
    m_groupView->setUniformRowHeights(true);
    m_groupView->setSortingEnabled(false);
    m_groupView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_groupView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_groupView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_groupView->header()->setSectionsMovable(false);
    m_groupView->header()->setSectionsClickable(false);
    connect(m_groupView, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { emit rowDoubleClicked(index.row()); });
    auto* deleteKey = new QShortcut(QKeySequence::Delete, m_groupView);
    deleteKey->setContext(Qt::WidgetShortcut);
    connect(deleteKey, &QShortcut::activated, this, &MainWindow::deleteTriggered);
    // Enter on a row copies it back into the fields, as a double-click does. Not the view's
    // `activated`, which some styles also send for a single click.
    for (const QKeySequence& key : {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)}) {
        auto* enterKey = new QShortcut(key, m_groupView);
        enterKey->setContext(Qt::WidgetShortcut);
        connect(enterKey, &QShortcut::activated, this, [this] {
            if (const QModelIndex current = m_groupView->currentIndex(); current.isValid()) {
                emit rowDoubleClicked(current.row());
            }
        });
    }
    QLabel* listLabel = makeLabel(tr("&File types to automatically move"));
    listLabel->setBuddy(m_groupView);

    m_statusLabel = new StatusLabel;
    m_statusLabel->setObjectName(QStringLiteral("statusLabel"));
    m_statusLabel->setAccessibleName(tr("Status"));

    connect(m_intervalEdit, &QLineEdit::editingFinished, this,
            &MainWindow::intervalEditingFinished);

    // The tray menu's check item, here too so that it can be reached from the keyboard.
    m_autostartCheck = new QCheckBox(tr("Start at &Login"));
    m_autostartCheck->setObjectName(QStringLiteral("autostartCheck"));
    m_autostartCheck->setAccessibleName(tr("Start at Login"));
    connect(m_autostartCheck, &QCheckBox::clicked, this, &MainWindow::autostartToggled);

    auto* intervalRow = new QHBoxLayout;
    intervalRow->addWidget(intervalLabel);
    intervalRow->addWidget(m_intervalEdit);
    // The unit names the field as well: "Recheck Every … Seconds".
    QLabel* unitLabel = makeLabel(tr("Seconds"));
    unitLabel->setBuddy(m_intervalEdit);
    intervalRow->addWidget(unitLabel);
    intervalRow->addStretch(1);
    intervalRow->addWidget(m_autostartCheck);

    // A caption sits right above what it names; the groups of the window keep the
    // style's spacing between them.
    auto* desktop = new QVBoxLayout;
    desktop->setSpacing(0);
    QLabel* desktopCaption = makeLabel(tr("User Desktop"));
    desktopCaption->setBuddy(m_desktopLabel);
    desktop->addWidget(desktopCaption);
    desktop->addWidget(m_desktopLabel);

    auto* fields = new QGridLayout;
    fields->setVerticalSpacing(0);
    fields->addWidget(extensionLabel, 0, 0);
    fields->addWidget(folderLabel, 0, 1);
    fields->addWidget(m_extensionEdit, 1, 0);
    fields->addWidget(m_folderEdit, 1, 1);
    fields->setColumnStretch(0, 1);
    fields->setColumnStretch(1, 1);

    auto* list = new QVBoxLayout;
    list->setSpacing(0);
    list->addWidget(listLabel);
    list->addWidget(m_groupView, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(m_toolBar);
    layout->addLayout(intervalRow);
    layout->addLayout(desktop);
    layout->addLayout(fields);
    layout->addLayout(list, 1);
    layout->addWidget(m_statusLabel);

    // Labels take no focus; the rest follows the tab order of the original layout, the
    // toolbar's buttons in their own order.
    setTabOrder(m_groupView, m_extensionEdit);
    setTabOrder(m_extensionEdit, m_folderEdit);
    QWidget* previous = m_folderEdit;
    for (QAction* action : m_toolBar->actions()) {
        if (QWidget* button = m_toolBar->widgetForAction(action);
            button && !action->isSeparator()) {
            setTabOrder(previous, button);
            previous = button;
        }
    }
    setTabOrder(previous, m_intervalEdit);
    setTabOrder(m_intervalEdit, m_autostartCheck);
}

QAction* MainWindow::addCommand(const char* name, const QString& text, const QString& tip,
                                const QString& picture) {
    QAction* action = m_toolBar->addAction(
        QIcon(QStringLiteral(":/sortwick/") + picture + QStringLiteral(".svg")), text);
    action->setObjectName(QString::fromLatin1(name));
    action->setToolTip(tip);
    if (QWidget* button = m_toolBar->widgetForAction(action)) {
        // A toolbar's buttons take no focus by default; here they are in the tab order so
        // that every command can be given from the keyboard.
        button->setFocusPolicy(Qt::TabFocus);
        // "saveAction" has the button "saveButton".
        button->setObjectName(
            QString::fromLatin1(name).replace(QStringLiteral("Action"), QStringLiteral("Button")));
        button->setAccessibleName(text);
        button->setAccessibleDescription(tip);
    }
    return action;
}

void MainWindow::buildToolBar() {
    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("toolBar"));
    m_toolBar->setAccessibleName(tr("Toolbar"));
    m_toolBar->setMovable(false);
    m_toolBar->setFloatable(false);
    m_toolBar->setIconSize(QSize(32, 32));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_toolBar->setContextMenuPolicy(Qt::PreventContextMenu);

    connect(addCommand("saveAction", tr("Save"),
                       tr("Save the settings and recheck the Misc Folder"), QStringLiteral("save")),
            &QAction::triggered, this, &MainWindow::saveTriggered);
    connect(addCommand("deleteAction", tr("Delete"), tr("Delete the selected group"),
                       QStringLiteral("delete")),
            &QAction::triggered, this, &MainWindow::deleteTriggered);
    m_toolBar->addSeparator();
    connect(addCommand("moveAction", tr("Move"), tr("Move the files now"), QStringLiteral("move")),
            &QAction::triggered, this, &MainWindow::moveTriggered);
    m_toolBar->addSeparator();
    connect(
        addCommand("trayAction", tr("Tray"), tr("Send to the System Tray"), QStringLiteral("tray")),
        &QAction::triggered, this, &MainWindow::trayTriggered);
    connect(addCommand("exitAction", tr("Exit"), tr("Close the program"), QStringLiteral("exit")),
            &QAction::triggered, this, &MainWindow::exitTriggered);
    // The toolbar's own button for the commands that do not fit, shown only then.
    if (auto* more = m_toolBar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"))) {
        more->setAccessibleName(tr("More Commands"));
    }
    // Beside the toolbar's five commands, which keep the original's set: the latest moves.
    auto* recentMoves = new QAction(tr("Recent Moves"), this);
    recentMoves->setObjectName(QStringLiteral("recentMovesAction"));
    recentMoves->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
    addAction(recentMoves);
    connect(recentMoves, &QAction::triggered, this, &MainWindow::recentMovesTriggered);
    auto* preview = new QAction(tr("Preview"), this);
    preview->setObjectName(QStringLiteral("previewAction"));
    preview->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    addAction(preview);
    connect(preview, &QAction::triggered, this, &MainWindow::previewTriggered);
    auto* sortedFolders = new QAction(tr("Sorted Folders"), this);
    sortedFolders->setObjectName(QStringLiteral("sortedFoldersAction"));
    sortedFolders->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    addAction(sortedFolders);
    connect(sortedFolders, &QAction::triggered, this, &MainWindow::sortedFoldersTriggered);
    // Ctrl+Z: the window's own shortcut, so a text field with the focus keeps the key for
    // undoing its typing (it claims it first) and a sort is never undone by a key meant for
    // a field.
    auto* undo = new QAction(tr("Undo Last Sort"), this);
    undo->setObjectName(QStringLiteral("undoLastSortAction"));
    undo->setShortcut(QKeySequence::Undo);
    addAction(undo);
    connect(undo, &QAction::triggered, this, &MainWindow::undoTriggered);
}

void MainWindow::fitToScreen() {
    setFixedSize(boundedToScreen(*this, sizeHint()).expandedTo(minimumSizeHint()));
}

void MainWindow::setGroupModel(QAbstractItemModel* model) { m_groupView->setModel(model); }

void MainWindow::setDesktopFolder(const QString& text) { m_desktopLabel->setFullText(text); }

void MainWindow::setInterval(const QString& text) {
    if (m_intervalEdit->text() != text) {
        m_intervalEdit->setText(text);
    }
}

void MainWindow::setGroupFields(const QString& extension, const QString& folder) {
    m_extensionEdit->setText(extension);
    m_folderEdit->setText(folder);
}

void MainWindow::setStatus(const QString& text) { m_statusLabel->setResult(text); }

void MainWindow::showScanning(const QString& text) { m_statusLabel->showPassing(text); }

void MainWindow::setAutostartChecked(bool checked) { m_autostartCheck->setChecked(checked); }

QString MainWindow::intervalText() const { return m_intervalEdit->text(); }
QString MainWindow::extensionText() const { return m_extensionEdit->text(); }
QString MainWindow::folderText() const { return m_folderEdit->text(); }

int MainWindow::selectedRow() const {
    const QModelIndexList rows = m_groupView->selectionModel()
                                     ? m_groupView->selectionModel()->selectedRows()
                                     : QModelIndexList();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (m_closeAllowed) {
        event->accept();
        return;
    }
    event->ignore();
    emit closeRequested();
}

void MainWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        emit activated();
    }
    if (event->type() == QEvent::WindowStateChange && isMinimized()) {
        // Reported once the state change is over, not from inside it.
        QTimer::singleShot(0, this, [this] {
            if (isMinimized()) {
                emit minimised();
            }
        });
    }
}

void MainWindow::showEvent(QShowEvent* event) {
    if (!event->spontaneous()) {
        fitToScreen();
    }
    QWidget::showEvent(event);
}

}  // namespace sortwick::qt
