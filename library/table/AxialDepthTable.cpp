/*
 * Holds the end-mill depth/feed table as typed text and converts it to and from its stored form.
 * FromStored swaps "." for the on-screen separator and fills rows from ParseEMillRatios;
 * StoredText formats the rows with FormatEMillRatios and turns "," back into ".". Inserting and
 * deleting shift whole rows within the fixed 100-row array, and LastRowHoldingData bounds both
 * what is stored and whether an insert fits.
 */
#include "library/table/AxialDepthTable.h"

#include "library/steps/Messages.h"
#include "library/table/SpeedFeedTable.h"

#include <algorithm>
#include <vector>

namespace zb {

namespace {

// These 1-based bounds are shared by Cell and SetCell: a position outside them reads as empty and
// ignores writes.
bool Inside(int row, int column) {
    return row >= 1 && row <= AxialDepthTable::kRows && column >= 1 && column <= AxialDepthTable::kColumns;
}

} // namespace

AxialDepthTable AxialDepthTable::FromStored(std::string_view stored, char decimalSeparator) {
    AxialDepthTable table;
    std::string shown(stored);
    // The swap happens before parsing, so the cells hold exactly the text the user sees.
    std::replace(shown.begin(), shown.end(), '.', decimalSeparator);
    int row = 1;
    for (EMillRatio& pair : ParseEMillRatios(shown)) {
        // Pairs beyond row 100 are dropped.
        if (row > kRows) break;
        table.SetCell(row, 1, std::move(pair.depth));
        table.SetCell(row, 2, std::move(pair.ratio));
        ++row;
    }
    return table;
}

const std::string& AxialDepthTable::Cell(int row, int column) const {
    // A static empty string lets an out-of-range read still return a reference.
    static const std::string kEmpty;
    if (!Inside(row, column)) return kEmpty;
    return cells_[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)];
}

void AxialDepthTable::SetCell(int row, int column, std::string text) {
    if (Inside(row, column))
        cells_[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)] = std::move(text);
}

int AxialDepthTable::LastRowHoldingData() const {
    for (int row = kRows; row >= 1; --row)
        if (!Cell(row, 1).empty() || !Cell(row, 2).empty()) return row;
    return 0;
}

bool AxialDepthTable::InsertRow(int row) {
    // An insert is refused when row 100 holds data, since the shift would push it off the end.
    if (row < 1 || row > kRows || LastRowHoldingData() == kRows) return false;
    // Rows from `row` through 99 move to `row`+1 through 100, and the row they leave is then
    // cleared.
    std::move_backward(cells_.begin() + (row - 1), cells_.end() - 1, cells_.end());
    cells_[static_cast<std::size_t>(row - 1)] = {};
    return true;
}

void AxialDepthTable::DeleteRow(int row) {
    if (row < 1 || row > kRows) return;
    // For example, DeleteRow(3) moves rows 4 to 100 up to rows 3 to 99 and clears row 100.
    std::move(cells_.begin() + row, cells_.end(), cells_.begin() + (row - 1));
    cells_.back() = {};
}

std::string AxialDepthTable::StoredText() const {
    std::vector<EMillRatio> rows;
    // Empty rows between filled rows are stored as well, so the rows keep their positions across a
    // round trip.
    for (int row = 1; row <= LastRowHoldingData(); ++row)
        rows.push_back({Cell(row, 1), Cell(row, 2)});
    std::string text = FormatEMillRatios(rows);
    // Runs after formatting, so a "," typed in any cell is stored as ".".
    std::replace(text.begin(), text.end(), ',', '.');
    return text;
}

std::optional<std::string> AxialCellFault(std::string_view text) {
    std::size_t at = 0;
    bool digits = false, point = false;
    // Scans the leading run of digits with at most one "." or ",". The cell is accepted only when
    // that run is the whole text and holds a digit. "1.5x" stops at "x" and "1,2.3" stops at the
    // second separator; "." alone reaches the end with no digit, so its last character is named.
    for (; at < text.size(); ++at) {
        const char c = text[at];
        if (c >= '0' && c <= '9') {
            digits = true;
        } else if ((c == '.' || c == ',') && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (text.empty() || (at == text.size() && digits)) return std::nullopt;
    // A lone decimal point is no number either: point at it.
    const std::string_view wrong = at == text.size() ? text.substr(text.size() - 1) : text.substr(at);
    return LanguageText(148) + std::string(wrong) + LanguageText(81) + std::string(text);
}

} // namespace zb
