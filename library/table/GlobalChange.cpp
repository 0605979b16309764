/*
 * Turns the dialog's percentages into factors and runs a global change over a list of SFTABLE row
 * ids, one transaction per batch of kBatchRows. For each row, Run reads the row, decodes it,
 * multiplies it, checks the result and encodes it, and writes it only when no failure was reported
 * on the way. Around the thread's trap handler, a TrapWatch counts Ignore answers and marks any
 * other non-Retry answer. The journal entry is added, advanced or removed in the same commit as
 * each batch's rows. Start reads the row ids and builds a fresh entry; Resume reads the ids left
 * after the entry's last commit.
 */
#include "library/table/GlobalChange.h"

#include "library/numbers/NumberFormat.h"
#include "library/steps/GuardedSteps.h"
#include "library/steps/Status.h"
#include "library/table/SFLib.h"
#include "library/table/TableEdits.h"
#include "platform/Error.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>

namespace zb {

namespace {

using Clock = std::chrono::steady_clock;
// The status window and pending events at most 25 times a second: once per row they would
// cost more than the rows.
constexpr auto kReportInterval = std::chrono::milliseconds(40);

// Watches the answers the thread's trap handler gives while a change runs, passing every
// question on: LoadSFData and SaveSFData settle their own failures, and a row whose table was
// read or encoded only in part must not be written.
class TrapWatch {
public:
    TrapWatch() {
        // The replaced handler still decides every answer. The destructor puts it back, so a watch
        // must not outlive the run that made it.
        outer_ = SetTrapHandler([this](const std::string& location, const RuntimeError& error,
                                       const std::string& options) {
            std::string answer = outer_ ? outer_(location, error, options) : std::string();
            const char letter = answer.empty() ? '\0' : answer[0];
            if (letter == 'I') ++ignored;
            else if (letter != 'R') abandoned = true;
            return answer;
        });
    }
    ~TrapWatch() { SetTrapHandler(std::move(outer_)); }
    TrapWatch(const TrapWatch&) = delete;
    TrapWatch& operator=(const TrapWatch&) = delete;

    int ignored = 0;
    bool abandoned = false;

private:
    TrapHandler outer_;
};

// A value the change pushed beyond the single range would be stored as infinity (binary) or
// refused half-way (text).
void CheckStorable(const SpeedFeedTable& table) {
    // Cell is indexed from 1. Rows and Cols are clamped to the array limits before the scan.
    const int rows = std::min<int>(table.Rows, kMaxTableRows);
    const int cols = std::min<int>(table.Cols, kMaxTableCols);
    for (int i = 1; i <= rows; ++i)
        for (int j = 1; j <= cols; ++j)
            if (!std::isfinite(table.Cell[i][j]))
                throw RuntimeError(ErrOverflow, StandardDescription(ErrOverflow) + " (row " + std::to_string(i) +
                                                    ", column " + std::to_string(j) + " of the changed table)");
}

// Operation numbers outside 1..kOperationCount get an empty definition instead of an index outside
// the table.
const sf::OperationDef& DefinitionOf(const sf::OperationTable& ops, int opIndex) {
    static const sf::OperationDef none;
    return opIndex >= 1 && opIndex <= kOperationCount ? ops[static_cast<std::size_t>(opIndex)] : none;
}

} // namespace

float GlobalChangeFactor(bool decrease, double percent) {
    // The negated test also sends NaN to 0. Example: a decrease of 20 gives 1 - 0.2 = 0.8, and an
    // increase of 20 gives 1.2.
    if (!(percent > 0)) return 0;
    return static_cast<float>(decrease ? 1 - percent / 100 : 1 + percent / 100);
}

GlobalChangeFactors GlobalChangeFactorsOf(bool speedDecrease, std::string_view speedText, bool feedDecrease,
                                          std::string_view feedText) {
    GlobalChangeFactors f;
    const double speed = TextValue(speedText);
    const double feed = TextValue(feedText);
    // Example: a feed decrease of 50.5 is refused with 525 and both factors stay 0; a decrease of
    // exactly 50 passes with a factor of 0.5.
    if ((feedDecrease && feed > 50) || (speedDecrease && speed > 50)) {
        f.refusal = 525;
        return f;
    }
    f.speed = GlobalChangeFactor(speedDecrease, speed);
    f.feed = GlobalChangeFactor(feedDecrease, feed);
    return f;
}

GlobalChangeRun::GlobalChangeRun(Connection& connection, GlobalChangeEntry entry, std::vector<std::int64_t> rowIds,
                                 bool journaled)
    : connection_(&connection), entry_(std::move(entry)), rowIds_(std::move(rowIds)), doneBefore_(entry_.rowsDone),
      journaled_(journaled) {}

GlobalChangeRun GlobalChangeRun::Start(Connection& connection, const SFScope& scope, float speedFactor,
                                       float feedFactor) {
    GlobalChangeEntry entry;
    entry.scope = scope;
    entry.speedFactor = speedFactor;
    entry.feedFactor = feedFactor;
    std::vector<std::int64_t> ids = SFScopeRowIds(connection, scope);
    entry.rowsTotal = static_cast<int>(ids.size());
    // The last id of the selection is kept so that Resume can pass it, together with doneThrough,
    // to SFScopeRowIds.
    entry.lastRowId = ids.empty() ? 0 : ids.back();
    // A new change starts unjournaled; the first batch that does not finish it adds the entry.
    return GlobalChangeRun(connection, std::move(entry), std::move(ids), false);
}

GlobalChangeRun GlobalChangeRun::Resume(Connection& connection, const GlobalChangeEntry& entry) {
    std::vector<std::int64_t> ids = SFScopeRowIds(connection, entry.scope, entry.doneThrough, entry.lastRowId);
    return GlobalChangeRun(connection, entry, std::move(ids), true);
}

GlobalChangeResult GlobalChangeRun::Run(const sf::OperationTable& ops, StatusReporter& status, const char* location) {
    GlobalChangeResult result;
    Connection& c = *connection_;
    TrapWatch watch;
    Procedure proc{location, "RI"};
    // A batch's transaction, journal entry and commit cannot be passed over (the journal would
    // call rows done that are not): Retry or leave; a step that is not done all the same leaves.
    Procedure batchProc{location, "R"};
    const double speed = entry_.speedFactor, feed = entry_.feedFactor;
    const std::size_t total = rowIds_.size();
    // An empty new change is complete at once. A journaled one with no rows left still goes
    // through one empty batch so that its entry is removed.
    if (total == 0 && !journaled_) {
        result.complete = true;
        return result;
    }
    Clock::time_point nextReport = Clock::now() + kReportInterval;
    int done = doneBefore_;
    std::size_t i = 0;
    do {
        std::optional<Transaction> transaction;
        // If the user leaves this step, the run ends before any row of the batch is touched.
        if (!batchProc.step([&] { transaction.emplace(c); })) return result;
        const std::size_t end = std::min(total, i + kBatchRows);
        for (; i < end; ++i) {
            const std::int64_t rowId = rowIds_[i];
            SFTableRow row;
            bool found = false;
            // A row that is gone is not written and counts as skipped.
            bool write = proc.step([&] { found = ReadSFTableRow(c, rowId, row); }) && found;
            // Leaving ends the run; the batch's transaction is dropped uncommitted.
            if (proc.left()) return result;
            if (write) {
                // Ignore answers given during this row's decode, change or encode show up as a
                // rise in the count.
                const int ignoredBefore = watch.ignored;
                SpeedFeedTable table{};
                LoadSFData(row.texts, table);
                if (watch.abandoned) return result;
                SpeedFeedTable changed;
                // The copy is made inside the step, so a Retry starts again from the decoded table
                // instead of multiplying twice.
                write = watch.ignored == ignoredBefore && proc.step([&] {
                    changed = table;
                    ChangeSpeedFeed(changed, DefinitionOf(ops, row.opIndex), speed, feed);
                    CheckStorable(changed);
                });
                if (proc.left()) return result;
                if (write) {
                    SaveSFData(row.texts, changed);
                    if (watch.abandoned) return result;
                    write = watch.ignored == ignoredBefore &&
                            proc.step([&] { WriteSFTableTexts(c, rowId, row.texts); });
                    if (proc.left()) return result;
                }
            }
            ++done;
            ++result.processed;
            if (!write) ++result.skipped;
            const Clock::time_point now = Clock::now();
            // Progress is reported only when the interval has passed, not once per row.
            if (now >= nextReport) {
                status.Update(result.processed);
                status.LetEventsRun();
                nextReport = now + kReportInterval;
            }
        }

        // The batch's rows and where the change stands, in one commit.
        const bool last = i == total;
        bool added = false;
        // The last batch removes an existing entry. A later batch of a journaled change records
        // its last row and count. The first batch of a new change that has more to do adds the
        // entry. A new change that fits in one batch never gets an entry.
        const bool journaledNow = batchProc.step([&] {
            if (last) {
                if (journaled_) RemoveGlobalChangeEntry(c, entry_.id);
            } else if (journaled_) {
                RecordGlobalChangeProgress(c, entry_.id, rowIds_[i - 1], done);
            } else if (!added) {
                EnsureGlobalChangeJournal(c);
                GlobalChangeEntry first = entry_;
                first.doneThrough = rowIds_[i - 1];
                first.rowsDone = done;
                entry_.id = AddGlobalChangeEntry(c, first);
                added = true;
            }
        });
        // The journal step and the commit share the batch transaction, so the journal never runs
        // ahead of the rows written.
        if (!journaledNow || !batchProc.step([&] { transaction->Commit(); })) return result;
        // journaled_ changes only after the commit, so an add that was rolled back does not send
        // later batches to an entry that does not exist.
        journaled_ = journaled_ || added;
        if (!last) {
            entry_.doneThrough = rowIds_[i - 1];
            entry_.rowsDone = done;
        }
    } while (i < total);

    status.Update(result.processed);
    status.LetEventsRun();
    // The entry, if there was one, went away with the last commit.
    journaled_ = false;
    result.complete = true;
    return result;
}

} // namespace zb
