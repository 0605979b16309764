/*
 * Shows a ScopeGrid in a two-column QTableWidget. The ScopeGrid grid_ holds the state, and the
 * cells only mirror it through ShowBoxes after each change. Mouse clicks arrive as 0-based
 * cellClicked positions, and Space on the active cell arrives through keyPressEvent; both become
 * 1-based ClickBox calls. ClickBox runs the click as a Procedure step under location_ and then
 * emits Changed. FitToCells sizes the widget to its contents once, in the constructor.
 */
#include "editor/speedfeed/ScopeGridView.h"

#include "editor/shell/LanguageTexts.h"
#include "library/steps/GuardedSteps.h"

#include <QHeaderView>
#include <QKeyEvent>

namespace zb {

ScopeGridView::ScopeGridView(std::vector<ScopeItem> rows, const QString& location, QWidget* parent)
    : QTableWidget(static_cast<int>(rows.size()), 2, parent), grid_(std::move(rows)), location_(location) {
    setObjectName(QStringLiteral("OptionGrid"));
    setHorizontalHeaderLabels(
        {LangText(ScopeGrid::ColumnHeaderText(ScopeGrid::AllColumn)),
         LangText(ScopeGrid::ColumnHeaderText(ScopeGrid::CurrentColumn))});
    QStringList rowHeaders;
    for (int r = 1; r <= grid_.RowCount(); ++r)
        rowHeaders << LangText(ScopeGrid::RowHeaderText(grid_.Item(r)));
    setVerticalHeaderLabels(rowHeaders);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    for (int r = 0; r < rowCount(); ++r)
        for (int c = 0; c < 2; ++c) {
            // The boxes change only through ScopeGrid's rule, not by Qt's own toggling.
            auto* item = new QTableWidgetItem;
            // Only enabled, not user-checkable, so Qt never toggles a box on its own and ShowBoxes
            // alone sets the check states.
            item->setFlags(Qt::ItemIsEnabled);
            setItem(r, c, item);
        }
    ShowBoxes();
    // The +1 turns Qt's 0-based cell into ScopeGrid's 1-based row and column.
    connect(this, &QTableWidget::cellClicked, this, [this](int row, int column) { ClickBox(row + 1, column + 1); });
    FitToCells();
}

void ScopeGridView::ShowBoxes() {
    for (int r = 1; r <= grid_.RowCount(); ++r)
        for (int c = ScopeGrid::AllColumn; c <= ScopeGrid::CurrentColumn; ++c)
            item(r - 1, c - 1)->setCheckState(grid_.Checked(r, c) ? Qt::Checked : Qt::Unchecked);
}

void ScopeGridView::FitToCells() {
    horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    resizeColumnsToContents();
    // Width is the row header plus both frame edges plus, for each column, the larger of its
    // content and header widths and 8. With a 60 header, frame 1 and columns of 40 and 50, that
    // gives 60+2+48+58 = 168.
    int width = verticalHeader()->sizeHint().width() + 2 * frameWidth();
    for (int c = 0; c < columnCount(); ++c)
        width += std::max(columnWidth(c), horizontalHeader()->sectionSizeHint(c)) + 8;
    int height = horizontalHeader()->sizeHint().height() + 2 * frameWidth();
    for (int r = 0; r < rowCount(); ++r)
        height += rowHeight(r);
    // Switched to Stretch only after measuring, so the columns fill the fixed width instead of
    // their content width.
    horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    setFixedSize(width, height);
}

void ScopeGridView::ClickBox(int row, int column) {
    Procedure proc{location_.toStdString(), "RI"};
    proc.step([&] {
        grid_.Click(row, column);
        ShowBoxes();
        setCurrentCell(row - 1, column - 1);
    });
    // Emitted outside the step, so listeners hear of the click even when the step failed.
    emit Changed();
}

void ScopeGridView::SetCurrent(ScopeItem item, bool current) {
    grid_.SetCurrent(item, current);
    ShowBoxes();
}

void ScopeGridView::keyPressEvent(QKeyEvent* event) {
    // Space acts only when a cell is active; every other key keeps QTableWidget's handling.
    if (event->key() == Qt::Key_Space && currentRow() >= 0 && currentColumn() >= 0) {
        ClickBox(currentRow() + 1, currentColumn() + 1);
        return;
    }
    QTableWidget::keyPressEvent(event);
}

} // namespace zb
