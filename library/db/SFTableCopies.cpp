/*
 * Runs the many-table commands on SFTABLE by first reading the keys and rowids of the selected
 * rows in a guarded step of the command's Procedure, then writing each table with one statement
 * inside RunInBatches while the status window counts the rows. Copies go through
 * AddCopyUnlessPresent, which inserts under new keys only when no table has them yet; a paste may
 * first try to overwrite the four texts of an existing target. Single-table lookups here take the
 * lowest rowid with the given keys, so duplicate keys always resolve to the same row. When a
 * guarded step before the batches fails, the command returns an empty BatchOutcome without running
 * them.
 */
#include "library/db/SFTableCopies.h"

#include "library/steps/GuardedSteps.h"
#include "library/steps/Messages.h"
#include "library/steps/Status.h"
#include "platform/Error.h"

namespace zb {

namespace {

// Rows per commit are 100 for copies and pastes and 200 for the ratio change; only the copy rule
// sets the second field, which the header pairs with an extra commit after a copy's first row.
constexpr BatchRule kCopyRule{100, true};
constexpr BatchRule kPasteRule{100, false};
constexpr BatchRule kRatioRule{200, false};

// The first row of a table's keys, as the lookups take it.
constexpr const char* kFirstRowOfKeys = "(SELECT rowid FROM SFTABLE WHERE MATINDEX=? AND CLASSINDEX=? AND "
                                        "OPINDEX=? AND TOOLNAME=? ORDER BY rowid "
                                        "LIMIT 1)";

// Adds a copy of a source row under new keys, unless a table with those keys is there.
void AddCopyUnlessPresent(Connection& connection, std::int64_t sourceRow, const SFKeys& t) {
    // The source row and the absence of the target keys are tested in the same statement, so a
    // source deleted since its keys were read, or a target that already exists, inserts nothing
    // and raises no error. Values bind in order: the four new keys, the source rowid, then the
    // four keys again.
    connection.Execute(
        "INSERT INTO SFTABLE (MATINDEX, CLASSINDEX, OPINDEX, TOOLNAME, ROWDATA, COLDATA, SFDATA, "
        "EMILLRATIOS) "
        "SELECT ?, ?, ?, ?, ROWDATA, COLDATA, SFDATA, EMILLRATIOS FROM SFTABLE WHERE rowid=? AND NOT EXISTS "
        "(SELECT 1 FROM SFTABLE WHERE MATINDEX=? AND CLASSINDEX=? AND OPINDEX=? AND TOOLNAME=?)",
        {t.matIndex, t.classIndex, t.opIndex, t.toolName, static_cast<double>(sourceRow), t.matIndex,
         t.classIndex, t.opIndex, t.toolName});
}

// Copies rows with keys changed by `target`, in batches, with the status window.
BatchOutcome CopyRows(Connection& connection, Procedure& proc, const SFScope& source, int statusText,
                      const std::function<SFKeys(const SFKeys&)>& target) {
    std::vector<SFRowKeys> rows;
    // Reading every key before the first write fixes the row list, so rows that the copy itself
    // adds are never copied again.
    if (!proc.step([&] { rows = SFScopeRows(connection, source); })) return {};
    StatusReporter& status = Status();
    status.Show(LanguageText(statusText), static_cast<int>(rows.size()));
    BatchOutcome outcome =
        RunInBatches(connection, proc, static_cast<int>(rows.size()), kCopyRule, [&](int i) {
            const SFRowKeys& row = rows[static_cast<std::size_t>(i)];
            AddCopyUnlessPresent(connection, row.rowId, target(row.keys));
        });
    status.Hide();
    return outcome;
}

} // namespace

BatchOutcome CopyToolTables(Connection& connection, const SFScope& source, const std::string& newName) {
    Procedure proc{"ZELBRIN-AddTool", "RI"};
    // Only the tool name changes: keys (4, 1, 9, "A") with newName "B" become (4, 1, 9, "B").
    return CopyRows(connection, proc, source, 182, [&](const SFKeys& keys) {
        SFKeys target = keys;
        target.toolName = newName;
        return target;
    });
}

std::string ToolCopyQueryText(const SFScope& source) {
    return "SELECT * FROM SFTABLE WHERE " + SFScopeQueryText(source, SFScopeText::ToolCondition);
}

std::string ToolDeleteText(const SFScope& scope) {
    return "DELETE FROM [SFTABLE] WHERE " + SFScopeQueryText(scope, SFScopeText::ToolCondition);
}

BatchOutcome AddClassWithTables(Connection& connection, const std::string& name, int newIndex,
                                int sourceClass) {
    Procedure proc{"ZELBRIN-AddClass", "RI"};
    // The class row goes in first; if that step fails, the function returns before any table is
    // deleted or copied.
    if (!proc.step([&] {
            connection.Execute("INSERT INTO CLASSTABLE (CLASSNAME, CLASSINDEX) VALUES (?, ?)",
                               {name, newIndex});
        }))
        return {};
    if (!proc.step([&] { connection.Execute("DELETE FROM SFTABLE WHERE CLASSINDEX=?", {newIndex}); }))
        return {};
    SFScope source;
    source.classIndex = sourceClass;
    return CopyRows(connection, proc, source, 179, [&](const SFKeys& keys) {
        SFKeys target = keys;
        target.classIndex = newIndex;
        return target;
    });
}

void DeleteClassRecords(Connection& connection, int classIndex) {
    // Together: a class row gone with its tables left behind would hand those tables to the
    // next class given this index.
    Transaction transaction(connection);
    connection.Execute("DELETE FROM CLASSTABLE WHERE CLASSINDEX=?", {classIndex});
    connection.Execute("DELETE FROM SFTABLE WHERE CLASSINDEX=?", {classIndex});
    transaction.Commit();
}

BatchOutcome PasteTables(Connection& connection, const CopyBuffer& buffer, const SFKeys& current) {
    Procedure proc{"ZELBRIN-CopyFunction", "RI"};
    std::vector<PasteAction> plan;
    // Both lists are read in one guarded step before any write: the keys already in the current
    // material and the buffer's source rows as they stand now, which PlanPaste turns into one
    // action per table.
    if (!proc.step([&] {
            SFScope target;
            target.material = current.matIndex;
            std::vector<SFKeys> existing;
            for (SFRowKeys& row : SFScopeRows(connection, target))
                existing.push_back(std::move(row.keys));
            plan = PlanPaste(buffer.kind, SFScopeRows(connection, buffer.source), existing, current);
        }))
        return {};
    StatusReporter& status = Status();
    status.Show(LanguageText(175), static_cast<int>(plan.size()));
    BatchOutcome outcome =
        RunInBatches(connection, proc, static_cast<int>(plan.size()), kPasteRule, [&](int i) {
            const PasteAction& action = plan[static_cast<std::size_t>(i)];
            const double source = static_cast<double>(action.sourceRow);
            const SFKeys& t = action.target;
            // Nothing changes when the source row has gone meanwhile.
            if (action.replaces &&
                connection.Execute(
                    "UPDATE SFTABLE SET (ROWDATA, COLDATA, SFDATA, EMILLRATIOS) = (SELECT ROWDATA, "
                    "COLDATA, SFDATA, EMILLRATIOS FROM SFTABLE WHERE rowid=?) WHERE rowid=" +
                        std::string(kFirstRowOfKeys) + " AND EXISTS (SELECT 1 FROM SFTABLE WHERE rowid=?)",
                    {source, t.matIndex, t.classIndex, t.opIndex, t.toolName, source}) > 0)
                return;
            // Reached for an added table and for a replacement whose target had no row; it still
            // inserts nothing when the target keys now exist or the source row is gone.
            AddCopyUnlessPresent(connection, action.sourceRow, action.target);
        });
    status.Hide();
    return outcome;
}

BatchOutcome SetEMillRatios(Connection& connection, const SFScope& scope, const std::string& text) {
    Procedure proc{"SFMILL2-OKButton_Click", "RI"};
    std::vector<SFRowKeys> rows;
    // Rows are found once by their keys and then updated by rowid, so a row deleted meanwhile is
    // skipped without error.
    if (!proc.step([&] { rows = SFScopeRows(connection, scope); })) return {};
    StatusReporter& status = Status();
    status.Show(LanguageText(502), static_cast<int>(rows.size()));
    BatchOutcome outcome =
        RunInBatches(connection, proc, static_cast<int>(rows.size()), kRatioRule, [&](int i) {
            connection.Execute("UPDATE SFTABLE SET EMILLRATIOS=? WHERE rowid=?",
                               {text, static_cast<double>(rows[static_cast<std::size_t>(i)].rowId)});
        });
    status.Hide();
    return outcome;
}

std::optional<std::string> ReadEMillRatios(Connection& connection, const SFKeys& keys) {
    Statement st =
        connection.Query("SELECT EMILLRATIOS FROM SFTABLE WHERE rowid=" + std::string(kFirstRowOfKeys),
                         {keys.matIndex, keys.classIndex, keys.opIndex, keys.toolName});
    // When no table has these keys, the subquery yields null, no rowid equals it, and no row comes
    // back.
    if (!st.Next()) return std::nullopt;
    return st.ColumnText(0);
}

void WriteEMillRatios(Connection& connection, const SFKeys& keys, const std::string& text) {
    // Zero changed rows means no table had these keys.
    if (connection.Execute("UPDATE SFTABLE SET EMILLRATIOS=? WHERE rowid=" + std::string(kFirstRowOfKeys),
                           {text, keys.matIndex, keys.classIndex, keys.opIndex, keys.toolName}) == 0)
        throw RuntimeError(ErrDbNoCurrentRecord);
}

} // namespace zb
