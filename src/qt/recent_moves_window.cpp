/*
 * Shows the operations of the journal in a table that can be filtered by name, and lets the user
 * open a row's folder or ask for its whole pass to be undone. The window hands each new set of
 * moves to the model, which applies the current filter to it; the column widths and the count are
 * then worked out from the model. Row numbers count the filtered rows, so one taken before a
 * filter change must not be used after it. Undo is only requested here, by a signal that carries
 * the pass.
 */
#include "recent_moves_window.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>
#include <QShowEvent>
#include <QTableView>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

#include "common/folder_levels.h"
#include "screen_fit.h"

namespace sortwick::qt {

namespace {

// A free function has no tr of its own, so the texts are looked up in the model's translation
// context. The switch has no default, which lets a compiler warn when a new kind is left out.
QString kindText(engine::OperationKind kind) {
    switch (kind) {
        case engine::OperationKind::Moved:
            return RecentMovesModel::tr("Moved");
        case engine::OperationKind::Renamed:
            return RecentMovesModel::tr("Renamed");
        case engine::OperationKind::MovedToErr:
            return RecentMovesModel::tr("To ERR");
        case engine::OperationKind::Overwritten:
            return RecentMovesModel::tr("Replaced");
        case engine::OperationKind::FolderRemoved:
            return RecentMovesModel::tr("Folder removed");
        case engine::OperationKind::PutBack:
            return RecentMovesModel::tr("Put back");
        case engine::OperationKind::Restored:
            return RecentMovesModel::tr("Restored");
        case engine::OperationKind::FolderMade:
            return RecentMovesModel::tr("Folder made");
    }
    return {};
}

}  // namespace

RecentMovesModel::RecentMovesModel(QObject* parent) : QAbstractTableModel(parent) {}

// The filter text outlives the moves: it is applied to the new set inside the reset, so a view
// never counts rows the filter should hide.
void RecentMovesModel::setMoves(app::RecentMoves moves) {
    beginResetModel();
    m_moves = std::move(moves);
    m_moves.setFilter(m_filter.toStdString());
    endResetModel();
}

// Text that has not changed returns early, because a reset makes the view lose its selection and
// current row.
void RecentMovesModel::setNameFilter(const QString& text) {
    if (text == m_filter) {
        return;
    }
    beginResetModel();
    m_filter = text;
    m_moves.setFilter(text.toStdString());
    endResetModel();
}

// The row must lie within rowCount; the cast would turn a negative one into a huge index.
app::RecentMove RecentMovesModel::moveAt(int row) const {
    return m_moves.row(static_cast<std::size_t>(row));
}

int RecentMovesModel::totalCount() const {
    // The view's rows are ints; a journal is bounded far below that.
    return static_cast<int>(m_moves.total());
}

int RecentMovesModel::rowCount(const QModelIndex& parent) const {
    // The table is flat: a valid parent is a cell, and cells have no children.
    if (parent.isValid()) {
        return 0;
    }
    return static_cast<int>(m_moves.size());
}

int RecentMovesModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 4;
}

QVariant RecentMovesModel::data(const QModelIndex& index, int role) const {
    // The tooltip gives the same text as the cell, so a text cut short in its column can still be
    // read whole.
    if (!index.isValid() || index.row() >= rowCount() ||
        (role != Qt::DisplayRole && role != Qt::ToolTipRole)) {
        return {};
    }
    const app::RecentMove operation = moveAt(index.row());
    // With several folders sorted, paths begin with the name of the folder they lie in.
    const auto shown = [this, &operation](const std::string& relative) {
        return QString::fromStdString(m_moves.folderCount() < 2
                                          ? relative
                                          : common::inFolderNamed(operation.folder, relative));
    };
    switch (index.column()) {
        // The journal's time is in seconds since the epoch; it is shown in local time and the
        // user's format.
        case 0:
            return QLocale().toString(QDateTime::fromSecsSinceEpoch(operation.time),
                                      QLocale::ShortFormat);
        case 1:
            return QString::fromStdString(operation.name);
        case 2:
            return shown(operation.from);
        case 3: {
            // For a move to "pdf/a.pdf" with 2 of 5 files put back, this column reads "Moved:
            // pdf/a.pdf (partly undone: 2 of 5 put back)". The casts settle which toString
            // overload is called, whatever integer type the counts have.
            QString place = kindText(operation.kind) + QStringLiteral(": ") + shown(operation.to);
            if (operation.partlyUndone) {
                place += QLatin1Char(' ') + tr("(partly undone: %1 of %2 put back)")
                                                .arg(QLocale().toString(static_cast<qulonglong>(
                                                         operation.partlyUndone->putBack)),
                                                     QLocale().toString(static_cast<qulonglong>(
                                                         operation.partlyUndone->files)));
            }
            return place;
        }
        default:
            return {};
    }
}

// The sections must stay in step with the columns in data() and the 4 of columnCount().
QVariant RecentMovesModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
        return {};
    }
    switch (section) {
        case 0:
            return tr("Time");
        case 1:
            return tr("Name");
        case 2:
            return tr("From");
        case 3:
            return tr("To");
        default:
            return {};
    }
}

// Qt::Window makes this a window of its own even when it has a parent, which still owns it.
RecentMovesWindow::RecentMovesWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("recentMovesWindow"));
    setWindowTitle(tr("Recent Moves"));
    setWindowRole(QStringLiteral("recent-moves"));

    m_model = new RecentMovesModel(this);

    m_filterEdit = new QLineEdit(this);
    m_filterEdit->setObjectName(QStringLiteral("filterEdit"));
    m_filterEdit->setPlaceholderText(tr("Filter by name"));
    m_filterEdit->setClearButtonEnabled(true);
    m_filterEdit->setAccessibleName(tr("Filter by name"));
    // The count comes after the filter, since it reads the number of rows left in the model.
    connect(m_filterEdit, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_model->setNameFilter(text);
        showCount();
    });

    m_table = new QTableView(this);
    m_table->setObjectName(QStringLiteral("movesView"));
    m_table->setModel(m_model);
    // Show in Folder and Undo act on one whole row; selectedRow() relies on both of these
    // settings.
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setAccessibleName(tr("Recent moves, newest first"));
    // Tab goes on to the buttons; the arrow keys move between rows.
    m_table->setTabKeyNavigation(false);
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setDefaultSectionSize(m_table->fontMetrics().height() + 6);
    m_table->horizontalHeader()->setStretchLastSection(true);
    // The time column fits a whole time of the user's format, so no row reads "22 Dec 2...".
    const QString longestTime =
        QLocale().toString(QDateTime(QDate(2026, 12, 28), QTime(23, 59, 59)), QLocale::ShortFormat);
    // The width is the sample text plus two average characters and 8 pixels: a text of 120 pixels
    // with characters of 7 gives 120 + 14 + 8 = 142.
    m_table->horizontalHeader()->resizeSection(
        0, m_table->fontMetrics().horizontalAdvance(longestTime) +
               2 * m_table->fontMetrics().averageCharWidth() + 8);
    m_table->setWordWrap(false);
    // A text too long for its column keeps both ends: the kind and the name's extension.
    m_table->setTextElideMode(Qt::ElideMiddle);
    // Only the rows in sight are measured, so 100,000 rows cost no more than a screenful.
    m_table->horizontalHeader()->setResizeContentsPrecision(0);

    m_showButton = new QPushButton(tr("&Show in Folder"), this);
    m_showButton->setObjectName(QStringLiteral("showInFolderButton"));
    m_undoButton = new QPushButton(tr("&Undo"), this);
    m_undoButton->setObjectName(QStringLiteral("undoButton"));
    m_undoButton->setToolTip(tr("Put back every file of the selected row's sort"));
    m_countLabel = new QLabel(this);
    connect(m_showButton, &QPushButton::clicked, this, &RecentMovesWindow::showInFolder);
    connect(m_undoButton, &QPushButton::clicked, this, [this] {
        // Without a selected row nothing is sent. The pass is sent rather than the row, as undoing
        // concerns all files of that sort.
        if (const std::optional<int> row = selectedRow()) {
            emit undoRequested(m_model->moveAt(*row).pass);
        }
    });

    // A double-click on a row, or Enter on it, is Show in Folder. Not the view's `activated`,
    // which some styles also send for a single click.
    connect(m_table, &QAbstractItemView::doubleClicked, this, &RecentMovesWindow::showInFolder);
    // Return and the keypad's Enter are different keys to Qt. The widget context limits both to
    // the table, so Enter in the filter field opens nothing.
    for (const QKeySequence& key : {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)}) {
        auto* enter = new QShortcut(key, m_table);
        enter->setContext(Qt::WidgetShortcut);
        connect(enter, &QShortcut::activated, this, &RecentMovesWindow::showInFolder);
    }

    auto* buttons = new QHBoxLayout;
    // The label takes the spare width, which keeps the buttons at the right edge.
    buttons->addWidget(m_countLabel, 1);
    buttons->addWidget(m_showButton);
    buttons->addWidget(m_undoButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_filterEdit);
    layout->addWidget(m_table, 1);
    layout->addLayout(buttons);

    // Esc and Ctrl+W close the window, wherever the focus is in it.
    for (const QKeySequence& key :
         {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)}) {
        auto* close = new QShortcut(key, this);
        close->setContext(Qt::WindowShortcut);
        connect(close, &QShortcut::activated, this, &QWidget::close);
    }
    fitToScreen();
}

void RecentMovesWindow::fitToScreen() { resize(boundedToScreen(*this, QSize(720, 420))); }

// A spontaneous event comes from the window system, as when a minimized window is restored, and
// keeps the size the user chose. A show by the program fits the size afresh.
void RecentMovesWindow::showEvent(QShowEvent* event) {
    if (!event->spontaneous()) {
        fitToScreen();
    }
    QWidget::showEvent(event);
}

// Only the label changes: rows already in the table stay until setMoves, whose showCount replaces
// this text.
void RecentMovesWindow::showReading() { m_countLabel->setText(tr("Reading the journal…")); }

// The columns are fitted after the model has its rows, because their widths are measured from the
// cells.
void RecentMovesWindow::setMoves(app::RecentMoves moves) {
    m_model->setMoves(std::move(moves));
    fitColumns();
    showCount();
}

void RecentMovesWindow::fitColumns() {
    // Name and From as wide as the names in sight and their captions (in any language) ask,
    // each within a quarter of the table, so that To keeps room for where the files went.
    QHeaderView* header = m_table->horizontalHeader();
    // With a viewport of 700 pixels a quarter is 175; the header's default section size is the
    // least this limit can be.
    const int most = std::max(header->defaultSectionSize(), m_table->viewport()->width() / 4);
    for (const int column : {1, 2}) {
        // QTableView makes sizeHintForColumn protected, while the base class has it public, hence
        // the cast.
        const int wanted =
            std::max(static_cast<const QAbstractItemView*>(m_table)->sizeHintForColumn(column),
                     header->sectionSizeHint(column));
        // With a limit of 175, a column that wants 260 gets 175. A caption of 190 raises the limit
        // to 190, so it is never cut and the lower bound of clamp never exceeds the upper, which
        // would be undefined.
        header->resizeSection(column, std::clamp(wanted, header->sectionSizeHint(column),
                                                 std::max(most, header->sectionSizeHint(column))));
    }
}

// An unreadable journal is reported by its folder in place of any count, so it cannot be taken for
// an empty one.
void RecentMovesWindow::showCount() {
    const app::RecentMoves& moves = m_model->moves();
    if (moves.outcome() == app::JournalReadOutcome::Unreadable) {
        m_countLabel->setText(tr("The journal in %1 cannot be read.")
                                  .arg(QString::fromStdString(moves.journalFolder())));
        return;
    }
    const int shown = m_model->rowCount();
    const int total = m_model->totalCount();
    QString text;
    // A filter that leaves 3 of 40 rows gives "3 of 40 operations"; one that hides nothing gives
    // the plain total.
    if (shown != total) {
        text = tr("%1 of %2 operations").arg(shown).arg(total);
    } else {
        text = total == 1 ? tr("1 operation") : tr("%1 operations").arg(total);
    }
    // Skipped files are added to the count, as in "40 operations; files of the journal that could
    // not be read: 2".
    if (moves.outcome() == app::JournalReadOutcome::Partly) {
        text += QStringLiteral("; ") +
                tr("files of the journal that could not be read: %1").arg(moves.skippedFiles());
    }
    m_countLabel->setText(text);
}

// Walks down from the top and stops at the first row of any given pass, which is the newest as
// rows run newest first. Only rows the filter lets through are searched; without a match the
// selection stays as it was.
void RecentMovesWindow::selectPasses(const std::vector<std::uint64_t>& passes) {
    const int rows = m_model->rowCount();
    for (int row = 0; row < rows; ++row) {
        const std::uint64_t pass = m_model->moveAt(row).pass;
        if (std::find(passes.begin(), passes.end(), pass) != passes.end()) {
            const QModelIndex index = m_model->index(row, 0);
            // The Rows flag selects every cell of the row, which selectedRows() needs in order to
            // list it. Making it current also starts the arrow keys from there.
            m_table->selectionModel()->setCurrentIndex(
                index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            m_table->scrollTo(index, QAbstractItemView::PositionAtTop);
            return;
        }
    }
}

std::optional<int> RecentMovesWindow::selectedRow() const {
    const QModelIndexList rows = m_table->selectionModel()->selectedRows();
    if (rows.isEmpty()) {
        return std::nullopt;
    }
    return rows.first().row();
}

// Tries to have the file itself selected in a file manager, and falls back to opening the folder
// that holds it. Without a selected row it does nothing.
void RecentMovesWindow::showInFolder() {
    const std::optional<int> row = selectedRow();
    if (!row) {
        return;
    }
    const app::RecentMoves& moves = m_model->moves();
    // Where the file is now (for a removed folder, where it was); a journal path that would
    // leave the drop folder opens the drop folder itself.
    const std::optional<std::string> place = moves.placeOf(static_cast<std::size_t>(*row));
    if (!place) {
        if (!moves.dropFolder().empty()) {
            openFolder(QString::fromStdString(moves.dropFolder()));
        }
        return;
    }
    const QString path = QString::fromStdString(*place);
    // Worked out before the call, because the reply handler needs it too if the file manager
    // refuses.
    const QString folder = QFileInfo(path).absolutePath();
    QDBusConnection bus = QDBusConnection::sessionBus();
    // A file that is gone cannot be selected, and without a session bus nobody can be asked to, so
    // the folder is opened directly.
    if (!QFileInfo::exists(path) || !bus.isConnected()) {
        openFolder(folder);
        return;
    }
    // A file manager that offers the freedesktop interface (Files, Dolphin, Nemo, Caja,
    // Thunar...) opens the folder with the file selected; any other opens the folder.
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    // ShowItems takes a list of URIs, not plain paths, followed by a startup ID.
    call << QStringList{QUrl::fromLocalFile(path).toString()} << QString();
    // The call does not wait, so the window keeps responding while a file manager starts. The
    // watcher belongs to the window: if that is destroyed first, the answer is dropped and the
    // handler never runs on a dead object.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, folder](QDBusPendingCallWatcher* answered) {
                // An error also covers a desktop where no program offers this service.
                if (answered->isError()) {
                    openFolder(folder);
                }
                // The watcher is the sender of the signal being handled, so it is deleted later,
                // from the event loop.
                answered->deleteLater();
            });
}

// The last resort for each path through showInFolder; a failure here is told to the user.
void RecentMovesWindow::openFolder(const QString& folder) {
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(folder))) {
        sayNoFileManager(folder);
    }
}

void RecentMovesWindow::sayNoFileManager(const QString& folder) {
    auto* box = new QMessageBox(
        QMessageBox::Warning, windowTitle(),
        tr("No file manager could be started to show the folder %1. Open it in a file manager "
           "of your choice, or install one (such as Files or Thunar).")
            .arg(QDir::toNativeSeparators(folder)),
        QMessageBox::Ok, this);
    box->setObjectName(QStringLiteral("noFileManagerBox"));
    // show() returns at once, so the box lives on the heap and deletes itself when closed. Being
    // window modal, it leaves the application's unrelated windows usable.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    box->show();
}

}  // namespace sortwick::qt
