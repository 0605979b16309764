// Changes of a whole speed/feed table rather than of one cell: inserting and deleting a data
// row or a column pair (a column header with its two data columns, kind-2 tables), and the
// percentage change of all speeds or feeds (ChangeSpeedFeed), which the quick change of the
// speed/feed tab and the global change both use. They work on the record in memory; the
// caller redraws, marks the table changed and saves it.
//
// Thread affinity: none; pure functions of their arguments.
#pragma once

#include "library/table/OperationTable.h"
#include "library/table/SpeedFeedTable.h"

namespace zb {

// The data row (from 1) of a grid row and the column pair (from 1; pair k holds data columns
// 2k - 1 and 2k, grid columns 2k + 1 and 2k + 2) of a grid column.
constexpr int DataRowOfGridRow(int gridRow) {
    return gridRow - 2;
}
constexpr int ColumnPairOfGridColumn(int gridColumn) {
    return (gridColumn - 1) / 2;
}

// Each answers whether it changed the table. Rows stay within 0..30, Cols within 0..20.
// InsertRow: rows r.. move down one place and row r becomes empty, header included; a table of
// 30 rows loses its last row. Nothing for r outside 1..30.
bool InsertRow(SpeedFeedTable& table, int r);
// DeleteRow: the rows after r move up and the last row becomes empty; nothing for r outside
// 1..Rows.
bool DeleteRow(SpeedFeedTable& table, int r);
// InsertColumn: pairs k.. move two columns to the right with their headers and pair k
// becomes empty; a table of 20 columns loses its last pair. Nothing for k outside 1..10.
bool InsertColumn(SpeedFeedTable& table, int k);
// DeleteColumn: the pairs after k move two columns to the left with their headers; nothing for
// k outside 1 .. the number of pairs.
bool DeleteColumn(SpeedFeedTable& table, int k);

// Multiplies every value above 0 of the speed columns (type 1) by s and of the feed columns
// (type 2) by f; a factor of 0 leaves its columns alone, as do headers, empty cells and
// plain-number columns (type 3). Products are stored at single precision, unrounded.
void ChangeSpeedFeed(SpeedFeedTable& table, const sf::OperationDef& op, double s, double f);

// The quick change's factors from the percentage typed and the button pressed, or the number
// of the message that refuses it: 540 for 0 %, 525 for a decrease of more than 50 %. A
// negative percentage works the other way.
struct QuickChangeFactors {
    double speed = 0; // 0: speeds stay
    double feed = 0;  // 0: feeds stay
    int refusal = 0;  // message number, 0 when accepted
};
QuickChangeFactors QuickChange(double percent, bool decrease, bool speedChosen);

} // namespace zb
