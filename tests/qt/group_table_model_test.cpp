/*
 * Checks that a table model over a list of groups shows exactly that list, both through the
 * model's own calls and through a tree view attached to it. Small text rows such as "txt/Texts"
 * are turned into a list, the model is built on it and stays empty until its first reset. From
 * then on a test changes the list first and tells the model afterwards, then compares the model's
 * cells, read back as the same text rows, and the signals it sent.
 */
#include "group_table_model.h"

#include <QSignalSpy>
#include <QTreeView>
#include <QtTest>

#include "common/groups.h"

using sortwick::common::Group;
using sortwick::common::GroupList;
using sortwick::qt::GroupTableModel;

namespace {

// "txt/Texts" is the group with the extension "txt" and the folder "Texts".
GroupList groupsOf(const QStringList& rows) {
    GroupList groups;
    for (const QString& row : rows) {
        // Each row needs a slash, since at(1) asserts on a missing part; a third part would be
        // dropped.
        const QStringList parts = row.split('/');
        groups.push_back(Group{parts.at(0).toStdString(), parts.at(1).toStdString()});
    }
    return groups;
}

// The inverse of groupsOf, read through the model's public interface, so results compare directly
// with the test's text rows. A model without rows gives an empty list.
QStringList rowsOf(const QAbstractItemModel& model) {
    QStringList rows;
    for (int row = 0; row < model.rowCount(); ++row) {
        rows << model.index(row, 0).data().toString() + '/' + model.index(row, 1).data().toString();
    }
    return rows;
}

}  // namespace

class GroupTableModelTest : public QObject {
    Q_OBJECT

private slots:
    void columnsAppearOnlyAfterReset_data() {
        QTest::addColumn<QStringList>("groups");
        QTest::newRow("no groups") << QStringList();
        QTest::newRow("two groups") << QStringList{"txt/Texts", "pdf/Docs"};
    }
    void columnsAppearOnlyAfterReset() {
        QFETCH(QStringList, groups);
        // Declared before the model, so it is destroyed after it: the model keeps reading this
        // list instead of a copy.
        const GroupList list = groupsOf(groups);
        GroupTableModel model(list);
        // Zero also for the row with two groups: a filled list alone shows nothing.
        QCOMPARE(model.columnCount(), 0);
        QCOMPARE(model.rowCount(), 0);
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        model.reset();
        QCOMPARE(resets.size(), 1);
        // Two columns even when the list is empty, so they depend on the reset and not on the
        // rows.
        QCOMPARE(model.columnCount(), 2);
        QCOMPARE(rowsOf(model), groups);
        // A table: no row has children.
        if (!groups.isEmpty()) {
            // Needs a first row: in an empty model index(0, 0) is invalid, which means the root,
            // and the root has two columns.
            QCOMPARE(model.rowCount(model.index(0, 0)), 0);
            QCOMPARE(model.columnCount(model.index(0, 0)), 0);
        }
    }

    void rowsFollowTheList_data() {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("row");
        QTest::addColumn<QStringList>("after");
        const QStringList three{"txt/Texts", "pdf/Docs", "jpg/Pictures"};
        QTest::newRow("insert at the top")
            << three << "insert" << 0
            << QStringList{"new/New", "txt/Texts", "pdf/Docs", "jpg/Pictures"};
        QTest::newRow("insert into an empty list")
            << QStringList() << "insert" << 0 << QStringList{"new/New"};
        QTest::newRow("insert at the end")
            << three << "insert" << 3
            << QStringList{"txt/Texts", "pdf/Docs", "jpg/Pictures", "new/New"};
        QTest::newRow("remove the first")
            << three << "remove" << 0 << QStringList{"pdf/Docs", "jpg/Pictures"};
        QTest::newRow("remove the middle")
            << three << "remove" << 1 << QStringList{"txt/Texts", "jpg/Pictures"};
        QTest::newRow("remove the last")
            << three << "remove" << 2 << QStringList{"txt/Texts", "pdf/Docs"};
        QTest::newRow("remove the only one")
            << QStringList{"txt/Texts"} << "remove" << 0 << QStringList();
        // The row -1 is a filler: a reset takes no row, and with both row spies empty it is never
        // compared.
        QTest::newRow("reset to a new load") << three << "reset" << -1 << QStringList{"a/A", "b/B"};
    }
    void rowsFollowTheList() {
        QFETCH(QStringList, before);
        QFETCH(QString, change);
        QFETCH(int, row);
        QFETCH(QStringList, after);
        GroupList list = groupsOf(before);
        GroupTableModel model(list);
        model.reset();
        QTreeView view;
        view.setModel(&model);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // The spies start after the first reset and the view's setup, so they count only the
        // change under test.
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);

        // As the application does it: the list changes first, then the model is told.
        if (change == "insert") {
            // A row equal to the list's size is the end position, as with 3 for the three groups.
            list.insert(list.begin() + row, Group{"new", "New"});
            model.inserted(row);
        } else if (change == "remove") {
            list.erase(list.begin() + row);
            model.removed(row);
        } else {
            // Assigns into the same list object, which the model still refers to.
            list = groupsOf(after);
            model.reset();
        }

        QCOMPARE(inserted.size(), change == "insert" ? 1 : 0);
        QCOMPARE(removed.size(), change == "remove" ? 1 : 0);
        QCOMPARE(resets.size(), change == "reset" ? 1 : 0);
        for (QSignalSpy* spy : {&inserted, &removed}) {
            if (!spy->isEmpty()) {
                // Arguments 1 and 2 are the first and last row of the signal; for a single row
                // both equal it, so an insert at the end of three gives 3 and 3.
                QCOMPARE(spy->at(0).at(1).toInt(), row);
                QCOMPARE(spy->at(0).at(2).toInt(), row);
            }
        }
        const int count = static_cast<int>(after.size());
        QCOMPARE(view.model()->rowCount(), count);
        QCOMPARE(rowsOf(*view.model()), after);
        for (int shown = 0; shown < count; ++shown) {
            QVERIFY(view.visualRect(view.model()->index(shown, 0)).isValid());
        }
        // One past the last row has no place in the view. After a removal from three groups, count
        // is 2 and index(2, 0) must be invalid.
        QVERIFY(!view.visualRect(view.model()->index(count, 0)).isValid());
    }

    void headerTexts() {
        const GroupList list = groupsOf({"txt/Texts"});
        GroupTableModel model(list);
        model.reset();
        QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QString("Extension"));
        QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QString("Folder"));
        QVERIFY(!model.headerData(0, Qt::Vertical).isValid());
        QVERIFY(!model.headerData(0, Qt::Horizontal, Qt::DecorationRole).isValid());
    }

    void cellsHoldTextOnly() {
        const GroupList list = groupsOf({"txt/Texts"});
        GroupTableModel model(list);
        model.reset();
        const QModelIndex folder = model.index(0, 1);
        QCOMPARE(folder.data(Qt::DisplayRole).toString(), QString("Texts"));
        // A folder too long for its column reads in full as the tip.
        QCOMPARE(folder.data(Qt::ToolTipRole).toString(), QString("Texts"));
        QVERIFY(!folder.data(Qt::DecorationRole).isValid());
        QVERIFY(!folder.data(Qt::EditRole).isValid());
        QVERIFY(!model.flags(folder).testFlag(Qt::ItemIsEditable));
        // With one row and two columns, these are the first positions outside the table.
        QVERIFY(!model.index(1, 0).isValid());
        QVERIFY(!model.index(0, 2).isValid());
    }

    void sortingLeavesTheListOrder() {
        const GroupList list = groupsOf({"txt/Texts", "abc/Alpha", "pdf/Docs"});
        GroupTableModel model(list);
        model.reset();
        QTreeView view;
        view.setModel(&model);
        view.setSortingEnabled(true);
        // An ascending sort would put "abc" first. The order has to stay, because inserted() and
        // removed() take positions in the list as row numbers.
        view.sortByColumn(0, Qt::AscendingOrder);
        QCOMPARE(rowsOf(*view.model()), (QStringList{"txt/Texts", "abc/Alpha", "pdf/Docs"}));
    }
};

// The view needs a widget application, which this macro creates when the widgets module is in use.
QTEST_MAIN(GroupTableModelTest)
#include "group_table_model_test.moc"
