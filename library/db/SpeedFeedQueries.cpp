/*
 * Reads the speed/feed tab's list entries straight into vectors in the query's order, and writes
 * an edited table back only while its row still holds the texts it was read with.
 */
#include "library/db/SpeedFeedQueries.h"

#include "library/db/LibraryQueries.h"
#include "platform/Error.h"

namespace zb {

// Both branches bind "*" as the lower bound of NAME1; hiding the template only adds an exact
// inequality on its name, so the two lists differ by that one material at most.
std::vector<ListEntry> MaterialListEntries(Connection& connection, bool hideTemplate) {
    // The NAME1 index lists equal names in row order, which ", rowid" keeps when the planner
    // sorts instead.
    Statement st =
        hideTemplate
            ? connection.Query("SELECT NAME1, MATINDEX FROM MATTABLE WHERE NAME1 >= ? AND NAME1 <> ? "
                               "ORDER BY NAME1, rowid",
                               {"*", std::string(kTemplateMaterial)})
            : connection.Query("SELECT NAME1, MATINDEX FROM MATTABLE WHERE NAME1 >= ? ORDER BY NAME1, rowid",
                               {"*"});
    std::vector<ListEntry> entries;
    while (st.Next())
        entries.push_back({st.ColumnText(0), st.ColumnWhole(1)});
    return entries;
}

std::vector<ListEntry> ClassListEntries(Connection& connection) {
    Statement st = connection.Query("SELECT CLASSNAME, CLASSINDEX FROM CLASSTABLE ORDER BY CLASSNAME, rowid");
    std::vector<ListEntry> entries;
    while (st.Next())
        entries.push_back({st.ColumnText(0), st.ColumnWhole(1)});
    return entries;
}

std::vector<std::string> ToolNames(Connection& connection, int matIndex, int classIndex, int opIndex) {
    Statement st = connection.Query(
        "SELECT TOOLNAME FROM SFTABLE WHERE MATINDEX=? AND CLASSINDEX=? AND OPINDEX=? ORDER BY rowid",
        {matIndex, classIndex, opIndex});
    std::vector<std::string> names;
    while (st.Next())
        names.push_back(st.ColumnText(0));
    return names;
}

void UpdateSFTexts(Connection& connection, std::int64_t rowId, const SFTexts& asRead, const SFTexts& texts) {
    // A null text was read as "".
    const int changed = connection.Execute(
        "UPDATE SFTABLE SET ROWDATA=?, COLDATA=?, SFDATA=? WHERE rowid=? AND IFNULL(ROWDATA,'')=? "
        "AND IFNULL(COLDATA,'')=? AND IFNULL(SFDATA,'')=?",
        {texts.rowData, texts.colData, texts.sfData, static_cast<double>(rowId), asRead.rowData,
         asRead.colData, asRead.sfData});
    // Zero changed rows means the row is gone or one of its three texts differs from asRead: a
    // ROWDATA read as "" that another user has since set to "x" gives IFNULL "x", which is not "",
    // so the update is refused with 3197.
    if (changed == 0) throw RuntimeError(ErrDbUpdateConflict);
}

} // namespace zb
