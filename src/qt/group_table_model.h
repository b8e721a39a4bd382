#pragma once

#include <QAbstractTableModel>

#include "common/groups.h"

namespace sortwick::qt {

// The application's group list as a table of two columns, "Extension" and "Folder", one
// row per group in list order. It holds no copy: it reads the list it is given, which its
// owner changes and then reports with one of the notifications below.
class GroupTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit GroupTableModel(const common::GroupList& groups, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // The list changed as a whole (it was loaded): the columns appear with the first one.
    void reset();
    // The list has gained the row `row` / lost it.
    void inserted(int row);
    void removed(int row);

private:
    const common::GroupList& m_groups;
    // What the views were last told; the list itself has already changed when they are told.
    int m_rows = 0;
    bool m_loaded = false;
};

}  // namespace sortwick::qt
