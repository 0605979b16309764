// How one speed/feed table stands in the editor's grid SFGrid for its operation: which grid
// cell is a title, a marker, a row or column header or a value, which rows and columns are
// visible, what text each cell shows, how a typed text becomes a stored value, how the table's
// Rows and Cols follow from the grid when it is saved, and where the cursor may go. Grid
// columns and rows are counted from 1, as the grid's users (and the command channel) count
// them:
//
//   row 1, column 1            column title (kind 2)
//   row 2, column 1            row title (kind 1 and 2)
//   rows 3..32, column 1       the marker "<=" (each row applies up to its header; "=>" for the
//                              pitch operations 4, 15 and 20 in metric mode)
//   rows 3..32, column 2       row headers Cell(1..30, 0)
//   row 2, columns 3..22       headings of data columns 1..20
//   row 1, columns 4, 6 .. 22  column headers Cell(0, k) of kind-2 tables, header k in 2k + 2
//   rows 3..32, columns 3..22  Cell(i, j) in row i + 2, column j + 2
//
// The grid shows every value of the record that is above 0 (a value of 0 or less is an empty
// cell), so what the grid shows and what the record holds never differ.
//
// Thread affinity: plain values; the routines format with MetricModeFlag and report through the
// calling thread's hooks (ErrorMessage, trap handler).
#pragma once

#include "library/table/OperationTable.h"
#include "library/table/SpeedFeedTable.h"

#include <optional>
#include <string>
#include <string_view>

namespace zb {

constexpr int kGridRows = kMaxTableRows + 2;    // 32
constexpr int kGridColumns = kMaxTableCols + 2; // 22
constexpr int kFirstDataRow = 3;
constexpr int kFirstDataColumn = 3;

enum class GridRole {
    None,         // an unused cell (row 1 above a speed column, row 1 and 2 of column 2, ...)
    ColTitle,     // row 1, column 1
    RowTitle,     // row 2, column 1
    Marker,       // column 1 of a data row
    Heading,      // row 2 above a data column
    RowHeader,    // column 2 of a data row
    ColumnHeader, // row 1 above the second column of a pair
    Value,        // a data cell
};

// A table cell: Cell[row][column] of SpeedFeedTable.
struct TableCell {
    int row = 0;
    int column = 0;
    bool operator==(const TableCell&) const = default;
};

// What a typed text did to its cell.
struct CellEntry {
    enum Result { Stored, Literal, Refused };
    Result result = Refused;
    std::string literal; // Literal: the text as typed (shown, never stored)
};

class SFGridLayout {
public:
    SFGridLayout() = default;
    // The layout of an operation; an empty slot (or opIndex outside 1..43) lays out nothing.
    SFGridLayout(const sf::OperationDef& def, int opIndex);

    int Operation() const { return op_; }
    const sf::OperationDef& Definition() const { return def_; }
    int Kind() const { return def_.Kind; }

    GridRole Role(int column, int row) const;
    bool ColumnVisible(int column) const;
    bool RowVisible(int row) const;
    // A visible header or value cell: the cells the user may type into.
    bool Enterable(int column, int row) const;

    // The table cell a header or value cell stands for; nothing for the other cells.
    std::optional<TableCell> CellOf(int column, int row) const;
    // The stored unit and display mask of a header or value cell.
    std::string_view UnitOf(int column, int row) const;
    std::string_view MaskOf(int column, int row) const;

    // The cell's text as the grid shows it: titles, headings and markers from the operation,
    // headers and values of the table in display units, "" for a value of 0 or less.
    std::string Text(const SpeedFeedTable& table, int column, int row) const;
    // The marker of the data rows.
    std::string Marker() const;

    // SaveSF's rule: Rows and Cols from what the grid shows. Kind 0 has one row and the
    // operation's columns; kind 1 and 2 end at the last row whose header reads above 0 (a row
    // with an empty header inside the table stays); kind 1 has the operation's columns; kind 2
    // ends at the last column header above 0 (Cols 1 when there is none).
    void FixTableSize(SpeedFeedTable& table) const;

    // A text typed into a header or value cell (SFGrid_Change): number text with an optional
    // unit, an expression, or a "~" literal. The text is formatted as the cell shows it
    // (FormatNumericField: expressions evaluated, typed units converted) and the value shown
    // is stored. Text that is none of these, or a value beyond the single range, is refused
    // with a message (ErrorMessage) and the cell keeps its value; an expression with an error
    // is reported by the evaluator and stores what it computed. A literal stores 0.
    CellEntry Enter(SpeedFeedTable& table, int column, int row, std::string_view typed) const;

private:
    bool DataColumnInUse(int j) const;
    sf::OperationDef def_;
    int op_ = 0;
};

// SFGrid_LeaveCell: where the cursor goes when it leaves (column, row) for (newColumn, newRow),
// so that it stays on cells that can be entered. Operations 9 and 10 (the end mills) reach
// their column headers from the first data row.
struct GridPosition {
    int column = 0;
    int row = 0;
    bool operator==(const GridPosition&) const = default;
};
GridPosition LeaveCell(int opIndex, int column, int row, int newColumn, int newRow);

} // namespace zb
