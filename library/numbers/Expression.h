// The expression evaluator for typed cell values (2*0.0125, 1/16): recursive descent, one
// precedence level per recursion; numbers, parentheses, arithmetic, comparison and bitwise
// logical operators, and a fixed set of functions with trigonometry in degrees.
#pragma once

#include <string>
#include <string_view>

namespace zb {

// Evaluates text; answers true when the whole text was read without error. On a syntax
// error the message goes to ErrorMessage once, and result holds what was computed so far.
bool E_Eval(std::string_view text, double& result);

// Trigonometric routines in degrees; each reads its argument with TextValue.
float DEG2RAD(double x);
float RAD2DEG(double x);
float SIN1(double x);
float COS1(double x);
float TAN1(double x);
float SEC(double x);
float CSC(double x);
float COT(double x);
float ARCSIN(double x);
float ARCCOS(double x);
float ARCTAN(double x);
float ARCCOT(double x);
float ARCSEC(double x);

// The evaluator's function table ("abs", "sin", ...); unknown names answer 0 and report.
double e_function(std::string_view name, double x);

} // namespace zb
