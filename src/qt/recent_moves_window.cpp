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
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QUrl>
#include <QVBoxLayout>

#include "platform/file_system.h"

namespace sortwick::qt {

namespace {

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

QString nameOf(const engine::Operation& operation) {
    const std::string& path = operation.to.empty() ? operation.from : operation.to;
    const std::size_t slash = path.find_last_of("/\\");
    return QString::fromStdString(slash == std::string::npos ? path : path.substr(slash + 1));
}

}  // namespace

RecentMovesModel::RecentMovesModel(QObject* parent) : QAbstractTableModel(parent) {}

void RecentMovesModel::setReader(std::unique_ptr<engine::JournalReader> reader) {
    beginResetModel();
    m_reader = std::move(reader);
    m_names.clear();
    applyFilter();
    endResetModel();
}

void RecentMovesModel::setNameFilter(const QString& text) {
    if (text == m_filter) {
        return;
    }
    beginResetModel();
    m_filter = text;
    applyFilter();
    endResetModel();
}

void RecentMovesModel::applyFilter() {
    m_matches.clear();
    if (m_filter.isEmpty() || !m_reader) {
        return;
    }
    const int total = totalCount();
    if (m_names.empty()) {
        m_names.reserve(static_cast<std::size_t>(total));
        for (int row = 0; row < total; ++row) {
            m_names.push_back(nameOf(m_reader->newest(static_cast<std::size_t>(row))).toLower());
        }
    }
    const QString wanted = m_filter.toLower();
    for (int row = 0; row < total; ++row) {
        if (m_names[static_cast<std::size_t>(row)].contains(wanted)) {
            m_matches.push_back(row);
        }
    }
}

engine::Operation RecentMovesModel::operationAt(int row) const {
    const int record = m_filter.isEmpty() ? row : m_matches[static_cast<std::size_t>(row)];
    return m_reader->newest(static_cast<std::size_t>(record));
}

int RecentMovesModel::totalCount() const {
    // The view's rows are ints; a journal is bounded far below that.
    return m_reader ? static_cast<int>(m_reader->size()) : 0;
}

int RecentMovesModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid()) {
        return 0;
    }
    return m_filter.isEmpty() ? totalCount() : static_cast<int>(m_matches.size());
}

int RecentMovesModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 4;
}

QVariant RecentMovesModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !m_reader || index.row() >= rowCount()) {
        return {};
    }
    const engine::Operation operation = operationAt(index.row());
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole) {
        return {};
    }
    switch (index.column()) {
        case 0:
            return QLocale().toString(QDateTime::fromSecsSinceEpoch(operation.time),
                                      QLocale::ShortFormat);
        case 1:
            return nameOf(operation);
        case 2:
            return QString::fromStdString(operation.from);
        case 3:
            return kindText(operation.kind) + QStringLiteral(": ") +
                   QString::fromStdString(operation.to);
        default:
            return {};
    }
}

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

RecentMovesWindow::RecentMovesWindow(QWidget* parent)
    : QWidget(parent, Qt::Window), m_fileSystem(platform::makeNativeFileSystem()) {
    setObjectName(QStringLiteral("recentMovesWindow"));
    setWindowTitle(tr("Recent Moves"));
    setWindowRole(QStringLiteral("recent-moves"));

    m_model = new RecentMovesModel(this);

    m_filterEdit = new QLineEdit(this);
    m_filterEdit->setObjectName(QStringLiteral("filterEdit"));
    m_filterEdit->setPlaceholderText(tr("Filter by name"));
    m_filterEdit->setClearButtonEnabled(true);
    connect(m_filterEdit, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_model->setNameFilter(text);
        showCount();
    });

    m_table = new QTableView(this);
    m_table->setObjectName(QStringLiteral("movesView"));
    m_table->setModel(m_model);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setDefaultSectionSize(m_table->fontMetrics().height() + 6);
    m_table->horizontalHeader()->setStretchLastSection(true);
    // The time column fits a whole time of the user's format, so no row reads "22 Dec 2...".
    const QString longestTime =
        QLocale().toString(QDateTime(QDate(2026, 12, 28), QTime(23, 59, 59)), QLocale::ShortFormat);
    m_table->horizontalHeader()->resizeSection(
        0, m_table->fontMetrics().horizontalAdvance(longestTime) +
               2 * m_table->fontMetrics().averageCharWidth() + 8);
    m_table->setWordWrap(false);

    m_showButton = new QPushButton(tr("&Show in Folder"), this);
    m_showButton->setObjectName(QStringLiteral("showInFolderButton"));
    m_undoButton = new QPushButton(tr("&Undo"), this);
    m_undoButton->setObjectName(QStringLiteral("undoButton"));
    m_undoButton->setToolTip(tr("Put back every file of the selected row's sort"));
    m_countLabel = new QLabel(this);
    connect(m_showButton, &QPushButton::clicked, this, &RecentMovesWindow::showInFolder);
    connect(m_undoButton, &QPushButton::clicked, this, [this] {
        if (const std::optional<engine::Operation> operation = selected()) {
            emit undoRequested(operation->pass);
        }
    });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_countLabel, 1);
    buttons->addWidget(m_showButton);
    buttons->addWidget(m_undoButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_filterEdit);
    layout->addWidget(m_table, 1);
    layout->addLayout(buttons);
    resize(720, 420);
}

void RecentMovesWindow::reload(const QString& journalFolder, const QString& dropFolder) {
    m_dropFolder = dropFolder;
    auto reader = std::make_unique<engine::JournalReader>(*m_fileSystem);
    // A journal that cannot be read shows no rows; sorting does not depend on it.
    (void)reader->open(journalFolder.toStdString());
    m_model->setReader(std::move(reader));
    showCount();
}

void RecentMovesWindow::showCount() {
    const int shown = m_model->rowCount();
    const int total = m_model->totalCount();
    if (shown != total) {
        m_countLabel->setText(tr("%1 of %2 operations").arg(shown).arg(total));
    } else {
        m_countLabel->setText(total == 1 ? tr("1 operation") : tr("%1 operations").arg(total));
    }
}

std::optional<engine::Operation> RecentMovesWindow::selected() const {
    const QModelIndexList rows = m_table->selectionModel()->selectedRows();
    if (rows.isEmpty()) {
        return std::nullopt;
    }
    return m_model->operationAt(rows.first().row());
}

void RecentMovesWindow::showInFolder() {
    const std::optional<engine::Operation> operation = selected();
    if (!operation) {
        return;
    }
    // Where the file is now: the place it went to (or, for a removed folder, where it was).
    const QString relative =
        QString::fromStdString(operation->to.empty() ? operation->from : operation->to);
    const QString path = m_dropFolder + relative;
    const QUrl folder = QUrl::fromLocalFile(QFileInfo(path).absolutePath());
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!QFileInfo::exists(path) || !bus.isConnected()) {
        QDesktopServices::openUrl(folder);
        return;
    }
    // A file manager that offers the freedesktop interface (Files, Dolphin, Nemo, Caja,
    // Thunar...) opens the folder with the file selected; any other opens the folder.
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << QStringList{QUrl::fromLocalFile(path).toString()} << QString();
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [folder](QDBusPendingCallWatcher* answered) {
                if (answered->isError()) {
                    QDesktopServices::openUrl(folder);
                }
                answered->deleteLater();
            });
}

}  // namespace sortwick::qt
