/*
 * Writes and reads whole MATTABLE, CLASSTABLE, SFTABLE and HEADERTABLE records with bound
 * statements. The material inserts and selects share one column list, kIdentityColumns, and
 * AppendIdentity and ReadIdentity walk it in the same order, so the ten identity values line up
 * with their placeholders and result columns. The readers order by their key and then by rowid, so
 * rows with equal keys come back in the order they were added; ForEachSFRow hands its rows to a
 * callback instead of collecting them.
 */
#include "library/db/LibraryRecords.h"

#include "platform/Error.h"
#include "platform/AsciiText.h"
#include "platform/VbNumbers.h"


namespace zb {

namespace {

// Reads the column as a number and narrows it to float, the single precision the identity fields
// hold.
float SingleColumn(const Statement& st, int column) {
    return FieldNumber(st.Column(column));
}

// Ten columns; a change to this list must go together with AppendIdentity, ReadIdentity and the
// placeholder counts and column offsets below.
constexpr const char* kIdentityColumns =
    "NAME1, NAME2, NAME3, NAME4, DESCRIPTION, CLASS, DENSITY, HPTURN, HPDRILL, HPMILL";

// The identity's values after those already in `values`.
void AppendIdentity(std::vector<Variant>& values, const MaterialIdentity& m) {
    for (const std::string* text : {&m.name1, &m.name2, &m.name3, &m.name4, &m.description})
        values.emplace_back(*text);
    // The class goes through ToInt16 and sits between the five texts and the four float
    // properties, matching the column list order.
    values.emplace_back(ToInt16(m.materialClass));
    for (float v : {m.density, m.hpTurn, m.hpDrill, m.hpMill})
        values.emplace_back(v);
}

// Reads the identity columns starting at column `first`.
MaterialIdentity ReadIdentity(const Statement& st, int first) {
    MaterialIdentity m;
    m.name1 = st.ColumnText(first);
    m.name2 = st.ColumnText(first + 1);
    m.name3 = st.ColumnText(first + 2);
    m.name4 = st.ColumnText(first + 3);
    m.description = st.ColumnText(first + 4);
    m.materialClass = st.ColumnWhole(first + 5);
    m.density = SingleColumn(st, first + 6);
    m.hpTurn = SingleColumn(st, first + 7);
    m.hpDrill = SingleColumn(st, first + 8);
    m.hpMill = SingleColumn(st, first + 9);
    return m;
}

} // namespace

void WriteDataFormat(Connection& connection, int format) {
    // Deleting every row first leaves exactly one HEADERTABLE row, the one ReadDataFormat reads.
    connection.Execute("DELETE FROM HEADERTABLE");
    connection.Execute("INSERT INTO HEADERTABLE (DATAFORMAT) VALUES (?)", {ToInt16(format)});
}

void InsertClass(Connection& connection, const ClassRecord& record) {
    connection.Execute("INSERT INTO CLASSTABLE (CLASSINDEX, CLASSNAME) VALUES (?, ?)",
                       {ToInt16(record.classIndex), record.className});
}

void InsertMaterial(Connection& connection, const LibraryMaterial& material) {
    std::vector<Variant> values;
    values.emplace_back(ToInt16(material.matIndex));
    AppendIdentity(values, material.identity);
    // MATINDEX plus the ten identity columns gives the eleven placeholders.
    connection.Execute(std::string("INSERT INTO MATTABLE (MATINDEX, ") + kIdentityColumns +
                           ") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                       values);
}

void InsertArchiveMaterial(Connection& connection, const ArchiveMaterial& material) {
    std::vector<Variant> values;
    AppendIdentity(values, material.identity);
    values.emplace_back(material.data);
    // The ten identity columns plus DATA give the eleven placeholders; no MATINDEX is written
    // here.
    connection.Execute(std::string("INSERT INTO MATTABLE (") + kIdentityColumns +
                           ", DATA) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                       values);
}

void InsertSFRow(Connection& connection, const SFTableRow& row) {
    connection.Execute(
        "INSERT INTO SFTABLE (MATINDEX, CLASSINDEX, OPINDEX, TOOLNAME, ROWDATA, COLDATA, SFDATA, "
        "EMILLRATIOS) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
        {ToInt16(row.matIndex), ToInt16(row.classIndex), ToInt16(row.opIndex), row.record.toolName,
         row.record.texts.rowData, row.record.texts.colData, row.record.texts.sfData,
         row.record.emillRatios});
}

std::vector<LibraryMaterial> LibraryMaterials(Connection& connection) {
    std::vector<LibraryMaterial> out;
    Statement st = connection.Query(std::string("SELECT MATINDEX, ") + kIdentityColumns +
                                    " FROM MATTABLE ORDER BY MATINDEX, rowid");
    while (st.Next())
        out.push_back({st.ColumnWhole(0), ReadIdentity(st, 1)});
    return out;
}

std::vector<ArchiveMaterial> ArchiveMaterials(Connection& connection) {
    std::vector<ArchiveMaterial> out;
    Statement st = connection.Query(std::string("SELECT ") + kIdentityColumns +
                                    ", DATA FROM MATTABLE ORDER BY NAME1, rowid");
    while (st.Next())
        out.push_back({ReadIdentity(st, 0), st.ColumnText(10)});
    return out;
}

std::vector<ClassRecord> ClassRecords(Connection& connection) {
    std::vector<ClassRecord> out;
    Statement st =
        connection.Query("SELECT CLASSINDEX, CLASSNAME FROM CLASSTABLE ORDER BY CLASSINDEX, rowid");
    while (st.Next())
        out.push_back({st.ColumnWhole(0), st.ColumnText(1)});
    return out;
}

void ForEachSFRow(Connection& connection, const SFTableFilter& filter,
                  const std::function<void(const SFTableRow&)>& callback) {
    // Only the keys that are set stand in the condition, each with its value bound.
    std::string where;
    std::vector<Variant> values;
    // Each term appends its placeholder and its value together, so the bound values stay in
    // placeholder order. For example, matIndex 3 with toolName set gives " WHERE MATINDEX=? AND
    // TOOLNAME=?" bound to 3 and the name, and an empty filter gives no WHERE at all.
    auto term = [&](const char* column, Variant value) {
        where += where.empty() ? " WHERE " : " AND ";
        where += column;
        where += "=?";
        values.push_back(std::move(value));
    };
    if (filter.matIndex) term("MATINDEX", *filter.matIndex);
    if (filter.classIndex) term("CLASSINDEX", *filter.classIndex);
    if (filter.opIndex) term("OPINDEX", *filter.opIndex);
    if (filter.toolName) term("TOOLNAME", *filter.toolName);
    Statement st = connection.Query(
        "SELECT MATINDEX, CLASSINDEX, OPINDEX, TOOLNAME, ROWDATA, COLDATA, SFDATA, EMILLRATIOS FROM SFTABLE" + where +
            " ORDER BY MATINDEX, CLASSINDEX, OPINDEX, TOOLNAME, rowid",
        values);
    while (st.Next()) {
        SFTableRow row;
        row.matIndex = st.ColumnWhole(0);
        row.classIndex = st.ColumnWhole(1);
        row.opIndex = st.ColumnWhole(2);
        row.record.toolName = st.ColumnText(3);
        row.record.texts.rowData = st.ColumnText(4);
        row.record.texts.colData = st.ColumnText(5);
        row.record.texts.sfData = st.ColumnText(6);
        row.record.emillRatios = st.ColumnText(7);
        // The row lives only for this step, so a callback that keeps it must copy it.
        callback(row);
    }
}

int TableRowCount(Connection& connection, std::string_view table) {
    static const char* const tables[] = {"MATTABLE", "SFTABLE", "CLASSTABLE", "HEADERTABLE"};
    for (const char* t : tables) {
        // The caller's name is only compared, without regard to case, and the statement uses the
        // list's own spelling. So "sftable" counts SFTABLE, and any other text throws
        // ErrDbCannotFindTable without reaching SQL.
        if (!EqualsNoCase(table, t)) continue;
        Statement st = connection.Query(std::string("SELECT count(*) FROM ") + QuoteIdentifier(t));
        // count(*) always yields one row, so the result of Next needs no check.
        st.Next();
        return static_cast<int>(st.ColumnInt64(0));
    }
    throw RuntimeError(ErrDbCannotFindTable, "No library table '" + std::string(table) + "'.");
}

} // namespace zb
