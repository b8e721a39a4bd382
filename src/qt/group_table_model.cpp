/*
 * Gives views a list that its owner changes first and reports afterwards, so the row count follows
 * the reports, not the list. reset() has to come first, since there are no columns before it; then
 * inserted() and removed() each move the count by one.
 */
#include "group_table_model.h"

namespace sortwick::qt {

// The list is held by reference and must outlive the model; until reset() it counts as empty.
GroupTableModel::GroupTableModel(const common::GroupList& groups, QObject* parent)
    : QAbstractTableModel(parent), m_groups(groups) {}

int GroupTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_rows;
}

int GroupTableModel::columnCount(const QModelIndex& parent) const {
    // No columns until the settings are loaded.
    return parent.isValid() || !m_loaded ? 0 : 2;
}

QVariant GroupTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_rows ||
        (role != Qt::DisplayRole && role != Qt::ToolTipRole)) {
        return {};
    }
    const common::Group& group = m_groups.at(static_cast<std::size_t>(index.row()));
    return QString::fromStdString(index.column() == 0 ? group.extension : group.folder);
}

QVariant GroupTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
        return {};
    }
    return section == 0 ? tr("Extension") : tr("Folder");
}

void GroupTableModel::reset() {
    beginResetModel();
    m_loaded = true;
    m_rows = static_cast<int>(m_groups.size());
    endResetModel();
}

void GroupTableModel::inserted(int row) {
    // Nothing reads the rows between the two calls, so the list may have changed already.
    beginInsertRows(QModelIndex(), row, row);
    ++m_rows;
    endInsertRows();
}

// `row` is the position before the removal: losing the last of three groups is reported as row 2,
// and the count goes from 3 to 2.
void GroupTableModel::removed(int row) {
    beginRemoveRows(QModelIndex(), row, row);
    --m_rows;
    endRemoveRows();
}

}  // namespace sortwick::qt
