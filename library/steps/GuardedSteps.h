// Guarded steps: a procedure runs as a list of steps under its location ("SFLIB-LoadSFData")
// and the answers it accepts ("RI"). A step that fails asks the installed trap handler:
// "R" runs exactly that step again, "I" goes on with the next step, anything else leaves
// the procedure with what it has produced so far. The editor installs its error trap as
// the handler; the server installs its own error report per procedure; tests install
// scripted handlers.
//
//   Procedure proc{"SFLIB-LoadSFData", "RI"};
//   proc.step([&] { rowText = FieldText(row["ROWDATA"]); });
//   proc.step([&] { table.Rows = countValues(rowText); });
//   if (proc.left()) return;
//
// Thread affinity: the installed handler is per thread (the editor has one UI thread; each
// server thread has its own flags), so installing it on one thread never affects another.
#pragma once

#include "platform/Error.h"

#include <functional>
#include <memory>
#include <type_traits>
#include <optional>
#include <string>

namespace zb {

// Answers the result letter for a failure: 'R', 'I', 'A' or anything else (leave).
using TrapHandler = std::function<std::string(const std::string& location, const RuntimeError& error,
                                              const std::string& options)>;

// Installs the trap handler of the calling thread and answers the previous one. With no
// handler installed a failing step leaves its procedure silently.
TrapHandler SetTrapHandler(TrapHandler handler);

// Installs a handler for the lifetime of a scope (tests, the server's members).
class ScopedTrapHandler {
public:
    explicit ScopedTrapHandler(TrapHandler handler) : previous_(SetTrapHandler(std::move(handler))) {}
    ~ScopedTrapHandler() { SetTrapHandler(std::move(previous_)); }
    ScopedTrapHandler(const ScopedTrapHandler&) = delete;
    ScopedTrapHandler& operator=(const ScopedTrapHandler&) = delete;

private:
    TrapHandler previous_;
};

// A step's body, referred to while the step runs, never copied: steps run on every lookup, and
// copying a lambda into a std::function may allocate.
class StepBody {
public:
    template <class Body, class = std::enable_if_t<!std::is_same_v<std::decay_t<Body>, StepBody>>>
    StepBody(Body&& body) noexcept // NOLINT: converts from any callable, as std::function does
        : body_(const_cast<void*>(static_cast<const void*>(std::addressof(body)))),
          call_([](void* b) { (*static_cast<std::remove_reference_t<Body>*>(b))(); }) {}
    void operator()() const { call_(body_); }

private:
    void* body_;
    void (*call_)(void*);
};

class Procedure {
public:
    // A filter sees every failure before the handler (with the count of failures so far in
    // this procedure, from 1) and may settle it: 'R' retry silently, 'I' go on silently,
    // or nothing to ask the handler.
    using Filter = std::function<std::optional<char>(const RuntimeError& error, int failureCount)>;

    Procedure(std::string location, std::string options = "RI");

    // Uses this handler instead of the thread's installed one.
    Procedure& handler(TrapHandler h);
    Procedure& filter(Filter f);

    // Runs one step unless the procedure has been left. Answers true when the step ran to
    // its end (possibly after retries), false when it failed and was ignored or left.
    bool step(StepBody body);

    bool left() const noexcept { return left_; }

    // Leaves the procedure on purpose (the remaining steps are skipped).
    void leave() noexcept { left_ = true; }

private:
    std::string location_;
    std::string options_;
    TrapHandler handler_;
    Filter filter_;
    bool left_ = false;
    int failures_ = 0;
};

// Small routines that must never fail: runs the body and ignores any failure.
// Answers true when the body ran to its end.
bool IgnoreFailure(const std::function<void()>& body) noexcept;

} // namespace zb
