// Creating library and archive files from the schema script (data/schema.sql). The script is
// split into sections by lines "-- @section <name>"; "library" creates a material library,
// "archive" an archive. Used by the builder of the starter databases, the library copy (a
// PostgreSQL library's tables) and tests; the editor and the server never create tables.
//
// Thread affinity: none (plain functions); the connection answered belongs to the caller.
#pragma once

#include "library/db/Database.h"

#include <string>
#include <string_view>

namespace zb {

// data/schema.sql as it was when the library was built.
std::string_view LibrarySchemaScript();

// The statements of one section (without the marker lines). An unknown section throws
// RuntimeError 3078 naming it.
std::string SchemaSection(std::string_view script, std::string_view section);

// Deletes a database file with its write-ahead log, shared-memory and journal companions.
void KillDatabaseFiles(const std::string& path);

// Creates the tables of one section on an open connection (a file, or a PostgreSQL database
// or schema), in one transaction.
void CreateLibraryTables(Connection& connection, std::string_view script, std::string_view section);

// Creates a new file at path (an existing file and its -wal/-shm companions are removed
// first), runs the section in one transaction and answers the read-write connection, which
// uses write-ahead logging.
Connection CreateDatabaseFile(const std::string& path, std::string_view script, std::string_view section);

} // namespace zb
