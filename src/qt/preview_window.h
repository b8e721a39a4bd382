#pragma once

#include <QAbstractTableModel>
#include <QWidget>
#include <vector>

#include "engine/preview.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace sortwick::qt {

// A preview's files as a table of three columns: the file, where the next sort puts it, and
// why it stays when it does. Rows are worded when shown, so 100,000 files open at once.
class PreviewModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit PreviewModel(QObject* parent = nullptr);

    // Shows `preview` from now on, under the filter.
    void setPreview(engine::Preview preview);
    // Shows only the files whose name holds `text`, in any case; all when it is empty.
    void setNameFilter(const QString& text);
    const engine::Preview& preview() const { return m_preview; }

    // The reason shown for `entry`: empty for a file that moves.
    static QString reasonText(const engine::PreviewEntry& entry);
    // The path `relative` of `entry` as it is shown: with several folders sorted, it begins
    // with the name of the folder it lies in.
    static std::string withFolderName(const engine::Preview& preview,
                                      const engine::PreviewEntry& entry,
                                      const std::string& relative);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    const engine::PreviewEntry& entryAt(int row) const;
    void applyFilter();

    engine::Preview m_preview;
    QString m_filter;
    std::vector<QString> m_names;  // each file's name in lower case, made at the first filter
    std::vector<int> m_matches;    // the shown rows' entries
};

// "Preview": what the next sort would do with every waiting file, filterable by name, with
// the counts and "Sort Now". It changes nothing itself.
class PreviewWindow : public QWidget {
    Q_OBJECT

public:
    explicit PreviewWindow(QWidget* parent = nullptr);

    void setPreview(engine::Preview preview);
    // "412 files: 398 to move, 9 would clash, 5 stay".
    static QString countText(const engine::Preview& preview);

    PreviewModel& model() { return *m_model; }
    QLabel& countLabel() { return *m_countLabel; }

signals:
    // "Sort Now": the user's own sort of the whole drop folder.
    void sortNowRequested();

private:
    PreviewModel* m_model = nullptr;
    QLineEdit* m_filterEdit = nullptr;
    QTableView* m_table = nullptr;
    QLabel* m_countLabel = nullptr;
    QPushButton* m_sortButton = nullptr;
};

}  // namespace sortwick::qt
