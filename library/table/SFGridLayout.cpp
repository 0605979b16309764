/*
 * Maps grid positions of the speed/feed editor onto one operation's table and back. Role
 * classifies a (column, row) by position alone, and the visibility tests, CellOf, UnitOf and
 * MaskOf all start from that role. Text and Enter combine these to show or store a value.
 * FixTableSize reads sizes back through Text, so the saved Rows and Cols follow the displayed text
 * rather than the raw cells. A layout built from an empty slot keeps op_ at 0, which makes Text,
 * FixTableSize and Enter do nothing.
 */
#include "library/table/SFGridLayout.h"

#include "library/numbers/NumberFormat.h"
#include "library/numbers/TypedNumber.h"
#include "library/steps/GuardedSteps.h"
#include "library/steps/Messages.h"
#include "platform/Error.h"

#include <cmath>
#include <limits>

namespace zb {

namespace {

bool IsPitchOperation(int op) {
    return op == 4 || op == 15 || op == 20;
}

// Wraps a plain string as an editable cell, so FormatNumericField can rewrite typed text in place
// without a grid control.
struct TextCell : EditableCell {
    std::string value;
    explicit TextCell(std::string_view v) : value(v) {}
    std::string text() const override { return value; }
    void setText(const std::string& t) override { value = t; }
};

} // namespace

SFGridLayout::SFGridLayout(const sf::OperationDef& def, int opIndex) {
    // Rejected input keeps the default definition and op_ 0 rather than a partial layout.
    if (opIndex < 1 || opIndex > kOperationCount || def.Name.empty()) return;
    def_ = def;
    op_ = opIndex;
}

bool SFGridLayout::DataColumnInUse(int j) const {
    return j >= 1 && j <= def_.Columns && j <= kMaxOperationColumns &&
           def_.Type[static_cast<std::size_t>(j)] > 0;
}

bool SFGridLayout::ColumnVisible(int column) const {
    // Columns 1 and 2 hold titles, markers and row headers, which only kind 1 and 2 tables have;
    // grid column c otherwise shows data column c - 2, and only while that column's type is above
    // 0.
    if (column == 1 || column == 2) return op_ != 0 && def_.Kind >= 1;
    return DataColumnInUse(column - 2);
}

bool SFGridLayout::RowVisible(int row) const {
    if (row < 1 || row > kGridRows) return false;
    // Row 1 carries column headers, so only kind 2 shows it. Rows 2 and 3 (headings and the single
    // data row) are always shown; further data rows are shown only for kind 1 and 2.
    if (row == 1) return def_.Kind == 2;
    if (row <= kFirstDataRow) return true;
    return def_.Kind >= 1;
}

GridRole SFGridLayout::Role(int column, int row) const {
    if (column < 1 || column > kGridColumns || row < 1 || row > kGridRows) return GridRole::None;
    if (column == 1) return row == 1 ? GridRole::ColTitle : row == 2 ? GridRole::RowTitle : GridRole::Marker;
    if (column == 2) return row >= kFirstDataRow ? GridRole::RowHeader : GridRole::None;
    if (row == 2) return GridRole::Heading;
    // Only even columns from 4 on carry a column header, one per pair of data columns; odd columns
    // in row 1 are unused.
    if (row == 1) return column % 2 == 0 ? GridRole::ColumnHeader : GridRole::None;
    return GridRole::Value;
}

bool SFGridLayout::Enterable(int column, int row) const {
    if (op_ == 0 || !ColumnVisible(column) || !RowVisible(row)) return false;
    GridRole role = Role(column, row);
    return role == GridRole::RowHeader || role == GridRole::ColumnHeader || role == GridRole::Value;
}

std::optional<TableCell> SFGridLayout::CellOf(int column, int row) const {
    switch (Role(column, row)) {
    case GridRole::RowHeader:
        return TableCell{row - 2, 0};
    case GridRole::ColumnHeader:
        // Column header k sits in grid column 2k + 2: column 8 gives (8 - 2) / 2 = 3, which is
        // Cell[0][3]. Value cells simply shift by 2, so column 5, row 4 is Cell[2][3].
        return TableCell{0, (column - 2) / 2};
    case GridRole::Value:
        return TableCell{row - 2, column - 2};
    default:
        return std::nullopt;
    }
}

std::string_view SFGridLayout::UnitOf(int column, int row) const {
    switch (Role(column, row)) {
    case GridRole::RowHeader:
        return def_.RowUnits;
    case GridRole::ColumnHeader:
        return def_.ColUnits;
    case GridRole::Value:
        return def_.Units[static_cast<std::size_t>(column - 2)];
    default:
        return {};
    }
}

std::string_view SFGridLayout::MaskOf(int column, int row) const {
    switch (Role(column, row)) {
    case GridRole::RowHeader:
    case GridRole::ColumnHeader:
        return kHeaderMask;
    case GridRole::Value:
        return def_.Format[static_cast<std::size_t>(column - 2)];
    default:
        return {};
    }
}

std::string SFGridLayout::Marker() const {
    return MetricModeFlag && IsPitchOperation(op_) ? "=>" : "<=";
}

std::string SFGridLayout::Text(const SpeedFeedTable& table, int column, int row) const {
    if (op_ == 0) return {};
    switch (Role(column, row)) {
    case GridRole::ColTitle:
        return def_.Kind == 2 ? def_.ColTitle : std::string();
    case GridRole::RowTitle:
        return def_.Kind >= 1 ? def_.RowTitle : std::string();
    case GridRole::Marker:
        return Marker();
    case GridRole::Heading:
        return DataColumnInUse(column - 2) ? def_.Title[static_cast<std::size_t>(column - 2)] : std::string();
    case GridRole::ColumnHeader:
        // Column headers exist only in kind 2 tables; for other kinds the cell stays blank and
        // never reaches the value read below.
        if (def_.Kind != 2) return {};
        [[fallthrough]];
    case GridRole::RowHeader:
    case GridRole::Value: {
        std::optional<TableCell> cell = CellOf(column, row);
        float v = table.Cell[cell->row][cell->column];
        // The negated test blanks NaN as well as 0 and negative values.
        if (!(v > 0)) return {};
        return NumFMT(v, UnitOf(column, row), MaskOf(column, row));
    }
    case GridRole::None:
        break;
    }
    return {};
}

void SFGridLayout::FixTableSize(SpeedFeedTable& table) const {
    if (op_ == 0) return;
    // Sizes are judged from the shown text, which is Text parsed back by TextValue, not from the
    // stored floats directly.
    auto reads = [&](int column, int row) { return TextValue(Text(table, column, row)) > 0; };
    if (def_.Kind == 0) {
        table.Rows = 1;
        table.Cols = def_.Columns;
        return;
    }
    int rows = 0;
    // Scans up from row 32 and stops at the first header above 0, giving rows = r - 2: a last
    // header in row 7 gives Rows 5, and no header at all gives 0.
    for (int r = kGridRows; r >= kFirstDataRow && rows == 0; --r)
        if (reads(2, r)) rows = r - 2;
    table.Rows = static_cast<std::int16_t>(rows);
    if (def_.Kind == 1) {
        table.Cols = def_.Columns;
        return;
    }
    int cols = 1;
    // Odd columns in row 1 have role None and read as 0, so only header columns count. A last
    // header in column 8 (header 3) gives Cols 6, two data columns per header.
    for (int c = kGridColumns; c >= 4; --c)
        if (reads(c, 1)) {
            cols = c - 2;
            break;
        }
    table.Cols = static_cast<std::int16_t>(cols);
}

CellEntry SFGridLayout::Enter(SpeedFeedTable& table, int column, int row, std::string_view typed) const {
    CellEntry entry;
    std::optional<TableCell> cell = CellOf(column, row);
    if (!Enterable(column, row) || !cell) return entry;
    if (std::optional<std::string> fault = TypedNumberFault(typed)) {
        ErrorMessage(*fault);
        return entry;
    }
    const std::string unit(UnitOf(column, row));
    TextCell field(typed);
    // Evaluates and converts the typed text into the form the cell displays; the value stored is
    // then read back from this formatted text, so the grid and the record agree.
    FormatNumericField(field, unit, MaskOf(column, row));
    float& target = table.Cell[cell->row][cell->column];
    // A literal zeroes the target so the cell shows empty, and the caller gets the formatted text
    // back in entry.literal.
    if (TrimText(field.value).starts_with("~")) {
        target = 0;
        entry.result = CellEntry::Literal;
        entry.literal = field.value;
        return entry;
    }
    // A value beyond the single range would be stored as infinity, or as 0 once the trap
    // has settled the overflow silently; either way not what was typed.
    const double shown = TextValue(field.value);
    std::optional<RuntimeError> failure;
    float value = 0;
    // Text beyond the float range is refused before conversion. Inside the range, the trap handler
    // keeps only the first error that FieldValue raises.
    if (std::isfinite(shown) && std::fabs(shown) <= std::numeric_limits<float>::max()) {
        ScopedTrapHandler record([&](const std::string&, const RuntimeError& error, const std::string&) {
            if (!failure) failure = error;
            return std::string("A");
        });
        value = FieldValue(field.value, unit);
    } else {
        failure = RuntimeError(ErrOverflow);
    }
    if (failure || !std::isfinite(value)) {
        ErrorMessage(StandardDescription(failure ? failure->Number() : ErrOverflow) + ": '" +
                     TrimText(typed) + "' cannot be stored in the table; the cell keeps its value.");
        return entry;
    }
    target = value;
    entry.result = CellEntry::Stored;
    return entry;
}

GridPosition LeaveCell(int opIndex, int column, int row, int newColumn, int newRow) {
    // Column 1 cannot be entered, so a move into it lands on the row header in column 2.
    int t = newColumn == 1 ? 2 : newColumn;
    // Leaving row 1 downward skips the heading row 2 and lands on the first data row.
    int u = row == 1 && newRow == 2 ? kFirstDataRow : newRow;
    // Going up from the first data row, operations 9 and 10 continue to their column headers in
    // row 1; all others stay on row 3.
    if (row == kFirstDataRow && newRow == 2) u = opIndex == 9 || opIndex == 10 ? 1 : kFirstDataRow;
    // A target in row 1 that is not a header (column 2 or an odd column) is redirected. A move
    // coming from below stays where it was.
    if (u == 1 && (t % 2 == 1 || t == 2)) {
        if (row >= 2) {
            t = column;
            u = row;
        } else if (newColumn > column) {
            // Moving right along row 1 jumps two columns to the next header, and past column 20 it
            // drops to (22, 3). Example: (6, 1) to (7, 1) gives (8, 1).
            t = column + 2;
            if (column + 2 > 20) {
                t = kGridColumns;
                u = kFirstDataRow;
            }
        } else if (newColumn < column) {
            // Moving left jumps back two columns; from column 4 or 5 it goes to the first data
            // cell (3, 3).
            if (column >= 6) {
                t = column - 2;
            } else {
                t = kFirstDataColumn;
                u = kFirstDataRow;
            }
        }
    }
    return {t, u};
}

} // namespace zb
