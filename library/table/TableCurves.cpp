/*
 * Builds the chart data of a table. CurvesOf picks the columns to plot from the layout's operation
 * definition. Curve turns one column into (row header, value) points, converted by DisplayValue.
 * OneLine and WithUnit build the titles. Kind-1 tables get one curve per chosen column; other
 * kinds get one curve per positive column header.
 */
#include "library/table/TableCurves.h"

#include "library/numbers/NumberFormat.h"

#include <algorithm>

namespace zb {

namespace {

// A two-line heading on one line: CR LF becomes one blank.
std::string OneLine(std::string_view text) {
    std::string line;
    for (char c : text) {
        if (c == '\r') continue;
        // Example: "Feed\r\nrate" becomes "Feed rate", because the CR is dropped and the LF turns
        // into the blank.
        line += c == '\n' ? ' ' : c;
    }
    return line;
}

std::string WithUnit(const std::string& title, std::string_view storedUnit) {
    std::string unit = DisplayUnit(storedUnit);
    return unit.empty() ? title : title + " (" + unit + ")";
}

TableCurve Curve(const SFGridLayout& layout, const SpeedFeedTable& table, int column, std::string name,
                 int axis) {
    const sf::OperationDef& def = layout.Definition();
    TableCurve curve{std::move(name), axis, {}};
    // Scans all 30 rows, not only Rows. A header or value of 0, below 0 or NaN leaves the row out.
    for (int i = 1; i <= kMaxTableRows; ++i) {
        const float header = table.Cell[i][0], value = table.Cell[i][column];
        if (header > 0 && value > 0)
            curve.points.emplace_back(DisplayValue(header, def.RowUnits),
                                      DisplayValue(value, def.Units[static_cast<std::size_t>(column)]));
    }
    // The sort is stable, so rows with equal headers keep their table order.
    std::stable_sort(curve.points.begin(), curve.points.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    return curve;
}

} // namespace

double DisplayValue(float stored, std::string_view storedUnit) {
    const std::string display = DisplayUnit(storedUnit);
    // The value is returned unconverted when the unit has no display word or displays as stored.
    if (display.empty() || display == storedUnit) return stored;
    return ConvertNumericUnit(storedUnit, display, stored);
}

TableCurves CurvesOf(const SFGridLayout& layout, const SpeedFeedTable& table) {
    TableCurves out;
    const sf::OperationDef& def = layout.Definition();
    if (layout.Operation() == 0 || def.Kind == 0) return out;
    out.xTitle = WithUnit(def.RowTitle, def.RowUnits);
    auto inUse = [&](int j) { return j <= def.Columns && def.Type[static_cast<std::size_t>(j)] > 0; };
    auto type = [&](int j) { return def.Type[static_cast<std::size_t>(j)]; };
    auto title = [&](int j) { return OneLine(def.Title[static_cast<std::size_t>(j)]); };
    if (def.Kind == 1) {
        bool rates = false;
        // One speed or feed column anywhere in the definition is enough to drop every plain-number
        // column below.
        for (int j = 1; j <= def.Columns; ++j)
            rates = rates || type(j) == ColumnTypeSpeed || type(j) == ColumnTypeFeed;
        for (int j = 1; j <= def.Columns; ++j) {
            if (!inUse(j)) continue;
            // Plain numbers (passes, peck diameters) only where the table has no rates.
            if (rates && type(j) == ColumnTypeNumber) continue;
            const int axis = type(j) == ColumnTypeFeed ? 1 : 0;
            out.curves.push_back(Curve(layout, table, j, title(j), axis));
            // The first curve placed on an axis names that axis.
            if (out.axisTitle[axis].empty()) out.axisTitle[axis] = title(j);
        }
        return out;
    }
    for (int k = 1; k <= kMaxTableCols / 2; ++k) {
        const float header = table.Cell[0][k];
        if (!(header > 0)) continue;
        // The pair's second column: the feed of an end mill, the passes of a grinding table.
        const int column = inUse(2 * k) ? 2 * k : inUse(2 * k - 1) ? 2 * k - 1 : 0;
        if (column == 0) continue;
        std::string name = NumFMT(header, def.ColUnits, kHeaderMask);
        const std::string unit = DisplayUnit(def.ColUnits);
        if (!unit.empty()) name += " " + unit;
        out.curves.push_back(Curve(layout, table, column, name, 0));
        // Each pair overwrites this title, so the last plotted pair names the axis.
        out.axisTitle[0] = title(column);
    }
    return out;
}

} // namespace zb
