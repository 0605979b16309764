/*
 * Evaluates typed numeric expressions and supplies degree-based trigonometry. Evaluator lowercases
 * the text, e_nxt splits it into tokens held in kind_ and text_, and e_expr parses by precedence
 * climbing, folding each binary operator through Apply and each call through FindFunction's table,
 * which e_function also uses. Truth values are -1 and 0, and the logical operators work bitwise on
 * ToInt32 values. Function calls and trigonometric routines run inside Procedure steps named after
 * their location, and a parse sends at most one ErrorMessage.
 */
#include "library/numbers/Expression.h"
#include "platform/AsciiText.h"

#include "library/steps/GuardedSteps.h"
#include "library/steps/Messages.h"
#include "library/numbers/NumberFormat.h"
#include "platform/Error.h"
#include "platform/VbNumbers.h"

#include <cmath>
#include <cstdint>
#include <random>

namespace zb {

namespace {

// Deep nesting is reported as a syntax error instead of exhausting the stack.
constexpr int kMaxDepth = 200;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

double Whole(double v) { return ToInt32(v); }

// The run-time's pseudo-random numbers: a negative argument reseeds and repeats, 0 repeats
// the last number, a positive one draws the next.
double RandomNumber(double x) {
    // Each thread keeps its own engine started from a fixed seed, so every new thread draws the
    // same sequence until reseeded.
    thread_local std::mt19937 engine(327680);
    thread_local double last = 0;
    std::uniform_real_distribution<float> dist(0.0f, 1.0f);
    if (x < 0) {
        // Any negative number (huge ones included) gives a repeatable seed.
        double seed = std::fmod(std::fabs(x) * 1000003.0, 4294967296.0);
        // Example: x = -1 seeds 1000003 and x = -2 seeds 2000006; any two calls with the same
        // negative x draw the same first number.
        engine.seed(static_cast<std::uint32_t>(seed));
        last = dist(engine);
    } else if (x > 0 || last == 0) {
        // A call with 0 still draws while last is 0, as on the first call of a thread.
        last = dist(engine);
    }
    return last;
}

// The functions an expression may call, by name; one table serves the parser and e_function.
struct MathFunction {
    const char* name;
    double (*value)(double);
};

// Linear search on exact, case-sensitive names; both callers lowercase first, and "atn" and
// "arctan" share ARCTAN.
const MathFunction* FindFunction(std::string_view name) {
    static const MathFunction functions[] = {
        {"abs", [](double x) { return std::fabs(x); }},
        {"atn", [](double x) { return double(ARCTAN(x)); }},
        {"arctan", [](double x) { return double(ARCTAN(x)); }},
        {"cos", [](double x) { return double(COS1(x)); }},
        {"exp", [](double x) { return std::exp(x); }},
        {"fix", [](double x) { return std::trunc(x); }},
        {"int", [](double x) { return std::floor(x); }},
        {"cint", [](double x) { return double(ToInt16(x)); }},
        {"log", [](double x) { return x > 0 ? std::log(x) : 0.0; }},
        {"rnd", RandomNumber},
        {"sgn", [](double x) { return x > 0 ? 1.0 : x < 0 ? -1.0 : 0.0; }},
        {"sin", [](double x) { return double(SIN1(x)); }},
        {"sqr", [](double x) { return x > 0 ? std::sqrt(x) : 0.0; }},
        {"tan", [](double x) { return double(TAN1(x)); }},
        {"arccos", [](double x) { return double(ARCCOS(x)); }},
        {"arccot", [](double x) { return double(ARCCOT(x)); }},
        {"arcsec", [](double x) { return double(ARCSEC(x)); }},
        {"arcsin", [](double x) { return double(ARCSIN(x)); }},
        {"cot", [](double x) { return double(COT(x)); }},
        {"csc", [](double x) { return double(CSC(x)); }},
        {"sec", [](double x) { return double(SEC(x)); }},
    };
    for (const MathFunction& f : functions)
        if (name == f.name) return &f;
    return nullptr;
}

// A known function's value under the trap, location "MATH-e_function".
double CallFunction(const MathFunction& function, double x) {
    double v = 0;
    Procedure proc{"MATH-e_function", "RI"};
    proc.step([&] {
        // A value beyond the double range is a failure: the part stays 0, never Infinity.
        double value = function.value(x);
        if (!std::isfinite(value)) throw RuntimeError(ErrOverflow);
        v = value;
    });
    return v;
}

class Evaluator {
public:
    // rest_ is a view into expression_, which is declared first and so built first; a copied
    // Evaluator would leave rest_ pointing into the original's string.
    explicit Evaluator(std::string_view text) : expression_(LowerAscii(text)), rest_(expression_) {}

    bool Run(double& result) {
        // One token of lookahead: e_nxt loads the first token before e_expr(1) starts at the
        // lowest precedence level.
        e_nxt();
        result = e_expr(1);
        // A token left after the expression means the text did not end where the expression did,
        // as in "2 3".
        if (!kind_.empty() && !error_) {
            ErrorMessage(LanguageText(148) + text_ + LanguageText(81) + expression_);
            error_ = true;
        }
        return !error_;
    }

private:
    void e_nxt() {
        std::size_t i = 0;
        while (i < rest_.size() && (rest_[i] == ' ' || rest_[i] == '\t' || rest_[i] == '\r' || rest_[i] == '\n')) ++i;
        rest_.remove_prefix(i);
        kind_.clear();
        text_.clear();
        if (rest_.empty()) return;
        char c = rest_.front();
        // Digits and dots are taken greedily, so "1.2.3" is one number token whose value TextValue
        // decides.
        if (IsDigit(c) || c == '.') {
            kind_ = "num";
            std::size_t n = 0;
            while (n < rest_.size() && (IsDigit(rest_[n]) || rest_[n] == '.')) ++n;
            text_ = rest_.substr(0, n);
            rest_.remove_prefix(n);
        } else if (IsLetter(c) || c == '_') {
            kind_ = "id";
            std::size_t n = 0;
            while (n < rest_.size() && (IsLetter(rest_[n]) || IsDigit(rest_[n]) || rest_[n] == '_')) ++n;
            text_ = rest_.substr(0, n);
            rest_.remove_prefix(n);
            // Operator words get their own kind, so "mod" or "and" is never read as a function
            // name.
            for (const char* word : {"and", "eqv", "imp", "mod", "not", "or", "xor"})
                if (text_ == word) kind_ = word;
        } else if (c == '<' || c == '>') {
            kind_ = std::string(1, c);
            rest_.remove_prefix(1);
            // The two-character operators "<=", ">=" and "<>" are formed here; "=" alone falls to
            // the one-character branch.
            if (!rest_.empty() && (rest_.front() == '=' || rest_.front() == '>')) {
                kind_ += rest_.front();
                rest_.remove_prefix(1);
            }
        } else {
            // One character; a multi-byte character is taken whole so messages show it intact.
            std::size_t n = 1;
            // A UTF-8 lead byte of 0xC0 and up pulls in the continuation bytes (10xxxxxx) that
            // follow it.
            if (static_cast<unsigned char>(c) >= 0xC0)
                while (n < rest_.size() && (static_cast<unsigned char>(rest_[n]) & 0xC0) == 0x80) ++n;
            kind_ = rest_.substr(0, n);
            rest_.remove_prefix(n);
        }
        // Operators and punctuation keep their own spelling in text_, which the error messages
        // quote.
        if (text_.empty()) text_ = kind_;
    }

    void e_match(const std::string& expected) {
        // Only the first error is reported; the token is consumed even on a mismatch so the
        // recursion can unwind.
        if (kind_ != expected && !error_) {
            ErrorMessage(LanguageText(146) + expected + LanguageText(12) + text_ + "'");
            error_ = true;
        }
        e_nxt();
    }

    void ReportUnexpected() {
        if (error_) return;
        ErrorMessage(LanguageText(148) + text_ + "'");
        error_ = true;
    }

    // precedence is the binding strength; right is the minimum level for the right operand, always
    // one higher, which makes every operator, "^" included, left-associative.
    struct Op {
        const char* token;
        int precedence;
        int right;
    };

    static const Op* FindOp(const std::string& kind) {
        static const Op ops[] = {
            {"^", 11, 12}, {"*", 10, 11}, {"/", 10, 11}, {"\\", 9, 10}, {"mod", 8, 9},  {"+", 7, 8},
            {"-", 7, 8},   {"=", 6, 7},   {"<", 6, 7},   {">", 6, 7},   {"<>", 6, 7},  {"<=", 6, 7},
            {">=", 6, 7},  {"and", 5, 6}, {"or", 4, 5},  {"xor", 3, 4}, {"eqv", 2, 3}, {"imp", 1, 2},
        };
        for (const Op& op : ops)
            if (kind == op.token) return &op;
        return nullptr;
    }

    // Applies a binary operator; a failure leaves v as it was, a division by zero gives 0.
    static double Apply(const std::string& op, double v, double r) {
        try {
            double out = v;
            // Comparisons below answer -1 for true and 0 for false, so they combine with and, or
            // and xor as bit masks.
            if (op == "^") out = std::pow(v, r);
            else if (op == "*") out = v * r;
            else if (op == "/") out = r == 0 ? 0 : v / r;
            else if (op == "\\") {
                double a = Whole(v), b = Whole(r);
                // The quotient is truncated toward zero: 7\2 gives 3 and -7\2 gives -3.
                out = b == 0 ? 0 : std::trunc(a / b);
            } else if (op == "mod") {
                auto a = ToInt32(v), b = ToInt32(r);
                // The 64-bit cast keeps the minimum int mod -1 from overflowing; the sign follows
                // the dividend, so -7 mod 3 gives -1.
                out = b == 0 ? 0 : static_cast<double>(static_cast<std::int64_t>(a) % b);
            } else if (op == "+") out = v + r;
            else if (op == "-") out = v - r;
            else if (op == "=") out = v == r ? -1 : 0;
            else if (op == "<") out = v < r ? -1 : 0;
            else if (op == ">") out = v > r ? -1 : 0;
            else if (op == "<>") out = v != r ? -1 : 0;
            else if (op == "<=") out = v <= r ? -1 : 0;
            else if (op == ">=") out = v >= r ? -1 : 0;
            else if (op == "and") out = ToInt32(v) & ToInt32(r);
            else if (op == "or") out = ToInt32(v) | ToInt32(r);
            else if (op == "xor") out = ToInt32(v) ^ ToInt32(r);
            else if (op == "eqv") out = ~(ToInt32(v) ^ ToInt32(r));
            else if (op == "imp") out = (~ToInt32(v)) | ToInt32(r);
            // Example: 10^400 overflows to infinity, so the left operand is kept and the result is
            // 10.
            if (!std::isfinite(out)) return v;
            return out;
        } catch (...) {
            return v;
        }
    }

    double e_expr(int level) {
        // The guard undoes the depth count on every return path, the early one below included.
        struct DepthGuard {
            int& d;
            explicit DepthGuard(int& depth) : d(depth) { ++d; }
            ~DepthGuard() { --d; }
        } guard(depth_);
        double v = 0;
        // 200 nested opening parentheses reach a depth of 201 here, and the current token is
        // reported as unexpected.
        if (depth_ > kMaxDepth) {
            ReportUnexpected();
            return v;
        }
        if (kind_ == "num") {
            v = TextValue(std::string_view(text_));
            e_nxt();
        } else if (kind_ == "-") {
            e_nxt();
            // Level 11 lets only "^" into the operand: "-2^2" gives -4, while "-2*3" negates 2
            // before multiplying.
            v = -e_expr(11);
        } else if (kind_ == "not") {
            e_nxt();
            // Level 6 lets comparisons into the operand, so "not 1=2" is not (1=2), that is not 0,
            // giving -1.
            double operand = e_expr(6);
            // A failing conversion leaves v at 0.
            try {
                v = ~ToInt32(operand);
            } catch (...) {
            }
        } else if (kind_ == "(") {
            e_nxt();
            v = e_expr(1);
            e_match(")");
        } else if (kind_ == "id") {
            std::string name = text_;
            e_nxt();
            // Every name must be followed by "(", so a bare name reports a mismatch before any
            // lookup.
            e_match("(");
            double a = e_expr(1);
            e_match(")");
            v = FunctionValue(name, a);
        } else {
            ReportUnexpected();
        }
        // Precedence climbing: "2-3-4" reads 2, sees "-" (7 >= 1), parses its right side at level
        // 8, which stops before the second "-", giving -1; the loop then subtracts 4 for -5.
        while (!error_) {
            const Op* op = FindOp(kind_);
            if (!op || op->precedence < level) break;
            std::string token = kind_;
            e_nxt();
            double r = e_expr(op->right);
            v = Apply(token, v, r);
        }
        return v;
    }

    double FunctionValue(const std::string& name, double x) {
        if (const MathFunction* function = FindFunction(name)) return CallFunction(*function, x);
        if (!error_) {
            ErrorMessage(LanguageText(147) + name + "'");
            error_ = true;
        }
        return 0;
    }

    std::string expression_;
    std::string_view rest_;
    std::string kind_;
    std::string text_;
    bool error_ = false;
    int depth_ = 0;
};

// A trigonometric routine under the trap: location "MATH-" & name & "(" & argument & ")".
float Trig(const char* name, double x, float (*body)(double)) {
    float result = 0;
    // The argument is read back from its text form through TextValue before the routine sees it.
    double a = TextValue(Variant(x));
    // The location names the routine and the general text of its argument, for the trap's report.
    Procedure proc{std::string("MATH-") + name + "(" + GeneralText(x) + ")", "RI"};
    proc.step([&] { result = body(a); });
    return result;
}

// kDegree converts degrees to radians; kHalfPi supplies the complementary angle for ARCCOT and
// ARCCOS.
constexpr double kDegree = 0.017453292519944444;
constexpr double kHalfPi = 1.570796326795;

double Divide(double a, double b) {
    if (b == 0) throw RuntimeError(ErrDivisionByZero);
    return a / b;
}

double SquareRoot(double a) {
    if (a < 0) throw RuntimeError(ErrInvalidCall);
    return std::sqrt(a);
}

float Deg2Rad(double x) { return ToSingleChecked(x * kDegree); }
float Rad2Deg(double x) { return ToSingleChecked(x / kDegree); }
// The angle is the single DEG2RAD answers; the function itself runs in double precision and
// only its result is rounded to single (float overloads would lose digits: tan(30)).
float Sin1(double x) { return ToSingleChecked(std::sin(static_cast<double>(Deg2Rad(x)))); }
float Cos1(double x) { return ToSingleChecked(std::cos(static_cast<double>(Deg2Rad(x)))); }
float Tan1(double x) { return ToSingleChecked(std::tan(static_cast<double>(Deg2Rad(x)))); }

} // namespace

// The whole parse runs as one step; if that step traps, ok stays false.
bool E_Eval(std::string_view text, double& result) {
    bool ok = false;
    Procedure proc{"MATH-E_Eval", "RI"};
    proc.step([&] {
        Evaluator evaluator(text);
        ok = evaluator.Run(result);
    });
    return ok;
}

double e_function(std::string_view fname, double x) {
    // Names are lowercased to match the parser, which lowercases the whole expression; an unknown
    // name reports and answers 0 without entering a trap.
    std::string name = LowerAscii(fname);
    const MathFunction* function = FindFunction(name);
    if (!function) {
        ErrorMessage(LanguageText(147) + name + "'");
        return 0;
    }
    return CallFunction(*function, x);
}

float DEG2RAD(double x) { return Trig("DEG2RAD", x, Deg2Rad); }
float RAD2DEG(double x) { return Trig("RAD2DEG", x, Rad2Deg); }
float SIN1(double x) { return Trig("SIN1", x, Sin1); }
float COS1(double x) { return Trig("COS1", x, Cos1); }
float TAN1(double x) { return Trig("TAN1", x, Tan1); }
float SEC(double x) {
    // SEC, CSC and COT are reciprocals through Divide, so a zero cosine, sine or tangent raises
    // ErrDivisionByZero inside the trap instead of giving infinity.
    return Trig("SEC", x, [](double a) { return ToSingleChecked(Divide(1, Cos1(a))); });
}
float CSC(double x) {
    return Trig("CSC", x, [](double a) { return ToSingleChecked(Divide(1, Sin1(a))); });
}
float COT(double x) {
    return Trig("COT", x, [](double a) { return ToSingleChecked(Divide(1, Tan1(a))); });
}
float ARCTAN(double x) {
    return Trig("ARCTAN", x, [](double a) { return Rad2Deg(std::atan(a)); });
}
float ARCCOT(double x) {
    // ARCCOT is 90 degrees less the arctangent, taken in radians before the conversion.
    return Trig("ARCCOT", x, [](double a) { return Rad2Deg(kHalfPi - std::atan(a)); });
}
float ARCSIN(double x) {
    // The arcsine is atan(a / sqrt(1 - a*a)): a = 1 makes Divide throw ErrDivisionByZero and |a| >
    // 1 makes SquareRoot throw ErrInvalidCall, so both ends are trapped.
    return Trig("ARCSIN", x, [](double a) { return Rad2Deg(std::atan(Divide(a, SquareRoot(1 - a * a)))); });
}
float ARCCOS(double x) {
    // ARCCOS is 90 degrees less that arcsine, with the same failures at and beyond ±1.
    return Trig("ARCCOS", x,
                [](double a) { return Rad2Deg(kHalfPi - std::atan(Divide(a, SquareRoot(1 - a * a)))); });
}
float ARCSEC(double x) {
    return Trig("ARCSEC", x, [](double a) {
        // Arguments strictly between -1 and 1 have no arcsecant; 1 and -1 pass and give 0 and 180
        // degrees.
        if (a > -1 && a < 1) throw RuntimeError(ErrInvalidCall);
        return Rad2Deg(std::acos(1 / a));
    });
}

} // namespace zb
