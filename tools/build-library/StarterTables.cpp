/*
 * Builds the starter library's tables from the template tables. StarterTable takes one table
 * through material scaling, the pull into cited ranges, class scaling and a final rounding;
 * cutting operations take a shorter path without archive coefficients or ranges. StarterTableMaker
 * adds the group orderings on top. It caches each material's decoded data and its group's ranges,
 * and builds each group's table from one representative material. It then caps a slower group's
 * speed columns at the faster group's table. Building a group's table can first build the tables
 * of the groups it is ordered below.
 */
#include "StarterTables.h"

#include "library/db/LibraryQueries.h"
#include "library/table/OperationCatalogue.h"
#include "platform/AsciiText.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace zbbuild {

// Decides whether the class percentages touch a column and how it is rounded. For an operation
// with catalogue columns the column type decides: only speed and feed columns scale, and columns
// past the catalogue count never do. Otherwise the install's scaling decides, and a column the
// install leaves alone (places below 0) is not scaled.
ClassColumn ClassScaling(int opIndex, int column) {
    const zb::OperationDef& op = zb::StandardOperationCatalogue()[static_cast<std::size_t>(opIndex)];
    zb::ColumnScaling install = zb::InstallColumnScaling(opIndex, column);
    ClassColumn c;
    if (op.columns > 0) {
        if (column > op.columns) return c;
        std::int16_t type = op.column[static_cast<std::size_t>(column)].type;
        if (type != zb::ColumnTypeSpeed && type != zb::ColumnTypeFeed) return c;
        c.scaled = true;
        c.speed = type == zb::ColumnTypeSpeed;
    } else {
        if (install.places < 0) return c;
        c.scaled = true;
        c.speed = install.speed;
    }
    // Rounded as an install rounds that column; speeds to whole numbers, feeds to 4 places
    // where the install has no rule of its own.
    c.places = install.places >= 0 && install.speed == c.speed ? install.places : (c.speed ? 0 : 4);
    return c;
}

namespace {

// Scales the class's columns; rounded to the column's places unless `round` is false (the install
// scaling that follows rounds them).
zb::SpeedFeedTable ScaleForClass(const zb::SpeedFeedTable& source, int opIndex, const ClassSource& cls,
                                 bool round) {
    zb::SpeedFeedTable table = source;
    // Percentages become factors: an 80 % speed class turns a speed of 250 into 200.
    const double speed = cls.speedPct / 100.0, feed = cls.feedPct / 100.0;
    for (int c = 1; c <= table.Cols; ++c) {
        ClassColumn how = ClassScaling(opIndex, c);
        double factor = how.speed ? speed : feed;
        // A factor of exactly 1 leaves the column as it is, unrounded.
        if (!how.scaled || factor == 1.0) continue;
        for (int r = 1; r <= table.Rows; ++r) {
            double v = table.Cell[r][c] * factor;
            // With round false, only the columns the install scaling has places for stay
            // unrounded.
            bool rounded = round || zb::InstallColumnScaling(opIndex, c).places < 0;
            table.Cell[r][c] =
                static_cast<float>(rounded ? zb::RoundScaled(v, how.places, kStarterDigits) : v);
        }
    }
    return table;
}

// Moves the cells that a curve of the reference cites into their ranges; the cells of the same
// column (end mills: of the same row, along the diameters) between and beyond them take the
// correction of their cited neighbours, interpolated by the row or column header in proportion
// (on a log scale), so the table keeps its shape outside the points the reference gives.
void FollowCitedCurves(zb::SpeedFeedTable& table, int opIndex, const std::string& toolName,
                       const StarterMaterial& material) {
    // A ratio of 0 marks a cell no range cites; a cited cell always gets a positive ratio, since
    // only cells above 0 are taken.
    constexpr double kNone = 0;
    double ratio[zb::kMaxTableRows + 1][zb::kMaxTableCols + 1] = {};
    bool any = false;
    material.ranges->ForEachCitedCell(opIndex, toolName, table, [&](int r, int c, const CitedRange& range) {
        if (!range.FollowsCurve() || table.Cell[r][c] <= 0) return;
        MaterialRange bounds = RangeFor(range, material.group);
        double v = table.Cell[r][c];
        // The ratio moves the cell to its nearest bound. A cell of 300 against a range of 150 to
        // 250 gets 250/300 ≈ 0.833. A cell inside its range gets 1 and still anchors its
        // neighbours.
        ratio[r][c] = std::clamp(v, bounds.low, bounds.high) / v;
        any = true;
    });
    // No cited cell: the table stays as the archive scaling left it.
    if (!any) return;
    // Fills the uncited points of one line of cells: x their headers, at their ratios (kNone where
    // no range cites the cell).
    auto fill = [](std::vector<std::pair<double, double*>> line) {
        // cited holds the anchors' positions in ascending order and is fixed before any filling,
        // so filled points never become anchors.
        std::vector<std::size_t> cited;
        for (std::size_t i = 0; i < line.size(); ++i)
            if (*line[i].second != kNone) cited.push_back(i);
        if (cited.empty()) return;
        for (std::size_t i = 0; i < line.size(); ++i) {
            if (*line[i].second != kNone) continue;
            // The first anchor after i. Before the first anchor a point copies it, and after the
            // last a point copies the last, so both ends stay flat.
            auto next = std::upper_bound(cited.begin(), cited.end(), i);
            if (next == cited.begin()) {
                *line[i].second = *line[*next].second;
            } else if (next == cited.end()) {
                *line[i].second = *line[*(next - 1)].second;
            } else {
                const auto& [x0, r0] = line[*(next - 1)];
                const auto& [x1, r1] = line[*next];
                // Between anchors the log of the ratio runs linearly in the header: headers 10 and
                // 30 at ratios 0.8 and 1.0 give header 20 a ratio of sqrt(0.8) ≈ 0.894. Equal
                // headers give t = 0 and the lower anchor's ratio.
                double t = x1 > x0 ? (line[i].first - x0) / (x1 - x0) : 0;
                *line[i].second = std::exp(std::log(*r0) + t * (std::log(*r1) - std::log(*r0)));
            }
        }
    };
    // Operations 9 and 10 hold pairs of cells under each column header. Each row therefore gives
    // two lines, the first and the second cells of its pairs, with the pair's header as x. Other
    // operations run down each column by row header.
    const bool pairs = opIndex == 9 || opIndex == 10;
    if (pairs) {
        for (int r = 1; r <= table.Rows; ++r)
            for (int first = 1; first <= 2; ++first) {
                std::vector<std::pair<double, double*>> line;
                for (int c = first; c <= table.Cols; c += 2)
                    line.emplace_back(table.Cell[0][(c + 1) / 2], &ratio[r][c]);
                fill(line);
            }
    } else {
        for (int c = 1; c <= table.Cols; ++c) {
            std::vector<std::pair<double, double*>> line;
            for (int r = 1; r <= table.Rows; ++r)
                line.emplace_back(table.Cell[r][0], &ratio[r][c]);
            fill(line);
        }
    }
    // Lines without an anchor keep ratio 0, and their cells are left unchanged.
    for (int r = 1; r <= table.Rows; ++r)
        for (int c = 1; c <= table.Cols; ++c)
            if (ratio[r][c] != kNone) table.Cell[r][c] = static_cast<float>(table.Cell[r][c] * ratio[r][c]);
}

} // namespace

// Class scaling with each scaled column rounded at once, for tables that get no later rounding.
zb::SpeedFeedTable ForClass(const zb::SpeedFeedTable& source, int opIndex, const ClassSource& cls) {
    return ScaleForClass(source, opIndex, cls, true);
}

zb::SpeedFeedTable StarterTable(const zb::SpeedFeedTable& templateTable, int opIndex,
                                const std::string& toolName, const StarterMaterial& material,
                                const ClassSource& cls) {
    zb::SpeedFeedTable table = templateTable;
    // Cutting operations are scaled by material class alone; the archive coefficients and the
    // cited ranges do not apply to them.
    if (zb::IsCuttingOperation(opIndex)) {
        zb::ApplyCuttingTable(table, opIndex, material.materialClass);
        return ForClass(table, opIndex, cls);
    }
    // Unrounded until the end, so that each cell is rounded once.
    zb::ScaleArchiveTable(table, opIndex, toolName, material.coefficients, material.materialClass,
                          zb::ScalingChoices{.toolRaise = false, .significant = -1});
    // The ranges are applied before the class percentages, so the class scales the corrected
    // values: a cell pulled to 250 becomes 200 for an 80 % speed class.
    if (material.ranges) FollowCitedCurves(table, opIndex, toolName, material);
    table = ScaleForClass(table, opIndex, cls, false);
    // Rounds by the install's places where it has a rule, otherwise by the class's places when the
    // class scales the column; any other column stays unrounded.
    for (int c = 1; c <= table.Cols; ++c) {
        zb::ColumnScaling install = zb::InstallColumnScaling(opIndex, c);
        ClassColumn byClass = ClassScaling(opIndex, c);
        int places = install.places >= 0 ? install.places : byClass.scaled ? byClass.places : -1;
        if (places < 0) continue;
        for (int r = 1; r <= table.Rows; ++r)
            table.Cell[r][c] = static_cast<float>(zb::RoundScaled(table.Cell[r][c], places, kStarterDigits));
    }
    return table;
}

// A group's representative is an archive material whose two factors are both exactly 1. The first
// such material in archive order wins, since emplace does not replace an existing entry. Pointers
// into archive are kept, so that vector must outlive the maker unchanged.
StarterTableMaker::StarterTableMaker(const std::vector<zb::ArchiveMaterial>& archive,
                                     const std::map<std::string, MaterialGroup>& groups,
                                     const std::vector<CitedRange>& ranges,
                                     const std::vector<Ordering>& orderings)
    : allRanges_(ranges), groups_(groups), orderings_(orderings) {
    for (const auto& m : archive) {
        auto g = groups.find(zb::UpperAscii(m.identity.name1));
        if (g != groups.end() && g->second.speedFactor == 1.0 && g->second.rangeFactor == 1.0)
            representative_.emplace(g->second.group, &m);
    }
}

// Decodes a material's coefficients once and caches them under NAME1 in capitals. A material
// missing from the groups makes groups_.at throw. A group's ranges are built for its first
// material and shared with the rest through the pointer in StarterMaterial.
const StarterMaterial& StarterTableMaker::MaterialOf(const zb::ArchiveMaterial& m) {
    const std::string key = zb::UpperAscii(m.identity.name1);
    auto found = materials_.find(key);
    if (found != materials_.end()) return found->second;
    const MaterialGroup& group = groups_.at(key);
    const GroupRanges& ranges = ranges_.try_emplace(group.group, allRanges_, group.group).first->second;
    return materials_[key] = StarterMaterial{zb::DecodeArchiveCoefficients(m.data), m.identity.materialClass,
                                             group, &ranges};
}

const zb::SpeedFeedTable& StarterTableMaker::GroupTable(const std::string& group, const TemplateTable& source,
                                                        const ClassSource& cls) {
    // Keyed by group, operation, tool and class, so each group's table is built once per template
    // table and class.
    auto key = std::make_tuple(group, source.opIndex, source.toolName, cls.classIndex);
    auto found = groupTables_.find(key);
    if (found != groupTables_.end()) return found->second;
    zb::SpeedFeedTable table;
    // A group without a representative makes at throw; KeepOrder checks for one before calling
    // here.
    const zb::ArchiveMaterial* m = representative_.at(group);
    // When the representative is the template material itself, its table is the template scaled
    // for the class only, with no archive scaling or ordering.
    if (zb::EqualsNoCase(m->identity.name1, zb::kTemplateMaterial)) {
        table = ForClass(source.table, source.opIndex, cls); // the template as it is written
    } else {
        table = StarterTable(source.table, source.opIndex, source.toolName, MaterialOf(*m), cls);
        // With a speed factor of 1 the table stands for the group itself. KeepOrder may call
        // GroupTable for the faster groups, so those are built first.
        KeepOrder(table, group, 1.0, source, cls);
    }
    return groupTables_[key] = table;
}

void StarterTableMaker::KeepOrder(zb::SpeedFeedTable& table, const std::string& group, double speedFactor,
                                  const TemplateTable& source, const ClassSource& cls) {
    // Each matching ordering can only lower cells, so a cell ends at or below the cap of every
    // faster group listed for it.
    for (const Ordering& o : orderings_) {
        if (o.slower != group || (!o.ops.empty() && !o.ops.count(source.opIndex))) continue;
        // A faster group without a representative has no table and sets no cap.
        if (!representative_.count(o.faster)) continue;
        const zb::SpeedFeedTable& faster = GroupTable(o.faster, source, cls);
        for (int c = 1; c <= table.Cols; ++c) {
            ClassColumn how = ClassScaling(source.opIndex, c);
            // Only speed columns keep the order; feed columns and unscaled columns are left alone.
            if (!how.scaled || !how.speed) continue;
            // Only the rows both tables have are compared.
            for (int r = 1; r <= std::min(table.Rows, faster.Rows); ++r) {
                // The cap is the faster group's cell times this material's speed factor, rounded
                // as the column is. A faster cell of 200 with a factor of 0.9 caps at 180, so 195
                // drops to 180 and 170 stays.
                double cap = zb::RoundScaled(faster.Cell[r][c] * speedFactor, how.places, kStarterDigits);
                if (table.Cell[r][c] > cap) table.Cell[r][c] = static_cast<float>(cap);
            }
        }
    }
}

zb::SpeedFeedTable StarterTableMaker::Table(const zb::ArchiveMaterial& material, const TemplateTable& source,
                                            const ClassSource& cls) {
    const StarterMaterial& m = MaterialOf(material);
    zb::SpeedFeedTable table = StarterTable(source.table, source.opIndex, source.toolName, m, cls);
    // Tables of cutting operations are not capped by the orderings.
    if (!zb::IsCuttingOperation(source.opIndex))
        KeepOrder(table, m.group.group, m.group.speedFactor, source, cls);
    return table;
}

} // namespace zbbuild
