// Whole records of a library or archive file, for the tools that write a library from its
// sources (the builder of the starter databases) and read one back in full (the dump tool).
// The programs themselves use the narrower routines of LibraryQueries.h, MaterialDatabase.h
// and the editor's record routines.
//
// Thread affinity: that of the connection passed. Failures throw RuntimeError.
#pragma once

#include "library/db/Database.h"
#include "library/db/LibraryQueries.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zb {

// Identity and properties of a material, as MATTABLE holds them in both files.
struct MaterialIdentity {
    std::string name1, name2, name3, name4, description;
    int materialClass = 0; // 0 Steel .. 6 Other
    float density = 0, hpTurn = 0, hpDrill = 0, hpMill = 0;
};

struct LibraryMaterial {
    int matIndex = 0;
    MaterialIdentity identity;
};

struct ArchiveMaterial {
    MaterialIdentity identity;
    std::string data; // the 310 percentages separated by ","
};

struct ClassRecord {
    int classIndex = 0;
    std::string className;
};

// One SFTABLE row with its keys.
struct SFTableRow {
    int matIndex = 0;
    int classIndex = 0;
    int opIndex = 0;
    SFRecord record;
};

// Which SFTABLE rows to walk; an unset key matches every row, a tool matches without regard
// to letter case.
struct SFTableFilter {
    std::optional<int> matIndex, classIndex, opIndex;
    std::optional<std::string> toolName;
};

// Writing (the builder).
void WriteDataFormat(Connection& connection, int format); // the one HEADERTABLE row
void InsertClass(Connection& connection, const ClassRecord& record);
void InsertMaterial(Connection& connection, const LibraryMaterial& material);
void InsertArchiveMaterial(Connection& connection, const ArchiveMaterial& material);
void InsertSFRow(Connection& connection, const SFTableRow& row);

// Reading (the dump tool, tests), in key order.
std::vector<LibraryMaterial> LibraryMaterials(Connection& connection); // by MATINDEX
std::vector<ArchiveMaterial> ArchiveMaterials(Connection& connection); // by NAME1
std::vector<ClassRecord> ClassRecords(Connection& connection);         // by CLASSINDEX
// Calls back for every matching row, ordered by material, class, operation and tool.
void ForEachSFRow(Connection& connection, const SFTableFilter& filter,
                  const std::function<void(const SFTableRow&)>& callback);
// The number of rows of a library table: MATTABLE, SFTABLE, CLASSTABLE or HEADERTABLE.
int TableRowCount(Connection& connection, std::string_view table);

} // namespace zb
