#include "Sources.h"
#include "platform/AsciiText.h"

#include "library/numbers/NumberFormat.h"
#include "library/table/ArchiveScaling.h"
#include "library/table/OperationCatalogue.h"
#include "platform/VbNumbers.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>

namespace zbbuild {

namespace fs = std::filesystem;

// Splits on commas with a small state machine. A quote opens quoting only as the first non-blank
// character of a field, and the blanks before it are dropped. Inside quotes a doubled quote gives
// one quote and a single quote closes. After the closing quote only blanks may follow up to the
// comma, and they are not kept. A quote in the middle of an unquoted field is ordinary text.
// Unquoted fields keep their blanks for the callers to trim. Example: ` "a,""b""" ,c` gives
// `a,"b"` and `c`.
std::vector<std::string> SplitCsvLine(const std::string& line, const std::string& file, int lineNumber) {
    std::vector<std::string> fields;
    std::string field;
    // wasQuoted stays true from the closing quote to the next comma, so a second opening quote or
    // any text after the quote in the same field is caught.
    bool quoted = false, wasQuoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        if (quoted) {
            if (c == '"') {
                if (i + 1 < line.size() && line[i + 1] == '"') {
                    field += '"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
        } else if (c == '"' && zb::TrimText(field).empty() && !wasQuoted) {
            field.clear();
            quoted = wasQuoted = true;
        } else if (c == ',') {
            fields.push_back(field);
            field.clear();
            wasQuoted = false;
        } else if (wasQuoted) {
            if (!std::isspace(static_cast<unsigned char>(c)))
                throw SourceError(file, lineNumber,
                                  "text after a closing quote in field " + std::to_string(fields.size() + 1));
        } else {
            field += c;
        }
    }
    if (quoted) throw SourceError(file, lineNumber, "a quoted field is not closed");
    // The last field is pushed after the loop, so an empty line gives one empty field and a
    // trailing comma gives a final empty field; callers can therefore always read fields[0].
    fields.push_back(field);
    return fields;
}

// Opened in binary so the bytes come through unchanged; the CR of CR LF endings is removed below
// by hand. number counts every physical line, the skipped ones included, so messages point at the
// line an editor shows.
std::vector<SourceLine> ContentLines(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw SourceError(path, 0, "cannot be read");
    std::vector<SourceLine> lines;
    std::string text;
    int number = 0;
    while (std::getline(in, text)) {
        ++number;
        if (!text.empty() && text.back() == '\r') text.pop_back();
        // A UTF-8 byte order mark is stripped from the first line only.
        if (number == 1 && text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
        // A line is a comment only when '#' is its first non-blank character; a '#' later in a
        // line is data.
        if (zb::TrimText(text).empty() || zb::TrimText(text).front() == '#') continue;
        lines.push_back({number, text});
    }
    return lines;
}

// Trims before the check, so ' 12.5 ' passes. The 3.4e38 bound keeps the value within the range of
// a float, to which the template and archive readers cast it; infinities and NaN are refused as
// well.
double SourceNumber(const std::string& field, const std::string& file, int line, const char* what) {
    std::string t = zb::TrimText(field);
    if (!zb::IsNumericText(t))
        throw SourceError(file, line, std::string(what) + " '" + field + "' is not a number");
    double v = zb::NumericTextValue(t);
    if (!std::isfinite(v) || std::fabs(v) > 3.4e38)
        throw SourceError(file, line, std::string(what) + " '" + field + "' is out of range");
    return v;
}

namespace {

// Accepts only an integral value from low to high. '2.5' and, for a 1 to 100 field, '101' both
// fail before the cast, which therefore never truncates or overflows.
int WholeNumber(const std::string& field, const std::string& file, int line, const char* what, int low,
                int high) {
    double v = SourceNumber(field, file, line, what);
    if (v != std::floor(v) || v < low || v > high)
        throw SourceError(file, line,
                          std::string(what) + " '" + field + "' must be a whole number from " +
                              std::to_string(low) + " to " + std::to_string(high));
    return static_cast<int>(v);
}

} // namespace

// Both lists must match in count and order. The file's names are trimmed and put in capitals, so
// columns must be passed in capitals. The error names lines[0].number, the first content line,
// which comes after any leading comments.
void ExpectHeader(const std::vector<SourceLine>& lines, const std::string& path,
                  const std::vector<std::string>& columns) {
    if (lines.empty()) throw SourceError(path, 0, "is empty (no header line)");
    auto fields = SplitCsvLine(lines[0].text, path, lines[0].number);
    for (auto& f : fields)
        f = zb::UpperAscii(zb::TrimText(f));
    if (fields != columns) {
        std::string expected;
        for (const auto& c : columns)
            expected += (expected.empty() ? "" : ",") + c;
        throw SourceError(path, lines[0].number, "header line must be " + expected);
    }
}

// Unlike ReadClasses, which allows its last column to be missing, every record here must have
// exactly the header's number of fields. The fields reach the callback untrimmed.
void ForEachRecord(const std::string& path, const std::vector<std::string>& columns,
                   const std::function<void(const std::vector<std::string>& fields, int line)>& callback) {
    auto lines = ContentLines(path);
    ExpectHeader(lines, path, columns);
    for (std::size_t n = 1; n < lines.size(); ++n) {
        const SourceLine& l = lines[n];
        auto f = SplitCsvLine(l.text, path, l.number);
        if (f.size() != columns.size())
            throw SourceError(path, l.number,
                              std::to_string(columns.size()) + " fields expected, " +
                                  std::to_string(f.size()) + " found");
        callback(f, l.number);
    }
}

std::vector<ClassSource> ReadClasses(const std::string& path) {
    auto lines = ContentLines(path);
    ExpectHeader(lines, path, {"CLASSINDEX", "CLASSNAME", "SPEED_PCT", "FEED_PCT", "NOTES"});
    std::vector<ClassSource> classes;
    std::set<int> indexes;
    std::set<std::string> names;
    for (std::size_t n = 1; n < lines.size(); ++n) {
        const SourceLine& l = lines[n];
        auto f = SplitCsvLine(l.text, path, l.number);
        // NOTES may be missing entirely, so 4 fields are accepted; its text is never read.
        if (f.size() < 4 || f.size() > 5)
            throw SourceError(path, l.number,
                              "4 or 5 fields expected, " + std::to_string(f.size()) + " found");
        ClassSource c;
        c.classIndex = WholeNumber(f[0], path, l.number, "CLASSINDEX", 1, 100);
        c.className = zb::TrimText(f[1]);
        if (c.className.empty() || c.className.size() > 25)
            throw SourceError(path, l.number, "CLASSNAME must have 1 to 25 characters");
        c.speedPct = SourceNumber(f[2], path, l.number, "SPEED_PCT");
        c.feedPct = SourceNumber(f[3], path, l.number, "FEED_PCT");
        if (c.speedPct <= 0 || c.feedPct <= 0)
            throw SourceError(path, l.number, "percentages must be above 0");
        if (!indexes.insert(c.classIndex).second)
            throw SourceError(path, l.number, "CLASSINDEX " + f[0] + " is used twice");
        // Names are compared in capitals, so 'Lathe' and 'LATHE' count as the same class.
        if (!names.insert(zb::UpperAscii(c.className)).second)
            throw SourceError(path, l.number, "CLASSNAME '" + c.className + "' is used twice");
        classes.push_back(c);
    }
    // A file with a header and no records is also refused.
    if (classes.empty()) throw SourceError(path, 0, "holds no class");
    // Returned in CLASSINDEX order, whatever the order of the file's lines.
    std::sort(classes.begin(), classes.end(), [](auto& a, auto& b) { return a.classIndex < b.classIndex; });
    return classes;
}

namespace {

// Reads one template table: operation and tool come from the file name, the table from its lines.
// COLUMNS and RATIOS lines may stand anywhere in the file. A single label line must come before
// the first data line. Each data line holds a row header followed by its cells.
TemplateTable ReadTemplateFile(const fs::path& file) {
    const std::string path = file.string();
    const std::string stem = file.stem().string();
    // Split at the first dash, so the tool name may itself hold dashes: '9-END_MILL.csv' gives
    // operation 9 and tool 'END MILL'. An empty part on either side is refused.
    auto dash = stem.find('-');
    if (dash == std::string::npos || dash == 0 || dash + 1 == stem.size())
        throw SourceError(path, 0, "file name must be <OPINDEX>-<TOOLNAME>.csv");
    TemplateTable t;
    t.file = path;
    t.opIndex = WholeNumber(stem.substr(0, dash), path, 0, "operation number of the file name", 1,
                            zb::kOperationCount);
    t.toolName = stem.substr(dash + 1);
    std::replace(t.toolName.begin(), t.toolName.end(), '_', ' ');
    // The check runs after underscores became blanks, so only letter case matters.
    if (zb::UpperAscii(t.toolName) != t.toolName)
        throw SourceError(path, 0, "tool names are written in capitals");

    // Indexed by the operation number itself, which WholeNumber has held to 1..kOperationCount.
    const zb::OperationDef& op = zb::StandardOperationCatalogue()[static_cast<std::size_t>(t.opIndex)];
    // Operations 30 and 39 have no slot in the catalogue, but the install scales their tables
    // (infeed grinding); the other empty slots hold no tables.
    const bool pairs = t.opIndex == 9 || t.opIndex == 10 || t.opIndex == 39;
    if (op.name.empty() && t.opIndex != 30 && t.opIndex != 39)
        throw SourceError(path, 0,
                          "operation " + std::to_string(t.opIndex) + " is an empty slot of the catalogue");
    // A catalogue operation without row ranges has one data line whose row header must be 0.
    // Operations 30 and 39 have no catalogue entry, so they take ascending row headers.
    const bool noRowHeaders = !op.name.empty() && op.ranges == 0;

    std::vector<float> columnHeaders;
    std::vector<zb::EMillRatio> ratios;
    bool labelSeen = false;
    // cols stays -1 until the first data line fixes how many cells each line must have.
    int rows = 0, cols = -1;
    // Remembers where COLUMNS stood, so a later count mismatch is reported on that line.
    int columnsLine = 0;
    for (const SourceLine& l : ContentLines(path)) {
        auto f = SplitCsvLine(l.text, path, l.number);
        std::string first = zb::UpperAscii(zb::TrimText(f[0]));
        if (first == "COLUMNS") {
            if (!pairs) throw SourceError(path, l.number, "COLUMNS belongs to operations 9, 10 and 39 only");
            if (!columnHeaders.empty()) throw SourceError(path, l.number, "a second COLUMNS line");
            // f.size() - 1 is the number of headers; the limit is kMaxTableCols / 2 because each
            // header covers a pair of cells.
            if (f.size() < 2 || f.size() - 1 > zb::kMaxTableCols / 2)
                throw SourceError(path, l.number, "COLUMNS needs 1 to 10 column headers");
            // previous starts at 0, so the first header must be above 0 and each next one strictly
            // above the last.
            float previous = 0;
            for (std::size_t k = 1; k < f.size(); ++k) {
                float v = static_cast<float>(SourceNumber(f[k], path, l.number, "column header"));
                if (v <= previous)
                    throw SourceError(path, l.number, "column headers must be above 0 and ascending");
                columnHeaders.push_back(v);
                previous = v;
            }
            columnsLine = l.number;
            continue;
        }
        if (first == "RATIOS") {
            if (t.opIndex != 9) throw SourceError(path, l.number, "RATIOS belongs to operation 9 only");
            // After the keyword the fields must form whole depth and feed pairs: at least one pair
            // and no odd field left over.
            if (f.size() < 3 || (f.size() - 1) % 2 != 0)
                throw SourceError(path, l.number, "RATIOS needs pairs of depth and feed percentages");
            for (std::size_t k = 1; k + 1 < f.size(); k += 2) {
                float depth = static_cast<float>(SourceNumber(f[k], path, l.number, "depth"));
                float ratio = static_cast<float>(SourceNumber(f[k + 1], path, l.number, "feed factor"));
                if (depth <= 0 || ratio <= 0) throw SourceError(path, l.number, "ratios must be above 0");
                // The new depth is compared with the last one as stored in text, and ratios
                // carries over between lines, so depths must ascend across all RATIOS lines
                // together.
                if (!ratios.empty() && depth <= zb::TextPartValue(ratios.back().depth))
                    throw SourceError(path, l.number, "depths must be ascending");
                ratios.push_back({zb::ValueText(depth), zb::ValueText(ratio)});
            }
            continue;
        }
        // Any line whose first field is not a number is taken as the one label line; a second one,
        // or one after data, is an error.
        if (!zb::IsNumericText(zb::TrimText(f[0]))) {
            if (labelSeen || rows > 0) throw SourceError(path, l.number, "'" + f[0] + "' is not a number");
            labelSeen = true; // the label line (ROW,SPEED,FEED,...)
            continue;
        }
        int cells = static_cast<int>(f.size()) - 1;
        if (cols < 0) cols = cells;
        if (cells != cols)
            throw SourceError(path, l.number,
                              std::to_string(cells) + " values where the first line has " +
                                  std::to_string(cols));
        // Counted before anything is stored, so a line past the limit is refused before it is
        // written.
        if (++rows > zb::kMaxTableRows) throw SourceError(path, l.number, "more than 30 rows");
        float header = static_cast<float>(SourceNumber(f[0], path, l.number, "row header"));
        if (noRowHeaders) {
            if (header != 0) throw SourceError(path, l.number, "this operation has no row headers: write 0");
        } else if (header <= 0 || (rows > 1 && header <= t.table.Cell[rows - 1][0])) {
            throw SourceError(path, l.number, "row headers must be above 0 and ascending");
        }
        t.table.Cell[rows][0] = header;
        // The j bound keeps an over-long first line from writing past the table; the cols check
        // after the loop then refuses the file.
        for (int j = 1; j <= cells && j <= zb::kMaxTableCols; ++j)
            t.table.Cell[rows][j] =
                static_cast<float>(SourceNumber(f[static_cast<std::size_t>(j)], path, l.number, "value"));
    }
    if (rows == 0) throw SourceError(path, 0, "holds no data line");
    if (noRowHeaders && rows != 1)
        throw SourceError(path, 0, "an operation without row headers has one data line");
    if (cols < 1 || cols > zb::kMaxTableCols) throw SourceError(path, 0, "1 to 20 values per line expected");
    if (pairs) {
        if (columnHeaders.empty()) throw SourceError(path, 0, "a COLUMNS line is missing");
        // Each column header covers two cells, so 3 headers need 6 values per line.
        if (static_cast<std::size_t>(cols) != 2 * columnHeaders.size())
            throw SourceError(path, columnsLine,
                              std::to_string(columnHeaders.size()) + " column headers need " +
                                  std::to_string(2 * columnHeaders.size()) +
                                  " values per line, the data lines have " + std::to_string(cols));
        // Header k (from 0) goes to Cell[0][k + 1] and heads cells 2k + 1 and 2k + 2.
        for (std::size_t k = 0; k < columnHeaders.size(); ++k)
            t.table.Cell[0][k + 1] = columnHeaders[k];
    } else if (op.columns > 0 && cols != op.columns) {
        throw SourceError(path, 0,
                          "operation " + std::to_string(t.opIndex) + " has " + std::to_string(op.columns) +
                              " columns, the data lines have " + std::to_string(cols));
    }
    t.table.Rows = static_cast<std::int16_t>(rows);
    t.table.Cols = static_cast<std::int16_t>(cols);
    t.emillRatios = zb::FormatEMillRatios(ratios);
    return t;
}

} // namespace

// Only regular files ending exactly in '.csv' are read; other files and subfolders are ignored.
// is_directory takes an error code, so a path that cannot be examined reports 'is not a folder'.
std::vector<TemplateTable> ReadTemplate(const std::string& folder) {
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) throw SourceError(folder, 0, "is not a folder");
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.is_regular_file() && entry.path().extension() == ".csv") files.push_back(entry.path());
    std::vector<TemplateTable> tables;
    std::set<std::pair<int, std::string>> keys;
    for (const auto& file : files) {
        TemplateTable t = ReadTemplateFile(file);
        // The key is the decoded pair, so '9-END_MILL.csv' and '9-END MILL.csv' collide here.
        if (!keys.insert({t.opIndex, t.toolName}).second)
            throw SourceError(t.file, 0,
                              "a second table for operation " + std::to_string(t.opIndex) + " and tool " +
                                  t.toolName);
        tables.push_back(std::move(t));
    }
    if (tables.empty()) throw SourceError(folder, 0, "holds no table");
    // Directory order depends on the file system; sorting gives one order by operation and tool
    // regardless.
    std::sort(tables.begin(), tables.end(), [](auto& a, auto& b) {
        return std::tie(a.opIndex, a.toolName) < std::tie(b.opIndex, b.toolName);
    });
    return tables;
}

std::vector<zb::ArchiveMaterial> ReadArchive(const std::string& path) {
    auto lines = ContentLines(path);
    ExpectHeader(lines, path,
                 {"NAME1", "NAME2", "NAME3", "NAME4", "DESCRIPTION", "CLASS", "DENSITY", "HPTURN", "HPDRILL",
                  "HPMILL", "DATA", "SOURCE"});
    std::vector<zb::ArchiveMaterial> materials;
    std::set<std::string> names;
    for (std::size_t n = 1; n < lines.size(); ++n) {
        const SourceLine& l = lines[n];
        auto f = SplitCsvLine(l.text, path, l.number);
        if (f.size() != 12)
            throw SourceError(path, l.number, "12 fields expected, " + std::to_string(f.size()) + " found");
        zb::ArchiveMaterial m;
        auto& id = m.identity;
        id.name1 = zb::TrimText(f[0]);
        id.name2 = zb::TrimText(f[1]);
        id.name3 = zb::TrimText(f[2]);
        id.name4 = zb::TrimText(f[3]);
        id.description = zb::TrimText(f[4]);
        // NAME2 to NAME4 and DESCRIPTION may be empty; only NAME1 must be present, and it must be
        // unique when compared in capitals.
        if (id.name1.empty()) throw SourceError(path, l.number, "NAME1 is empty");
        if (!names.insert(zb::UpperAscii(id.name1)).second)
            throw SourceError(path, l.number, "NAME1 '" + id.name1 + "' is used twice");
        id.materialClass = WholeNumber(f[5], path, l.number, "CLASS", 0, 6);
        id.density = static_cast<float>(SourceNumber(f[6], path, l.number, "DENSITY"));
        id.hpTurn = static_cast<float>(SourceNumber(f[7], path, l.number, "HPTURN"));
        id.hpDrill = static_cast<float>(SourceNumber(f[8], path, l.number, "HPDRILL"));
        id.hpMill = static_cast<float>(SourceNumber(f[9], path, l.number, "HPMILL"));
        if (id.density <= 0 || id.hpTurn <= 0 || id.hpDrill <= 0 || id.hpMill <= 0)
            throw SourceError(path, l.number, "DENSITY and the unit powers must be above 0");
        // DATA: exactly the 310 whole percentages the install reads.
        auto data = SplitCsvLine(f[10], path, l.number);
        // DATA is itself a comma list inside one quoted CSV field, so it is split a second time
        // here, after the outer quotes are gone.
        if (data.size() != static_cast<std::size_t>(zb::kCoefficientFields))
            throw SourceError(path, l.number,
                              "DATA holds " + std::to_string(data.size()) + " numbers, " +
                                  std::to_string(zb::kCoefficientFields) + " expected");
        // Each percentage is written back as a plain integer joined by bare commas, so blanks
        // around the numbers vanish. The 0 to 32767 range keeps every value within a signed 16-bit
        // integer.
        std::string normalized;
        for (const auto& d : data) {
            int v = WholeNumber(d, path, l.number, "DATA percentage", 0, 32767);
            normalized += (normalized.empty() ? "" : ",") + std::to_string(v);
        }
        m.data = normalized;
        materials.push_back(std::move(m));
    }
    if (materials.empty()) throw SourceError(path, 0, "holds no material");
    return materials;
}

// No header: every content line is one trimmed name, kept with its line number for later messages.
// Duplicates are found in capitals. An empty file gives an empty list, not an error. A name cannot
// start with '#', since ContentLines takes such a line for a comment.
std::vector<StarterName> ReadStarterNames(const std::string& path) {
    std::vector<StarterName> names;
    std::set<std::string> seen;
    for (const SourceLine& l : ContentLines(path)) {
        std::string name = zb::TrimText(l.text);
        if (!seen.insert(zb::UpperAscii(name)).second)
            throw SourceError(path, l.number, "'" + name + "' is listed twice");
        names.push_back({name, l.number});
    }
    return names;
}

} // namespace zbbuild
