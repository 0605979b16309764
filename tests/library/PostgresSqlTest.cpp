/*
 * Checks that TranslateStatement turns SQLite-style statement text into PostgreSQL text without
 * changing its meaning, and that TranslateScript does the same for a schema script. Each
 * translated statement carries its rewritten text, its parameter count, whether it selects all
 * columns, and whether it is transaction control. The cases cover placeholder renumbering,
 * identifier quoting, IS comparisons, ORDER BY null placement and tie-breaking, and function
 * renames. The script cases cover type mapping and the identity rowid column added to every CREATE
 * TABLE.
 */
#include "library/db/PostgresSql.h"

#include <gtest/gtest.h>

using namespace zb::db;

// Parameters counts distinct placeholders: "?1" used twice counts once, so the rowid case has two.
// Only the "SELECT *" case sets selectsAll.
TEST(PostgresSql, StatementsKeepTheirMeaning) {
    struct Case {
        const char* sql;
        const char* expected;
        int parameters;
        bool selectsAll;
    };
    // Ascending ORDER BY terms gain NULLS FIRST and descending ones NULLS LAST. A ", rowid"
    // tie-breaker is added unless the key list already ends in rowid, the query is DISTINCT, a
    // term names its null placement, or the ORDER BY sits inside a subquery. COLLATE NOCASE is
    // dropped from ORDER BY.
    const Case cases[] = {
        {"SELECT * FROM MATTABLE WHERE MATINDEX=? AND NAME1<>?", "SELECT * FROM MATTABLE WHERE MATINDEX=$1 AND NAME1<>$2",
         2, true},
        {"SELECT count(*) FROM SFTABLE WHERE TOOLNAME=?", "SELECT count(*) FROM SFTABLE WHERE TOOLNAME=$1", 1, false},
        // Literals and comments stay as written, "?" and brackets included.
        {"SELECT MATINDEX FROM MATTABLE WHERE NAME1='what? [x] \"y\"' -- why?\n AND CLASS=?",
         "SELECT MATINDEX FROM MATTABLE WHERE NAME1='what? [x] \"y\"' -- why?\n AND CLASS=$1", 1, false},
        {"SELECT [NAME1], \"Name2\" FROM [MATTABLE]", "SELECT \"name1\", \"name2\" FROM \"mattable\"", 0, false},
        {"SELECT rowid FROM MATTABLE WHERE (?1 IS NULL OR MATINDEX=?1) AND NAME1=?",
         "SELECT rowid FROM MATTABLE WHERE ($1 IS NULL OR MATINDEX=$1) AND NAME1=$2", 2, false},
        {"UPDATE MATTABLE SET NAME1=? WHERE rowid=? AND \"NAME1\" IS ? AND DENSITY is not ?",
         "UPDATE MATTABLE SET NAME1=$1 WHERE rowid=$2 AND \"name1\" IS NOT DISTINCT FROM $3 AND DENSITY IS DISTINCT FROM $4",
         4, false},
        {"SELECT NAME1 FROM MATTABLE WHERE NAME1 IS NOT NULL ORDER BY NAME1 COLLATE NOCASE",
         "SELECT NAME1 FROM MATTABLE WHERE NAME1 IS NOT NULL ORDER BY NAME1 NULLS FIRST, rowid", 0, false},
        // Equal names keep the order the rows were added in; a key set already ordered so is kept.
        {"SELECT rowid FROM MATTABLE WHERE NAME1 >= ? ORDER BY NAME1 LIMIT 5",
         "SELECT rowid FROM MATTABLE WHERE NAME1 >= $1 ORDER BY NAME1 NULLS FIRST, rowid LIMIT 5", 1, false},
        {"SELECT TOOLNAME FROM SFTABLE ORDER BY OPINDEX DESC, TOOLNAME, rowid",
         "SELECT TOOLNAME FROM SFTABLE ORDER BY OPINDEX DESC NULLS LAST, TOOLNAME NULLS FIRST, rowid", 0,
         false},
        {"SELECT DISTINCT TOOLNAME FROM SFTABLE ORDER BY TOOLNAME",
         "SELECT DISTINCT TOOLNAME FROM SFTABLE ORDER BY TOOLNAME NULLS FIRST", 0, false},
        {"SELECT a.NAME1 FROM MATTABLE a, SFTABLE b ORDER BY a.NAME1 NULLS LAST",
         "SELECT a.NAME1 FROM MATTABLE a, SFTABLE b ORDER BY a.NAME1 NULLS LAST", 0, false},
        {"SELECT count(*) FROM (SELECT NAME1 FROM MATTABLE ORDER BY NAME1)",
         "SELECT count(*) FROM (SELECT NAME1 FROM MATTABLE ORDER BY NAME1)", 0, false},
        {"BEGIN IMMEDIATE", "BEGIN ", 0, false},
        {"UPDATE SFTABLE SET SFDATA=? WHERE rowid=? AND IFNULL(SFDATA,'')=?",
         "UPDATE SFTABLE SET SFDATA=$1 WHERE rowid=$2 AND COALESCE(SFDATA,'')=$3", 3, false},
        {"INSERT INTO MATTABLE DEFAULT VALUES", "INSERT INTO MATTABLE DEFAULT VALUES", 0, false},
        // A table made outside the schema script has the same types and row id.
        {"CREATE TABLE IF NOT EXISTS J (ID BIGINT NOT NULL, F DOUBLE, T TEXT)",
         "CREATE TABLE IF NOT EXISTS J (ID BIGINT NOT NULL, F double precision, T TEXT,\n    rowid bigint GENERATED "
         "ALWAYS AS IDENTITY PRIMARY KEY\n)",
         0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        // A failing case is labelled with its input by the SCOPED_TRACE above.
        PostgresStatement s = TranslateStatement(c.sql);
        EXPECT_EQ(s.text, c.expected);
        EXPECT_EQ(s.parameterCount, c.parameters);
        EXPECT_EQ(s.selectsAll, c.selectsAll);
    }
    // Case and leading spaces do not matter for the transaction check, and COMMIT counts as well.
    // "BEGIN IMMEDIATE" becomes "BEGIN " with its trailing space kept.
    EXPECT_TRUE(TranslateStatement(" begin immediate").transactionControl);
    EXPECT_TRUE(TranslateStatement("COMMIT").transactionControl);
    EXPECT_FALSE(TranslateStatement("SELECT 1").transactionControl);
}

TEST(PostgresSql, SchemaTypesAndTheRowId) {
    std::string script = TranslateScript(
        "-- a table\nCREATE TABLE SFTABLE (\n  MATINDEX SMALLINT NOT NULL,\n  TOOLNAME TEXT COLLATE NOCASE,\n"
        "  SFDATA MEMO TEXT,\n  DENSITY SINGLE,\n  WEIGHT DOUBLE\n);\nCREATE INDEX SFTABLE_KEY ON SFTABLE (MATINDEX, TOOLNAME);\n");
    // In the expected script, TEXT COLLATE NOCASE becomes citext COLLATE "C", MEMO TEXT becomes
    // text, SINGLE becomes real and DOUBLE becomes double precision. The rowid column goes in
    // before the closing bracket, index columns gain NULLS FIRST, and the trailing newline is
    // dropped. The citext extension line appears here, where a NOCASE column exists, and not in
    // the next case.
    EXPECT_EQ(script,
              "CREATE EXTENSION IF NOT EXISTS citext;\n"
              "-- a table\nCREATE TABLE SFTABLE (\n  MATINDEX SMALLINT NOT NULL,\n  TOOLNAME citext COLLATE \"C\",\n"
              "  SFDATA text,\n  DENSITY real,\n  WEIGHT double precision\n,\n"
              "    rowid bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY\n);"
              "\nCREATE INDEX SFTABLE_KEY ON SFTABLE (MATINDEX NULLS FIRST, TOOLNAME NULLS FIRST);");
    // With no NOCASE column there is no extension line. SMALLINT stays as written, and only the
    // rowid column is added.
    EXPECT_EQ(TranslateScript("CREATE TABLE HEADERTABLE (DATAFORMAT SMALLINT);"),
              "CREATE TABLE HEADERTABLE (DATAFORMAT SMALLINT,\n    rowid bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY\n);");
}
