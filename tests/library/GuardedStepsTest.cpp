/*
 * Checks how a Procedure runs guarded steps: each step runs as soon as it is added, and a failure
 * goes to the current thread's trap handler, whose one-letter answer decides what follows. "R"
 * reruns only the failed step, "I" goes on with the next step, and any other answer, or no
 * handler, leaves the procedure so no later step runs. A filter can answer before the handler is
 * asked. ScriptedTrap scripts the answers and records each question as location, error number and
 * options joined by "|".
 */
#include "library/steps/GuardedSteps.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace zb;

namespace {
// Answers the scripted letters in turn and records what it was asked.
struct ScriptedTrap {
    explicit ScriptedTrap(std::vector<std::string> a) : answers(std::move(a)) {}
    std::vector<std::string> answers;
    std::vector<std::string> asked;
    TrapHandler handler() {
        // The lambda captures this, so the ScriptedTrap must outlive every ScopedTrapHandler that
        // holds it; each test declares the trap first so it is destroyed last.
        return [this](const std::string& location, const RuntimeError& e, const std::string& options) {
            asked.push_back(location + "|" + std::to_string(e.Number()) + "|" + options);
            // Once the script runs out, the answer is an empty string, which the procedure treats
            // as leaving.
            std::string a = answers.empty() ? "" : answers.front();
            if (!answers.empty()) answers.erase(answers.begin());
            return a;
        };
    }
};
} // namespace

TEST(GuardedSteps, RetryRerunsOnlyTheFailedStep) {
    ScriptedTrap trap{std::vector<std::string>{"R"}};
    ScopedTrapHandler scope(trap.handler());
    std::vector<std::string> ran;
    int attempts = 0;
    Procedure proc{"SFLIB-LoadSFData", "RI"};
    proc.step([&] { ran.push_back("one"); });
    proc.step([&] {
        ran.push_back("two");
        // Only the first attempt throws, so the single "R" answer lets step two succeed on the
        // retry and step three still runs.
        if (++attempts == 1) throw RuntimeError(ErrOverflow);
    });
    proc.step([&] { ran.push_back("three"); });
    EXPECT_EQ(ran, (std::vector<std::string>{"one", "two", "two", "three"}));
    EXPECT_EQ(trap.asked, (std::vector<std::string>{"SFLIB-LoadSFData|6|RI"}));
    EXPECT_FALSE(proc.left());
}

TEST(GuardedSteps, IgnoreGoesOnAndAnythingElseLeaves) {
    struct Case { std::string answer; std::vector<std::string> ran; bool left; } cases[] = {
        {"I", {"one", "three"}, false},
        {"A", {"one"}, true},
        {"", {"one"}, true},
        {"i", {"one"}, true},  // letters are exact
    };
    // Step two always throws, so only the answer decides whether "three" is reached; the
    // lower-case "i" shows answers are compared exactly.
    for (const auto& c : cases) {
        ScriptedTrap trap{std::vector<std::string>{c.answer}};
        ScopedTrapHandler scope(trap.handler());
        std::vector<std::string> ran;
        Procedure proc{"X-Y"};
        proc.step([&] { ran.push_back("one"); });
        proc.step([&] { throw RuntimeError(ErrFileNotFound); });
        proc.step([&] { ran.push_back("three"); });
        EXPECT_EQ(ran, c.ran) << c.answer;
        EXPECT_EQ(proc.left(), c.left) << c.answer;
    }
}

TEST(GuardedSteps, NoHandlerLeavesSilentlyAndForeignExceptionsMap) {
    ScopedTrapHandler none(nullptr);
    Procedure proc{"X-Y"};
    bool later = false;
    proc.step([] { throw std::out_of_range("index"); });
    proc.step([&] { later = true; });
    EXPECT_TRUE(proc.left());
    EXPECT_FALSE(later);

    ScriptedTrap trap{std::vector<std::string>{"I"}};
    ScopedTrapHandler scope(trap.handler());
    Procedure p2{"X-Z"};
    p2.step([] { throw std::out_of_range("index"); });
    EXPECT_EQ(trap.asked, (std::vector<std::string>{"X-Z|9|RI"}));
}

TEST(GuardedSteps, FilterSettlesFailuresBeforeTheHandler) {
    ScriptedTrap trap{std::vector<std::string>{"I"}};
    ScopedTrapHandler scope(trap.handler());
    int attempts = 0;
    Procedure proc{"MATH-FormatNumericField"};
    // The filter receives the error and the attempt number starting at 1; returning 'R' retries
    // without asking the handler, and nullopt passes the failure on. Here attempts 1 to 4 are
    // retried silently, attempt 5 reaches the handler, and its "I" ends the loop.
    proc.filter([](const RuntimeError&, int n) -> std::optional<char> {
        if (n <= 4) return 'R';
        return std::nullopt;
    });
    proc.step([&] {
        ++attempts;
        throw RuntimeError(ErrOverflow);
    });
    EXPECT_EQ(attempts, 5);  // four silent retries, then the handler is asked once
    EXPECT_EQ(trap.asked.size(), 1u);
}

TEST(GuardedSteps, HandlerIsPerThread) {
    ScriptedTrap trap{std::vector<std::string>{"I"}};
    ScopedTrapHandler scope(trap.handler());
    std::thread other([] {
        Procedure proc{"OTHER-Thread"};
        proc.step([] { throw RuntimeError(ErrOverflow); });
        // The handler installed on the main thread is not seen here, so the failure leaves, and
        // the scripted "I" is never used.
        EXPECT_TRUE(proc.left());  // no handler on this thread
    });
    other.join();
    EXPECT_TRUE(trap.asked.empty());
}
