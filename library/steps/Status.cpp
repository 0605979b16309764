/*
 * Keeps the installed reporter in an atomic pointer; Status falls back to a shared do-nothing
 * reporter when none is set.
 */
#include "library/steps/Status.h"

#include <atomic>

namespace zb {

namespace {
StatusReporter gSilent;
std::atomic<StatusReporter*> gReporter{nullptr};
} // namespace

StatusReporter& Status() {
    StatusReporter* r = gReporter.load();
    return r ? *r : gSilent;
}

StatusReporter* SetStatusReporter(StatusReporter* reporter) { return gReporter.exchange(reporter); }

} // namespace zb
