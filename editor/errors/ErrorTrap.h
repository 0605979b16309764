// The error trap: the one place every editor procedure's unexpected failure goes. It settles
// some failures silently (overflow retried ten times per location and then ignored, lock
// conflicts retried for five seconds, division by zero and null keys ignored) unless debug
// mode is on, and shows every other one in the error window after writing it to the log.
// The editor installs it as the guarded-steps trap handler of its user-interface thread; the
// trap's memory, its windows and its clock belong to that thread.
#pragma once

#include "platform/Error.h"

#include <QString>

#include <functional>

namespace zb {

struct ErrorTrapMemoryRecord {
    QString lastLocation;
    int lastNumber = 0;
    int repeatCount = 0;
    double lockWindowStart = 0; // seconds on the trap clock; 0 when no window is open
};
extern ErrorTrapMemoryRecord ErrorTrapMemory;

// Answers "R" (retry the failed step), "I" (go on with the next) or "A" (leave the procedure).
QString ErrorTrap(const QString& location, int errorNumber, const QString& options);
// The same with the error's own description (a database failure carries its message).
QString ErrorTrap(const QString& location, const RuntimeError& error, const QString& options);

// The message box shown when the trap itself fails: "A", "R" or "I"; "I" when it cannot be shown.
QString ErrorTrapFallback(const QString& location, int errorNumber, int secondNumber);

// The trap as a guarded-steps handler.
std::string EditorTrapHandler(const std::string& location, const RuntimeError& error,
                              const std::string& options);

// The clock of the lock-retry window: seconds from a monotonic clock (so a window open across
// midnight still closes). Tests install their own; an empty function restores the default.
using TrapClock = std::function<double()>;
TrapClock SetTrapClock(TrapClock clock);

void ResetErrorTrapMemory();

} // namespace zb
