/*
 * Runs procedure steps under a per-thread trap handler. Procedure::step calls the body and turns
 * any exception into a RuntimeError. It counts the failure, lets the filter settle it, and
 * otherwise asks the procedure's own handler or the thread's one. The first letter of the answer
 * decides: retry, go on, or leave. Once left, every later step is skipped.
 */
#include "library/steps/GuardedSteps.h"

namespace zb {

namespace {
// Each thread has its own handler, so SetTrapHandler on one thread changes only the steps run on
// that thread.
thread_local TrapHandler tHandler;
} // namespace

TrapHandler SetTrapHandler(TrapHandler handler) {
    TrapHandler previous = std::move(tHandler);
    tHandler = std::move(handler);
    return previous;
}

Procedure::Procedure(std::string location, std::string options)
    : location_(std::move(location)), options_(std::move(options)) {}

Procedure& Procedure::handler(TrapHandler h) {
    handler_ = std::move(h);
    return *this;
}

Procedure& Procedure::filter(Filter f) {
    filter_ = std::move(f);
    return *this;
}

bool Procedure::step(StepBody body) {
    // Once the procedure is left, the body does not run and false is answered.
    if (left_) return false;
    for (;;) {
        // The error is built only when a step fails: steps run on every lookup and format.
        std::optional<RuntimeError> failure;
        try {
            body();
            return true;
        } catch (const std::exception& e) {
            failure.emplace(ToRuntimeError(e));
        } catch (...) {
            // Exceptions that are not std::exception are reported as ErrInvalidCall.
            failure.emplace(ErrInvalidCall);
        }
        const RuntimeError& error = *failure;
        // The count covers the whole procedure, retries included, so a filter can answer 'R' while
        // the count is below 3 and nothing after that.
        ++failures_;
        std::string answer;
        std::optional<char> settled;
        if (filter_) settled = filter_(error, failures_);
        if (settled) {
            answer = std::string(1, *settled);
        } else {
            // The procedure's own handler wins. The thread's handler is read at failure time, not
            // at construction.
            const TrapHandler& h = handler_ ? handler_ : tHandler;
            if (h) {
                try {
                    answer = h(location_, error, options_);
                } catch (...) {
                    answer.clear();  // a failing handler leaves the procedure
                }
            }
        }
        // Only the first letter counts, whatever options_ holds. An empty answer (no handler, or a
        // handler that threw), 'A' or any other letter leaves.
        const char letter = answer.empty() ? '\0' : answer[0];
        // The same body runs again. This loop sets no limit, so it repeats for as long as the
        // answer is 'R'.
        if (letter == 'R') continue;
        if (letter == 'I') return false;
        left_ = true;
        return false;
    }
}

bool IgnoreFailure(const std::function<void()>& body) noexcept {
    try {
        body();
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace zb
