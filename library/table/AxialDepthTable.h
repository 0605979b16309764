// The end-mill feed-factor table as its dialog edits it: 100 rows of two cells, the axial depth
// of cut in percent of the cutter diameter and the feed in percent of the tabulated feed, each
// holding text as typed.
//
// Stored text (EMILLRATIOS): rows 1 to the last row holding data, the two cells of a row joined
// by TAB, rows joined by CR LF, "." as the decimal point whatever the locale. On screen the
// decimal point is the system's own.
//
// Thread affinity: none; a plain value.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace zb {

class AxialDepthTable {
public:
    static constexpr int kRows = 100;
    static constexpr int kColumns = 2;

    // The stored text put into the table as one block from row 1, column 1 (TAB to the next
    // column, CR LF to the next row; a CR LF after the last row adds none), with every "."
    // shown as `decimalSeparator`. What lies beyond two columns or 100 rows is not shown.
    static AxialDepthTable FromStored(std::string_view stored, char decimalSeparator);

    // Cells by 1-based row and column; "" outside the table.
    const std::string& Cell(int row, int column) const;
    void SetCell(int row, int column, std::string text);

    // The last row (1-based) with a cell that is not empty; 0 for an empty table.
    int LastRowHoldingData() const;
    // An empty row at `row`; the rows from there move down one place. Refused (false) when the
    // last row holds data, which would drop out.
    bool InsertRow(int row);
    // Removes `row`; the rows below move up one place and the last row becomes empty.
    void DeleteRow(int row);

    // The stored text of the table with every "," as ".". Rows left empty between filled rows
    // are stored (a TAB alone); rows after the last filled row are not.
    std::string StoredText() const;

private:
    std::array<std::array<std::string, kColumns>, kRows> cells_{};
};

// Why a typed cell is refused: nothing for an empty cell or a number (digits with at most one
// "." or "," as decimal point); otherwise text 148, the first character that is not part of
// such a number, text 81 and the whole text, as the speed/feed grid words it.
std::optional<std::string> AxialCellFault(std::string_view text);

} // namespace zb
