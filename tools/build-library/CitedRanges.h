// The reference ranges the starter data cite (data/realism/, written by
// data/archive/generate_archive.py): per cutting-data group, operation, tool and row/column the
// range a cell was derived from, and the group of every archive material. The builder pulls the
// starter library's cells that follow a curve of the reference into their range; the realism
// check compares every cited cell with its range.
#pragma once

#include "library/table/SpeedFeedTable.h"

#include <functional>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace zbbuild {

struct CitedRange {
    std::string group; // "*": every group
    int op = 0;
    std::string tool;
    bool everyRow = false;
    float row = 0;
    bool everyColumn = false; // end mills: every column pair
    bool hasColumn = false;
    float column = 0;
    std::string value; // speed, feed, passes or rate
    double low = 0, high = std::numeric_limits<double>::infinity();
    bool own = true; // the group's own figure (not derived from another group or family)
    std::string source;
    int line = 0;

    // A curve of the reference: a range for one row or one column (not one for the whole table).
    bool FollowsCurve() const { return !everyRow || hasColumn; }
};

struct MaterialGroup {
    std::string group;
    double speedFactor = 1; // the material's correction of its group's speeds
    double rangeFactor = 1; // the factor on the group's speed ranges it is checked against
};

// A pair of groups whose speeds keep their order: the slower group's no higher than the faster's.
struct Ordering {
    std::string faster, slower;
    std::set<int> ops; // empty: every operation
};

// realism/ranges.csv, realism/groups.csv and realism/orderings.csv (groups by NAME1 in capitals); a malformed
// line throws SourceError.
std::vector<CitedRange> ReadCitedRanges(const std::string& path);
std::map<std::string, MaterialGroup> ReadMaterialGroups(const std::string& path);
std::vector<Ordering> ReadOrderings(const std::string& path);
// Operation numbers separated by blanks or commas, "*" for all (an empty set).
std::set<int> OperationList(const std::string& text, const std::string& file, int line);

// The ranges of a group (its own and those of group "*") by operation and tool.
class GroupRanges {
public:
    GroupRanges(const std::vector<CitedRange>& ranges, const std::string& group);
    bool Empty() const { return byTable_.empty(); }

    // Calls back for every cell of an operation's and tool's table that a range cites: the row,
    // the column and the range. Returns the number of ranges of the table that found no cell.
    using CellCallback = std::function<void(int row, int column, const CitedRange& range)>;
    int ForEachCitedCell(int op, const std::string& tool, const zb::SpeedFeedTable& table,
                         const CellCallback& callback) const;
    const std::vector<const CitedRange*>* Of(int op, const std::string& tool) const;

private:
    std::map<std::pair<int, std::string>, std::vector<const CitedRange*>> byTable_;
};

// A cited range of a material: the group's, its speeds times the material's range factor.
struct MaterialRange {
    double low, high;
};
MaterialRange RangeFor(const CitedRange& range, const MaterialGroup& material);

} // namespace zbbuild
