#include "editor/speedfeed/SFGrid.h"

#include "editor/speedfeed/SFGridModel.h"
#include "library/table/SFGridLayout.h"

#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QScrollBar>
#include <QTimer>

namespace zb {

SFGrid::SFGrid(QWidget* parent) : QTableView(parent) {
    setObjectName(QStringLiteral("SFGrid"));
    horizontalHeader()->hide();
    verticalHeader()->hide();
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                    QAbstractItemView::EditKeyPressed);
    setWordWrap(true);
    setTabKeyNavigation(true);
    setContextMenuPolicy(Qt::DefaultContextMenu);
}

void SFGrid::SetGridModel(SFGridModel* model) {
    model_ = model;
    setModel(model);
    connect(model, &SFGridModel::CellTyped, this, &SFGrid::CellTyped);
    // A redrawn table keeps the cursor where it was: the structure commands act on it.
    connect(model, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        kept_ = {ActiveColumn(), ActiveRow()};
    });
    connect(model, &QAbstractItemModel::modelReset, this, [this] {
        if (kept_.column == 0) return;
        adjusting_ = true;
        SetActiveCell(kept_.column, kept_.row);
        adjusting_ = false;
    });
}

int SFGrid::ActiveColumn() const {
    QModelIndex i = currentIndex();
    return i.isValid() ? i.column() + 1 : 0;
}

int SFGrid::ActiveRow() const {
    QModelIndex i = currentIndex();
    return i.isValid() ? i.row() + 1 : 0;
}

void SFGrid::SetActiveCell(int column, int row) {
    if (!model_) return;
    QModelIndex i = model_->index(row - 1, column - 1);
    if (i.isValid()) setCurrentIndex(i);
}

void SFGrid::ScrollHome() {
    // A hidden view scrolls to its current cell when it is shown, with whatever size it has
    // then; home is where a new table starts.
    scrollHome_ = !isVisible();
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
}

void SFGrid::showEvent(QShowEvent* event) {
    QTableView::showEvent(event);
    if (!scrollHome_) return;
    scrollHome_ = false;
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
}

void SFGrid::CellTyped(int column, int row, const QString& text) {
    typed_.push_back({column, row, text});
    // An edit is announced once its editor has closed (closeEditor); a text set directly on the
    // model goes out at once.
    if (state() != QAbstractItemView::EditingState) SendTyped();
}

void SFGrid::SendTyped() {
    std::vector<Typed> typed;
    typed.swap(typed_);
    for (const Typed& t : typed)
        emit Changed(t.column, t.row, t.text);
}

void SFGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    QTableView::closeEditor(editor, hint);
    SendTyped();
}

void SFGrid::CommitPendingEdit() {
    if (state() != QAbstractItemView::EditingState) return;
    if (QWidget* editor = indexWidget(currentIndex())) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
    SendTyped();
}

void SFGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    if (adjusting_ || !current.isValid() || !previous.isValid() || current == previous) return;
    const int column = previous.column() + 1, row = previous.row() + 1;
    const int newColumn = current.column() + 1, newRow = current.row() + 1;
    // After the mouse or key event that moved the cursor has finished with it, so that the
    // selection follows the corrected cell.
    QTimer::singleShot(0, this,
                       [this, column, row, newColumn, newRow] { LeaveCell(column, row, newColumn, newRow); });
}

void SFGrid::LeaveCell(int column, int row, int newColumn, int newRow) {
    if (ActiveColumn() != newColumn || ActiveRow() != newRow) return; // moved on meanwhile
    GridPosition to = zb::LeaveCell(op_, column, row, newColumn, newRow);
    if (to == GridPosition{newColumn, newRow}) return;
    if (isColumnHidden(to.column - 1) || isRowHidden(to.row - 1)) {
        // A cell the layout does not show: stay where the cursor was.
        to = {column, row};
    }
    adjusting_ = true;
    SetActiveCell(to.column, to.row);
    adjusting_ = false;
}

void SFGrid::keyPressEvent(QKeyEvent* event) {
    // Delete empties the cell, as in other spreadsheets; the empty text is stored as typed.
    if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier && !IsEditing()) {
        const QModelIndex current = currentIndex();
        if (current.isValid() && (model_->flags(current) & Qt::ItemIsEditable)) {
            model_->setData(current, QString());
            event->accept();
            return;
        }
    }
    QTableView::keyPressEvent(event);
}

void SFGrid::contextMenuEvent(QContextMenuEvent* event) {
    setFocus(Qt::PopupFocusReason);
    QModelIndex i = indexAt(viewport()->mapFromGlobal(event->globalPos()));
    if (i.isValid()) setCurrentIndex(i);
    if (popup_) popup_->exec(event->globalPos());
}

void SFGrid::focusOutEvent(QFocusEvent* event) {
    QTableView::focusOutEvent(event);
    // An editor of the grid's own takes the focus while a cell is typed; that is no loss.
    if (state() == QAbstractItemView::EditingState) return;
    if (event->reason() == Qt::PopupFocusReason) return;
    emit FocusLost();
}

} // namespace zb
