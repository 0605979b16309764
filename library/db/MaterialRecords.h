// Material records: the material list's record set, adding a material with copies of another
// material's tables, deleting a material with its tables, and the list search. The editor's
// material tab and the install from the archive call these; windows only show the results.
//
// Messages go through ErrorMessage and the language texts (Messages.h); progress through the
// installed StatusReporter (Status.h). Statements run as guarded steps under the locations
// given, so the editor's error trap decides on retries. Thread affinity: the connection's.
#pragma once

#include "library/db/Database.h"
#include "library/db/LibraryQueries.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace zb {

// The seven material classes (MATTABLE.CLASS) with the language texts of their names (grid
// list, add dialog) and the defaults the add dialog offers.
struct MaterialClassInfo {
    const char* englishName;
    int gridText;
    int dialogText;
    float density;  // pounds per cubic inch
    float hpTurn;
    float hpDrill;
    float hpMill;
};
constexpr int kMaterialClassCount = 7;
extern const MaterialClassInfo kMaterialClasses[kMaterialClassCount];

// Grams per cubic centimetre per pound per cubic inch, as the lists show density in metric.
constexpr double kDensityMetricFactor = 27.68;


// The material list: every row whose NAME1 sorts at or after "*", by NAME1, optionally
// without the template. Optimistic, so cells are edited in place.
Recordset OpenMaterialList(Connection& connection, bool hideTemplate);

struct MaterialFields {
    std::string name1, name2, name3, name4, description;
    int classIndex = 0;
    float density = 0, hpTurn = 0, hpDrill = 0, hpMill = 0;
};

struct AddMaterialResult {
    int newIndex = 0;
    bool failed = false;
    bool complete = false; // the material and every table copy were written (not left part-way)
};

// Creates the material (refused, library unchanged, when NAME1 exists in any letter case or no
// index is free) and copies every table of the source material to it, committing every 50
// rows. Location "ZELBRIN-AddMaterial".
AddMaterialResult AddMaterial(Connection& connection, const MaterialFields& fields, int sourceIndex);

// Deletes the material's tables and then its row, in one transaction. Location
// "ZELBRIN-DeleteMaterial". Refuses (ErrorMessage 526, false) the template material.
bool DeleteMaterialRecords(Connection& connection, int matIndex);

// The list search: rows start+1 upward, wrapping from rowCount to 1, start itself last; a
// row matches when its text, cut to the search text's length, equals the search text, both
// trimmed and compared without regard to case. Stops early when `stop` answers true (Escape).
// Rows are 1-based; answers the matching row.
std::optional<int> FindRowByPrefix(int start, int rowCount, std::string_view search,
                                   const std::function<std::string(int row)>& cellText,
                                   const std::function<bool()>& stop = {});

} // namespace zb
