// The statements of the commands that copy, paste, delete or change many speed/feed tables at
// once: a tool's tables under a new name, a new class with copies of a class's tables, a
// class's deletion, a paste, and the end-mill feed-factor tables (one table's, and the same
// text into every table of a selection).
//
// Each table is written by one statement (all its texts at once), so a table is never half
// written; the runs commit in batches as BatchRun.h describes and show their progress in the
// status window (Status.h) under the language text given. Steps run guarded under the
// locations given, so the editor's error trap decides on retries.
//
// Thread affinity: that of the connection passed.
#pragma once

#include "library/db/BatchRun.h"
#include "library/db/Database.h"
#include "library/db/SFScope.h"
#include "library/table/CopyBuffer.h"

#include <optional>
#include <string>

namespace zb {

// Adds a copy of every table the scope selects under the tool name `newName` (keys and texts
// otherwise unchanged). A table of that name with the same material, class and operation is
// left as it is rather than joined by a second one. Status text 182; commits after the first
// row and then every 100 rows. Location "ZELBRIN-AddTool".
BatchOutcome CopyToolTables(Connection& connection, const SFScope& source, const std::string& newName);

// The documented texts of a tool's copy ("SELECT * FROM SFTABLE WHERE [OPINDEX] = 9 AND ...") and
// deletion ("DELETE FROM [SFTABLE] WHERE [OPINDEX] = 9 AND ..."), for the debug trace only.
std::string ToolCopyQueryText(const SFScope& source);
std::string ToolDeleteText(const SFScope& scope);

// Adds the class `name` with index `newIndex` and copies every table of `sourceClass` to it.
// Tables still carrying the new index (left by a class removed outside the editor) are deleted
// first, so the new class holds exactly the copies. When the class row cannot be added nothing
// is copied. Status text 179; commits as CopyToolTables. Location "ZELBRIN-AddClass".
BatchOutcome AddClassWithTables(Connection& connection, const std::string& name, int newIndex,
                                int sourceClass);

// Deletes a class and every table of it, in one transaction. Throws on failure (nothing deleted).
void DeleteClassRecords(Connection& connection, int classIndex);

// Pastes the tables the buffer selects (read now) into the current material as the paste plan
// says: a target that is there has its four texts replaced, a missing one is added. Status
// text 175; commits every 100 rows. Location "ZELBRIN-CopyFunction".
BatchOutcome PasteTables(Connection& connection, const CopyBuffer& buffer, const SFKeys& current);

// Sets EMILLRATIOS of every table the scope selects to `text`. Status text 502; commits every
// 200 rows. Location "SFMILL2-OKButton_Click".
BatchOutcome SetEMillRatios(Connection& connection, const SFScope& scope, const std::string& text);

// EMILLRATIOS of the table with these keys (null read as ""); nothing when there is no such
// table. Throws on failure.
std::optional<std::string> ReadEMillRatios(Connection& connection, const SFKeys& keys);
// Sets EMILLRATIOS of the table with these keys (the first row of them, as lookups take it).
// Throws 3021 when there is no such table.
void WriteEMillRatios(Connection& connection, const SFKeys& keys, const std::string& text);

} // namespace zb
