/*
 * Reads the realism sources (cited ranges, material groups and speed orderings) from CSV records
 * with ForEachRecord, checking each field and throwing SourceError with file and line on bad
 * input. GroupRanges indexes one group's ranges by operation and tool, adding "*" ranges only when
 * the group has ranges of its own, and holds pointers into the vector it was built from.
 * ForEachCitedCell uses that index to find the table cells each range covers and counts ranges
 * that match none. RangeFor then gives the bounds that one material's cell is held to.
 */
#include "CitedRanges.h"
#include "Sources.h"

#include "library/numbers/NumberFormat.h"
#include "platform/AsciiText.h"

#include <cmath>
#include <set>
#include <sstream>

namespace zbbuild {

namespace {

const std::set<std::string> kValues{"speed", "feed", "passes", "rate"};

// Relative tolerance of 1e-4, absolute below 1: a header of 0.04 matches 0.0401 but not 0.0402.
bool SameHeader(float a, float b) {
    return std::fabs(a - b) <= 1e-4f * std::max(1.0f, std::fabs(b));
}

} // namespace

// A ROW or COLUMN of "*" covers every row or column pair. An empty COLUMN sets neither flag, and a
// blank HIGH keeps CitedRange's default.
std::vector<CitedRange> ReadCitedRanges(const std::string& path) {
    std::vector<CitedRange> ranges;
    ForEachRecord(path, {"GROUP", "OP", "TOOL", "ROW", "COLUMN", "VALUE", "LOW", "HIGH", "OWN", "SOURCE"},
                  [&](const std::vector<std::string>& f, int line) {
                      CitedRange r;
                      r.line = line;
                      r.group = zb::TrimText(f[0]);
                      r.op = static_cast<int>(SourceNumber(f[1], path, line, "OP"));
                      r.tool = zb::TrimText(f[2]);
                      r.everyRow = zb::TrimText(f[3]) == "*";
                      if (!r.everyRow) r.row = static_cast<float>(SourceNumber(f[3], path, line, "ROW"));
                      const std::string column = zb::TrimText(f[4]);
                      r.everyColumn = column == "*";
                      r.hasColumn = !column.empty() && !r.everyColumn;
                      if (r.hasColumn)
                          r.column = static_cast<float>(SourceNumber(column, path, line, "COLUMN"));
                      r.value = zb::TrimText(f[5]);
                      if (!kValues.count(r.value))
                          throw SourceError(path, line,
                                            "VALUE '" + r.value + "' is not speed, feed, passes or rate");
                      r.low = SourceNumber(f[6], path, line, "LOW");
                      if (!zb::TrimText(f[7]).empty()) r.high = SourceNumber(f[7], path, line, "HIGH");
                      if (r.low < 0 || r.high < r.low)
                          throw SourceError(path, line, "LOW must be 0 or more and not above HIGH");
                      // OWN is set only by exactly "1"; SOURCE is kept untrimmed.
                      r.own = zb::TrimText(f[8]) == "1";
                      r.source = f[9];
                      ranges.push_back(std::move(r));
                  });
    return ranges;
}

std::map<std::string, MaterialGroup> ReadMaterialGroups(const std::string& path) {
    std::map<std::string, MaterialGroup> groups;
    ForEachRecord(path, {"NAME1", "GROUP", "SPEED_FACTOR", "RANGE_FACTOR", "CORRECTION"},
                  [&](const std::vector<std::string>& f, int line) {
                      MaterialGroup g{zb::TrimText(f[1]), SourceNumber(f[2], path, line, "SPEED_FACTOR"),
                                      SourceNumber(f[3], path, line, "RANGE_FACTOR")};
                      if (g.speedFactor <= 0 || g.rangeFactor <= 0)
                          throw SourceError(path, line, "factors must be above 0");
                      // Keys are trimmed and uppercased, so names differing only in case count as
                      // listed twice.
                      if (!groups.emplace(zb::UpperAscii(zb::TrimText(f[0])), g).second)
                          throw SourceError(path, line, "'" + zb::TrimText(f[0]) + "' is listed twice");
                  });
    return groups;
}

// "*" gives an empty set, meaning every operation. Words split on whitespace with a trailing comma
// dropped, so "9, 10" gives {9, 10}. Text with no words throws.
std::set<int> OperationList(const std::string& text, const std::string& file, int line) {
    std::set<int> ops;
    if (zb::TrimText(text) == "*") return ops;
    std::istringstream in(text);
    std::string word;
    while (in >> word) {
        if (!word.empty() && word.back() == ',') word.pop_back();
        ops.insert(static_cast<int>(SourceNumber(word, file, line, "operation")));
    }
    if (ops.empty()) throw SourceError(file, line, "no operation named (\"*\" for all)");
    return ops;
}

std::vector<Ordering> ReadOrderings(const std::string& path) {
    std::vector<Ordering> out;
    ForEachRecord(path, {"FASTER", "SLOWER", "OPERATIONS"}, [&](const std::vector<std::string>& f, int line) {
        out.push_back({zb::TrimText(f[0]), zb::TrimText(f[1]), OperationList(f[2], path, line)});
    });
    return out;
}

// The stored pointers refer into ranges, which must outlive this object and not be resized.
GroupRanges::GroupRanges(const std::vector<CitedRange>& ranges, const std::string& group) {
    for (const auto& r : ranges)
        if (r.group == group) byTable_[{r.op, r.tool}].push_back(&r);
    if (byTable_.empty()) return; // a group without ranges stays empty, whatever "*" holds
    for (const auto& r : ranges)
        if (r.group == "*") byTable_[{r.op, r.tool}].push_back(&r);
}

const std::vector<const CitedRange*>* GroupRanges::Of(int op, const std::string& tool) const {
    auto it = byTable_.find({op, tool});
    return it == byTable_.end() ? nullptr : &it->second;
}

// Returns how many ranges matched no cell. Operations 9 and 10 hold column pairs under header
// Cell[0][k], with speed in column 2k-1 and the other value in 2k. Other operations use column 1
// for speed and column 2 for any other value. Cols 4 gives pairs k = 1 and 2.
int GroupRanges::ForEachCitedCell(int op, const std::string& tool, const zb::SpeedFeedTable& table,
                                  const CellCallback& callback) const {
    const auto* ranges = Of(op, tool);
    if (!ranges) return 0;
    const bool pairs = op == 9 || op == 10;
    int unmatched = 0;
    for (const CitedRange* r : *ranges) {
        int found = 0;
        for (int i = 1; i <= table.Rows; ++i) {
            if (!r->everyRow && !SameHeader(table.Cell[i][0], r->row)) continue;
            if (!pairs) {
                callback(i, r->value == "speed" ? 1 : 2, *r);
                ++found;
                continue;
            }
            for (int k = 1; 2 * k <= table.Cols; ++k) {
                if (!r->everyColumn && !SameHeader(table.Cell[0][k], r->column)) continue;
                callback(i, r->value == "speed" ? 2 * k - 1 : 2 * k, *r);
                ++found;
            }
        }
        if (found == 0) ++unmatched;
    }
    return unmatched;
}

// Only speeds scale: a range factor of 0.8 turns 100-120 into 80-96, while feed, passes and rate
// keep the cited bounds.
MaterialRange RangeFor(const CitedRange& range, const MaterialGroup& material) {
    const double factor = range.value == "speed" ? material.rangeFactor : 1.0;
    return {range.low * factor, range.high * factor};
}

} // namespace zbbuild
