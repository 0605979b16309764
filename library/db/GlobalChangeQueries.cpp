#include "library/db/GlobalChangeQueries.h"

#include "platform/Error.h"

namespace zb {

namespace {

// Numbers are bound as doubles: row ids stay exact far beyond any library's size.
Variant RowIdValue(std::int64_t rowId) {
    return Variant(static_cast<double>(rowId));
}

Variant OptionalKey(const std::optional<int>& key) {
    return key ? Variant(*key) : Variant::Null();
}

constexpr const char* kReadRow = "SELECT OPINDEX, ROWDATA, COLDATA, SFDATA FROM SFTABLE WHERE rowid=?";
constexpr const char* kWriteRow = "UPDATE SFTABLE SET ROWDATA=?, COLDATA=?, SFDATA=? WHERE rowid=?";

} // namespace

std::vector<std::int64_t> SFScopeRowIds(Connection& connection, const SFScope& scope, std::int64_t after,
                                        std::optional<std::int64_t> upTo) {
    SFScopeCondition condition = MakeSFScopeCondition(scope);
    std::string sql = "SELECT rowid FROM SFTABLE WHERE " + condition.where + " AND rowid>?";
    condition.params.push_back(RowIdValue(after));
    if (upTo) {
        sql += " AND rowid<=?";
        condition.params.push_back(RowIdValue(*upTo));
    }
    sql += " ORDER BY rowid";
    Statement st = connection.Query(sql, condition.params);
    std::vector<std::int64_t> ids;
    while (st.Next())
        ids.push_back(st.ColumnInt64(0));
    return ids;
}

bool ReadSFTableRow(Connection& connection, std::int64_t rowId, SFTableRow& row) {
    Statement st = connection.Query(kReadRow, {RowIdValue(rowId)});
    if (!st.Next()) return false;
    row.opIndex = st.ColumnWhole(0);
    row.texts.rowData = st.ColumnText(1);
    row.texts.colData = st.ColumnText(2);
    row.texts.sfData = st.ColumnText(3);
    return true;
}

void WriteSFTableTexts(Connection& connection, std::int64_t rowId, const SFTexts& texts) {
    if (connection.Execute(kWriteRow, {texts.rowData, texts.colData, texts.sfData, RowIdValue(rowId)}) == 0)
        throw RuntimeError(ErrDbNoCurrentRecord);
}

void EnsureGlobalChangeJournal(Connection& connection) {
    // Null keys are the rows set to All; BIGINT holds row ids on every engine.
    connection.Execute("CREATE TABLE IF NOT EXISTS SFCHANGEJOURNAL ("
                       "CHANGEID BIGINT NOT NULL, "
                       "MATINDEX INTEGER, CLASSINDEX INTEGER, OPINDEX INTEGER, TOOLNAME TEXT, "
                       "SPEEDFACTOR DOUBLE, FEEDFACTOR DOUBLE, "
                       "DONETHROUGH BIGINT, LASTROWID BIGINT, ROWSDONE INTEGER, ROWSTOTAL INTEGER)");
    // One entry per id: two changes begun at once on a shared library would otherwise both take
    // the same highest id + 1 (neither sees the other's uncommitted entry), and each would then
    // record progress in, and remove, the other's entry too.
    connection.Execute("CREATE UNIQUE INDEX IF NOT EXISTS SFCHANGEJOURNAL_ID ON SFCHANGEJOURNAL (CHANGEID)");
}

namespace {

void InsertGlobalChangeEntry(Connection& connection, std::int64_t id, const GlobalChangeEntry& entry) {
    connection.Execute("INSERT INTO SFCHANGEJOURNAL (CHANGEID, MATINDEX, CLASSINDEX, OPINDEX, TOOLNAME, "
                       "SPEEDFACTOR, FEEDFACTOR, DONETHROUGH, LASTROWID, ROWSDONE, ROWSTOTAL) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                       {RowIdValue(id), OptionalKey(entry.scope.material), OptionalKey(entry.scope.classIndex),
                        OptionalKey(entry.scope.operation),
                        entry.scope.tool ? Variant(*entry.scope.tool) : Variant::Null(), entry.speedFactor,
                        entry.feedFactor, RowIdValue(entry.doneThrough), RowIdValue(entry.lastRowId),
                        entry.rowsDone, entry.rowsTotal});
}

} // namespace

std::int64_t AddGlobalChangeEntry(Connection& connection, const GlobalChangeEntry& entry) {
    // An id another writer took meanwhile (its change committed after ours read the highest id)
    // is refused by the index; the next highest is tried. A failing statement leaves the
    // transaction as it was on both engines.
    for (int attempt = 1;; ++attempt) {
        std::int64_t id = 1;
        {
            Statement st = connection.Query("SELECT MAX(CHANGEID) FROM SFCHANGEJOURNAL");
            if (st.Next() && !st.ColumnIsNull(0)) id = st.ColumnInt64(0) + 1;
        }
        try {
            InsertGlobalChangeEntry(connection, id, entry);
            return id;
        } catch (const RuntimeError& e) {
            if (e.Number() != ErrDbDuplicateKey || attempt == 10) throw;
        }
    }
}

void RecordGlobalChangeProgress(Connection& connection, std::int64_t id, std::int64_t doneThrough, int rowsDone) {
    if (connection.Execute("UPDATE SFCHANGEJOURNAL SET DONETHROUGH=?, ROWSDONE=? WHERE CHANGEID=?",
                           {RowIdValue(doneThrough), rowsDone, RowIdValue(id)}) == 0)
        throw RuntimeError(ErrDbNoCurrentRecord, "The journal entry of global change " + std::to_string(id) +
                                                     " is missing.");
}

void RemoveGlobalChangeEntry(Connection& connection, std::int64_t id) {
    connection.Execute("DELETE FROM SFCHANGEJOURNAL WHERE CHANGEID=?", {RowIdValue(id)});
}

std::vector<GlobalChangeEntry> PendingGlobalChanges(Connection& connection) {
    std::vector<GlobalChangeEntry> entries;
    try {
        Statement st = connection.Query("SELECT CHANGEID, MATINDEX, CLASSINDEX, OPINDEX, TOOLNAME, SPEEDFACTOR, "
                                        "FEEDFACTOR, DONETHROUGH, LASTROWID, ROWSDONE, ROWSTOTAL "
                                        "FROM SFCHANGEJOURNAL ORDER BY CHANGEID");
        auto key = [&st](int column) -> std::optional<int> {
            if (st.ColumnIsNull(column)) return std::nullopt;
            return st.ColumnWhole(column);
        };
        while (st.Next()) {
            GlobalChangeEntry e;
            e.id = st.ColumnInt64(0);
            e.scope.material = key(1);
            e.scope.classIndex = key(2);
            e.scope.operation = key(3);
            if (!st.ColumnIsNull(4)) e.scope.tool = st.ColumnText(4);
            e.speedFactor = st.ColumnDouble(5);
            e.feedFactor = st.ColumnDouble(6);
            e.doneThrough = st.ColumnInt64(7);
            e.lastRowId = st.ColumnInt64(8);
            e.rowsDone = static_cast<int>(st.ColumnInt64(9));
            e.rowsTotal = static_cast<int>(st.ColumnInt64(10));
            entries.push_back(std::move(e));
        }
    } catch (const RuntimeError& e) {
        // A library that never needed a journal has none.
        if (e.Number() != ErrDbCannotFindTable) throw;
    }
    return entries;
}

} // namespace zb
