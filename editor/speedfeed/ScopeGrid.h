// ScopeGrid: the choice "all or only the current one" for some of material, class, operation
// and tool, as the scope dialogs show it in their check-box grid `OptionGrid` (column 1 All,
// column 2 Current; one row per item). Exactly one box of each row is checked; a new grid has
// Current checked in every row. A click on either box of a row turns the row over: the clicked
// box changes and the other takes the opposite state.
//
// The choice becomes an SFScope (library/db/SFScope.h) with the current items of the rows on
// Current fixed; the statements are made from that, never from text.
//
// Used by the tool add/delete dialog, the end-mill ratio change, the global change and the
// table print. Plain class without Qt; ScopeGridView (ScopeGridView.h) shows it.
#pragma once

#include "library/db/SFScope.h"
#include "library/table/CurrentSFTable.h"

#include <vector>

namespace zb {

enum class ScopeItem { Material, Class, Operation, Tool };

class ScopeGrid {
public:
    static constexpr int AllColumn = 1;
    static constexpr int CurrentColumn = 2;

    // The rows in the order given (numbered from 1), each on Current.
    explicit ScopeGrid(std::vector<ScopeItem> rows);

    int RowCount() const { return static_cast<int>(rows_.size()); }
    // The item of a row (1-based).
    ScopeItem Item(int row) const;
    // Whether the box of a row (1-based) and column (AllColumn, CurrentColumn) is checked;
    // false outside the grid.
    bool Checked(int row, int column) const;
    // A click on a box; outside the grid nothing happens.
    void Click(int row, int column);

    // Whether the row of an item is on Current; an item without a row is not.
    bool IsCurrent(ScopeItem item) const;
    void SetCurrent(ScopeItem item, bool current);

    // The selection: `fixed` with the current item of every row on Current added (material and
    // class by index, operation by number, tool by name). Rows on All leave `fixed` as it is.
    SFScope Scope(const SFKeys& current, SFScope fixed = {}) const;

    // The language texts of the headers: columns 555 "All" and 556 "Current"; rows 557
    // "Material", 558 "Class", 561 "Operation", 562 "Tool".
    static int ColumnHeaderText(int column);
    static int RowHeaderText(ScopeItem item);

private:
    std::vector<ScopeItem> rows_;
    std::vector<bool> current_;
};

} // namespace zb
