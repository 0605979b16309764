// SFGrid, the speed/feed tab's spreadsheet grid: a table view over SFGridModel with the grid's
// own title rows and columns (the view's headers are hidden), typing into a cell starting an
// edit and Delete emptying it, the leave-cell rules that keep the cursor on cells that can be
// entered, a right click that makes the clicked cell current and opens the window's pop-up
// menu, and a signal when the grid loses the focus.
//
// A typed cell is announced (Changed) once its editor has closed, so that the tab saves and
// redraws with the view back in its normal state.
//
// Ownership: a child widget of the tab; the model is set by the tab. Thread affinity: the
// user-interface thread.
#pragma once

#include <QString>
#include <QTableView>

#include <vector>

class QMenu;

namespace zb {

class SFGridModel;

class SFGrid : public QTableView {
    Q_OBJECT

public:
    explicit SFGrid(QWidget* parent = nullptr);

    void SetGridModel(SFGridModel* model);
    SFGridModel* GridModel() const { return model_; }
    // The operation whose leave-cell rules apply.
    void SetOperation(int opIndex) { op_ = opIndex; }
    void SetPopupMenu(QMenu* menu) { popup_ = menu; }

    // The active cell, 1-based (0 when there is none).
    int ActiveColumn() const;
    int ActiveRow() const;
    void SetActiveCell(int column, int row);
    // Shows the grid from its top left corner (titles included), now or when it is shown.
    void ScrollHome();
    // Whether a cell is being typed into.
    bool IsEditing() const { return state() == QAbstractItemView::EditingState; }
    // Writes an edit still open in a cell (its Changed is sent before this returns).
    void CommitPendingEdit();

signals:
    // SFGrid_Change: the user changed a header or value cell (1-based).
    void Changed(int column, int row, const QString& text);
    void FocusLost();

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct Typed {
        int column, row;
        QString text;
    };
    void CellTyped(int column, int row, const QString& text);
    void SendTyped();
    void LeaveCell(int column, int row, int newColumn, int newRow);

    SFGridModel* model_ = nullptr;
    QMenu* popup_ = nullptr;
    int op_ = 0;
    bool adjusting_ = false;
    bool scrollHome_ = false;
    struct {
        int column = 0, row = 0;
    } kept_;
    std::vector<Typed> typed_;
};

} // namespace zb
