#pragma once

#include <QApplication>
#include <QString>
#include <QTest>
#include <QWidget>

namespace sortwick::test {

// The columns of a table of key presses in a window: the object name of the widget that
// has the focus first, the key with its modifiers, and the object name of the widget that
// has it after, or nothing when the key closes the window.
inline void addKeyWalkColumns() {
    QTest::addColumn<QString>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("focusAfter");
}

// One row of that table, in a window shown and active: the focus is put on `from`, the key
// is pressed there, and the focus (or the window closed) is checked.
inline void walkOneKey(QWidget& window) {
    QFETCH(QString, from);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, focusAfter);
    auto* start = window.findChild<QWidget*>(from);
    QVERIFY2(start, qPrintable(from));
    start->setFocus();
    QCOMPARE(QApplication::focusWidget(), start);
    QTest::keyClick(start, static_cast<Qt::Key>(key),
                    static_cast<Qt::KeyboardModifiers>(modifiers));
    if (focusAfter.isEmpty()) {
        QVERIFY(!window.isVisible());
    } else {
        QVERIFY(window.isVisible());
        QVERIFY(QApplication::focusWidget());
        QCOMPARE(QApplication::focusWidget()->objectName(), focusAfter);
    }
}

}  // namespace sortwick::test
