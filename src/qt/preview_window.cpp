/*
 * Shows a preview of the next sort as a table that can be filtered by name, with a line of counts
 * below it. The window words the counts from a new preview, then moves the preview into the model,
 * which makes each cell's text when the view asks for it. Filtering copies no entries: the model
 * keeps the indices of the matching ones, and each shown row is looked up through them while a
 * filter is set. A new preview or a changed filter resets the whole model. The button only emits a
 * signal; the sort itself is left to whoever is connected.
 */
#include "preview_window.h"

#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "accessibility.h"
#include "common/folder_levels.h"

namespace sortwick::qt {

namespace {

// A path relative to the drop folder as the user's system writes it.
QString shownPath(const std::string& relative) {
    return QDir::toNativeSeparators(QString::fromStdString(relative));
}

// Takes what follows the last slash, so "docs/a.txt" gives "a.txt"; a path without a slash is the
// name already.
QString nameOf(const engine::PreviewEntry& entry) {
    const std::size_t slash = entry.from.rfind('/');
    return QString::fromStdString(slash == std::string::npos ? entry.from
                                                             : entry.from.substr(slash + 1));
}

}  // namespace

PreviewModel::PreviewModel(QObject* parent) : QAbstractTableModel(parent) {}

void PreviewModel::setPreview(engine::Preview preview) {
    beginResetModel();
    m_preview = std::move(preview);
    // These names belong to the old entries. Kept, they would be matched against the new preview
    // and could give indices past its end.
    m_names.clear();
    applyFilter();
    endResetModel();
}

void PreviewModel::setNameFilter(const QString& text) {
    // A reset makes the view drop its selection, so the same text again does nothing.
    if (text == m_filter) {
        return;
    }
    beginResetModel();
    m_filter = text;
    applyFilter();
    endResetModel();
}

// Changes the number of rows, so it must run between beginResetModel and endResetModel. With an
// empty filter it leaves m_matches empty, which then means every row and not none; readers must
// test m_filter first.
void PreviewModel::applyFilter() {
    m_matches.clear();
    if (m_filter.isEmpty()) {
        return;
    }
    // Lowered once for each preview, so further typing only searches.
    if (m_names.empty()) {
        m_names.reserve(m_preview.entries.size());
        for (const engine::PreviewEntry& entry : m_preview.entries) {
            m_names.push_back(nameOf(entry).toLower());
        }
    }
    const QString wanted = m_filter.toLower();
    // Entries "a.jpg", "b.txt" and "c.JPG" with the filter "JPG" give the matches 0 and 2, in the
    // preview's own order.
    for (std::size_t row = 0; row < m_names.size(); ++row) {
        if (m_names[row].contains(wanted)) {
            m_matches.push_back(static_cast<int>(row));
        }
    }
}

// Does not check `row`, which must be from 0 to below rowCount(). With the matches 0 and 2, row 1
// is entry 2.
const engine::PreviewEntry& PreviewModel::entryAt(int row) const {
    const int entry = m_filter.isEmpty() ? row : m_matches[static_cast<std::size_t>(row)];
    return m_preview.entries[static_cast<std::size_t>(entry)];
}

QString PreviewModel::reasonText(const engine::PreviewEntry& entry) {
    QString reason;
    switch (entry.fate) {
        case engine::PreviewFate::Moves:
            break;
        case engine::PreviewFate::Clashes:
            reason = tr("would clash with %1").arg(shownPath(entry.clashWith));
            break;
        case engine::PreviewFate::InUse:
            reason = tr("stays: in use or still downloading");
            break;
        case engine::PreviewFate::HeldBack:
            reason = tr("stays: put back by an undo");
            break;
        case engine::PreviewFate::InPlace:
            reason = tr("stays: already in its folder");
            break;
        case engine::PreviewFate::Blocked:
            reason = tr("stays: a file or folder is in the way");
            break;
    }
    // Added whatever the fate is, so a file that moves can show this text alone, and one that
    // stays shows it after "; ".
    if (entry.undated) {
        const QString undated = tr("its date cannot be read");
        reason = reason.isEmpty() ? undated : reason + QStringLiteral("; ") + undated;
    }
    return reason;
}

int PreviewModel::rowCount(const QModelIndex& parent) const {
    // A table's cells have no children, so a valid parent has no rows.
    if (parent.isValid()) {
        return 0;
    }
    // The view's rows are ints; a drop folder is bounded far below that.
    return static_cast<int>(m_filter.isEmpty() ? m_preview.entries.size() : m_matches.size());
}

int PreviewModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 3; }

std::string PreviewModel::withFolderName(const engine::Preview& preview,
                                         const engine::PreviewEntry& entry,
                                         const std::string& relative) {
    const std::vector<std::string>& folders = preview.folders;
    // A single folder needs no name to tell it apart, and an index outside the list leaves the
    // path as it is.
    if (folders.size() < 2 || entry.folder >= folders.size()) {
        return relative;
    }
    return common::inFolderNamed(folders[entry.folder], relative);
}

QVariant PreviewModel::data(const QModelIndex& index, int role) const {
    // The row is checked here because entryAt does not. The tool tip repeats the cell's text, so a
    // path cut off by a narrow column can still be read.
    if (!index.isValid() || index.row() >= rowCount() ||
        (role != Qt::DisplayRole && role != Qt::ToolTipRole)) {
        return {};
    }
    const engine::PreviewEntry& entry = entryAt(index.row());
    // The folder's name goes on before the separators are converted, so the whole path is in the
    // system's form.
    const auto shown = [this, &entry](const std::string& relative) {
        return shownPath(withFolderName(m_preview, entry, relative));
    };
    switch (index.column()) {
        case 0:
            return shown(entry.from);
        case 1:
            return shown(entry.to);
        case 2:
            return reasonText(entry);
        default:
            return {};
    }
}

QVariant PreviewModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
        return {};
    }
    switch (section) {
        case 0:
            return tr("File");
        case 1:
            return tr("Destination");
        case 2:
            return tr("Reason");
        default:
            return {};
    }
}

// Qt::Window makes this a window of its own even when it has a parent.
PreviewWindow::PreviewWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    installAccessibleRoles();
    setObjectName(QStringLiteral("previewWindow"));
    setWindowTitle(tr("Preview"));
    setWindowRole(QStringLiteral("preview"));

    m_model = new PreviewModel(this);
    m_filterEdit = new QLineEdit(this);
    m_filterEdit->setObjectName(QStringLiteral("filterEdit"));
    m_filterEdit->setPlaceholderText(tr("Filter by name"));
    m_filterEdit->setAccessibleName(tr("Filter by name"));
    m_filterEdit->setClearButtonEnabled(true);
    connect(m_filterEdit, &QLineEdit::textChanged, m_model, &PreviewModel::setNameFilter);

    m_table = new QTableView(this);
    m_table->setObjectName(QStringLiteral("previewView"));
    m_table->setModel(m_model);
    m_table->setAccessibleName(tr("Files of the next sort"));
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->hide();
    // One fixed height taken from the font, so no row has to be measured by its contents.
    m_table->verticalHeader()->setDefaultSectionSize(m_table->fontMetrics().height() + 6);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->horizontalHeader()->resizeSection(0, 260);
    m_table->horizontalHeader()->resizeSection(1, 260);
    m_table->setWordWrap(false);

    // Stands until the first setPreview replaces it.
    m_countLabel = new QLabel(tr("Looking at the drop folder…"), this);
    m_countLabel->setObjectName(QStringLiteral("countLabel"));
    m_sortButton = new QPushButton(tr("Sort &Now"), this);
    m_sortButton->setObjectName(QStringLiteral("sortNowButton"));
    m_sortButton->setToolTip(tr("Sort the drop folder now, as the toolbar's Move does"));
    connect(m_sortButton, &QPushButton::clicked, this, &PreviewWindow::sortNowRequested);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_countLabel, 1);
    buttons->addWidget(m_sortButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_filterEdit);
    layout->addWidget(m_table, 1);
    layout->addLayout(buttons);
    resize(820, 440);
}

void PreviewWindow::setPreview(engine::Preview preview) {
    // Must come before the move below, which may leave `preview` without its entries.
    m_countLabel->setText(countText(preview));
    m_model->setPreview(std::move(preview));
}

QString PreviewWindow::countText(const engine::Preview& preview) {
    // Tested first, so a missing folder is not reported as one with 0 files.
    if (preview.noDropFolder) {
        return tr("The drop folder is not there.");
    }
    const auto files = [](std::size_t n) {
        return n == 1 ? tr("1 file") : tr("%1 files").arg(QString::number(n));
    };
    // The total is the number of entries, while the other three are the preview's own counts, not
    // added up here. The second string only tells translators the context and is not shown.
    return tr("%1: %2 to move, %3 would clash, %4 stay", "files in all, and by their fate")
        .arg(files(preview.entries.size()), QString::number(preview.moves),
             QString::number(preview.clashes), QString::number(preview.stays));
}

}  // namespace sortwick::qt
