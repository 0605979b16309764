// The statements of the system are written once, in the dialect of the library file; these
// routines turn one into what PostgreSQL runs (PostgresEngine.cpp), without looking at values:
//
//   "?" -> "$1", "$2", ...; "?N" -> "$N"
//   "x IS ?" / "x IS NOT ?" -> "x IS NOT DISTINCT FROM $n" / "x IS DISTINCT FROM $n"
//   "[NAME1]" and "NAME1" quoted -> "name1" (identifiers of the library are case-insensitive;
//   PostgreSQL keeps the tables and columns in lower case)
//   "BEGIN IMMEDIATE" -> "BEGIN"; "COLLATE NOCASE" dropped (the columns compare without case);
//   "IFNULL(" -> "COALESCE("
//   "ORDER BY a, b DESC" -> "ORDER BY a NULLS FIRST, b DESC NULLS LAST" (nulls sort before every
//   value, as in the file), and in a SELECT of one table ", rowid" after the keys: rows that sort
//   equal come in the order they were added (not for DISTINCT, GROUP BY, joins, unions)
//   "CREATE TABLE": the column types and the row id as in a schema script (below)
//
// String literals and comments are copied unchanged. Schema scripts (data/schema.sql) go
// through TranslateScript, which maps the column types and gives every table its row id.
#pragma once

#include <string>
#include <string_view>

namespace zb::db {

struct PostgresStatement {
    std::string text;
    int parameterCount = 0;  // the highest $n
    // A SELECT whose list has "*": the row id column stays hidden, as a file's row id does.
    bool selectsAll = false;
    // BEGIN, COMMIT, ROLLBACK, SAVEPOINT, RELEASE: run as they stand, never prepared.
    bool transactionControl = false;
};

PostgresStatement TranslateStatement(std::string_view sql);

// A script of CREATE TABLE / CREATE INDEX statements: SINGLE -> real, DOUBLE -> double
// precision, MEMO [TEXT] -> text, TEXT COLLATE NOCASE -> citext COLLATE "C" (compares as the
// file's NOCASE does: ASCII letters folded, then byte order), each table gets a last column
// rowid (identity, primary key) standing for the file's row id, and index columns keep nulls
// first. The citext extension is created first when the script uses it.
std::string TranslateScript(std::string_view script);

// The name PostgreSQL uses for an identifier of the library (lower case).
std::string PostgresName(std::string_view identifier);

} // namespace zb::db
