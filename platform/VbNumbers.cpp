/*
 * Implements the run-time's number rules on doubles: rounding and range checks for whole-number
 * and single conversions, the blank-skipping reader Val, the whole-text test IsNumericText and the
 * general number text. Val and IsNumericText share ScanNumber, which rebuilds a decimal literal
 * into a form std::from_chars accepts, and both handle &H/&O forms. NumericTextValue runs
 * IsNumericText first and only then Val. GeneralText and GeneralTextSingle both go through
 * General, which takes digits and exponent from a scientific std::to_chars and lays them out in
 * fixed or exponent form.
 */
#include "platform/VbNumbers.h"

#include "platform/Error.h"
#include "platform/AsciiText.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>

namespace zb {

// After floor, diff lies in [0,1), so only an exact 0.5 reaches the last line. fmod keeps the
// sign: for -2.5 floor gives -3, fmod(-3,2) is -1, and the answer is -2.
double RoundHalfEven(double v) noexcept {
    if (!std::isfinite(v)) return v;
    double r = std::floor(v);
    double diff = v - r;
    if (diff > 0.5) return r + 1.0;
    if (diff < 0.5) return r;
    return std::fmod(r, 2.0) == 0.0 ? r : r + 1.0;
}

std::int16_t ToInt16(double v) {
    double r = RoundHalfEven(v);
    // The check runs after rounding: 32767.4 gives 32767, but 32767.5 rounds to the even 32768 and
    // throws.
    if (!std::isfinite(r) || r < -32768.0 || r > 32767.0) throw RuntimeError(ErrOverflow);
    return static_cast<std::int16_t>(r);
}

float ToSingleChecked(double v) {
    if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max()) throw RuntimeError(ErrOverflow);
    return static_cast<float>(v);
}

std::int32_t ToInt32(double v) {
    double r = RoundHalfEven(v);
    if (!std::isfinite(r) || r < -2147483648.0 || r > 2147483647.0) throw RuntimeError(ErrOverflow);
    return static_cast<std::int32_t>(r);
}

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// "&H"/"&O" literals take the 16-bit type when their value fits 4 hex digits, else 32 bits,
// so "&HFFFF" is -1 like the run-time's. Beyond 32 bits every digit still counts and the plain
// value is answered; beyond 64 bits it is carried on in double precision.
double RadixValue(std::string_view digits, int radix) {
    std::uint64_t value = 0;
    double wide = 0;
    bool any = false, beyond64 = false;
    const auto base = static_cast<unsigned>(radix);
    for (char c : digits) {
        int d = HexDigit(c);
        // Reading stops at the first character that is not a digit of the radix, so "&HFFzz" reads
        // as FF.
        if (d < 0 || d >= radix) break;
        any = true;
        const auto digit = static_cast<unsigned>(d);
        // Tests before multiplying whether value*base+digit would pass the 64-bit limit. From then
        // on the digits build up in the double wide instead.
        if (!beyond64 && value > (std::numeric_limits<std::uint64_t>::max() - digit) / base) {
            beyond64 = true;
            wide = static_cast<double>(value);
        }
        if (beyond64)
            wide = wide * radix + d;
        else
            value = value * base + digit;
    }
    if (!any) return 0;
    if (beyond64) return std::isfinite(wide) ? wide : 0; // as a decimal text beyond the range reads 0
    // Examples: "&HFFFF" is 65535, fits 16 bits and answers -1; "&H10000" answers 65536;
    // "&HFFFFFFFF" answers -1 as a 32-bit value.
    if (value > 0xFFFFFFFFull) return static_cast<double>(value);
    if (value <= 0xFFFF) return static_cast<std::int16_t>(static_cast<std::uint16_t>(value));
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

double ParseDecimal(const std::string& s) {
    double v = 0;
    auto res = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
    if (res.ec != std::errc() || !std::isfinite(v)) return 0;
    return v;
}

// Reads the number at the front of `s` (already stripped of blanks): answers the canonical
// text for from_chars and how many characters were consumed.
std::size_t ScanNumber(std::string_view s, std::string& canon) {
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        if (s[i] == '-') canon.push_back('-');
        ++i;
    }
    bool digits = false, point = false;
    // The leading "0" also turns "-.5" into "-0.5". A sign is copied only when it is "-", as
    // from_chars does not take a "+".
    canon.push_back('0');  // so ".5" parses
    for (; i < s.size(); ++i) {
        if (IsDigit(s[i])) {
            canon.push_back(s[i]);
            digits = true;
        } else if (s[i] == '.' && !point) {
            canon.push_back('.');
            point = true;
        } else {
            break;
        }
    }
    // A sign or point without digits consumes nothing, so Val answers 0 and IsNumericText rejects
    // the text.
    if (!digits) return 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E' || s[i] == 'd' || s[i] == 'D')) {
        std::size_t j = i + 1;
        std::string exp = "e";
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) exp.push_back(s[j++]);
        std::size_t start = j;
        while (j < s.size() && IsDigit(s[j])) exp.push_back(s[j++]);
        // An exponent mark without digits is left unread: "1e" stops after "1" (Val gives 1,
        // IsNumericText is false). "2D3" becomes "02e3", which is 2000.
        if (j > start) {
            canon += exp;
            i = j;
        }
    }
    return i;
}

} // namespace

double Val(std::string_view text) noexcept {
    try {
        std::string s;
        s.reserve(text.size());
        // Blanks are removed everywhere, not only at the ends, so Val("1 2") is 12.
        for (char c : text)
            if (!IsBlank(c)) s.push_back(c);
        if (s.size() >= 2 && s[0] == '&') {
            char k = s[1];
            if (k == 'h' || k == 'H') return RadixValue(std::string_view(s).substr(2), 16);
            if (k == 'o' || k == 'O') return RadixValue(std::string_view(s).substr(2), 8);
            return 0;
        }
        std::string canon;
        if (ScanNumber(s, canon) == 0) return 0;
        return ParseDecimal(canon);
    } catch (...) {
        return 0;
    }
}

bool IsNumericText(std::string_view text) noexcept {
    std::size_t b = 0, e = text.size();
    while (b < e && (text[b] == ' ' || text[b] == '\t')) ++b;
    while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t')) --e;
    // Only spaces and TABs are trimmed here, while Val also skips line feeds, so "5" followed by a
    // line feed is not numeric.
    std::string_view s = text.substr(b, e - b);
    if (s.empty()) return false;
    // The radix form needs at least one digit. "&H" alone falls through to ScanNumber, which stops
    // at "&" and rejects it.
    if (s.size() >= 3 && s[0] == '&') {
        int radix = (s[1] == 'h' || s[1] == 'H') ? 16 : (s[1] == 'o' || s[1] == 'O') ? 8 : 0;
        if (!radix) return false;
        for (char c : s.substr(2)) {
            int d = HexDigit(c);
            if (d < 0 || d >= radix) return false;
        }
        return true;
    }
    std::string canon;
    return ScanNumber(s, canon) == s.size();
}

double NumericTextValue(std::string_view text) {
    if (!IsNumericText(text)) throw RuntimeError(ErrTypeMismatch);
    double v = Val(text);
    return v;
}

namespace {

// Decimal digits (trailing zeros dropped) and exponent of a value at `precision` significant digits.
void Digits(double v, int precision, bool single, std::string& digits, int& exponent) {
    char buf[64];
    std::to_chars_result res;
    // Scientific form with precision-1 fraction digits gives exactly `precision` significant
    // digits. The single path formats the value as a float.
    if (single)
        res = std::to_chars(buf, buf + sizeof buf, static_cast<float>(v), std::chars_format::scientific, precision - 1);
    else
        res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, precision - 1);
    std::string_view s(buf, static_cast<std::size_t>(res.ptr - buf));
    if (!s.empty() && s[0] == '-') s.remove_prefix(1);
    auto epos = s.find('e');
    std::string_view mant = s.substr(0, epos);
    // Example: 123.45 at 15 digits is "1.23450000000000e+02", which gives digits "12345" and
    // exponent 2.
    digits.clear();
    for (char c : mant)
        if (IsDigit(c)) digits.push_back(c);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    exponent = 0;
    std::string_view ex = s.substr(epos + 1);
    if (!ex.empty() && ex[0] == '+') ex.remove_prefix(1);
    std::from_chars(ex.data(), ex.data() + ex.size(), exponent);
}

std::string General(double v, int precision, bool single) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v < 0 ? "-Infinity" : "Infinity";
    if (v == 0) return "0";
    std::string digits;
    int e = 0;
    Digits(v, precision, single, digits, e);
    const int n = static_cast<int>(digits.size());
    std::string out = v < 0 ? "-" : "";
    // Fixed form while it fits the significant digits; exponent form beyond, and always
    // below 1E-04 (as the run-time writes 1E-05).
    bool fixed = e < precision && e >= -4 && (e >= 0 || (-e - 1) + n <= precision);
    if (fixed) {
        if (e >= 0) {
            // Whole numbers pad with zeros up to the units place: 1200 has digits "12" and e=3, so
            // "12" plus two zeros.
            if (n <= e + 1) {
                out += digits;
                out.append(static_cast<std::size_t>(e + 1 - n), '0');
            } else {
                out += digits.substr(0, static_cast<std::size_t>(e + 1));
                out += '.';
                out += digits.substr(static_cast<std::size_t>(e + 1));
            }
        } else {
            out += "0.";
            out.append(static_cast<std::size_t>(-e - 1), '0');
            out += digits;
        }
        return out;
    }
    out += digits[0];
    if (n > 1) {
        out += '.';
        out += digits.substr(1);
    }
    char ebuf[16];
    std::snprintf(ebuf, sizeof ebuf, "E%c%02d", e < 0 ? '-' : '+', e < 0 ? -e : e);
    out += ebuf;
    return out;
}

} // namespace

std::string GeneralText(double v) { return General(v, 15, false); }
std::string GeneralTextSingle(float v) { return General(v, 7, true); }

std::string Str(double v) {
    std::string t = GeneralText(v);
    return v >= 0 ? " " + t : t;
}

std::string StrSingle(float v) {
    std::string t = GeneralTextSingle(v);
    return v >= 0 ? " " + t : t;
}

} // namespace zb
