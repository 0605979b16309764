#include "library/db/BatchRun.h"

#include "library/steps/Status.h"

#include <optional>

namespace zb {

bool BatchRule::CommitsAfter(int rowsDone) const {
    if (size <= 0) return true;
    if (firstRowAlone) return rowsDone >= 1 && (rowsDone - 1) % size == 0;
    return rowsDone % size == 0;
}

BatchOutcome RunInBatches(Connection& connection, Procedure& proc, int count, BatchRule rule,
                          const std::function<void(int index)>& row) {
    BatchOutcome outcome;
    outcome.total = count;
    StatusReporter& status = Status();
    std::optional<Transaction> transaction;
    int next = 0;       // the row to write next
    int batchStart = 0; // the first row of the open batch
    int pending = 0;    // rows written in the open batch
    while (!proc.left()) {
        if (!connection.InTransaction()) {
            // Nothing open: the batch before was committed, or the engine dropped the open one,
            // which then runs again from its first row.
            next = batchStart;
            pending = 0;
            if (next >= count) break;
            transaction.reset();
            if (!proc.step([&] { transaction.emplace(connection); })) {
                // A batch that cannot begin cannot be passed over.
                proc.leave();
                break;
            }
        }
        if (next < count) {
            status.Update(next + 1);
            // A row is only written inside its batch (a retry after the engine dropped the batch
            // writes nothing; the batch then runs again).
            if (proc.step([&] {
                    if (connection.InTransaction()) row(next);
                }))
                ++pending;
            ++next;
            status.LetEventsRun();
            if (next < count && !rule.CommitsAfter(next)) continue;
        }
        if (!connection.InTransaction()) continue;
        if (!proc.step([&] { transaction->Commit(); })) {
            proc.leave();
            break;
        }
        outcome.written += pending;
        pending = 0;
        batchStart = next;
    }
    // Rolls back a batch still open (the procedure was left).
    transaction.reset();
    outcome.complete = !proc.left() && batchStart >= count;
    return outcome;
}

} // namespace zb
