/*
 * Edits a SpeedFeedTable in place. Rows and column pairs are inserted or deleted by shifting cells
 * one row or two columns, headers included, and blanking the place left. Speeds and feeds are
 * scaled by factors that QuickChange derives from a typed percentage.
 */
#include "library/table/TableEdits.h"

#include "platform/VbNumbers.h"

#include <algorithm>

namespace zb {

namespace {

// Pair count of a column count, halves to the even number (Cols 3 counts 2 pairs).
int PairCount(int cols) {
    // Example: 5 columns give 2.5, which rounds to 2 pairs; 1 column gives 0.
    return static_cast<int>(RoundHalfEven(cols / 2.0));
}

} // namespace

bool InsertRow(SpeedFeedTable& table, int r) {
    if (r < 1 || r > kMaxTableRows) return false;
    table.Rows = static_cast<std::int16_t>(std::min(table.Rows + 1, kMaxTableRows));
    // Copies bottom up, so each row moves before the row above overwrites it.
    for (int a = table.Rows; a >= r; --a)
        for (int i = 0; i <= table.Cols; ++i)
            table.Cell[a][i] = a == r ? 0.0f : table.Cell[a - 1][i];
    return true;
}

bool DeleteRow(SpeedFeedTable& table, int r) {
    if (r < 1 || r > table.Rows) return false;
    // Copies top down, so each row is read before it is replaced.
    for (int a = r; a <= table.Rows; ++a)
        for (int i = 0; i <= table.Cols; ++i)
            table.Cell[a][i] = a == table.Rows ? 0.0f : table.Cell[a + 1][i];
    table.Rows = static_cast<std::int16_t>(std::max(table.Rows - 1, 0));
    return true;
}

bool InsertColumn(SpeedFeedTable& table, int k) {
    if (k < 1 || k > kMaxTableCols / 2) return false;
    table.Cols = static_cast<std::int16_t>(std::min(table.Cols + 2, kMaxTableCols));
    // Uses the pair count after the increase, so the shifted last header has a place.
    for (int p = PairCount(table.Cols); p >= k; --p)
        table.Cell[0][p] = p == k ? 0.0f : table.Cell[0][p - 1];
    for (int i = 1; i <= table.Rows; ++i)
        for (int c = table.Cols; c >= 2 * k - 1; --c)
            table.Cell[i][c] = (c + 1) / 2 == k ? 0.0f : table.Cell[i][c - 2];
    return true;
}

bool DeleteColumn(SpeedFeedTable& table, int k) {
    const int n = PairCount(table.Cols);
    if (k < 1 || k > n) return false;
    for (int p = k; p <= n; ++p)
        table.Cell[0][p] = p == n ? 0.0f : table.Cell[0][p + 1];
    for (int i = 1; i <= table.Rows; ++i)
        for (int c = 2 * k - 1; c <= table.Cols; ++c)
            table.Cell[i][c] = (c + 1) / 2 == n || c + 2 > kMaxTableCols ? 0.0f : table.Cell[i][c + 2];
    table.Cols = static_cast<std::int16_t>(std::max(table.Cols - 2, 0));
    return true;
}

void ChangeSpeedFeed(SpeedFeedTable& table, const sf::OperationDef& op, double s, double f) {
    const int cols = std::min<int>(table.Cols, kMaxTableCols);
    for (int i = 1; i <= std::min<int>(table.Rows, kMaxTableRows); ++i)
        for (int j = 1; j <= cols; ++j) {
            float& cell = table.Cell[i][j];
            // Cells that are 0, below 0 or NaN are skipped.
            if (!(cell > 0)) continue;
            const int type = op.Type[static_cast<std::size_t>(j)];
            if (s != 0 && type == ColumnTypeSpeed)
                cell = static_cast<float>(cell * s);
            else if (f != 0 && type == ColumnTypeFeed)
                cell = static_cast<float>(cell * f);
        }
}

QuickChangeFactors QuickChange(double percent, bool decrease, bool speedChosen) {
    QuickChangeFactors q;
    if (percent == 0) {
        q.refusal = 540;
        return q;
    }
    if (decrease && percent > 50) {
        q.refusal = 525;
        return q;
    }
    // Example: a 20 % decrease gives 0.8 and an increase gives 1.2. Only the chosen factor is set;
    // the other stays 0.
    const double factor = decrease ? 1 - percent / 100 : 1 + percent / 100;
    (speedChosen ? q.speed : q.feed) = factor;
    return q;
}

} // namespace zb
