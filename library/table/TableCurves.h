// The curves of a speed/feed table for its chart, in display units: for a table with row
// headers, each speed and feed column against the row parameter (speeds on the first axis,
// feeds on the second); for a table with column headers, one curve per column header (the
// pair's second column: the feed of an end mill, the passes of a grinding table) against the row
// parameter. A row is a point when its header and value are both above 0, so a value typed
// an order of magnitude off stands out of its curve. A one-row table has no curve.
//
// Thread affinity: none; converts with MetricModeFlag.
#pragma once

#include "library/table/SFGridLayout.h"

#include <string>
#include <utility>
#include <vector>

namespace zb {

struct TableCurve {
    std::string name; // the column's heading on one line, or the column header with its unit
    int axis = 0;     // 0 the first value axis, 1 the second
    std::vector<std::pair<double, double>> points; // (row parameter, value), by row parameter
};

struct TableCurves {
    std::string xTitle;       // the row parameter with its display unit
    std::string axisTitle[2]; // "" when the axis carries no curve
    std::vector<TableCurve> curves;
};

TableCurves CurvesOf(const SFGridLayout& layout, const SpeedFeedTable& table);

// A stored value in the display unit of its stored unit word (unchanged for other words).
double DisplayValue(float stored, std::string_view storedUnit);

} // namespace zb
