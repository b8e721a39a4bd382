/*
 * Shows the folders kept sorted in a two-column table and turns what the user does there into
 * signals, without changing the rows itself. A click on a check passes through the model's setData
 * and Space through toggleCurrent; both end in the window's subFoldersToggled. The table changes
 * when setRows hands in new rows, which resets the model, so the window finds the selection again
 * by the folder's shown path. A folder just chosen in add() is kept in m_added until that next
 * setRows, which selects it. Row numbers in the signals are positions in the rows set last.
 */
#include "sorted_folders_window.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

#include "accessibility.h"
#include "screen_fit.h"
#include "wrapping_label.h"

namespace sortwick::qt {

namespace {

// A folder path as the user's system writes it, without the separator it ends in.
QString shownFolder(const std::string& path) {
    QString shown = QDir::toNativeSeparators(QString::fromStdString(path));
    // The size test keeps the root: "/home/a/" becomes "/home/a", while "/" stays as it is.
    while (shown.size() > 1 && shown.endsWith(QDir::separator())) {
        shown.chop(1);
    }
    return shown;
}

}  // namespace

SortedFoldersModel::SortedFoldersModel(QObject* parent) : QAbstractTableModel(parent) {}

void SortedFoldersModel::setRows(std::vector<app::SortedFolderRow> rows) {
    // The reset makes the view drop its selection and current cell, so a caller that wants them
    // back must read them before this.
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

// The row is not checked here and must be in range. The window's setRows also compares this text
// to find a folder again, so a change of its form must be matched in add().
QString SortedFoldersModel::folderText(int row) const {
    return shownFolder(m_rows[static_cast<std::size_t>(row)].folder.path);
}

// Takes any int, including the -1 of an invalid index. The same answer guards removal, so the drop
// folder can be neither switched nor removed.
bool SortedFoldersModel::switchable(int row) const {
    return row >= 0 && row < rowCount() && !m_rows[static_cast<std::size_t>(row)].dropFolder;
}

// A valid parent is a cell, and cells have no rows below them in a flat table.
int SortedFoldersModel::rowCount(const QModelIndex& parent) const {
    // The view's rows are ints; the folders a user adds are a handful.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int SortedFoldersModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 2;
}

QVariant SortedFoldersModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    const app::SortedFolderRow& row = m_rows[static_cast<std::size_t>(index.row())];
    if (index.column() == 0) {
        switch (role) {
            case Qt::DisplayRole: {
                QStringList notes;
                if (row.dropFolder) {
                    notes << tr("drop folder");
                }
                if (row.missing) {
                    notes << tr("missing");
                }
                const QString folder = folderText(index.row());
                // Both notes can apply, as in "/home/a/Sort (drop folder, missing)". The
                // two-argument arg() fills both places in one pass, so a "%2" within a folder's
                // name is left alone.
                return notes.isEmpty()
                           ? folder
                           : tr("%1 (%2)", "a folder, and what is known of it")
                                 .arg(folder, notes.join(tr(", ", "between two notes")));
            }
            case Qt::ToolTipRole:
                if (row.missing) {
                    return tr("%1 is not there now. It is sorted again once it is back.")
                        .arg(folderText(index.row()));
                }
                return folderText(index.row());
            case Qt::DecorationRole:
                if (row.missing) {
                    return QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning);
                }
                return {};
            default:
                return {};
        }
    }
    if (index.column() == 1) {
        switch (role) {
            case Qt::CheckStateRole:
                // The drop folder shows as checked whatever its own withSubFolders says.
                return row.dropFolder || row.folder.withSubFolders ? Qt::Checked : Qt::Unchecked;
            // The check has no display text, so this is what a screen reader gets for the cell.
            case Qt::AccessibleTextRole:
                return tr("Sort the folders' sub-folders too");
            case Qt::ToolTipRole:
                return row.dropFolder ? tr("The drop folder's sub-folders are always sorted.")
                                      : tr("Sort the folders' sub-folders too");
            default:
                return {};
        }
    }
    return {};
}

bool SortedFoldersModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || index.column() != 1 || role != Qt::CheckStateRole ||
        !switchable(index.row())) {
        return false;
    }
    // The wish is passed on and m_rows stays as it was: the check is drawn from the old value
    // until setRows brings the new one. Checked sends true, other states false.
    emit subFoldersToggled(static_cast<std::size_t>(index.row()),
                           value.toInt() == static_cast<int>(Qt::Checked));
    return true;
}

Qt::ItemFlags SortedFoldersModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) {
        return Qt::NoItemFlags;
    }
    if (index.column() == 1) {
        // The drop folder's check shows, greyed: it is always on.
        return switchable(index.row())
                   ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable
                   : Qt::ItemIsSelectable;
    }
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

QVariant SortedFoldersModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
        return {};
    }
    switch (section) {
        case 0:
            return tr("Folder");
        case 1:
            return tr("Sort the folders' sub-folders too");
        default:
            return {};
    }
}

// Qt::Window keeps this a window of its own even with a parent, which then still owns it.
SortedFoldersWindow::SortedFoldersWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    installAccessibleRoles();
    setObjectName(QStringLiteral("sortedFoldersWindow"));
    setWindowTitle(tr("Sorted Folders"));
    setWindowRole(QStringLiteral("sorted-folders"));

    m_model = new SortedFoldersModel(this);
    // Signal to signal: a click on a check leaves the window by the same signal that toggleCurrent
    // emits.
    connect(m_model, &SortedFoldersModel::subFoldersToggled, this,
            &SortedFoldersWindow::subFoldersToggled);

    auto* about = new WrappingLabel(
        tr("The files in each folder are sorted into folders inside it, by the same groups as "
           "the drop folder. The folders already in a folder you add are left as they are, "
           "unless its sub-folders are sorted too."),
        this);
    about->setObjectName(QStringLiteral("aboutLabel"));

    m_table = new QTableView(this);
    m_table->setObjectName(QStringLiteral("foldersView"));
    m_table->setModel(m_model);
    m_table->setAccessibleName(tr("Sorted folders, the drop folder first"));
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    // This stops editors from opening; the checks still react to clicks, which the delegate
    // handles by itself.
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab goes on to the buttons; the arrow keys move between rows.
    m_table->setTabKeyNavigation(false);
    m_table->setWordWrap(false);
    // Cutting in the middle keeps the start of a long path and its last folder name in sight.
    m_table->setTextElideMode(Qt::ElideMiddle);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_table->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    m_table->horizontalHeader()->setSectionsClickable(false);
    // The selection model is made by setModel, so this must come after it and be made anew if the
    // model is ever set again.
    connect(m_table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &SortedFoldersWindow::updateButtons);
    // A reset clears the selection without selectionChanged, so the Remove button needs this
    // second trigger.
    connect(m_model, &QAbstractItemModel::modelReset, this, &SortedFoldersWindow::updateButtons);
    // Space switches the current row's check, whichever of its cells has the focus.
    auto* spaceKey = new QShortcut(QKeySequence(Qt::Key_Space), m_table);
    // Active just while the table itself has the focus, so that Space still presses a focused
    // button.
    spaceKey->setContext(Qt::WidgetShortcut);
    connect(spaceKey, &QShortcut::activated, this, &SortedFoldersWindow::toggleCurrent);
    auto* deleteKey = new QShortcut(QKeySequence::Delete, m_table);
    deleteKey->setContext(Qt::WidgetShortcut);
    connect(deleteKey, &QShortcut::activated, this, &SortedFoldersWindow::removeSelected);

    auto* caption = new QLabel(tr("&Folders kept sorted:"), this);
    // Gives the table the caption's Alt+F, since a table has no mnemonic of its own.
    caption->setBuddy(m_table);

    m_addButton = new QPushButton(tr("&Add…"), this);
    m_addButton->setObjectName(QStringLiteral("addButton"));
    m_addButton->setToolTip(tr("Choose a folder to keep sorted, such as your Downloads folder"));
    connect(m_addButton, &QPushButton::clicked, this, &SortedFoldersWindow::add);
    m_removeButton = new QPushButton(tr("&Remove"), this);
    m_removeButton->setObjectName(QStringLiteral("removeButton"));
    m_removeButton->setToolTip(
        tr("Stop sorting the selected folder; the files sorted already stay where they are"));
    connect(m_removeButton, &QPushButton::clicked, this, &SortedFoldersWindow::removeSelected);
    m_closeButton = new QPushButton(tr("&Close"), this);
    m_closeButton->setObjectName(QStringLiteral("closeButton"));
    connect(m_closeButton, &QPushButton::clicked, this, &QWidget::close);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_addButton);
    buttons->addWidget(m_removeButton);
    buttons->addStretch(1);
    buttons->addWidget(m_closeButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(about);
    layout->addWidget(caption);
    layout->addWidget(m_table, 1);
    layout->addLayout(buttons);
    setTabOrder(m_table, m_addButton);
    setTabOrder(m_addButton, m_removeButton);
    setTabOrder(m_removeButton, m_closeButton);

    // Esc and Ctrl+W close the window, wherever the focus is in it.
    for (const QKeySequence& key :
         {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)}) {
        auto* close = new QShortcut(key, this);
        close->setContext(Qt::WindowShortcut);
        connect(close, &QShortcut::activated, this, &QWidget::close);
    }

    resize(boundedToScreen(*this, QSize(640, 320)));
    // Nothing has signalled a selection yet, so the Remove button gets its first state here.
    updateButtons();
    m_table->setFocus();
}

void SortedFoldersWindow::setRows(std::vector<app::SortedFolderRow> rows) {
    // Read before the model is reset, which would leave nothing selected to read.
    const std::optional<int> before = selectedRow();
    const QString selected = before ? m_model->folderText(*before) : QString();
    const int countBefore = m_model->rowCount();
    m_model->setRows(std::move(rows));
    const int count = m_model->rowCount();
    // A folder just added wins over the one selected before.
    const QString wanted = m_added.isEmpty() ? selected : m_added;
    int select = -1;
    for (int row = 0; row < count && !wanted.isEmpty(); ++row) {
        if (m_model->folderText(row) == wanted) {
            select = row;
        }
    }
    if (select < 0 && !m_added.isEmpty() && count > countBefore) {
        // Added under another name (a link resolved): the new row is the last.
        select = count - 1;
    } else if (select < 0 && before) {
        // Its folder is gone (removed): the row that took its place.
        select = std::min(*before, count - 1);
    }
    // Good for one setRows: left in place, it would pull the selection back to this folder at each
    // later update.
    m_added.clear();
    selectRow(select);
}

void SortedFoldersWindow::selectRow(int row) {
    if (row < 0) {
        m_table->clearSelection();
        // Called directly because clearing a selection that is already empty, as after a reset,
        // sends no selectionChanged.
        updateButtons();
        return;
    }
    // Moves the current cell and the selection together: Space acts on the current row and Delete
    // on the selected one, so the two must not part.
    m_table->selectionModel()->setCurrentIndex(
        m_model->index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

std::optional<int> SortedFoldersWindow::selectedRow() const {
    const QModelIndexList rows = m_table->selectionModel()->selectedRows();
    if (rows.isEmpty()) {
        return std::nullopt;
    }
    return rows.first().row();
}

void SortedFoldersWindow::chooseWithDialog(QWidget& parent,
                                           std::function<void(const QString&)> chosen) {
    // Opened, not run: the program's event loop goes on while the user chooses.
    auto* dialog = new QFileDialog(&parent, tr("Add a Folder to Keep Sorted"), QDir::homePath());
    dialog->setObjectName(QStringLiteral("folderDialog"));
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    // open() returns at once, so no caller is left to delete the dialog; it does so itself on
    // closing.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // With `parent` as the context the connection ends when it is destroyed, so `chosen` is not
    // called for a window that is gone. A cancelled dialog sends no fileSelected, and `chosen` is
    // then not called at all.
    connect(dialog, &QFileDialog::fileSelected, &parent,
            [chosen = std::move(chosen)](const QString& path) {
                if (!path.isEmpty()) {
                    chosen(path);
                }
            });
    dialog->open();
}

void SortedFoldersWindow::add() {
    m_chooser(*this, [this](const QString& path) {
        // Brings the path to the form folderText gives, "/home/a/Downloads/" to
        // "/home/a/Downloads", so that setRows can match the two.
        const QString native = QDir::toNativeSeparators(QDir::cleanPath(path));
        // Set before the signal, since a directly connected receiver may call setRows before emit
        // returns.
        m_added = native;
        emit addRequested(native);
    });
}

void SortedFoldersWindow::removeSelected() {
    // Checked here as well as by the button's state, because the Delete key gets here even while
    // the button is disabled.
    if (const std::optional<int> row = selectedRow(); row && m_model->switchable(*row)) {
        emit removeRequested(static_cast<std::size_t>(*row));
    }
}

void SortedFoldersWindow::toggleCurrent() {
    // Gives -1 when there is no current cell, which switchable refuses before the row is used as
    // an index.
    const int row = m_table->currentIndex().row();
    if (m_model->switchable(row)) {
        const app::SortedFolderRow& shown = m_model->rows()[static_cast<std::size_t>(row)];
        emit subFoldersToggled(static_cast<std::size_t>(row), !shown.folder.withSubFolders);
    }
}

void SortedFoldersWindow::updateButtons() {
    const std::optional<int> row = selectedRow();
    m_removeButton->setEnabled(row && m_model->switchable(*row));
}

}  // namespace sortwick::qt
