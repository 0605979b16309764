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

#include <optional>
#include <string>
#include <vector>

namespace zb {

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
// Deletes the selected rows; answers how many went.
int DeleteSFScope(Connection& connection, const SFScope& scope);

// The selection as a query text in the form "SELECT * FROM SFTABLE WHERE MATINDEX=1 AND
// TOOLNAME='O''Hara'" (apostrophes doubled), or "... WHERE MATINDEX>0" for every table: for
// logs and the debug trace only.
std::string SFScopeQueryText(const SFScope& scope);

} // namespace zb
