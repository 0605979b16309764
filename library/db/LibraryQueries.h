// The statements both programs run against a library file, as named routines: the directory
// of materials, classes and tools, the data-format flag and the table records. Values are
// bound, never pasted into the statement, so a quote or an SQL fragment in a name selects
// exactly the rows of that name. Text comparisons follow the file's collation (without
// regard to letter case).
//
// Every routine throws RuntimeError (Database.h numbers) on failure; callers decide whether
// to report or pass over it. Thread affinity: that of the connection passed.
#pragma once

#include "library/db/Database.h"
#include "library/table/SpeedFeedTable.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zb {

// The name of the template material, never deleted nor renamed.
inline constexpr std::string_view kTemplateMaterial = "1212";

// DATAFORMAT of the first HEADERTABLE row, read as a number and rounded to a whole number.
// No row gives nothing (the caller decides: the server reads 0, the editor repairs).
std::optional<int> ReadDataFormat(Connection& connection);

// One SFTABLE record, its texts as stored (null read as "").
struct SFRecord {
    std::string toolName;
    SFTexts texts;
    std::string emillRatios;
    std::int64_t rowId = 0; // where the editor writes the table back
};

// The record of a material, class, operation and tool; tool "" selects the first tool of the
// operation in name order. The keys are numbers as the host passed them (a fractional key
// matches nothing).
std::optional<SFRecord> FindSFRecord(Connection& connection, double matIndex, double classIndex, double opIndex,
                                     std::string_view toolName);

// NAME<column> of every material in name order (column 1..4), optionally without the
// template "1212"; null names read as "", names as stored (callers trim). Hiding the template
// also drops rows whose NAME1 is null, as the comparison NAME1<>'1212' does.
std::vector<std::string> MaterialNameList(Connection& connection, int nameColumn, bool hideTemplate);
// MATINDEX of the first material whose NAME<column> equals the name (without regard to letter
// case; the name as given, callers trim); 0 when none. Column 0 means 1; other columns outside
// 1..4 throw 5. FindMaterialIndex answers nothing instead of 0 when there is none.
int MaterialIndexOf(Connection& connection, std::string_view name, int nameColumn = 1);
std::optional<int> FindMaterialIndex(Connection& connection, std::string_view name, int nameColumn = 1);

// CLASSNAME of every class in name order (null read as "").
std::vector<std::string> ClassNameList(Connection& connection);
// CLASSINDEX of the class of that name; 0 when none (a null index reads 0).
int ClassIndexOf(Connection& connection, std::string_view className);

// The tables of a material and class, ordered by operation and tool name.
struct ToolRow {
    double opIndex = 0;  // as stored; null reads 0
    std::string toolName;
};
std::vector<ToolRow> ToolRows(Connection& connection, int matIndex, int classIndex);

} // namespace zb
