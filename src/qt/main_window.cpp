#include "main_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>
#include <algorithm>

#include "elided_label.h"

namespace sortwick::qt {

namespace {

// Places and sizes in pixels at 96 dpi.
constexpr int kClientWidth = 295;
constexpr int kClientHeight = 458;
constexpr int kToolBarBottom = 48;
constexpr int kButtonWidth = 41;
constexpr int kButtonHeight = 39;

QLabel* makeLabel(QWidget* parent, const QString& text, QRect place) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(place);
    return label;
}

QLineEdit* makeField(QWidget* parent, const char* name, const QString& role, QRect place) {
    auto* field = new QLineEdit(parent);
    field->setObjectName(QString::fromLatin1(name));
    field->setAccessibleName(role);
    field->setGeometry(place);
    return field;
}

}  // namespace

QIcon MainWindow::programIcon() { return QIcon(QStringLiteral(":/sortwick/sortwick.svg")); }

MainWindow::MainWindow(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(QStringLiteral("Sortwick"));
    setAccessibleName(QStringLiteral("Sortwick"));
    setWindowRole(QStringLiteral("main"));
    setWindowIcon(programIcon());
    // A fixed frame with the window menu and the close box, no minimise or maximise box.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(kClientWidth, kClientHeight);

    buildToolBar();

    makeLabel(this, QStringLiteral("Recheck Every"), {8, 48, 129, 17});
    // The label reaches under the field; the field is made after it so it covers that part.
    m_intervalEdit =
        makeField(this, "intervalEdit", QStringLiteral("Recheck Every"), {96, 48, 73, 19});
    m_intervalEdit->setText(QStringLiteral("30"));
    makeLabel(this, QStringLiteral("Seconds"), {176, 48, 97, 17});
    makeLabel(this, QStringLiteral("User Desktop"), {8, 72, 97, 17});
    m_desktopLabel = new ElidedLabel(this);
    m_desktopLabel->setObjectName(QStringLiteral("desktopLabel"));
    m_desktopLabel->setAccessibleName(QStringLiteral("User Desktop"));
    m_desktopLabel->setGeometry(8, 88, 281, 17);
    m_desktopLabel->setFullText(QStringLiteral("Desktop"));
    makeLabel(this, QStringLiteral("File Extension"), {8, 112, 97, 17});
    makeLabel(this, QStringLiteral("Folder Name"), {144, 112, 97, 17});
    m_extensionEdit =
        makeField(this, "extensionEdit", QStringLiteral("File Extension"), {8, 128, 97, 19});
    m_folderEdit = makeField(this, "folderEdit", QStringLiteral("Folder Name"), {144, 128, 97, 19});
    makeLabel(this, QStringLiteral("File types to automatically move"), {8, 160, 281, 17});

    m_groupView = new QTreeView(this);
    m_groupView->setObjectName(QStringLiteral("groupView"));
    m_groupView->setAccessibleName(QStringLiteral("File types to automatically move"));
    m_groupView->setGeometry(8, 176, 281, 257);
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

    m_statusLabel = new ElidedLabel(this);
    m_statusLabel->setObjectName(QStringLiteral("statusLabel"));
    m_statusLabel->setAccessibleName(QStringLiteral("Status"));
    m_statusLabel->setGeometry(8, 440, 281, 17);

    connect(m_intervalEdit, &QLineEdit::editingFinished, this,
            &MainWindow::intervalEditingFinished);

    // Labels take no focus; the rest follows the tab order of the original layout.
    setTabOrder(m_groupView, m_extensionEdit);
    setTabOrder(m_extensionEdit, m_folderEdit);
    setTabOrder(m_folderEdit, m_toolBar);
    setTabOrder(m_toolBar, m_intervalEdit);
    m_groupView->setFocus();
}

QAction* MainWindow::addCommand(const char* name, const QString& text, const QString& tip,
                                const QString& picture) {
    QAction* action = m_toolBar->addAction(
        QIcon(QStringLiteral(":/sortwick/") + picture + QStringLiteral(".svg")), text);
    action->setObjectName(QString::fromLatin1(name));
    action->setToolTip(tip);
    if (QWidget* button = m_toolBar->widgetForAction(action)) {
        button->setFixedSize(kButtonWidth, kButtonHeight);
        button->setAccessibleName(text);
        button->setAccessibleDescription(tip);
    }
    return action;
}

void MainWindow::buildToolBar() {
    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("toolBar"));
    m_toolBar->setAccessibleName(QStringLiteral("Toolbar"));
    m_toolBar->setMovable(false);
    m_toolBar->setFloatable(false);
    m_toolBar->setIconSize(QSize(32, 32));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_toolBar->setContextMenuPolicy(Qt::PreventContextMenu);

    connect(addCommand("saveAction", QStringLiteral("Save"),
                       QStringLiteral("Save the settings and recheck the Misc Folder"),
                       QStringLiteral("save")),
            &QAction::triggered, this, &MainWindow::saveTriggered);
    connect(addCommand("deleteAction", QStringLiteral("Delete"),
                       QStringLiteral("Delete the selected group"), QStringLiteral("delete")),
            &QAction::triggered, this, &MainWindow::deleteTriggered);
    m_toolBar->addSeparator();
    connect(addCommand("moveAction", QStringLiteral("Move"), QStringLiteral("Move the files now"),
                       QStringLiteral("move")),
            &QAction::triggered, this, &MainWindow::moveTriggered);
    m_toolBar->addSeparator();
    connect(addCommand("trayAction", QStringLiteral("Tray"),
                       QStringLiteral("Send to the System Tray"), QStringLiteral("tray")),
            &QAction::triggered, this, &MainWindow::trayTriggered);
    connect(addCommand("exitAction", QStringLiteral("Exit"), QStringLiteral("Close the program"),
                       QStringLiteral("exit")),
            &QAction::triggered, this, &MainWindow::exitTriggered);

    m_toolBar->setGeometry(0, 0, kClientWidth,
                           std::min(m_toolBar->sizeHint().height(), kToolBarBottom));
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

void MainWindow::setStatus(const QString& text) { m_statusLabel->setFullText(text); }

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
    if (event->type() == QEvent::WindowStateChange && isMinimized()) {
        // Reported once the state change is over, not from inside it.
        QTimer::singleShot(0, this, [this] {
            if (isMinimized()) {
                emit minimised();
            }
        });
    }
}

}  // namespace sortwick::qt
