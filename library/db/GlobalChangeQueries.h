// The statements of the global change of speeds and feeds: the rows of a selection by row id,
// one table's texts read and written by row id (one prepared statement each, reused for every
// row), and the journal that makes an interrupted change finishable exactly once.
//
// The journal is a small table SFCHANGEJOURNAL, created when a change first needs it; programs
// that do not know it never read it. An entry names the change (its selection and factors)
// and how far it got: every selected row up to DONETHROUGH (by row id) has been changed, the
// rows after it up to LASTROWID not yet. The entry is written in the same transaction as each
// batch of changed rows and removed in the last one, so the file always says which rows are
// done.
//
// Every routine throws RuntimeError (Database.h numbers) on failure. Thread affinity: that of
// the connection passed.
#pragma once

#include "library/db/Database.h"
#include "library/db/SFScope.h"
#include "library/table/SpeedFeedTable.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace zb {

// Row ids of the rows a scope selects, in row-id order: those after `after` and, when `upTo`
// is given, not beyond it. The key set of a change; the rows themselves are read one by one.
std::vector<std::int64_t> SFScopeRowIds(Connection& connection, const SFScope& scope, std::int64_t after = 0,
                                        std::optional<std::int64_t> upTo = std::nullopt);

// OPINDEX and the three texts of one SFTABLE row (null read as 0 and ""); false when the row
// is gone.
struct SFTableRow {
    int opIndex = 0;
    SFTexts texts;
};
bool ReadSFTableRow(Connection& connection, std::int64_t rowId, SFTableRow& row);
// Sets ROWDATA, COLDATA and SFDATA of a row; a row that is gone throws 3021.
void WriteSFTableTexts(Connection& connection, std::int64_t rowId, const SFTexts& texts);

struct GlobalChangeEntry {
    std::int64_t id = 0;
    SFScope scope;
    double speedFactor = 0; // 0: speeds stay
    double feedFactor = 0;  // 0: feeds stay
    std::int64_t doneThrough = 0; // rows of the selection up to this row id are changed
    std::int64_t lastRowId = 0;   // the selection's last row id when the change began
    int rowsDone = 0;
    int rowsTotal = 0;
    bool operator==(const GlobalChangeEntry&) const = default;
};

// Creates the journal table when the library has none.
void EnsureGlobalChangeJournal(Connection& connection);
// Adds an entry (the journal must exist) and answers its id.
std::int64_t AddGlobalChangeEntry(Connection& connection, const GlobalChangeEntry& entry);
void RecordGlobalChangeProgress(Connection& connection, std::int64_t id, std::int64_t doneThrough, int rowsDone);
void RemoveGlobalChangeEntry(Connection& connection, std::int64_t id);
// The unfinished changes, oldest first; none when the library has no journal.
std::vector<GlobalChangeEntry> PendingGlobalChanges(Connection& connection);

} // namespace zb
