#include "editor/materials/GridPageLayout.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace zb {

GridPageLayout::GridPageLayout(const GridPageMetrics& m) {
    const double rowsRoom = m.pageHeight - m.columnHeaderHeight;
    if (m.rowHeight > 0 && rowsRoom > 0)
        rowsPerPage_ = std::max(1, static_cast<int>(std::floor(rowsRoom / m.rowHeight + 1e-9)));

    // Bands of columns: as many as fit beside the row headers, at least one.
    std::vector<std::pair<int, int>> columnBands;
    const double columnsRoom = m.pageWidth - m.rowHeaderWidth;
    const int columns = static_cast<int>(m.columnWidths.size());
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

    for (const auto& [firstColumn, columnCount] : columnBands) {
        if (m.rowCount <= 0) {
            pages_.push_back({0, 0, firstColumn, columnCount});
            continue;
        }
        for (int firstRow = 0; firstRow < m.rowCount; firstRow += rowsPerPage_)
            pages_.push_back({firstRow, std::min(rowsPerPage_, m.rowCount - firstRow), firstColumn, columnCount});
    }
}

int GridPageLayout::PageOf(int row, int column) const {
    for (std::size_t i = 0; i < pages_.size(); ++i) {
        const GridPage& p = pages_[i];
        if (row >= p.firstRow && row < p.firstRow + p.rowCount && column >= p.firstColumn &&
            column < p.firstColumn + p.columnCount)
            return static_cast<int>(i);
    }
    return -1;
}

} // namespace zb
