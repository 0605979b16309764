// Pieces the server's source files share; not part of any interface.
#pragma once

#include "server/FeedSpeedClass.h"

#include "library/steps/GuardedSteps.h"

#include <optional>
#include <string>
#include <string_view>

namespace zb {

// A server routine: its steps run under the location "ZELBRIN32-" & name and report their
// failures through the object's error report. "R" repeats the failed step; any other answer
// ends the routine, except that a routine passing "I" among its options goes on after the step
// on "I". A failure raised as the server's own error (RaiseErrors) ends the routine and is
// passed on to the caller by Finish(), as the run-time passes a raised error up the calls.
class FeedSpeedClass::Routine {
public:
    Routine(FeedSpeedClass& owner, const char* name, const char* options = "RA")
        : owner_(owner), proc_(std::string("ZELBRIN32-") + name, options) {
        // The procedure hands its own options to the handler.
        proc_.handler(
            [this](const std::string& location, const RuntimeError& error, const std::string& opts) {
                owner_.NoteLibraryFailure(error);
                std::string answer = owner_.ReportError(location, error, opts, raised_);
                if (answer == "R") return answer;
                if (answer == "I" && opts.find('I') != std::string::npos) return answer;
                return std::string();
            });
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;

    template <class Body> bool step(Body&& body) { return proc_.step(std::forward<Body>(body)); }
    bool left() const noexcept { return proc_.left(); }
    void Finish() {
        if (raised_) {
            RuntimeError error = std::move(*raised_);
            raised_.reset();
            throw error;
        }
    }

private:
    FeedSpeedClass& owner_;
    Procedure proc_;
    std::optional<RuntimeError> raised_;
};

// Runs a public member's body and passes over whatever failure reaches it: no member ever
// fails towards the host.
template <class Body> void PassOver(Body&& body) noexcept {
    try {
        body();
    } catch (...) {
    }
}

// The database engine's numbers: the library file failed (cannot be opened, is not a library,
// is damaged, stays locked), not the caller's arguments.
inline bool IsLibraryFailure(int number) noexcept {
    return number >= ErrDbReserved && number < 4000;
}

// The one-character text of code 0 that several members answer by default.
inline std::string NullCharText() {
    return std::string(1, '\0');
}

// Leading and trailing blanks removed (spaces only, as the run-time's Trim does).
std::string TrimSpaces(std::string_view text);

// Sets the thread's data-format flag from the library's HEADERTABLE; binary (0) when there is no
// row, no table or no DATAFORMAT column, as a failed read leaves the flag cleared.
void ReadDataFormatFlag(Connection& connection);

// A variant that the database statements place as a number: numeric values and numeric texts.
// Anything else (a name, empty, null) cannot stand in a statement and fails with 13.
double KeyNumber(const Variant& value);
// A variant compared as a number: empty reads 0, null fails with 94, a non-numeric text 13.
double CompareNumber(const Variant& value);
// Whether a variant is a number (or numeric text) equal to x; never fails.
bool NumberEquals(const Variant& value, double x) noexcept;

} // namespace zb
