// Typing into a cell of the material grid as a user does.
#pragma once

#include "editor/materials/MaterialGrid.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

namespace zbtest {

// Opens the cell's editor in the grid, types the text over it and presses Enter.
inline void TypeIntoCell(zb::MaterialGrid* grid, int row, int column, const QString& text) {
    QModelIndex cell = grid->model()->index(row, column);
    grid->setCurrentIndex(cell);
    grid->edit(cell);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY2(editor, "no cell editor");
    editor->selectAll();
    if (text.isEmpty())
        QTest::keyClick(editor, Qt::Key_Delete); // erases the selected text
    else
        QTest::keyClicks(editor, text);
    QPointer<QLineEdit> open(editor);
    QTest::keyClick(editor, Qt::Key_Return);
    // The grid writes the cell once the key has been handled.
    QTRY_VERIFY(!open || !open->isVisible());
}

} // namespace zbtest
