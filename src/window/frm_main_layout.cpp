// The controls of the main window: places, texts, keys, tips and pictures.
#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>
#include <QTreeWidget>
#include <algorithm>

#include "window/frm_main.h"

namespace sortwick::window {

namespace {

// Places and sizes in logical pixels: the window's twips divided by 15.
constexpr int kClientWidth = 295;
constexpr int kClientHeight = 458;
constexpr int kToolbarBottom = 48;
constexpr int kButtonWidth = 41;
constexpr int kButtonHeight = 39;

struct ToolbarEntry {
    const char* key;  // nullptr for a separator
    const char* tip;
};

constexpr ToolbarEntry kToolbar[] = {
    {"Save", "Save the settings and recheck the Misc Folder"},
    {"Delete", "Delete the selected group"},
    {nullptr, nullptr},
    {"Move", "Move the files now"},
    {nullptr, nullptr},
    {"Tray", "Send to the System Tray"},
    {"Exit", "Close the program"},
};

// The picture lists' keys in their own order, which differs from the buttons'.
constexpr const char* kPictureKeys[] = {"Move", "Tray", "Save", "Delete", "Exit"};

QLabel* makeLabel(QWidget* parent, const char* name, const QString& text, QRect place) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    label->setAccessibleName(text.isEmpty() ? QString::fromLatin1(name) : text);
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

QIcon frmMain::programIcon() { return QIcon(QStringLiteral(":/sortwick/sortwick.svg")); }

void frmMain::buildControls() {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Sortwick"));
    setAccessibleName(QStringLiteral("Sortwick"));
    setWindowIcon(programIcon());
    // A fixed frame with the window menu and the close box, no minimise or maximise box.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(kClientWidth, kClientHeight);

    buildToolbar();

    makeLabel(this, "Label5", QStringLiteral("Recheck Every"), {8, 48, 129, 17});
    // Label5 reaches under the field; the field is made after it so it covers that part.
    m_txtRecheck = makeField(this, "txtRecheck", QStringLiteral("Recheck Every"), {96, 48, 73, 19});
    m_txtRecheck->setText(QStringLiteral("30"));
    makeLabel(this, "Label6", QStringLiteral("Seconds"), {176, 48, 97, 17});
    makeLabel(this, "Label3", QStringLiteral("User Desktop"), {8, 72, 97, 17});
    m_lblUserDesk = makeLabel(this, "lblUserDesk", QStringLiteral("Desktop"), {8, 88, 281, 17});
    m_lblUserDesk->setAccessibleName(QStringLiteral("User Desktop"));
    makeLabel(this, "Label2", QStringLiteral("File Extension"), {8, 112, 97, 17});
    makeLabel(this, "Label4", QStringLiteral("Folder Name"), {144, 112, 97, 17});
    m_txtExt = makeField(this, "txtExt", QStringLiteral("File Extension"), {8, 128, 97, 19});
    m_txtFold = makeField(this, "txtFold", QStringLiteral("Folder Name"), {144, 128, 97, 19});
    makeLabel(this, "Label1", QStringLiteral("File types to automatically move"),
              {8, 160, 281, 17});

    m_lvGroups = new QTreeWidget(this);
    m_lvGroups->setObjectName(QStringLiteral("lvGroups"));
    m_lvGroups->setAccessibleName(QStringLiteral("File types to automatically move"));
    m_lvGroups->setGeometry(8, 176, 281, 257);
    m_lvGroups->setRootIsDecorated(false);
    m_lvGroups->setItemsExpandable(false);
    m_lvGroups->setUniformRowHeights(true);
    m_lvGroups->setSortingEnabled(false);
    m_lvGroups->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_lvGroups->setSelectionMode(QAbstractItemView::SingleSelection);
    m_lvGroups->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_lvGroups->header()->setSectionsMovable(false);
    m_lvGroups->header()->setSectionsClickable(false);
    // No columns until the settings are loaded.
    m_lvGroups->setColumnCount(0);

    m_lblInfo = makeLabel(this, "lblInfo", QString(), {8, 440, 281, 17});
    m_lblInfo->setAccessibleName(QStringLiteral("Status"));

    setTabOrderOfControls();
}

void frmMain::buildToolbar() {
    m_tbMain = new QToolBar(this);
    m_tbMain->setObjectName(QStringLiteral("tbMain"));
    m_tbMain->setAccessibleName(QStringLiteral("Toolbar"));
    m_tbMain->setMovable(false);
    m_tbMain->setFloatable(false);
    m_tbMain->setIconSize(QSize(32, 32));
    m_tbMain->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_tbMain->setContextMenuPolicy(Qt::PreventContextMenu);
    for (const ToolbarEntry& entry : kToolbar) {
        if (!entry.key) {
            m_tbMain->addSeparator();
            continue;
        }
        const QString key = QString::fromLatin1(entry.key);
        // The text is the button's accessible name; only the picture is shown.
        QAction* action = m_tbMain->addAction(key);
        action->setObjectName(key);
        action->setData(key);
        action->setToolTip(QString::fromLatin1(entry.tip));
        if (QWidget* button = m_tbMain->widgetForAction(action)) {
            button->setFixedSize(kButtonWidth, kButtonHeight);
            button->setAccessibleName(key);
            button->setAccessibleDescription(QString::fromLatin1(entry.tip));
        }
    }
    m_tbMain->setGeometry(0, 0, kClientWidth,
                          std::min(m_tbMain->sizeHint().height(), kToolbarBottom));
    connect(m_tbMain, &QToolBar::actionTriggered, this,
            [this](QAction* action) { onToolbarButton(action->data().toString()); });
}

void frmMain::bindToolbarPictures() {
    m_ilsCold.clear();
    m_ilsHot.clear();
    for (const char* key : kPictureKeys) {
        const QString name = QString::fromLatin1(key);
        const QString file =
            QStringLiteral(":/sortwick/") + name.toLower() + QStringLiteral(".svg");
        m_ilsCold.insert(name, QIcon(file));
        m_ilsHot.insert(name, QIcon(file));
    }
    for (QAction* action : m_tbMain->actions()) {
        const QString key = action->data().toString();
        if (key.isEmpty()) {
            continue;
        }
        QIcon picture;
        const QSize size(32, 32);
        picture.addPixmap(m_ilsCold.value(key).pixmap(size), QIcon::Normal);
        picture.addPixmap(m_ilsHot.value(key).pixmap(size), QIcon::Active);
        action->setIcon(picture);
    }
}

void frmMain::setTabOrderOfControls() {
    // Labels take no focus; the focus order of the rest follows their tab indexes.
    setTabOrder(m_lvGroups, m_txtExt);
    setTabOrder(m_txtExt, m_txtFold);
    setTabOrder(m_txtFold, m_tbMain);
    setTabOrder(m_tbMain, m_txtRecheck);
    // The first shown focus goes to the lowest tab index that takes the focus.
    m_lvGroups->setFocus();
}

void frmMain::showGroups() {
    m_lvGroups->clear();
    m_lvGroups->setColumnCount(2);
    m_lvGroups->setHeaderLabels({QStringLiteral("Extension"), QStringLiteral("Folder")});
    QList<QTreeWidgetItem*> rows;
    rows.reserve(static_cast<qsizetype>(m_groups.size()));
    for (const common::Group& group : m_groups) {
        rows.append(new QTreeWidgetItem(
            {QString::fromStdString(group.extension), QString::fromStdString(group.folder)}));
    }
    m_lvGroups->addTopLevelItems(rows);
}

int frmMain::selectedRow() const {
    const QList<QTreeWidgetItem*> selected = m_lvGroups->selectedItems();
    if (selected.isEmpty()) {
        return -1;
    }
    return m_lvGroups->indexOfTopLevelItem(selected.first());
}

}  // namespace sortwick::window
