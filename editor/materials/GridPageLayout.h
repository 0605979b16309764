// Which rows and columns of a grid go on which printed page. Plain arithmetic over sizes in the
// device's units, without Qt, so that every print of a grid (the material and archive lists,
// one page per speed/feed table, the debug window's text) pages the same way and the paging is
// tested without a printer.
//
// Pages run down, then across: every band of rows of the first band of columns, then those of
// the next. The column headers and the row headers are repeated on every page. A column wider
// than the page, or a row higher than it, gets a page of its own and is cut at the edge. Rows
// are all as high as rowHeight unless rowHeights gives each its own height (wrapped texts).
//
// Thread affinity: none.
#pragma once

#include <vector>

namespace zb {

struct GridPageMetrics {
    std::vector<double> columnWidths; // of the columns to print, in order
    int rowCount = 0;
    double rowHeight = 0;
    std::vector<double> rowHeights; // empty: every row rowHeight high
    double columnHeaderHeight = 0; // 0 when column headers are not printed
    double rowHeaderWidth = 0;     // 0 when row headers are not printed
    double pageWidth = 0;          // the area the grid may fill on each page
    double pageHeight = 0;
};

// One page: a block of rows and columns (from 0). A grid without rows still has one page per
// band of columns, showing its headers.
struct GridPage {
    int firstRow = 0;
    int rowCount = 0;
    int firstColumn = 0;
    int columnCount = 0;
    bool operator==(const GridPage&) const = default;
};

class GridPageLayout {
public:
    explicit GridPageLayout(const GridPageMetrics& metrics);

    const std::vector<GridPage>& Pages() const { return pages_; }
    int PageCount() const { return static_cast<int>(pages_.size()); }
    // The page (from 0) a cell is printed on; -1 outside the grid.
    int PageOf(int row, int column) const;

private:
    std::vector<GridPage> pages_;
};

} // namespace zb
