/*
 * Runs the library lookups against a connection: each routine builds one SELECT, binds its keys as
 * parameters and reads the first row or every row of the Statement. Orderings end in rowid, so
 * names or keys that compare equal come back in the order they were added. The name column of the
 * material lookups is the only part of a statement taken from a caller's number, and NameColumn
 * narrows it to four fixed identifiers before it is pasted in.
 */
#include "library/db/LibraryQueries.h"

#include "platform/Error.h"
#include "platform/VbNumbers.h"

#include <algorithm>

namespace zb {

namespace {

// NAME1 .. NAME4; column 0 means NAME1 as the lookups take it.
std::string NameColumn(int nameColumn) {
    // Column 0 is taken as 1, so callers that pass no column get NAME1; for example 3 yields the
    // quoted NAME3, while 5 or -1 throw ErrInvalidCall.
    if (nameColumn == 0) nameColumn = 1;
    if (nameColumn < 1 || nameColumn > 4)
        throw RuntimeError(ErrInvalidCall,
                           "Name column " + std::to_string(nameColumn) + " does not exist (1 to 4).");
    return QuoteIdentifier("NAME" + std::to_string(nameColumn));
}

} // namespace

std::optional<int> ReadDataFormat(Connection& connection) {
    Statement st = connection.Query("SELECT DATAFORMAT FROM HEADERTABLE ORDER BY rowid LIMIT 1");
    if (!st.Next()) return std::nullopt;
    return static_cast<int>(ToInt16(RoundHalfEven(FieldNumber(st.Column(0)))));
}

std::optional<SFRecord> FindSFRecord(Connection& connection, double matIndex, double classIndex,
                                     double opIndex, std::string_view toolName) {
    static constexpr const char* kColumns =
        "SELECT TOOLNAME, ROWDATA, COLDATA, SFDATA, EMILLRATIOS, rowid FROM SFTABLE ";
    Statement st;
    // With no tool, ORDER BY TOOLNAME picks the tool first in name order, and ties go to the
    // earliest row; with a tool, only rows of that name match, earliest first.
    if (toolName.empty()) {
        st = connection.Query(
            std::string(kColumns) +
                "WHERE MATINDEX=? AND CLASSINDEX=? AND OPINDEX=? ORDER BY TOOLNAME, rowid LIMIT 1",
            {matIndex, classIndex, opIndex});
    } else {
        st = connection.Query(
            std::string(kColumns) +
                "WHERE MATINDEX=? AND CLASSINDEX=? AND OPINDEX=? AND TOOLNAME=? ORDER BY rowid LIMIT 1",
            {matIndex, classIndex, opIndex, std::string(toolName)});
    }
    if (!st.Next()) return std::nullopt;
    SFRecord record;
    record.toolName = st.ColumnText(0);
    record.texts.rowData = st.ColumnText(1);
    record.texts.colData = st.ColumnText(2);
    record.texts.sfData = st.ColumnText(3);
    record.emillRatios = st.ColumnText(4);
    record.rowId = st.ColumnInt64(5);
    return record;
}

std::vector<std::string> MaterialNameList(Connection& connection, int nameColumn, bool hideTemplate) {
    std::string column = NameColumn(nameColumn);
    std::vector<std::string> names;
    // Sorting by the chosen column and then by rowid keeps equal names in the order they were
    // added.
    Statement st =
        hideTemplate ? connection.Query("SELECT " + column + " FROM MATTABLE WHERE NAME1<>? ORDER BY " +
                                            column + ", rowid",
                                        {std::string(kTemplateMaterial)})
                     : connection.Query("SELECT " + column + " FROM MATTABLE ORDER BY " + column + ", rowid");
    while (st.Next())
        names.push_back(st.ColumnText(0));
    return names;
}

std::optional<int> FindMaterialIndex(Connection& connection, std::string_view name, int nameColumn) {
    // ORDER BY rowid makes the first material added win when several share the name.
    Statement st = connection.Query("SELECT MATINDEX FROM MATTABLE WHERE " + NameColumn(nameColumn) +
                                        "=? ORDER BY rowid",
                                    {std::string(name)});
    if (!st.Next()) return std::nullopt;
    return st.ColumnWhole(0);
}

int MaterialIndexOf(Connection& connection, std::string_view name, int nameColumn) {
    // A stored MATINDEX of 0 reads the same as no match here; FindMaterialIndex keeps the two
    // apart.
    return FindMaterialIndex(connection, name, nameColumn).value_or(0);
}

std::vector<std::string> ClassNameList(Connection& connection) {
    std::vector<std::string> names;
    Statement st = connection.Query("SELECT CLASSNAME FROM CLASSTABLE ORDER BY CLASSNAME, rowid");
    while (st.Next())
        names.push_back(st.ColumnText(0));
    return names;
}

int ClassIndexOf(Connection& connection, std::string_view className) {
    Statement st = connection.Query("SELECT CLASSINDEX FROM CLASSTABLE WHERE CLASSNAME=? ORDER BY rowid",
                                    {std::string(className)});
    // No class of that name answers 0, the same value a class stored with index 0 gives.
    if (!st.Next()) return 0;
    return st.ColumnWhole(0);
}

std::vector<ToolRow> ToolRows(Connection& connection, int matIndex, int classIndex) {
    std::vector<ToolRow> rows;
    Statement st = connection.Query("SELECT OPINDEX, TOOLNAME FROM SFTABLE WHERE MATINDEX=? AND CLASSINDEX=? "
                                    "ORDER BY OPINDEX, TOOLNAME, rowid",
                                    {matIndex, classIndex});
    while (st.Next()) {
        ToolRow row;
        // The operation index stays the double it is stored as; only null is replaced, by 0.
        row.opIndex = st.ColumnIsNull(0) ? 0 : st.ColumnDouble(0);
        row.toolName = st.ColumnText(1);
        rows.push_back(std::move(row));
    }
    return rows;
}

} // namespace zb
