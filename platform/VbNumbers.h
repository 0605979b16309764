// The number rules of the run-time the system was written for: rounding halves to even,
// whole-number conversions that overflow with error 6, the leading-number reader, numeric
// text recognition, and the general number text of singles (7 digits) and doubles (15).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zb {

// Nearest whole number, halves to the even one (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
double RoundHalfEven(double v) noexcept;

// Whole-number conversions: round halves to even; out of range (or not finite) throws error 6.
std::int16_t ToInt16(double v);
std::int32_t ToInt32(double v);

// The leading-number rule: blanks, TABs and line feeds anywhere are skipped; optional sign;
// digits with at most one "."; optional exponent "E" or "D" (either case) with optional
// sign and digits; "&H" and "&O" read hexadecimal and octal; reading stops at the first
// other character; no digits give 0. "," is not a decimal separator here.
double Val(std::string_view text) noexcept;

// Whether a text names a number as a whole: surrounding blanks allowed, optional sign,
// digits with at most one ".", optional exponent, or "&H"/"&O" forms. "" is not numeric.
bool IsNumericText(std::string_view text) noexcept;

// Reads a numeric text (IsNumericText) as a double; throws error 13 when it is not one.
double NumericTextValue(std::string_view text);

// General number text: at most 15 (double) or 7 (single) significant digits, trailing zeros
// dropped, "." as decimal point, a leading "0" before the point kept ("0.5"). Exponent form
// ("1E-05", "1.234568E+07", "1E+15") when the decimal exponent is at least the digit count,
// below -4, or when the fixed form would need more digits than that.
std::string GeneralText(double v);
std::string GeneralTextSingle(float v);

// Str(): the general text with a leading blank for values not below 0.
std::string Str(double v);
std::string StrSingle(float v);

// Text of a boolean as the run-time writes it: "True" / "False".
inline const char* BoolText(bool b) noexcept { return b ? "True" : "False"; }

// A double as a single; a value beyond the single's range (or not finite) throws error 6.
float ToSingleChecked(double v);

// Rounds a double to single precision the way an assignment to a single does.
inline float ToSingle(double v) noexcept { return static_cast<float>(v); }

} // namespace zb
