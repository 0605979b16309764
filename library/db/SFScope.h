// A selection of SFTABLE rows by material, class, operation and tool, each either fixed (the
// current item) or free (all). The dialogs that pick which tables a command touches (tool and
// class additions and deletions, copy, global change, the end-mill ratio change, the table
// print) build one of these; the statement is made here with bound values, so a tool named
// O'Hara or x' OR '1'='1 selects exactly the rows of that name. Texts that callers show or
// log keep their own documented form and are never run.
//
// Thread affinity: that of the connection passed. Failures throw RuntimeError (Database.h).
#pragma once

#include "library/db/Database.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zb {

// The keys that name one table: material, class, operation and tool.
struct SFKeys {
    int matIndex = 0;
    int classIndex = 0;
    int opIndex = 0;
    std::string toolName;
    // All four given: a table can be looked up.
    bool Complete() const { return matIndex != 0 && classIndex != 0 && opIndex != 0 && !toolName.empty(); }
    bool operator==(const SFKeys&) const = default;
};

struct SFScope {
    std::optional<int> material;   // MATINDEX
    std::optional<int> classIndex; // CLASSINDEX
    std::optional<int> operation;  // OPINDEX
    std::optional<std::string> tool; // TOOLNAME, compared without regard to letter case

    bool operator==(const SFScope&) const = default;
};

// The condition of a scope with its bound values: the fixed keys joined by AND in the order
// material, class, operation, tool; "MATINDEX>0" when nothing is fixed (every table).
struct SFScopeCondition {
    std::string where;
    std::vector<Variant> params;
};
SFScopeCondition MakeSFScopeCondition(const SFScope& scope);

// The selected rows in the library's order (rowid), as an optimistically locked record set.
Recordset OpenSFScope(Connection& connection, const SFScope& scope, LockType lock = LockType::Optimistic);
// How many rows the scope selects.
int CountSFScope(Connection& connection, const SFScope& scope);
// Deletes the selected rows, those of `keptMaterial` excepted (the template's own tables when a
// standard tool goes from every material); answers how many went.
int DeleteSFScope(Connection& connection, const SFScope& scope, std::optional<int> keptMaterial = std::nullopt);

// One selected row: where it is and the keys of its table.
struct SFRowKeys {
    std::int64_t rowId = 0;
    SFKeys keys;
    bool operator==(const SFRowKeys&) const = default;
};
// The keys of the selected rows in the library's order, without their tables (the long texts
// are read when each row is copied).
std::vector<SFRowKeys> SFScopeRows(Connection& connection, const SFScope& scope);

// The documented wordings of a selection, for logs, the debug trace and the dialogs' results.
enum class SFScopeText {
    // "SELECT * FROM SFTABLE WHERE MATINDEX=4 AND CLASSINDEX=1 AND OPINDEX=9 AND
    // TOOLNAME='O''Hara'"; "... WHERE MATINDEX>0" for every table (the global change).
    Query,
    // "SELECT * FROM SFTABLE WHERE [MATINDEX]=4 AND [CLASSINDEX]=1 AND [OPINDEX]=9 AND
    // [TOOLNAME]='O''Hara'" (copy and paste).
    BracketedQuery,
    // "[OPINDEX] = 9 AND [TOOLNAME] = 'O''Hara' AND [MATINDEX] = 4 AND [CLASSINDEX] = 1", a
    // condition without the statement (the tool add/delete dialog).
    ToolCondition,
    // "SELECT * FROM SFTABLE WHERE OPINDEX=9 AND MATINDEX=4 AND CLASSINDEX=1 AND
    // TOOLNAME='O''Hara'", the operation first (the end-mill ratio change).
    OperationFirstQuery,
};

// The selection as text, apostrophes doubled: for showing and logging only, never run.
std::string SFScopeQueryText(const SFScope& scope, SFScopeText form = SFScopeText::Query);

} // namespace zb
