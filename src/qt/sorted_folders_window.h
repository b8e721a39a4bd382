#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <QWidget>
#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

#include "app/sorted_folders.h"

class QPushButton;
class QTableView;

namespace sortwick::qt {

// The sorted folders (app::Application::sortedFolders) as a table of two columns: the folder,
// named as the drop folder or as missing where it is, and the check box "Sort the folders'
// sub-folders too". The check never changes here: a click asks for the change
// (subFoldersToggled), and the rows the application sends next show what came of it.
class SortedFoldersModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit SortedFoldersModel(QObject* parent = nullptr);

    // Shows `rows` from now on.
    void setRows(std::vector<app::SortedFolderRow> rows);
    const std::vector<app::SortedFolderRow>& rows() const { return m_rows; }

    // The folder of `row` as the user's system writes it, without the separator at its end.
    QString folderText(int row) const;
    // True when the check of `row` may be changed: every row but the drop folder's.
    bool switchable(int row) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // Only the check of a switchable row: reported as subFoldersToggled, nothing changed.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

signals:
    // The user checked (`sorted`) or cleared the check of `row`.
    void subFoldersToggled(std::size_t row, bool sorted);

private:
    std::vector<app::SortedFolderRow> m_rows;
};

// "Sorted Folders": the folders kept tidy, the drop folder first, with "Add…" (the
// platform's folder chooser), "Remove" and each folder's check "Sort the folders' sub-folders
// too". It decides nothing: it shows the rows it is given and reports what the user asks for
// through its signals.
class SortedFoldersWindow : public QWidget {
    Q_OBJECT

public:
    // Asks the user for a folder, without waiting for the answer: `chosen` is called with the
    // folder's path once one is chosen, never when the user cancels.
    using FolderChooser =
        std::function<void(QWidget& parent, std::function<void(const QString& path)> chosen)>;

    explicit SortedFoldersWindow(QWidget* parent = nullptr);

    // Shows `rows`. The selection stays on the folder it was on, or goes to the folder just
    // added once it is there.
    void setRows(std::vector<app::SortedFolderRow> rows);

    // Takes the place of the folder chooser (tests give their own).
    void setFolderChooser(FolderChooser chooser) { m_chooser = std::move(chooser); }

    // The chooser "Add…" opens by default: the platform's dialog for a folder, opened at the
    // home folder, over `parent` (modal to it, without an event loop of its own).
    static void chooseWithDialog(QWidget& parent, std::function<void(const QString&)> chosen);

    SortedFoldersModel& model() { return *m_model; }
    QTableView& table() { return *m_table; }
    // The selected row, if any.
    std::optional<int> selectedRow() const;

signals:
    // "Add…": the folder chosen, with the platform's separators.
    void addRequested(const QString& path);
    // "Remove", or the Delete key in the list: the row selected, never the drop folder's.
    void removeRequested(std::size_t row);
    // The check of `row`, by a click or by Space in the list.
    void subFoldersToggled(std::size_t row, bool sorted);

private:
    void add();
    void removeSelected();
    void toggleCurrent();
    void updateButtons();
    void selectRow(int row);

    SortedFoldersModel* m_model = nullptr;
    QTableView* m_table = nullptr;
    QPushButton* m_addButton = nullptr;
    QPushButton* m_removeButton = nullptr;
    QPushButton* m_closeButton = nullptr;
    FolderChooser m_chooser = &SortedFoldersWindow::chooseWithDialog;
    // The folder just asked to be added: selected once the rows show it.
    QString m_added;
};

}  // namespace sortwick::qt
