// The global change of speeds and feeds without its windows: the factors from the dialog's
// directions and percentages, and the run that rewrites every selected table in batches of
// 100 rows a transaction, each row read, decoded, multiplied (ChangeSpeedFeed), encoded and
// written in turn.
//
// A change of more than one batch keeps a journal entry (GlobalChangeQueries.h) in the same
// transactions as its rows, so a run that dies (killed, power lost, left in the error window)
// can be finished later: Resume changes exactly the rows not yet changed.
//
// Rows whose table cannot be read whole (a failure reported while decoding, even if the user
// goes on past it) or whose new values would leave the single range are reported and left as
// they are: writing back what was read would drop the part that could not be read.
//
// Thread affinity: the connection's; failures go to the calling thread's trap handler, progress
// to the status reporter passed.
#pragma once

#include "library/db/GlobalChangeQueries.h"
#include "library/db/SFScope.h"
#include "library/table/OperationTable.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace zb {

class StatusReporter;

// The factor of one quantity: 1 + v/100 with +, 1 - v/100 with -, for v above 0; 0 (the
// quantity stays) for v of 0 or less. Single precision, as the dialog keeps it.
float GlobalChangeFactor(bool decrease, double percent);

// The dialog's percentages read with the leading-number rule (a comma counts as the decimal
// point; no leading number reads 0), or the message refusing them: 525 for a decrease of more
// than 50 percent. A decrease of exactly 50 is accepted.
struct GlobalChangeFactors {
    float speed = 0;
    float feed = 0;
    int refusal = 0;
};
GlobalChangeFactors GlobalChangeFactorsOf(bool speedDecrease, std::string_view speedText, bool feedDecrease,
                                          std::string_view feedText);

struct GlobalChangeResult {
    int processed = 0; // rows gone through in this run (written or left as they were)
    int skipped = 0;   // of those, rows left as they were after a reported failure
    bool complete = false; // every row gone through and the journal entry removed
};

class GlobalChangeRun {
public:
    static constexpr int kBatchRows = 100;

    // A new change over the rows the scope selects now (the key set is read here).
    static GlobalChangeRun Start(Connection& connection, const SFScope& scope, float speedFactor, float feedFactor);
    // The rest of an unfinished change: the rows of its selection after the last batch it
    // committed.
    static GlobalChangeRun Resume(Connection& connection, const GlobalChangeEntry& entry);

    // Rows this run will go through.
    int Rows() const { return static_cast<int>(rowIds_.size()); }
    // Rows of the whole change, and those done before this run (0 for a new change).
    int TotalRows() const { return entry_.rowsTotal; }
    int DoneBefore() const { return doneBefore_; }
    const GlobalChangeEntry& Entry() const { return entry_; }

    // Goes through the rows under the guarded-step location given. Progress (rows done in this
    // run) and pending events go to the reporter at most a few dozen times a second and at the
    // end; the caller shows and hides it. A step left in the error window ends the run at once:
    // the open batch is rolled back and the journal still says where the change stands.
    GlobalChangeResult Run(const sf::OperationTable& ops, StatusReporter& status, const char* location);

private:
    GlobalChangeRun(Connection& connection, GlobalChangeEntry entry, std::vector<std::int64_t> rowIds,
                    bool journaled);
    Connection* connection_;
    GlobalChangeEntry entry_;
    std::vector<std::int64_t> rowIds_;
    int doneBefore_ = 0;
    bool journaled_ = false;
};

} // namespace zb
