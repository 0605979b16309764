// MatGrid, the material grid of the first tab (and the base of the install tab's archive grid,
// whose model puts a selection column first): a table view over the material list model with
// the class combo cells, number cells that accept only number text, the two density columns
// (inch shown in inch mode, metric in metric mode, both in debug mode) and the hidden index
// column. Cells are edited in place (typing starts an edit) and written back at once; a right
// click makes the clicked cell current and shows the grid's pop-up menu. Column widths are
// kept in settings.ini in twips, so they mean the same on every screen. The last column
// stretches to the window's edge, and a text a cell cuts off shows in full in its tool tip.
//
// Ownership: a child widget of its tab; the model belongs to the grid. Thread affinity: the
// user-interface thread.
#pragma once

#include <QStyledItemDelegate>
#include <QTableView>
#include <QValidator>

class QMenu;

namespace zb {

class MaterialListModel;

// Number text as it is typed: digits, one decimal point ("," or "."), an exponent; acceptable
// when it reads as a number.
class NumberTextValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int& position) const override;
};

// The class combo cell: the seven class names, the value is the class index. A choice is
// written at once.
class ClassComboDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    // At least as wide as the longest class name, whatever the column's width.
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;
};

// Number cells: a line edit that takes digits, one "," or "." and an exponent.
class NumberDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
};

class MaterialGrid : public QTableView {
    Q_OBJECT

public:
    explicit MaterialGrid(QWidget* parent = nullptr);

    // Binds the grid to its model (owned by the grid) and sets up the columns: headers, combo
    // and number cells, the hidden columns for the unit mode, then the stored widths of the
    // visible columns (InitializeGridSettings).
    void InitializeGridSettings(MaterialListModel* model, bool metricMode);
    MaterialListModel* Model() const { return model_; }

    // Shows or hides the other density column and the index column (debug mode).
    virtual void SetDebugColumns(bool debug);
    // Writes the widths of the visible columns to settings.ini (the material grid's only).
    void SaveColumnWidths();
    // Writes an edit still open in a cell.
    void CommitPendingEdit();

    // The active cell, 0-based; -1 when there is none.
    int ActiveRow() const;
    int ActiveColumn() const;
    void SetActiveCell(int row, int column);

    void SetPopupMenu(QMenu* menu) { popup_ = menu; }

    // Makes the first row current when no cell is (the grid has rows).
    void KeepCurrentRow();

    // The cell's whole text when the cell is too narrow to show it, else "": its tool tip.
    QString CellToolTip(const QModelIndex& index) const;
    // The width a column needs to show its header in full.
    int HeaderWidth(int column) const;

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    // The grid column of a field column of the model (-1 when the grid has none).
    int GridColumn(int fieldColumn) const;
    double DesignWidth(int gridColumn) const;
    bool storeWidths_ = true;

private:
    MaterialListModel* model_ = nullptr;
    QMenu* popup_ = nullptr;
    bool metric_ = false;
};

} // namespace zb
