// Long runs of row changes (copying a tool's or a class's tables, pasting, the end-mill ratio
// change) committed in batches: each row is one guarded step that writes one table whole, and
// a transaction holds the rows of the open batch only. What a failure leaves:
//   - Retry runs the failed row again; Ignore leaves that row's table as it was and goes on.
//   - Leaving the procedure (Abort) rolls the open batch back; batches committed stay.
//   - When the engine itself dropped the open batch (disk full, an I/O error), the batch runs
//     again from its first row, so no row is counted as written that is not in the file.
//   - A batch that cannot begin or commit (and is not retried) leaves the procedure.
//
// Thread affinity: that of the connection.
#pragma once

#include "library/db/Database.h"
#include "library/steps/GuardedSteps.h"

#include <functional>

namespace zb {

// When a run commits: after every `size` rows, or with firstRowAlone after row 1 and then
// after rows 1 + size, 1 + 2 size... (the first row is committed alone). Always after the last.
struct BatchRule {
    int size = 100;
    bool firstRowAlone = false;
    bool CommitsAfter(int rowsDone) const;
};

struct BatchOutcome {
    int total = 0;         // rows of the run
    int written = 0;       // rows committed (ignored rows not counted)
    bool complete = false; // the run went to its end (not left part-way)
};

// Runs rows 0 .. count - 1 through `row` as steps of `proc`, in batches. Shows each row's number
// (from 1) as the status window's progress and lets events run after each row; the caller shows
// and hides the status window. The connection must not be in a transaction already.
BatchOutcome RunInBatches(Connection& connection, Procedure& proc, int count, BatchRule rule,
                          const std::function<void(int index)>& row);

} // namespace zb
