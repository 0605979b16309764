// The scope grid of the scope dialogs: the row rule, the selection it makes, and its widget's
// mouse and keyboard.
#include "tests/editor/TestSupport.h"

#include "editor/shell/LanguageTexts.h"
#include "editor/speedfeed/ScopeGrid.h"
#include "editor/speedfeed/ScopeGridView.h"

#include <QHeaderView>
#include <QSignalSpy>
#include <QTest>

using namespace zb;

class ScopeGridTest : public QObject {
    Q_OBJECT

private slots:
    // Exactly one box of a row is checked; any click turns the row over; the selection fixes the
    // current items of the rows on Current on top of what the dialog always fixes.
    void rowsAndSelection() {
        const SFKeys current{4, 2, 9, "O'Hara"};
        struct Case {
            std::vector<std::pair<int, int>> clicks; // (row, column)
            SFScope expected;
        } cases[] = {
            {{}, {4, 2, 7, std::string("O'Hara")}},
            {{{1, 1}}, {{}, 2, 7, std::string("O'Hara")}},
            {{{1, 2}, {3, 1}}, {{}, 2, 7, {}}},           // a click on the checked Current box too
            {{{1, 1}, {1, 1}}, {4, 2, 7, std::string("O'Hara")}},
            {{{1, 1}, {2, 2}, {3, 1}}, {{}, {}, 7, {}}},
            {{{0, 1}, {4, 1}, {2, 3}}, {4, 2, 7, std::string("O'Hara")}}, // outside the grid
        };
        for (const Case& c : cases) {
            ScopeGrid grid({ScopeItem::Material, ScopeItem::Class, ScopeItem::Tool});
            for (auto [row, column] : c.clicks)
                grid.Click(row, column);
            for (int row = 1; row <= grid.RowCount(); ++row)
                QVERIFY(grid.Checked(row, ScopeGrid::AllColumn) != grid.Checked(row, ScopeGrid::CurrentColumn));
            SFScope fixed;
            fixed.operation = 7; // the dialog's own, whatever the tab shows
            QCOMPARE(grid.Scope(current, fixed), c.expected);
        }
        ScopeGrid four({ScopeItem::Material, ScopeItem::Class, ScopeItem::Operation, ScopeItem::Tool});
        QCOMPARE(four.Scope(current), (SFScope{4, 2, 9, std::string("O'Hara")}));
        four.SetCurrent(ScopeItem::Operation, false);
        QVERIFY(!four.IsCurrent(ScopeItem::Operation));
        QVERIFY(four.Checked(3, ScopeGrid::AllColumn));
        QVERIFY(!ScopeGrid({ScopeItem::Class}).IsCurrent(ScopeItem::Tool));
    }

    // The widget shows the language texts and turns a row over on a click or on Space.
    void widget() {
        zbtest::EditorFixture fx;
        ScopeGridView view({ScopeItem::Material, ScopeItem::Class, ScopeItem::Operation, ScopeItem::Tool},
                           "TEST-OptionGrid_ButtonClicked");
        view.show();
        QCOMPARE(view.objectName(), QString("OptionGrid"));
        QCOMPARE(view.horizontalHeaderItem(0)->text(), LangText(555));
        QCOMPARE(view.horizontalHeaderItem(1)->text(), LangText(556));
        QStringList rows;
        for (int r = 0; r < view.rowCount(); ++r)
            rows << view.verticalHeaderItem(r)->text();
        QCOMPARE(rows, (QStringList{LangText(557), LangText(558), LangText(561), LangText(562)}));
        QCOMPARE(view.item(0, 1)->checkState(), Qt::Checked);
        QSignalSpy changed(&view, &ScopeGridView::Changed);
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualItemRect(view.item(2, 0)).center());
        QVERIFY(!view.Grid().IsCurrent(ScopeItem::Operation));
        QCOMPARE(view.item(2, 0)->checkState(), Qt::Checked);
        QCOMPARE(view.item(2, 1)->checkState(), Qt::Unchecked);
        QTest::keyClick(&view, Qt::Key_Space);
        QVERIFY(view.Grid().IsCurrent(ScopeItem::Operation));
        QCOMPARE(changed.count(), 2);
        // Every cell is in view: no scroll bars.
        QVERIFY(view.viewport()->height() >= view.rowHeight(0) * view.rowCount());
    }
};

ZB_EDITOR_TEST(ScopeGridTest)
#include "ScopeGridTest.moc"
