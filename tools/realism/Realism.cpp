/*
 * Checks speed and feed tables from a material library or archive against cited handbook ranges,
 * group speed orderings, row and column shape rules, and class and tool scaling.
 * ReadRealismSources loads the ranges, groups, orderings, exceptions and classes from a data
 * folder. LibraryTables, InstalledTables or LibraryTablesByClass then supply Material lists keyed
 * by (operation, upper-case tool name). Each Check function walks those lists against the sources
 * and returns fault strings; CheckRanges also returns per-cell findings and per-family tallies.
 */
#include "Realism.h"
#include "StarterTables.h"

#include "library/db/Database.h"
#include "library/db/LibraryQueries.h"
#include "library/db/LibraryRecords.h"
#include "library/numbers/NumberFormat.h"
#include "library/table/ArchiveScaling.h"
#include "library/table/SFLib.h"
#include "platform/AsciiText.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

namespace zbreal {

namespace {

using zbbuild::SourceError;

// The only value names an exception row may give besides "*"; ReadExceptions rejects any other.
const std::set<std::string> kValues{"speed", "feed", "passes", "rate"};

// Splits a markdown row such as "| a | b |" into trimmed cells {"a", "b"}. A line that does not
// both start and end with a pipe after trimming gives no cells, which ReadExceptions treats as
// "not a table row". "||" gives one empty cell.
std::vector<std::string> TableCells(const std::string& line) {
    std::vector<std::string> cells;
    std::string t = zb::TrimText(line);
    if (t.size() < 2 || t.front() != '|' || t.back() != '|') return cells;
    std::string cell;
    // Walks only between the outer pipes; each inner pipe closes a cell, and the last cell is
    // closed after the loop.
    for (std::size_t i = 1; i + 1 < t.size(); ++i) {
        if (t[i] == '|') {
            cells.push_back(zb::TrimText(cell));
            cell.clear();
        } else {
            cell += t[i];
        }
    }
    cells.push_back(zb::TrimText(cell));
    return cells;
}

// "*" matches anything; otherwise the comparison ignores case.
bool Matches(const std::string& pattern, const std::string& value) {
    return pattern == "*" || zb::EqualsNoCase(pattern, value);
}

// Group, tool and value must each match or be "*". Operations are whitespace-separated words, each
// with an optional trailing comma, compared as decimal text: "9, 10" covers 9 and 10 but not 19.
bool ExceptionCovers(const Exception& e, const std::string& group, int op, const std::string& tool,
                     const std::string& value) {
    if (!Matches(e.group, group) || !Matches(e.tool, tool) || !Matches(e.value, value)) return false;
    if (e.ops == "*") return true;
    std::istringstream in(e.ops);
    std::string word;
    while (in >> word) {
        if (!word.empty() && word.back() == ',') word.pop_back();
        if (word == std::to_string(op)) return true;
    }
    return false;
}

// Speed-like columns keep whole fpm (and passes whole numbers): half a unit is rounding.
double Rounding(const std::string& value, double v) {
    // Other values allow 0.5 % of themselves, so a feed of 0.012 allows 0.00006.
    return value == "speed" || value == "passes" ? 0.5 : 0.005 * std::fabs(v);
}

// Builds one fault line. The " at <column> in" part appears only when hasColumn is set, and an
// infinite upper bound prints as "(open)". f.range must point at the finding's range, as
// CheckRanges always sets it.
std::string Describe(const Finding& f) {
    std::ostringstream out;
    out << f.material << " (group " << f.group << "), operation " << f.op << " " << f.tool << " " << f.value;
    if (f.hasColumn) out << " at " << f.column << " in";
    out << ", row " << f.row << ": " << f.v << " against " << f.low << "-";
    if (std::isinf(f.high))
        out << "(open)";
    else
        out << f.high;
    out << " [" << f.range->source << "]";
    return out.str();
}

// Sets the shared zb::SFDataFormat from this file, or to 0 when none is read, so every library
// opened resets it before its tables are loaded.
zb::Connection OpenLibrary(const std::string& file) {
    auto c = zb::Connection::OpenFile(file, zb::OpenMode::ReadOnly);
    zb::SFDataFormat = zb::ReadDataFormat(c).value_or(0);
    return c;
}

// Maps material index to its first name; a repeated index keeps the last name read.
std::map<int, std::string> MaterialNames(zb::Connection& c) {
    std::map<int, std::string> names;
    for (const auto& m : zb::LibraryMaterials(c))
        names[m.matIndex] = m.identity.name1;
    return names;
}

// Columns of a table that hold speeds.
bool SpeedColumn(int op, int column) {
    // A column counts only when ClassScaling marks it both scaled and a speed.
    zbbuild::ClassColumn how = zbbuild::ClassScaling(op, column);
    return how.scaled && how.speed;
}

// Location prefix used by every fault, such as "<material>, operation 9 CARBIDE".
std::string Where(const std::string& material, int op, const std::string& tool) {
    return material + ", operation " + std::to_string(op) + " " + tool;
}

} // namespace

std::vector<Exception> ReadExceptions(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw SourceError(path, 0, "cannot be read");
    std::vector<Exception> out;
    std::string line;
    int number = 0;
    bool inSection = false;
    int rows = 0;
    while (std::getline(in, line)) {
        ++number;
        // Resetting the row count makes each such section skip its own header and separator again.
        if (line.starts_with("## ")) {
            inSection = zb::TrimText(line.substr(3)) == "Values outside their handbook range";
            rows = 0;
            continue;
        }
        if (!inSection) continue;
        auto cells = TableCells(line);
        // Blank lines and prose are skipped without counting as rows.
        if (cells.empty()) continue;
        if (++rows <= 2) continue; // the header and the separator
        if (cells.size() != 5)
            throw SourceError(path, number,
                              "an exception needs 5 cells: group | operations | tool | value | why");
        // The line number is kept with the exception.
        Exception e{cells[0], cells[1], cells[2], cells[3], cells[4], number};
        if (e.why.empty()) throw SourceError(path, number, "an exception must say why");
        if (e.value != "*" && !kValues.count(e.value))
            throw SourceError(path, number, "value '" + e.value + "' is not speed, feed, passes, rate or *");
        // Only validates the operations text through OperationList with this path and line; its
        // result is not kept.
        zbbuild::OperationList(e.ops, path, number);
        out.push_back(std::move(e));
    }
    return out;
}

// All paths are relative to dataFolder, and exceptions come from the exceptions section of
// SOURCES.md.
RealismSources ReadRealismSources(const std::string& dataFolder) {
    RealismSources s;
    s.ranges = zbbuild::ReadCitedRanges(dataFolder + "/realism/ranges.csv");
    s.groups = zbbuild::ReadMaterialGroups(dataFolder + "/realism/groups.csv");
    s.orderings = zbbuild::ReadOrderings(dataFolder + "/realism/orderings.csv");
    s.exceptions = ReadExceptions(dataFolder + "/SOURCES.md");
    s.classes = zbbuild::ReadClasses(dataFolder + "/starter/classes.csv");
    return s;
}

// Gathers every table of one class, grouped by material index; the std::map returns materials in
// ascending index order, which CheckConsistency relies on to pair materials across classes by
// position. Tool names are upper-cased so "HSS" and "CARBIDE" lookups match any stored case. A
// repeated (operation, tool) row replaces the earlier table. An index with no name gets an empty
// name.
std::vector<Material> LibraryTables(const std::string& libraryFile, int classIndex) {
    auto c = OpenLibrary(libraryFile);
    auto names = MaterialNames(c);
    std::map<int, Material> byIndex;
    zb::SFTableFilter filter;
    filter.classIndex = classIndex;
    zb::ForEachSFRow(c, filter, [&](const zb::SFTableRow& row) {
        Material& m = byIndex[row.matIndex];
        m.name = names[row.matIndex];
        zb::SpeedFeedTable t;
        zb::LoadSFData(row.record.texts, t);
        m.tables[{row.opIndex, zb::UpperAscii(row.record.toolName)}] = t;
    });
    std::vector<Material> out;
    for (auto& [index, m] : byIndex)
        out.push_back(std::move(m));
    return out;
}

// Copies the template material's class 1 tables to every archive material and scales each copy
// with that material's decoded coefficients and class. Results follow archive order. Throws when
// the library has no material named zb::kTemplateMaterial.
std::vector<Material> InstalledTables(const std::string& libraryFile, const std::string& archiveFile) {
    std::vector<Material> library = LibraryTables(libraryFile, 1);
    auto found = std::find_if(library.begin(), library.end(), [](const Material& m) {
        return zb::EqualsNoCase(m.name, zb::kTemplateMaterial);
    });
    if (found == library.end()) throw std::runtime_error(libraryFile + " holds no template material 1212");
    const Tables& pattern = found->tables;
    auto arc = zb::Connection::OpenFile(archiveFile, zb::OpenMode::ReadOnly);
    std::vector<Material> out;
    for (const auto& a : zb::ArchiveMaterials(arc)) {
        Material m{a.identity.name1, pattern};
        auto coefficients = zb::DecodeArchiveCoefficients(a.data);
        for (auto& [key, table] : m.tables)
            zb::ScaleArchiveTable(table, key.first, key.second, coefficients, a.identity.materialClass);
        out.push_back(std::move(m));
    }
    return out;
}

// Builds the tally key, e.g. operation 9 with "speed" gives "end milling speed"; an unlisted
// operation such as 12 gives "operation 12 speed".
std::string OperationFamily(int op, const std::string& value) {
    std::string family;
    switch (op) {
    case 1:
    case 18:
        family = "turning";
        break;
    case 2:
    case 3:
    case 5:
    case 19:
    case 27:
        family = "form, cutoff, trepan, burnish";
        break;
    case 4:
        family = "threading";
        break;
    case 6:
    case 7:
    case 8:
    case 22:
    case 23:
    case 24:
    case 25:
        family = "face milling";
        break;
    case 9:
    case 10:
        family = "end milling";
        break;
    case 11:
    case 14:
    case 26:
        family = "drilling";
        break;
    case 16:
    case 17:
        family = "reaming";
        break;
    case 15:
    case 20:
    case 21:
        family = "tapping";
        break;
    case 32:
    case 33:
        family = "sawing";
        break;
    default:
        family = "operation " + std::to_string(op);
    }
    return family + " " + value;
}

// For each material the group is found by upper-cased name, and its GroupRanges is built once per
// group and reused through try_emplace. A material without a group adds one fault and is otherwise
// skipped.
RangeReport CheckRanges(const RealismSources& sources, const std::vector<Material>& materials) {
    RangeReport report;
    std::map<std::string, zbbuild::GroupRanges> byGroup;
    for (const Material& m : materials) {
        auto g = sources.groups.find(zb::UpperAscii(m.name));
        if (g == sources.groups.end()) {
            report.faults.push_back(m.name + ": no group in realism/groups.csv");
            continue;
        }
        const MaterialGroup& mg = g->second;
        const auto& ranges = byGroup.try_emplace(mg.group, sources.ranges, mg.group).first->second;
        if (ranges.Empty()) report.faults.push_back(m.name + ": group '" + mg.group + "' has no cited range");
        for (const auto& [key, table] : m.tables) {
            const auto& [op, tool] = key;
            int unmatched =
                ranges.ForEachCitedCell(op, tool, table, [&](int i, int col, const CitedRange& r) {
                    // Operations 9 and 10 take a second key from row 0: columns 3 and 4 map to
                    // pair 2, so Cell[0][2] is reported. Other operations report 0 and no column.
                    const bool pairs = op == 9 || op == 10;
                    const int pair = (col + 1) / 2;
                    const zbbuild::MaterialRange bounds = zbbuild::RangeFor(r, mg);
                    Finding f{m.name,
                              mg.group,
                              op,
                              tool,
                              r.value,
                              table.Cell[i][0],
                              pairs ? table.Cell[0][pair] : 0.0f,
                              pairs,
                              table.Cell[i][col],
                              bounds.low,
                              bounds.high};
                    f.own = r.own;
                    f.range = &r;
                    const double tol = Rounding(r.value, f.v);
                    // With a speed range of 100-200 and tolerance 0.5, a value of 150 is in range,
                    // 80 is near (74.5 to 250.5), and 70 is outside. An open upper bound never
                    // fails high.
                    if (f.v >= f.low - tol && f.v <= f.high + tol)
                        f.verdict = Verdict::InRange;
                    else if (f.v >= 0.75 * f.low - tol && f.v <= 1.25 * f.high + tol)
                        f.verdict = Verdict::Near;
                    else
                        f.verdict = Verdict::Outside;
                    // Only Outside findings are faults, unless an exception covers them; the first
                    // covering exception in file order is attached. Near findings are counted but
                    // never faulted.
                    if (f.verdict == Verdict::Outside) {
                        for (const auto& e : sources.exceptions)
                            if (ExceptionCovers(e, mg.group, op, tool, r.value)) {
                                f.excuse = &e;
                                break;
                            }
                        if (!f.excuse) report.faults.push_back(Describe(f));
                    }
                    const std::string family = OperationFamily(op, r.value);
                    // Each finding counts once in all[family], and once in own[family] when the
                    // range is the group's own; the null entry is skipped. operator[] creates the
                    // family on first use.
                    for (auto* share : {&report.all[family], r.own ? &report.own[family] : nullptr}) {
                        if (!share) continue;
                        (f.verdict == Verdict::InRange ? share->inRange
                         : f.verdict == Verdict::Near  ? share->near
                                                       : share->outside)++;
                    }
                    report.findings.push_back(f);
                });
            // unmatched counts the cited ranges that located no cell in this table.
            if (unmatched > 0)
                report.faults.push_back(Where(m.name, op, tool) + ": " + std::to_string(unmatched) +
                                        " cited ranges find no cell (ranges.csv older than the template?)");
        }
        // A cited table the material lacks.
        for (const auto& r : sources.ranges)
            if ((r.group == mg.group || r.group == "*") && !m.tables.count({r.op, r.tool})) {
                // Ranges of group "*" apply to every material. The break limits this to one
                // missing-table fault per material.
                report.faults.push_back(Where(m.name, r.op, r.tool) + ": no table for the range of line " +
                                        std::to_string(r.line));
                break;
            }
    }
    return report;
}

// Returns one fault per table pair in which the slower group has speed cells more than 0.5 above
// the faster group's.
std::vector<std::string> CheckOrderings(const RealismSources& sources,
                                        const std::vector<Material>& materials) {
    // A material of each group that takes the group's speeds unchanged.
    std::map<std::string, const Material*> representative;
    // The first material of a group with a speed factor of exactly 1.0 represents it; emplace
    // keeps that first one.
    for (const Material& m : materials) {
        auto g = sources.groups.find(zb::UpperAscii(m.name));
        if (g != sources.groups.end() && g->second.speedFactor == 1.0)
            representative.emplace(g->second.group, &m);
    }
    std::vector<std::string> faults;
    for (const Ordering& o : sources.orderings) {
        auto fast = representative.find(o.faster), slow = representative.find(o.slower);
        // An ordering whose groups have no representative is skipped without a fault.
        if (fast == representative.end() || slow == representative.end()) continue;
        for (const auto& [key, slowTable] : slow->second->tables) {
            const int op = key.first;
            // An empty operation set means the ordering applies to every operation.
            if (!o.ops.empty() && !o.ops.count(op)) continue;
            auto ft = fast->second->tables.find(key);
            if (ft == fast->second->tables.end()) continue;
            const zb::SpeedFeedTable& fastTable = ft->second;
            int worst = 0;
            // Only rows and columns present in both tables, and only speed columns, are compared.
            for (int i = 1; i <= std::min(slowTable.Rows, fastTable.Rows); ++i)
                for (int c = 1; c <= std::min(slowTable.Cols, fastTable.Cols); ++c)
                    if (SpeedColumn(op, c) && slowTable.Cell[i][c] > fastTable.Cell[i][c] + 0.5f) ++worst;
            if (worst > 0)
                faults.push_back(Where(slow->second->name, op, key.second) + ": " + std::to_string(worst) +
                                 " speeds above " + fast->second->name + "'s (group " + o.slower +
                                 " must not be faster than " + o.faster + ")");
        }
    }
    return faults;
}

// Applies per-table shape rules and returns their faults; one table can give several.
std::vector<std::string> CheckShapes(const std::vector<Material>& materials) {
    static const std::set<int> byDepth{1, 6, 7, 8, 18}, byDiameter{11, 14, 16, 17, 26};
    std::vector<std::string> faults;
    for (const Material& m : materials) {
        for (const auto& [key, t] : m.tables) {
            const auto& [op, tool] = key;
            auto fault = [&](const std::string& what) {
                faults.push_back(Where(m.name, op, tool) + ": " + what);
            };
            if (tool == "CARBIDE") {
                auto hss = m.tables.find({op, "HSS"});
                // Carbide is compared with HSS only when both have the same row count, and only
                // the first slower speed cell is reported.
                if (hss != m.tables.end() && hss->second.Rows == t.Rows)
                    for (int i = 1; i <= t.Rows; ++i)
                        for (int c = 1; c <= t.Cols; ++c)
                            if (SpeedColumn(op, c) && t.Cell[i][c] + 0.5f < hss->second.Cell[i][c]) {
                                fault("carbide slower than HSS in row " + std::to_string(i));
                                // Setting i to Rows and breaking ends both loops after the first
                                // fault.
                                i = t.Rows;
                                break;
                            }
            }
            // Compares each row with the one above. For the depth operations the column 1 speed
            // must not rise by more than 0.5. For depth and diameter operations the column 2 feed
            // must not fall beyond a 1e-6 relative tolerance. Each offending row gives its own
            // fault.
            for (int i = 2; i <= t.Rows; ++i) {
                if (byDepth.count(op) && t.Cell[i][1] > t.Cell[i - 1][1] + 0.5f)
                    fault("the speed rises with the depth of cut at row " + std::to_string(i));
                if ((byDepth.count(op) || byDiameter.count(op)) &&
                    t.Cell[i][2] < t.Cell[i - 1][2] * (1 - 1e-6f))
                    fault("the feed falls from row " + std::to_string(i - 1) + " to row " +
                          std::to_string(i));
            }
            // Operation 9 rows are checked on every second column from 4 against the column two
            // before; only the first drop in a table is reported.
            if (op == 9)
                for (int i = 1; i <= t.Rows; ++i)
                    for (int c = 4; c <= t.Cols; c += 2)
                        if (t.Cell[i][c] < t.Cell[i][c - 2] * (1 - 1e-6f)) {
                            fault("the feed falls with the diameter in row " + std::to_string(i));
                            i = t.Rows;
                            break;
                        }
        }
    }
    return faults;
}

// Loads one table set per listed class, reopening the library each time; a repeated class index
// keeps the last load.
std::map<int, std::vector<Material>> LibraryTablesByClass(const RealismSources& sources,
                                                          const std::string& libraryFile) {
    std::map<int, std::vector<Material>> byClass;
    for (const auto& cls : sources.classes)
        byClass[cls.classIndex] = LibraryTables(libraryFile, cls.classIndex);
    return byClass;
}

// Returns one fault per table that differs from its class-scaled first-class table or its
// tool-raised HSS table.
std::vector<std::string> CheckConsistency(const RealismSources& sources,
                                          const std::map<int, std::vector<Material>>& byClass) {
    std::vector<std::string> faults;
    // Speeds are whole fpm, rounded in the template's table and again in the material's: below
    // 75 fpm the 2 % give way to 1.5 fpm.
    auto close = [](double v, double expected, bool whole) {
        // For whole columns an expected 60 allows 1.5 (2 % would be 1.2), and 300 allows 6. Scaled
        // feed columns get 2 % only. Unscaled columns also count as whole.
        return std::fabs(v - expected) <= std::max(0.02 * std::fabs(expected), whole ? 1.5 : 1e-9);
    };
    // Compares a table with a reference table scaled by speed and feed factors, column by column.
    auto compare = [&](const zb::SpeedFeedTable& t, const zb::SpeedFeedTable& base, int op, double speed,
                       double feed) -> std::string {
        // A shape difference is reported before any cell. Otherwise the first mismatching cell,
        // scanned column by column, is described, and an empty string means the tables agree.
        if (t.Rows != base.Rows || t.Cols != base.Cols) return "rows or columns differ";
        for (int c = 1; c <= t.Cols; ++c) {
            zbbuild::ClassColumn how = zbbuild::ClassScaling(op, c);
            for (int i = 1; i <= t.Rows; ++i) {
                double expected = base.Cell[i][c] * (how.scaled ? (how.speed ? speed : feed) : 1.0);
                if (!close(t.Cell[i][c], expected, how.speed || !how.scaled))
                    return "row " + std::to_string(i) + " column " + std::to_string(c) + ": " +
                           zb::ValueText(t.Cell[i][c]) + " where " +
                           zb::ValueText(static_cast<float>(expected)) + " is due";
            }
        }
        return {};
    };
    // The first listed class is the reference; a class missing from byClass yields an empty list.
    if (sources.classes.empty()) return faults;
    static const std::vector<Material> none;
    auto of = [&](int classIndex) -> const std::vector<Material>& {
        auto it = byClass.find(classIndex);
        return it == byClass.end() ? none : it->second;
    };
    const auto& first = of(sources.classes.front().classIndex);
    for (const auto& cls : sources.classes) {
        const auto& materials = of(cls.classIndex);
        // Materials pair by position with the first class, up to the shorter list, relying on both
        // being in index order.
        for (std::size_t n = 0; n < materials.size() && n < first.size(); ++n) {
            const Material& m = materials[n];
            for (const auto& [key, t] : m.tables) {
                const auto& [op, tool] = key;
                // Other classes must equal the first class's table for the same material and key,
                // scaled by the ratio of their percentages: a speedPct of 80 against 100 gives
                // 0.8. A key the first class lacks is skipped.
                if (&cls != &sources.classes.front()) {
                    auto base = first[n].tables.find(key);
                    if (base == first[n].tables.end()) continue;
                    const auto& c1 = sources.classes.front();
                    std::string why =
                        compare(t, base->second, op, cls.speedPct / c1.speedPct, cls.feedPct / c1.feedPct);
                    if (!why.empty())
                        faults.push_back(Where(m.name, op, tool) + ", class " + cls.className +
                                         ": not the class factor: " + why);
                }
                zb::ScaleFactors raise = zb::ToolRaise(tool);
                // Tools with no raise are skipped. The others must equal this material's HSS table
                // scaled by the raise, checked in every class.
                if (raise.speed == 1 && raise.feed == 1) continue;
                auto hss = m.tables.find({op, "HSS"});
                if (hss == m.tables.end()) continue;
                std::string why = compare(t, hss->second, op, raise.speed, raise.feed);
                if (!why.empty())
                    faults.push_back(Where(m.name, op, tool) + ", class " + cls.className +
                                     ": not the HSS table with the tool's raise: " + why);
            }
        }
    }
    return faults;
}

} // namespace zbreal
