/*
 * Keeps one boolean per row beside the row items, true meaning Current. The checked state of both
 * columns is derived from that single bit, so exactly one box of a row is checked. Click flips the
 * bit and Scope folds the rows on Current into an SFScope. The static functions map the headers to
 * language text numbers.
 */
#include "editor/speedfeed/ScopeGrid.h"

#include <algorithm>

namespace zb {

// current_ is as long as rows_ and starts all true.
ScopeGrid::ScopeGrid(std::vector<ScopeItem> rows) : rows_(std::move(rows)), current_(rows_.size(), true) {}

ScopeItem ScopeGrid::Item(int row) const {
    // at throws for a row outside 1..RowCount.
    return rows_.at(static_cast<std::size_t>(row - 1));
}

bool ScopeGrid::Checked(int row, int column) const {
    if (row < 1 || row > RowCount()) return false;
    const bool current = current_[static_cast<std::size_t>(row - 1)];
    if (column == CurrentColumn) return current;
    if (column == AllColumn) return !current;
    return false;
}

void ScopeGrid::Click(int row, int column) {
    if (row < 1 || row > RowCount() || (column != AllColumn && column != CurrentColumn)) return;
    // The clicked box changes; the other box of the row always shows the opposite.
    const auto at = static_cast<std::size_t>(row - 1);
    // A row on Current has its All box unchecked. A click on All sets the row to All, and a click
    // on Current also turns it over, so either box of the row flips it.
    current_[at] = !current_[at];
}

bool ScopeGrid::IsCurrent(ScopeItem item) const {
    // When an item has several rows, the first one is used.
    auto it = std::find(rows_.begin(), rows_.end(), item);
    return it != rows_.end() && current_[static_cast<std::size_t>(it - rows_.begin())];
}

void ScopeGrid::SetCurrent(ScopeItem item, bool current) {
    auto it = std::find(rows_.begin(), rows_.end(), item);
    if (it != rows_.end()) current_[static_cast<std::size_t>(it - rows_.begin())] = current;
}

SFScope ScopeGrid::Scope(const SFKeys& current, SFScope fixed) const {
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        if (!current_[i]) continue;
        // Example: rows Material on Current and the others on All, with current.matIndex 5, give
        // `fixed` with material 5 and nothing else changed.
        switch (rows_[i]) {
        case ScopeItem::Material:
            fixed.material = current.matIndex;
            break;
        case ScopeItem::Class:
            fixed.classIndex = current.classIndex;
            break;
        case ScopeItem::Operation:
            fixed.operation = current.opIndex;
            break;
        case ScopeItem::Tool:
            fixed.tool = current.toolName;
            break;
        }
    }
    return fixed;
}

int ScopeGrid::ColumnHeaderText(int column) {
    return column == AllColumn ? 555 : 556;
}

int ScopeGrid::RowHeaderText(ScopeItem item) {
    switch (item) {
    case ScopeItem::Material:
        return 557;
    case ScopeItem::Class:
        return 558;
    case ScopeItem::Operation:
        return 561;
    case ScopeItem::Tool:
        return 562;
    }
    // Reached only for a value outside the four enumerators.
    return 0;
}

} // namespace zb
