/*
 * Splits a grid into page-sized blocks of rows and columns. The constructor packs rows greedily
 * into bands that fit the height left below the column headers, and packs columns the same way
 * into the width left beside the row headers. It then pairs every column band with every row band,
 * with row bands varying fastest. PageOf searches those blocks in order for the one that holds a
 * cell.
 */
#include "editor/materials/GridPageLayout.h"

#include <algorithm>
#include <utility>

namespace zb {

GridPageLayout::GridPageLayout(const GridPageMetrics& m) {
    // Bands of rows: as many as fit below the column headers, at least one.
    std::vector<std::pair<int, int>> rowBands;
    const double rowsRoom = m.pageHeight - m.columnHeaderHeight;
    // Rows past the end of rowHeights, or all rows when it is empty, take rowHeight.
    auto height = [&m](int row) {
        return static_cast<std::size_t>(row) < m.rowHeights.size() ? m.rowHeights[static_cast<std::size_t>(row)]
                                                                    : m.rowHeight;
    };
    for (int first = 0; first < m.rowCount;) {
        int count = 0;
        double used = 0;
        // The count == 0 test puts the first row into a band even when it is taller than the room,
        // so the loop always advances. The 1e-9 lets a band that fills the room exactly still fit
        // despite rounding. Example: room 100 and heights 40, 40, 30 give 40 + 40 = 80, but 80 +
        // 30 = 110 exceeds it, so the bands are (0,2) then (2,1).
        while (first + count < m.rowCount && (count == 0 || used + height(first + count) <= rowsRoom + 1e-9)) {
            used += height(first + count);
            ++count;
        }
        rowBands.emplace_back(first, count);
        first += count;
    }
    // A rowCount of 0 or below yields no bands. This single empty band still gives each column
    // band a page.
    if (rowBands.empty()) rowBands.emplace_back(0, 0); // the headers alone

    // Bands of columns: as many as fit beside the row headers, at least one.
    std::vector<std::pair<int, int>> columnBands;
    const double columnsRoom = m.pageWidth - m.rowHeaderWidth;
    const int columns = static_cast<int>(m.columnWidths.size());
    // With no column widths, columnBands stays empty and the layout has no pages at all.
    for (int first = 0; first < columns;) {
        int count = 0;
        double used = 0;
        while (first + count < columns &&
               (count == 0 || used + m.columnWidths[static_cast<std::size_t>(first + count)] <= columnsRoom + 1e-9)) {
            used += m.columnWidths[static_cast<std::size_t>(first + count)];
            ++count;
        }
        columnBands.emplace_back(first, count);
        first += count;
    }

    // Two column bands and three row bands give six pages: 0 to 2 are all rows of the first column
    // band, and 3 to 5 are those of the second.
    for (const auto& [firstColumn, columnCount] : columnBands)
        for (const auto& [firstRow, rowCount] : rowBands)
            pages_.push_back({firstRow, rowCount, firstColumn, columnCount});
}

int GridPageLayout::PageOf(int row, int column) const {
    for (std::size_t i = 0; i < pages_.size(); ++i) {
        const GridPage& p = pages_[i];
        if (row >= p.firstRow && row < p.firstRow + p.rowCount && column >= p.firstColumn &&
            column < p.firstColumn + p.columnCount)
            return static_cast<int>(i);
    }
    // A cell in no block, such as a negative index or any row of the empty (0,0) band, gives -1.
    return -1;
}

} // namespace zb
