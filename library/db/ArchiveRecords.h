// The archive library (matarc.mdb in the program folder) as the install tab uses it: its own
// connection string, the archive list's record set, and installing one archive material into
// the library: AddMaterial with the template as source, then every copied table rescaled by
// the archive row's DATA percentages (ScaleArchiveTable, the routine the starter library is
// built with) or replaced by the built-in cutting table of the material's class.
//
// Messages go through ErrorMessage and the language texts, progress through the installed
// StatusReporter; statements run as guarded steps, so the editor's error trap decides on
// retries. Thread affinity: the connections'.
#pragma once

#include "library/db/Database.h"
#include "library/db/MaterialRecords.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zb {

// "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" & program folder & "MATARC.MDB;Persist
// Security Info=False"; the file is found without regard to the letter case of its name.
std::string ArchiveConnectionString(const std::string& programFolder);

// The archive list: every archive material by NAME1, optionally without the template "1212"
// (which also leaves out rows without a name, as the comparison does). Optimistic, so values
// typed into the archive grid are written back.
Recordset OpenArchiveList(Connection& archive, bool hideTemplate);

// Whether a name is in the list, both compared right-trimmed and without regard to letter case
// (the install's check against the library's names).
bool NameListed(const std::vector<std::string>& names, std::string_view name);

// Batches of the rescaling loop.
constexpr int kInstallBatch = 100;

// Rescales every table of a material just copied from the template: DATA decoded (a field
// that cannot be read goes to the trap; Ignore reads it as 0), each SFTABLE row of the
// material loaded, scaled for its operation and tool, saved and updated, committing every 100
// rows, with progress text 145. Location "ZELBRIN-InstallMaterial_Click". Escape (the status
// reporter's) stops it. Answers false when it was stopped or left before every table was done.
bool RescaleInstalledTables(Connection& library, int matIndex, std::string_view data, int materialClass);

struct InstallResult {
    int newIndex = 0;
    bool installed = false; // the material is in the library with its tables
    bool left = false;      // the user stopped the install (Escape, error window): install no more
};

// Installs one archive material: AddMaterial (refused for a name the library holds, 462/75)
// with the template's tables, then RescaleInstalledTables with the archive row's DATA. No DATA
// (the archive row was not found) keeps the template's tables and says so (165, name, 25). A
// copy or rescale left part-way deletes the material and its tables again, so the library
// never keeps a material whose tables are half done; a rescale left so also ends the install.
InstallResult InstallArchiveMaterial(Connection& library, const MaterialFields& fields,
                                     const std::optional<std::string>& data, int templateIndex);

} // namespace zb
