#pragma once

#include <QAbstractTableModel>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/journal.h"
#include "platform/file_system.h"

class QLineEdit;
class QLabel;
class QPushButton;
class QTableView;

namespace sortwick::qt {

// The journal's records, newest first, as a table of four columns: time, name, from, to. Rows
// are read from the reader when shown, so a journal of 100,000 records opens at once.
class RecentMovesModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit RecentMovesModel(QObject* parent = nullptr);

    // Shows the records of `reader` (which the model keeps) from now on, under the filter.
    void setReader(std::unique_ptr<engine::JournalReader> reader);
    // Shows only the records whose name holds `text`, in any case; all when it is empty.
    // The whole model is reset, which a view over 100,000 rows takes at once where row
    // removals would cost it a scan each.
    void setNameFilter(const QString& text);
    // The record shown in `row`, which must be below rowCount().
    engine::Operation operationAt(int row) const;
    // The records the reader holds, filtered or not.
    int totalCount() const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    void applyFilter();

    std::unique_ptr<engine::JournalReader> m_reader;
    QString m_filter;
    // Each record's name in lower case, newest first: read at the first filter, so that
    // every later letter typed costs one look at each name.
    std::vector<QString> m_names;
    std::vector<int> m_matches;  // the shown rows' records, counted from the newest
};

// "Recent Moves": the latest operations, newest first, filterable by name, with "Show in
// Folder" and "Undo" for the pass of the selected row.
class RecentMovesWindow : public QWidget {
    Q_OBJECT

public:
    explicit RecentMovesWindow(QWidget* parent = nullptr);

    // Reads the journal in `journalFolder` afresh; `dropFolder` (ending in a separator) is where
    // the relative paths lie.
    void reload(const QString& journalFolder, const QString& dropFolder);

    RecentMovesModel& model() { return *m_model; }
    QTableView& table() { return *m_table; }

signals:
    // The user asks to undo the pass `pass`.
    void undoRequested(std::uint64_t pass);

private:
    void showInFolder();
    void showCount();
    std::optional<engine::Operation> selected() const;

    RecentMovesModel* m_model = nullptr;
    QLineEdit* m_filterEdit = nullptr;
    QTableView* m_table = nullptr;
    QPushButton* m_showButton = nullptr;
    QPushButton* m_undoButton = nullptr;
    QLabel* m_countLabel = nullptr;
    QString m_dropFolder;
    // Its own, as the worker's and the settings' file systems belong to other threads.
    std::unique_ptr<platform::FileSystem> m_fileSystem;
};

}  // namespace sortwick::qt
