#include "library/GuardedSteps.h"

namespace zb {

namespace {
// Being thread_local, each thread has its own default handler, so SetTrapHandler on one thread
// leaves the others unchanged.
thread_local TrapHandler tHandler;
} // namespace

TrapHandler SetTrapHandler(TrapHandler handler) {
    TrapHandler previous = std::move(tHandler);
    tHandler = std::move(handler);
    return previous;
}

const TrapHandler& CurrentTrapHandler() { return tHandler; }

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

bool Procedure::step(const std::function<void()>& body) {
    if (left_) return false;
    for (;;) {
        RuntimeError error(0);
        try {
            body();
            return true;
        } catch (const std::exception& e) {
            error = ToRuntimeError(e);
        } catch (...) {
            error = RuntimeError(ErrInvalidCall);
        }
        ++failures_;
        std::string answer;
        std::optional<char> settled;
        // A filter answer settles the failure without consulting any handler; failures_ lets it
        // decide by how often this procedure has failed.
        if (filter_) settled = filter_(error, failures_);
        if (settled) {
            answer = std::string(1, *settled);
        } else {
            const TrapHandler& h = handler_ ? handler_ : tHandler;
            if (h) {
                try {
                    answer = h(location_, error, options_);
                } catch (...) {
                    answer.clear();  // a failing handler leaves the procedure
                }
            }
        }
        // An empty answer or an unknown letter leaves the procedure; for example, a handler
        // answering "A" sets left_, so the next step returns false at once.
        lastAnswer_ = answer.empty() ? '\0' : answer[0];
        if (lastAnswer_ == 'R') continue;
        if (lastAnswer_ == 'I') return false;
        left_ = true;
        return false;
    }
}

// Every exception is swallowed here, without counting, filtering or asking a handler.
bool IgnoreFailure(const std::function<void()>& body) noexcept {
    try {
        body();
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace zb
