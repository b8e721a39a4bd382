#pragma once

#include <QAbstractTableModel>
#include <QWidget>
#include <cstdint>
#include <optional>
#include <vector>

#include "app/recent_moves.h"

class QLineEdit;
class QLabel;
class QPushButton;
class QTableView;

namespace sortwick::qt {

// The rows of Recent Moves (app::RecentMoves), newest first, as a table of four columns:
// time, name, from, to. Rows are read from the snapshot when shown, so a journal of 100,000
// records opens at once.
class RecentMovesModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit RecentMovesModel(QObject* parent = nullptr);

    // Shows `moves` from now on, under the filter set here.
    void setMoves(app::RecentMoves moves);
    const app::RecentMoves& moves() const { return m_moves; }
    // Shows only the rows whose name holds `text`, in any case; all when it is empty. The
    // whole model is reset, which a view over 100,000 rows takes at once where row removals
    // would cost it a scan each.
    void setNameFilter(const QString& text);
    // The row `row`, which must be below rowCount().
    app::RecentMove moveAt(int row) const;
    // Every record of the snapshot, filtered or not.
    int totalCount() const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    app::RecentMoves m_moves;
    QString m_filter;
};

// "Recent Moves": the latest operations, newest first, filterable by name, with "Show in
// Folder" and "Undo" for the pass of the selected row. It reads nothing itself: its rows come
// from the application, which reads the journal off the UI thread.
class RecentMovesWindow : public QWidget {
    Q_OBJECT

public:
    explicit RecentMovesWindow(QWidget* parent = nullptr);

    // The journal is being read: the rows shown so far stay until setMoves.
    void showReading();
    // Shows `moves`, keeping the filter typed.
    void setMoves(app::RecentMoves moves);

    // Selects the newest row shown of any of `passes` and scrolls to it; nothing when none
    // is shown.
    void selectPasses(const std::vector<std::uint64_t>& passes);

    RecentMovesModel& model() { return *m_model; }
    QTableView& table() { return *m_table; }

    // Gives the window the size it asks for, within the screen it is on (less the window
    // frame), so that at a large scale factor or on a small screen it never reaches past
    // the screen. Called again before every show.
    void fitToScreen();

signals:
    // The user asks to undo the pass `pass`.
    void undoRequested(std::uint64_t pass);

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Opens `folder` in the file manager; when none can, says so.
    void openFolder(const QString& folder);
    void sayNoFileManager(const QString& folder);
    void fitColumns();
    void showInFolder();
    void showCount();
    std::optional<int> selectedRow() const;

    RecentMovesModel* m_model = nullptr;
    QLineEdit* m_filterEdit = nullptr;
    QTableView* m_table = nullptr;
    QPushButton* m_showButton = nullptr;
    QPushButton* m_undoButton = nullptr;
    QLabel* m_countLabel = nullptr;
};

}  // namespace sortwick::qt
