/*
 * Tests the expression evaluator E_Eval and the degree-based trigonometric helpers. It covers
 * precedence, the values of comparisons and logic, single-precision trigonometry, failures sent to
 * the trap with the failing part left at 0, syntax errors reported as one message, repeatable
 * random numbers, and very long input. Capture collects error messages and shows each numbered
 * text as <n>, then restores both handlers when it goes out of scope.
 */
#include "library/numbers/Expression.h"
#include "library/steps/GuardedSteps.h"
#include "library/steps/Messages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace zb;

namespace {
// Captures ErrorMessage and gives texts that show their number.
struct Capture {
    std::vector<std::string> messages;
    ErrorMessageHandler savedMessage;
    LanguageTextProvider savedTexts;
    // The previous handlers are saved so that the destructor puts them back even when an assertion
    // fails.
    Capture() {
        savedMessage = SetErrorMessageHandler([this](const std::string& m) { messages.push_back(m); });
        savedTexts = SetLanguageTextProvider([](int n) { return "<" + std::to_string(n) + ">"; });
    }
    ~Capture() {
        SetErrorMessageHandler(savedMessage);
        SetLanguageTextProvider(savedTexts);
    }
};
} // namespace

TEST(Expression, EvaluatesByPrecedence) {
    Capture capture;
    // True is -1 and false is 0, and and, or and xor work bitwise. ^ groups right to left and
    // binds tighter than unary minus, so -2^2 is -4. Division by zero and sqr or log outside their
    // domain give 0, int floors, fix truncates and cint(2.5) gives 2.
    struct Case { const char* text; double value; } cases[] = {
        {"2+3*4", 14},     {"(2+3)*4", 20},  {"2^3^2", 64},      {"-2^2", -4},     {"7\\2", 3},
        {"-7 mod 3", -1},  {"3>2", -1},      {"not 0", -1},      {"1/0", 0},       {"2*0.0125", 0.025},
        {"1/16", 0.0625},  {"3 = 3", -1},    {"2 <> 2", 0},      {"5 and 3", 1},   {"5 or 2", 7},
        {"5 xor 1", 4},    {"0 eqv 0", -1},  {"0 imp 5", -1},    {"-2*3", -6},     {"1.2.3+1", 2.2},
        {"abs(-4)", 4},    {"sqr(-4)", 0},   {"log(0)", 0},      {"int(-1.5)", -2}, {"fix(-1.5)", -1},
        {"cint(2.5)", 2},  {"sgn(-3)", -1},  {"sqr(16)+1", 5},   {"2 ^ 0.5 * 2 ^ 0.5", 2},
    };
    for (auto c : cases) {
        double r = -999;
        EXPECT_TRUE(E_Eval(c.text, r)) << c.text;
        EXPECT_NEAR(r, c.value, 1e-12) << c.text;
    }
    // None of these cases produces a message, not even division by zero.
    EXPECT_TRUE(capture.messages.empty());
}

TEST(Expression, TrigonometryInDegreesAtSinglePrecision) {
    Capture capture;
    double r = 0;
    ASSERT_TRUE(E_Eval("sin(30)", r));
    // sin(30) is exactly 0.5, so arguments are in degrees.
    EXPECT_EQ(r, 0.5);
    ASSERT_TRUE(E_Eval("cos(60)", r));
    EXPECT_NEAR(r, 0.5, 1e-7);
    ASSERT_TRUE(E_Eval("atn(1)", r));
    EXPECT_NEAR(r, 45, 1e-4);
    EXPECT_NEAR(ARCSIN(0.5), 30, 1e-4);
    EXPECT_NEAR(ARCCOS(0.5), 60, 1e-4);
    EXPECT_NEAR(ARCSEC(2), 60, 1e-4);
    EXPECT_NEAR(ARCCOT(1), 45, 1e-4);
    EXPECT_NEAR(TAN1(45), 1, 1e-6);
    // The function runs in double on the single angle; only its result is single.
    struct Case {
        float (*f)(double);
        double degrees;
        float value;
    } cases[] = {
        {TAN1, 30, 0.577350259f},
        {SIN1, 13, 0.224951044f},
        {COS1, 103, -0.224950999f},
        {TAN1, 34, 0.674508512f},
    };
    for (auto c : cases)
        EXPECT_EQ(c.f(c.degrees), c.value) << c.degrees;
    ASSERT_TRUE(E_Eval("tan(30)", r));
    // E_Eval's tan gives the single result widened to double.
    EXPECT_EQ(r, double(0.577350259f));
}

// A value beyond the double range is a failure of its step: the trap is told, the part is 0.
TEST(Expression, OverflowingFunctionLeavesItsPartAtZero) {
    std::vector<std::string> asked;
    // Answers "I" to every trap and records the location, error number and offered options.
    ScopedTrapHandler scope([&](const std::string& loc, const RuntimeError& e, const std::string& opt) {
        asked.push_back(loc + "|" + std::to_string(e.Number()) + "|" + opt);
        return std::string("I");
    });
    struct Case {
        const char* text;
        double value;
    } cases[] = {{"exp(1000)", 0}, {"exp(1000)*0+5", 5}};
    for (auto c : cases) {
        asked.clear();
        double r = -1;
        EXPECT_TRUE(E_Eval(c.text, r)) << c.text;
        EXPECT_EQ(r, c.value) << c.text;
        // Exactly one trap per evaluation, including the case where the zero from exp is
        // multiplied away and 5 added.
        EXPECT_EQ(asked, std::vector<std::string>{"MATH-e_function|6|RI"}) << c.text;
    }
}

TEST(Expression, TrigFailuresGoToTheTrapWithTheirArgument) {
    std::vector<std::string> asked;
    ScopedTrapHandler scope([&](const std::string& loc, const RuntimeError& e, const std::string& opt) {
        asked.push_back(loc + "|" + std::to_string(e.Number()) + "|" + opt);
        return std::string("I");
    });
    EXPECT_EQ(ARCSIN(1), 0.0f);
    EXPECT_EQ(ARCSEC(0.5), 0.0f);
    // Each failing call returns 0, and its trap location names the function with its argument.
    EXPECT_EQ(asked, (std::vector<std::string>{"MATH-ARCSIN(1)|11|RI", "MATH-ARCSEC(0.5)|5|RI"}));
}

TEST(Expression, SyntaxErrorsAreReportedOnce) {
    Capture capture;
    // r keeps what was evaluated before the error: 5 for the unclosed (2+3, 1 for 1e-5. Each
    // message is built from numbered texts, which Capture shows as <n>.
    struct Case { const char* text; double value; const char* message; } cases[] = {
        {"1e-5", 1, "<148>e<81>1e-5"},
        {"abc(2)", 0, "<147>abc'"},
        {"(2+3", 5, "<146>)<12>'"},
        {"*", 0, "<148>*'"},
        {"2+", 2, "<148>'"},
        {"sin 30", 0, "<146>(<12>30'"},
    };
    for (auto c : cases) {
        capture.messages.clear();
        double r = -1;
        EXPECT_FALSE(E_Eval(c.text, r)) << c.text;
        EXPECT_DOUBLE_EQ(r, c.value) << c.text;
        ASSERT_EQ(capture.messages.size(), 1u) << c.text;
        EXPECT_EQ(capture.messages[0], c.message) << c.text;
    }
}

TEST(Expression, RandomNumbersRepeatForANegativeArgument) {
    double a = 0, b = 0, c = 0;
    ASSERT_TRUE(E_Eval("rnd(-212000000000000000000)", a));  // a huge seed must not overflow
    ASSERT_TRUE(E_Eval("rnd(0)", b));
    ASSERT_TRUE(E_Eval("rnd(-212000000000000000000)", c));
    // A negative argument reseeds the generator, so the same value repeats. rnd(0) gives the last
    // value again.
    EXPECT_EQ(a, b);
    EXPECT_EQ(a, c);
    EXPECT_GE(a, 0);
    EXPECT_LT(a, 1);
}

TEST(Expression, DeepNestingAndHugeInputDoNotCrash) {
    Capture capture;
    double r = 0;
    // 100,000 open parentheses, or as many minus signs, fail with one message rather than
    // crashing.
    std::string deep(100000, '(');
    EXPECT_FALSE(E_Eval(deep + "1", r));
    EXPECT_EQ(capture.messages.size(), 1u);
    std::string minus(100000, '-');
    EXPECT_FALSE(E_Eval(minus + "1", r));
    std::string chain = "1";
    // A flat chain of 20,000 additions still evaluates, to 20001, without a message.
    for (int i = 0; i < 20000; ++i) chain += "+1";
    capture.messages.clear();
    EXPECT_TRUE(E_Eval(chain, r));
    EXPECT_EQ(r, 20001);
    EXPECT_TRUE(capture.messages.empty());
}
