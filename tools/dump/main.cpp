// zelbrin-dump: shows what a library file holds, decoded: its materials and classes, any
// speed/feed table with its row and column headers in the operation's own titles, or the whole
// selection as CSV (one line per cell) for a spreadsheet or a diff. Reads only.

#include "library/db/Database.h"
#include "platform/AsciiText.h"
#include "library/steps/GuardedSteps.h"
#include "library/db/LibraryCopy.h"
#include "library/db/LibraryQueries.h"
#include "library/db/LibraryRecords.h"
#include "library/db/MaterialRecords.h"
#include "library/numbers/NumberFormat.h"
#include "library/table/OperationCatalogue.h"
#include "library/table/SFLib.h"
#include "library/table/SpeedFeedTable.h"
#include "platform/Error.h"
#include "platform/VbNumbers.h"

#include <algorithm>
#include <cctype>
#include <iomanip>
#include <iostream>
#include <map>
#include <optional>

namespace {

// Prints what a library or archive holds, reading through a connection opened read-only. main
// turns the arguments into Options. Run then takes one of three outputs: the archive's materials
// (--archive, with no filter applied), a material list with table counts (--list), or the tables
// themselves. Tables come either as aligned grids from PrintTable or as CSV with one line per
// cell. The --material, --class, --op and --tool choices become one SFTableFilter, which
// ForEachSFRow applies to the table rows. Before any table is decoded, the data format is read
// from the file. Decoding reports go to standard error through ReportAndGoOn while the output
// continues.
struct Options {
    std::string file;
    std::optional<std::string> material, cls, op, tool;
    bool csv = false, list = false, archive = false;
};

void Usage(std::ostream& out) {
    out << "Usage: zelbrin-dump [options] <library file or connection string>\n"
           "\n"
           "Prints the speed/feed tables of a library decoded, with their material, class,\n"
           "operation, tool, row and column headers. A shared library on PostgreSQL is named by\n"
           "its connection string (\"postgresql://estimator@dbserver/library\").\n"
           "\n"
           "  --material <name or MATINDEX>   only this material (NAME1, or its index)\n"
           "  --class <name or CLASSINDEX>    only this tool/machine class\n"
           "  --op <number or name>           only this operation (11, \"Drill\")\n"
           "  --tool <name>                   only this tool (HSS, \"SPADE BLADE\")\n"
           "  --csv                           the selection as CSV, one line per cell\n"
           "  --list                          the materials, classes and table counts instead\n"
           "                                  (with --csv: the materials as CSV)\n"
           "  --archive                       the file is an archive (matarc.mdb): list its materials\n"
           "  --help                          this text\n"
           "\n"
           "Example: zelbrin-dump --material 1212 --op 11 --tool HSS material.mdb\n";
}

// Digits only: no sign, no blanks, and "" is not whole.
bool IsWhole(const std::string& s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); });
}

// The English name of a material class (MATTABLE.CLASS); "?" for a number outside the classes.
const char* ClassName(int materialClass) {
    return materialClass >= 0 && materialClass < zb::kMaterialClassCount
               ? zb::kMaterialClasses[materialClass].englishName
               : "?";
}

std::string Num(float v) {
    return zb::GeneralTextSingle(v);
}

// Quotes a field only when it holds a comma, quote or line break, doubling each quote inside: a"b
// becomes "a""b".
std::string Csv(const std::string& field) {
    if (field.find_first_of(",\"\r\n") == std::string::npos) return field;
    std::string out = "\"";
    for (char c : field) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

// The catalogue is indexed directly by the operation number. A number outside 1..kOperationCount
// gets an empty definition, and the callers then fall back to generic titles.
const zb::OperationDef& Operation(int opIndex) {
    static const zb::OperationDef none;
    if (opIndex < 1 || opIndex > zb::kOperationCount) return none;
    return zb::StandardOperationCatalogue()[static_cast<std::size_t>(opIndex)];
}

// In these operations, pairs of data columns share one column header.
bool HasColumnPairs(int opIndex) {
    return opIndex == 9 || opIndex == 10 || opIndex == 39;
}

std::string ColumnTitle(int opIndex, int column) {
    const zb::OperationDef& op = Operation(opIndex);
    // Columns beyond the operation's own columns are titled "Column n".
    if (column >= 1 && column <= op.columns) return op.column[static_cast<std::size_t>(column)].inchTitle;
    return "Column " + std::to_string(column);
}

std::string OperationName(int opIndex) {
    const zb::OperationDef& op = Operation(opIndex);
    return op.name.empty() ? "operation " + std::to_string(opIndex) : op.name;
}

// The header a data column stands under: its pair's header for end-mill tables.
float ColumnHeaderOf(const zb::SpeedFeedTable& t, int opIndex, int column) {
    // Header row 0 holds one header per pair: columns 1 and 2 map to header 1, and column 5 maps
    // to header 3.
    int k = HasColumnPairs(opIndex) ? (column + 1) / 2 : column;
    return t.Cell[0][k];
}

int ResolveOperation(const std::string& text) {
    // A number is used as given, without a range check. A name is trimmed and compared without
    // regard to case.
    if (IsWhole(text)) return std::stoi(text);
    std::string wanted = zb::TrimText(text);
    for (int i = 1; i <= zb::kOperationCount; ++i)
        if (!Operation(i).name.empty() && zb::EqualsNoCase(Operation(i).name, wanted)) return i;
    throw std::runtime_error("no operation named '" + text + "'");
}

// Decoding reports go to standard error; the table is read as far as it goes.
std::string ReportAndGoOn(const std::string& location, const zb::RuntimeError& e, const std::string&) {
    // Each report goes to standard error with its location, so one bad table does not stop the
    // rest of the output.
    std::cerr << "zelbrin-dump: " << location << ": error " << e.Number() << " " << e.Description() << "\n";
    return "I";
}

void PrintTable(std::ostream& out, const zb::SFTableRow& row, const zb::SpeedFeedTable& t,
                const std::map<int, std::string>& materials, const std::map<int, std::string>& classes) {
    // An unknown index prints as a bare "?"; a known name is quoted.
    auto name = [](const std::map<int, std::string>& names, int index) {
        auto it = names.find(index);
        return it == names.end() ? std::string("?") : "\"" + it->second + "\"";
    };
    out << "Material " << row.matIndex << " " << name(materials, row.matIndex) << ", class " << row.classIndex
        << " " << name(classes, row.classIndex) << ", operation " << row.opIndex << " \""
        << OperationName(row.opIndex) << "\", tool \"" << row.record.toolName << "\": " << t.Rows
        << " rows x " << t.Cols << " columns\n";

    const zb::OperationDef& op = Operation(row.opIndex);
    std::vector<std::vector<std::string>> grid;
    // The row title comes from the operation's first range title when it has one.
    std::string rowTitle = op.ranges >= 1 ? op.range1Title : "Row";
    // Paired operations get an extra header line, with each pair's header shown over its odd
    // column and a blank over the even one.
    if (HasColumnPairs(row.opIndex)) {
        std::vector<std::string> headers{op.ranges >= 2 ? op.range2Title : "Column header"};
        for (int j = 1; j <= t.Cols; ++j)
            headers.push_back(j % 2 ? Num(ColumnHeaderOf(t, row.opIndex, j)) : "");
        grid.push_back(headers);
    }
    std::vector<std::string> titles{rowTitle};
    for (int j = 1; j <= t.Cols; ++j)
        titles.push_back(ColumnTitle(row.opIndex, j));
    grid.push_back(titles);
    for (int i = 1; i <= t.Rows; ++i) {
        std::vector<std::string> line{Num(t.Cell[i][0])};
        for (int j = 1; j <= t.Cols; ++j)
            line.push_back(Num(t.Cell[i][j]));
        grid.push_back(line);
    }
    // Widths follow the last line's length, Cols + 1. Every line of the grid has that length here.
    std::vector<std::size_t> width(grid.back().size(), 0);
    for (const auto& line : grid)
        for (std::size_t k = 0; k < line.size() && k < width.size(); ++k)
            width[k] = std::max(width[k], line[k].size());
    for (const auto& line : grid) {
        out << " ";
        for (std::size_t k = 0; k < line.size() && k < width.size(); ++k)
            out << " " << std::setw(static_cast<int>(width[k])) << line[k] << (k == 0 ? " |" : "");
        out << "\n";
    }
    // The ratios are printed as depth, as a percentage of diameter, to feed percentage.
    if (!row.record.emillRatios.empty()) {
        out << "  Axial depth feed factors (depth % of diameter -> feed %):";
        for (const auto& r : zb::ParseEMillRatios(row.record.emillRatios))
            out << "  " << r.depth << " -> " << r.ratio;
        out << "\n";
    }
    out << "\n";
}

int Run(const Options& o) {
    // LibraryLocation accepts either a file path or a connection string.
    zb::Connection c = zb::Connection::Open(zb::LibraryLocation(o.file), zb::OpenMode::ReadOnly);

    if (o.archive) {
        auto materials = zb::ArchiveMaterials(c);
        if (o.csv)
            std::cout << "NAME1,NAME2,NAME3,NAME4,DESCRIPTION,CLASS,DENSITY,HPTURN,HPDRILL,HPMILL,DATA\n";
        for (const auto& m : materials) {
            const auto& id = m.identity;
            if (o.csv) {
                std::cout << Csv(id.name1) << "," << Csv(id.name2) << "," << Csv(id.name3) << ","
                          << Csv(id.name4) << "," << Csv(id.description) << "," << id.materialClass << ","
                          << Num(id.density) << "," << Num(id.hpTurn) << "," << Num(id.hpDrill) << ","
                          << Num(id.hpMill) << "," << Csv(m.data) << "\n";
            } else {
                std::cout << std::left << std::setw(28) << id.name1 << std::setw(10) << id.name2
                          << std::setw(16) << ClassName(id.materialClass) << std::right << " density "
                          << Num(id.density) << "  hp " << Num(id.hpTurn) << "/" << Num(id.hpDrill) << "/"
                          << Num(id.hpMill) << "\n";
            }
        }
        if (!o.csv) std::cout << materials.size() << " archive materials\n";
        return 0;
    }

    // Must come before LoadSFData. A file that records no format is read as binary.
    zb::SFDataFormat = zb::ReadDataFormat(c).value_or(zb::SFFormatBinary);
    std::map<int, std::string> materials, classes;
    auto materialRows = zb::LibraryMaterials(c);
    for (const auto& m : materialRows)
        materials[m.matIndex] = m.identity.name1;
    for (const auto& k : zb::ClassRecords(c))
        classes[k.classIndex] = k.className;

    zb::SFTableFilter filter;
    if (o.material) {
        // A name first ("1212" is the template's name), then an index.
        int index = zb::MaterialIndexOf(c, *o.material);
        if (index == 0 && IsWhole(*o.material)) index = std::stoi(*o.material);
        if (index == 0 || !materials.count(index))
            throw std::runtime_error("no material '" + *o.material + "'");
        filter.matIndex = index;
    }
    if (o.cls) {
        int index = zb::ClassIndexOf(c, *o.cls);
        if (index == 0 && IsWhole(*o.cls)) index = std::stoi(*o.cls);
        if (index == 0 || !classes.count(index)) throw std::runtime_error("no class '" + *o.cls + "'");
        filter.classIndex = index;
    }
    if (o.op) filter.opIndex = ResolveOperation(*o.op);
    if (o.tool) filter.toolName = *o.tool;

    if (o.list) {
        // Counts only the rows that pass the filter, so with --op 11 each material shows just its
        // operation-11 tables. operator[] below gives 0 to materials without any.
        std::map<int, int> tablesOf;
        zb::ForEachSFRow(c, filter, [&](const zb::SFTableRow& row) { ++tablesOf[row.matIndex]; });
        if (o.csv)
            std::cout << "MATINDEX,NAME1,NAME2,NAME3,NAME4,DESCRIPTION,CLASS,DENSITY,HPTURN,HPDRILL,HPMILL,"
                         "TABLES\n";
        for (const auto& m : materialRows) {
            if (filter.matIndex && *filter.matIndex != m.matIndex) continue;
            const auto& id = m.identity;
            if (o.csv) {
                std::cout << m.matIndex << "," << Csv(id.name1) << "," << Csv(id.name2) << ","
                          << Csv(id.name3) << "," << Csv(id.name4) << "," << Csv(id.description) << ","
                          << id.materialClass << "," << Num(id.density) << "," << Num(id.hpTurn) << ","
                          << Num(id.hpDrill) << "," << Num(id.hpMill) << "," << tablesOf[m.matIndex] << "\n";
            } else {
                std::cout << std::setw(5) << m.matIndex << "  " << std::left << std::setw(24) << id.name1
                          << std::setw(10) << id.name2 << std::setw(16) << ClassName(id.materialClass)
                          << std::right << std::setw(5) << tablesOf[m.matIndex] << " tables\n";
            }
        }
        if (!o.csv) {
            std::cout << "\nClasses:\n";
            for (const auto& [index, name] : classes)
                std::cout << std::setw(5) << index << "  " << name << "\n";
            // These totals count whole tables and ignore the filter.
            std::cout << "\nData format: " << (zb::SFDataFormat == zb::SFFormatBinary ? "binary" : "text")
                      << "; " << zb::TableRowCount(c, "MATTABLE") << " materials, "
                      << zb::TableRowCount(c, "CLASSTABLE") << " classes, " << zb::TableRowCount(c, "SFTABLE")
                      << " tables\n";
        }
        return 0;
    }

    // Installed only for decoding tables, so decoding errors are reported and the tables are read
    // as far as they go.
    zb::ScopedTrapHandler trap(ReportAndGoOn);
    if (o.csv)
        std::cout << "MATINDEX,MATERIAL,CLASSINDEX,CLASS,OPINDEX,OPERATION,TOOLNAME,ROW,ROWHEADER,COLUMN,"
                     "COLUMNHEADER,COLUMNTITLE,VALUE\n";
    int count = 0;
    zb::ForEachSFRow(c, filter, [&](const zb::SFTableRow& row) {
        zb::SpeedFeedTable t;
        zb::LoadSFData(row.record.texts, t);
        ++count;
        if (!o.csv) {
            PrintTable(std::cout, row, t, materials, classes);
            return;
        }
        // operator[] gives an empty field for an index with no name, where PrintTable shows "?".
        const std::string prefix = std::to_string(row.matIndex) + "," + Csv(materials[row.matIndex]) + "," +
                                   std::to_string(row.classIndex) + "," + Csv(classes[row.classIndex]) + "," +
                                   std::to_string(row.opIndex) + "," + Csv(OperationName(row.opIndex)) + "," +
                                   Csv(row.record.toolName) + ",";
        // One line per cell. For paired operations, the column header is the pair's shared header.
        for (int i = 1; i <= t.Rows; ++i)
            for (int j = 1; j <= t.Cols; ++j)
                std::cout << prefix << i << "," << Num(t.Cell[i][0]) << "," << j << ","
                          << Num(ColumnHeaderOf(t, row.opIndex, j)) << "," << Csv(ColumnTitle(row.opIndex, j))
                          << "," << Num(t.Cell[i][j]) << "\n";
    });
    // A filter that matches nothing is reported and gives status 1.
    if (count == 0) {
        std::cerr << "zelbrin-dump: no table matches\n";
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    Options o;
    std::vector<std::string> args(argv + 1, argv + argc);
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Throws when the option is last, so "--op" without a value gives the usage and status 2.
        auto value = [&]() -> std::string {
            if (i + 1 >= args.size()) throw std::invalid_argument(a + " needs a value");
            return args[++i];
        };
        try {
            if (a == "--help" || a == "-h") {
                Usage(std::cout);
                return 0;
            } else if (a == "--material") {
                o.material = value();
            } else if (a == "--class") {
                o.cls = value();
            } else if (a == "--op") {
                o.op = value();
            } else if (a == "--tool") {
                o.tool = value();
            } else if (a == "--csv") {
                o.csv = true;
            } else if (a == "--list") {
                o.list = true;
            } else if (a == "--archive") {
                o.archive = true;
            } else if (a.starts_with("--") || !o.file.empty()) {
                throw std::invalid_argument("unknown argument '" + a + "'");
            } else {
                o.file = a;
            }
        } catch (const std::invalid_argument& e) {
            std::cerr << "zelbrin-dump: " << e.what() << "\n\n";
            Usage(std::cerr);
            return 2;
        }
    }
    if (o.file.empty()) {
        Usage(std::cerr);
        return 2;
    }
    // A zb::RuntimeError is printed with its number, any other exception with its text, and both
    // give status 1.
    try {
        return Run(o);
    } catch (const zb::RuntimeError& e) {
        std::cerr << "zelbrin-dump: error " << e.Number() << ": " << e.Description() << "\n";
    } catch (const std::exception& e) {
        std::cerr << "zelbrin-dump: " << e.what() << "\n";
    }
    return 1;
}
