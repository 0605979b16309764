/*
 * Converts between typed text and numbers and formats stored values for display. TextValue reads
 * numbers with "," or the locale's separator as the point, FormatWithMask and FMT lay numbers out
 * by "#"/"0" masks, and ConvertNumericUnit moves values between length, area, volume, thread and
 * weight units through inch- and pound-based values. MeasureFormat, NumFMT, FormatNumericField and
 * FieldValue combine these for fields stored in one unit and shown in another, reading the shared
 * MetricModeFlag and the separator set by SetLocaleDecimalSeparator. Most public functions run
 * their parts as Procedure steps named after their location; column and path helpers follow.
 */
#include "library/numbers/NumberFormat.h"
#include "platform/AsciiText.h"

#include "library/numbers/Expression.h"
#include "library/steps/GuardedSteps.h"
#include "platform/Error.h"
#include "platform/VbNumbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace zb {

// Chooses whether imperial stored units are shown as their metric counterparts; read here, never
// set.
bool MetricModeFlag = false;

namespace {
std::string gDecimal = ".";

bool Contains(std::string_view s, std::string_view what) { return s.find(what) != std::string_view::npos; }

bool IsOneOf(std::string_view s, std::initializer_list<std::string_view> words) {
    return std::find(words.begin(), words.end(), s) != words.end();
}

// Decimal places a mask asks for: the characters after its ".".
int MaskPlaces(std::string_view mask) {
    auto p = mask.find('.');
    return p == std::string_view::npos ? 0 : static_cast<int>(mask.size() - p - 1);
}

std::string GeneralOf(double v) { return GeneralText(v); }

// Formats |v| with a mask of "#", "0" and at most one ".", as the run-time's number format
// does: "0" forces a digit (in the integer part every placeholder from the first "0" on),
// "#" shows only significant ones, integer digits beyond the mask are all shown, the point
// is written whenever the mask has one. The point is "." here; callers show the locale's.
std::string FormatWithMask(double v, std::string_view mask) {
    // Example: v = 0.5 with "#.##" gives decimals 2, lastZero -1 and minInt 0; to_chars writes
    // "0.50", the decimals trim to "5", the lone "0" is dropped and the result is ".5".
    auto point = mask.find('.');
    std::string_view intMask = mask.substr(0, point);
    std::string_view decMask = point == std::string_view::npos ? std::string_view() : mask.substr(point + 1);
    int decimals = 0;
    int lastZero = -1;
    for (char c : decMask) {
        if (c == '#' || c == '0') {
            if (c == '0') lastZero = decimals;
            ++decimals;
        }
    }
    int minInt = 0;
    {
        // minInt counts placeholders from the first "0" on: "#0.0#" forces one integer digit,
        // "0##" three.
        int placeholders = 0, firstZero = -1;
        for (char c : intMask) {
            if (c == '#' || c == '0') {
                if (c == '0' && firstZero < 0) firstZero = placeholders;
                ++placeholders;
            }
        }
        if (firstZero >= 0) minInt = placeholders - firstZero;
    }
    char buf[400];
    // The buffer holds any double in fixed form with a modest number of decimals; when it does
    // not, the general text is used unmasked.
    auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::fixed, decimals);
    std::string fixed = res.ec == std::errc() ? std::string(buf, res.ptr) : GeneralOf(std::fabs(v));
    auto fp = fixed.find('.');
    std::string intDigits = fixed.substr(0, fp);
    std::string decDigits = fp == std::string::npos ? std::string() : fixed.substr(fp + 1);
    // Significant decimals only, but never fewer than the last "0" placeholder asks for.
    std::size_t keep = decDigits.size();
    while (keep > 0 && static_cast<int>(keep) > lastZero + 1 && decDigits[keep - 1] == '0') --keep;
    decDigits.resize(keep);
    // Integer digits: drop leading zeros down to the forced count.
    std::size_t lead = 0;
    while (lead < intDigits.size() && intDigits[lead] == '0' &&
           static_cast<int>(intDigits.size() - lead) > minInt)
        ++lead;
    intDigits.erase(0, lead);
    if (static_cast<int>(intDigits.size()) < minInt)
        intDigits.insert(0, static_cast<std::size_t>(minInt) - intDigits.size(), '0');
    // The minus sign is dropped when every shown digit is zero: -0.001 with "#.##" gives ".".
    bool nonZero = std::any_of(intDigits.begin(), intDigits.end(), [](char c) { return c != '0'; }) ||
                   std::any_of(decDigits.begin(), decDigits.end(), [](char c) { return c != '0'; });
    std::string out = (v < 0 && nonZero) ? "-" : "";
    out += intDigits;
    if (point != std::string_view::npos) {
        out += '.';
        out += decDigits;
    }
    return out;
}

std::string RemoveTrailingSeparator(std::string s) {
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

void ReplaceAll(std::string& s, std::string_view what, std::string_view with) {
    // The search resumes after the inserted text, so a replacement that contains the searched text
    // is not rescanned.
    for (auto at = s.find(what); at != std::string::npos; at = s.find(what, at + with.size()))
        s.replace(at, what.size(), with);
}

std::string RemoveLeadingZero(std::string s) {
    if (!s.empty() && s.front() == '0') s.erase(0, 1);
    return s;
}

} // namespace

void SetLocaleDecimalSeparator(std::string_view separator) {
    gDecimal = separator.empty() ? std::string(".") : std::string(separator);
}

std::string LocaleNumberText(std::string text) {
    if (gDecimal == ".") return text;
    auto point = text.find('.');
    // Only the first "." is replaced.
    if (point != std::string::npos) text.replace(point, 1, gDecimal);
    return text;
}

double TextValue(std::string_view text) {
    // Example: with gDecimal "," the text "1,5" becomes "1.5" before Val; with gDecimal "." a ","
    // still becomes "."; any other separator found in the text is replaced as well.
    const bool comma = text.find(',') != std::string_view::npos;
    const bool own = gDecimal != "." && gDecimal != "," && Contains(text, gDecimal);
    if (!comma && !own) return Val(text);
    std::string s(text);
    if (own) ReplaceAll(s, gDecimal, ".");
    std::replace(s.begin(), s.end(), ',', '.');
    return Val(s);
}

double TextValue(const Variant& value) {
    std::string text;
    try {
        // A Variant whose text cannot be produced reads as 0.
        text = value.ToText();
    } catch (...) {
        return 0;
    }
    return TextValue(std::string_view(text));
}

double RoundPlaces(double v, int places) {
    if (v == 0 || !std::isfinite(v)) return 0;
    double scale = std::pow(10.0, places);
    // Places beyond the double's reach: nothing is left to round away (1.5 to 400 places), or
    // everything is (to -400 places).
    if (scale == 0) return 0;
    double t = v * scale;
    if (!std::isfinite(t)) return v;
    // Within ±32000, positive values round through RoundHalfEven and negative ones truncate toward
    // zero, so -2.7 to 0 places gives -2.
    if (t >= -32000 && t <= 32000) {
        if (v > 0) return RoundHalfEven(t) / scale;
        return std::trunc(t) / scale;
    }
    // Larger magnitudes round half up through floor: t = 40000.5 gives 40001 and t = -40000.5
    // gives -40000.
    double w = std::floor(t);
    return (t - w >= 0.5 ? w + 1 : w) / scale;
}

namespace {
// "1.5e+20" written out: "150000000000000000000" (the general text's 15 digits, then zeros).
std::string WithoutExponent(const std::string& text) {
    auto e = text.find('e');
    if (e == std::string::npos) return text;
    // intCount becomes the number of integer digits once the exponent is applied: "1.5e+20" gives
    // 1 + 20 = 21, so 19 zeros follow "15".
    int exponent = std::atoi(text.c_str() + e + 1);
    std::string mantissa = text.substr(0, e);
    std::string sign;
    if (!mantissa.empty() && mantissa.front() == '-') {
        sign = "-";
        mantissa.erase(0, 1);
    }
    auto point = mantissa.find('.');
    std::string digits = mantissa;
    int intCount = static_cast<int>(point == std::string::npos ? mantissa.size() : point);
    if (point != std::string::npos) digits.erase(point, 1);
    intCount += exponent;
    if (intCount <= 0 || intCount < static_cast<int>(digits.size())) return text; // not a whole number
    digits.append(static_cast<std::size_t>(intCount) - digits.size(), '0');
    return sign + digits;
}
} // namespace

std::string PlainNumberText(double v) {
    if (!std::isfinite(v)) return "0";
    std::string text = LowerAscii(GeneralOf(v));
    // Rounds to fewer and fewer places, 10 down to 0, until the general text has no exponent;
    // whatever still has one is left to WithoutExponent.
    for (int places = 10; places >= 0 && (Contains(text, "e-") || Contains(text, "e+")); --places)
        text = LowerAscii(GeneralOf(RoundPlaces(v, places)));
    // Magnitudes of 1E+15 and above keep their exponent however they are rounded: their digits
    // are written out instead.
    return WithoutExponent(text);
}

std::string DisplayUnit(std::string_view storedUnit) {
    static const std::pair<std::string_view, std::string_view> metric[] = {
        {"inch", "mm"}, {"inch2", "cm2"}, {"inch3", "cm3"}, {"pitch", "mm"}, {"foot", "m"}, {"pound", "kilo"}};
    // Units outside the table answer "", which NumFMT turns into 0 for any non-empty stored unit.
    for (auto& [stored, shown] : metric)
        if (storedUnit == stored) return std::string(MetricModeFlag ? shown : stored);
    return {};
}

float ConvertNumericUnit(std::string_view fromUnit, std::string_view toUnit, const Variant& value) {
    float result = 0;
    Procedure proc{"LIBRARY2-ConvertNumericUnit", "RI"};
    double v = 0;
    proc.step([&] { v = TextValue(value); });
    // Zero and a failed read both answer 0 without conversion.
    if (proc.left() || v == 0) return 0;
    enum Quantity { None, Length, Area, Volume, Thread, Weight } quantity = None;
    const std::string from = LowerAscii(fromUnit), to = LowerAscii(toUnit);
    double base = 0;
    proc.step([&] {
        // Each unit is first turned into a base: inches, square or cubic inches, pounds, or for
        // threads a pitch in inches, so 25.4 mm gives base 1; a thread value above 1 counts as
        // threads per inch, and 20 gives a pitch of 0.05.
        if (IsOneOf(from, {"mm"})) quantity = Length, base = v / 25.4;
        else if (IsOneOf(from, {"m", "meter"})) quantity = Length, base = v * 39.37007874;
        else if (IsOneOf(from, {"foot", "ft", "f"})) quantity = Length, base = v * 12;
        else if (IsOneOf(from, {"inch", "in", "i"})) quantity = Length, base = v;
        else if (IsOneOf(from, {"inch2", "in2", "i2"})) quantity = Area, base = v;
        else if (IsOneOf(from, {"cm2"})) quantity = Area, base = v / 6.4516;
        else if (IsOneOf(from, {"inch3", "in3", "i3"})) quantity = Volume, base = v;
        else if (IsOneOf(from, {"cm3"})) quantity = Volume, base = v / 16.387064;
        else if (IsOneOf(from, {"pitch", "tpi"})) quantity = Thread, base = v > 1 ? 1 / v : v;
        else if (IsOneOf(from, {"pound", "lbs", "lb"})) quantity = Weight, base = v;
        else if (IsOneOf(from, {"kilo", "kg", "k"})) quantity = Weight, base = v / 0.45359;
    });
    if (proc.left() || quantity == None) return 0;
    proc.step([&] {
        const bool toWeight = IsOneOf(to, {"pound", "lbs", "lb", "kilo", "kg", "k"});
        // Weights convert only to weights and the rest only to non-weights; a mismatch answers 0,
        // as does a target unit that leaves r at 0.
        if (toWeight != (quantity == Weight)) {
            result = 0;
            return;
        }
        double r = 0;
        // Example: a pitch base of 0.05 gives 1.27 for "mm" and 20 for "pitch" or "tpi"; a zero
        // base gives 0 threads.
        if (IsOneOf(to, {"mm"})) r = base * 25.4;
        else if (IsOneOf(to, {"m", "meter"})) r = base / 39.37007874;
        else if (IsOneOf(to, {"foot", "ft", "f"})) r = base / 12;
        else if (IsOneOf(to, {"inch", "in", "i", "inch2", "in2", "i2", "inch3", "in3", "i3"})) r = base;
        else if (IsOneOf(to, {"cm2"})) r = base * 6.4516;
        else if (IsOneOf(to, {"cm3"})) r = base * 16.387064;
        else if (IsOneOf(to, {"pitch", "tpi"})) r = base > 0 ? 1 / base : 0;
        else if (IsOneOf(to, {"pound", "lbs", "lb"})) r = base;
        else if (IsOneOf(to, {"kilo", "kg", "k"})) r = base * 0.45359;
        result = ToSingleChecked(r);
    });
    return result;
}

std::string FMT(const Variant& value, std::string_view mask) {
    std::string result;
    Procedure proc{"LIBRARY2-FMT", "RI"};
    // Text starting with "~" is passed through unformatted, before any step runs.
    if (value.IsText() && value.ToText().starts_with("~")) return value.ToText();
    double n = 0;
    proc.step([&] { n = value.IsNull() ? 0 : TextValue(value); });
    // Zero, Null and a failed read all show as empty text.
    if (proc.left() || n == 0) return {};
    if (mask == "$") {
        proc.step([&] { result = LocaleNumberText(GeneralOf(n)); });
        return result;
    }
    if (mask.empty()) {
        proc.step([&] {
            std::string t = PlainNumberText(n);
            if (Val(t) == 0) return;
            // Example: 0.5 has the plain text "0.5" and shows as ".5"; a plain text that reads as
            // 0 shows as "".
            result = LocaleNumberText(RemoveLeadingZero(RemoveTrailingSeparator(t)));
        });
        return result;
    }
    std::string m(mask);
    proc.step([&] {
        // A final "#" becomes "0" so the last place always shows: "#.##" formats 0.5 as ".50".
        if (m.back() == '#') m.back() = '0';
    });
    std::string text;
    proc.step([&] { text = FormatWithMask(n, m); });
    proc.step([&] {
        auto sep = text.find('.');
        // Decimals are cut from the end while the text is wider than the mask: 123.456 with "#.#0"
        // is "123.46", cut to "123." and shown as "123".
        while (text.size() > m.size() && sep != std::string::npos && text.size() > sep + 1)
            text.pop_back();
    });
    proc.step([&] { result = LocaleNumberText(RemoveLeadingZero(RemoveTrailingSeparator(TrimText(text)))); });
    return result;
}

std::string MeasureFormat(const Variant& value, std::string_view storedUnit, std::string_view mask) {
    std::string result;
    Procedure proc{"LIBRARY2-MeasureFormat", "RI"};
    double v = 0;
    proc.step([&] { v = TextValue(value); });
    if (proc.left()) return result;
    if (mask == "$") {
        if (v != 0) proc.step([&] { result = LocaleNumberText(GeneralOf(v)); });
        return result;
    }
    if (v == 0) return {};
    std::string unit(storedUnit);
    const bool lengthLike = IsOneOf(unit, {"inch", "inch2", "inch3", "pitch"});
    std::string m(mask);
    if (m.empty()) {
        int places = -1;
        // With no mask the places come from the unit: 4 for inch-like units (3 in metric mode), 2
        // for foot, 4 for pound; other units get FMT's plain text.
        if (lengthLike) places = MetricModeFlag ? 3 : 4;
        else if (unit == "foot") places = 2;
        else if (unit == "pound") places = 4;
        if (places < 0) {
            proc.step([&] { result = FMT(v, ""); });
            return result;
        }
        proc.step([&] {
            v = RoundPlaces(v, places);
            // The mask gets one "#" per integer digit: 12.34567 inch rounds to 12.3457, gets
            // "##.####" and shows as "12.3457".
            m.assign(GeneralOf(std::trunc(v)).size(), '#');
            if (places > 0) m += "." + std::string(static_cast<std::size_t>(places), '#');
            result = FMT(v, m);
        });
        return result;
    }
    proc.step([&] {
        if (!MetricModeFlag) return;
        // Examples: for lengths "#.###" becomes "##.##" and "###" becomes ".##"; for foot "###.##"
        // becomes "#.####", "#.##" becomes ".###" and "#####" becomes "##.##".
        auto point = m.find('.');
        if (lengthLike) {
            // Metric lengths show one decimal less: the point moves one place to the right.
            if (point == std::string::npos) {
                m[0] = '.';
            } else {
                m[point] = '#';
                if (point + 2 < m.size()) m[point + 1] = '.';
            }
        } else if (unit == "foot") {
            // Metres per minute show two decimals more: the point moves two places to the left.
            std::size_t at = point == std::string::npos ? (m.size() >= 3 ? m.size() - 3 : 0)
                                                        : (point >= 2 ? point - 2 : 0);
            if (point != std::string::npos) m[point] = '#';
            m[at] = '.';
        }
    });
    proc.step([&] {
        // RoundPlaces settles the value to the mask's places first, so FMT's own formatting sees
        // an already rounded number.
        v = RoundPlaces(v, MaskPlaces(m));
        if (!m.empty() && m.back() == '#') m.back() = '0';
        result = FMT(v, m);
    });
    return result;
}

std::string NumFMT(const Variant& storedValue, std::string_view storedUnit, std::string_view mask) {
    std::string result;
    Procedure proc{"LIBRARY2-NumFMT", "RI"};
    double v = 0;
    proc.step([&] {
        std::string display = DisplayUnit(storedUnit);
        // A stored unit outside DisplayUnit's table gives 0; only a value with no stored unit is
        // read as it is.
        if (display.empty()) v = storedUnit.empty() ? TextValue(storedValue) : 0;
        else if (display != storedUnit) v = ConvertNumericUnit(storedUnit, display, storedValue);
        else v = TextValue(storedValue);
    });
    proc.step([&] {
        // Rounding happens in the displayed unit, after conversion; masks without a point round
        // inch units to 4 places.
        if (mask.find('.') != std::string_view::npos) v = RoundPlaces(v, MaskPlaces(mask));
        else if (IsOneOf(storedUnit, {"inch", "inch2", "inch3"})) v = RoundPlaces(v, 4);
    });
    proc.step([&] { result = MeasureFormat(v, storedUnit, mask); });
    return result;
}

void FormatNumericField(EditableCell& field, std::string_view storedUnit, std::string_view mask) {
    Procedure proc{"MATH-FormatNumericField", "RI"};
    // Typing is retried a few times silently before the user is asked.
    proc.filter([](const RuntimeError&, int failures) -> std::optional<char> {
        if (failures <= 4) return 'R';
        return std::nullopt;
    });
    std::string t;
    proc.step([&] { t = LowerAscii(TrimText(field.text())); });
    // Text starting with "~" is left as typed.
    if (proc.left() || t.starts_with("~")) return;
    proc.step([&] {
        // Only text with an operator character or "(" is evaluated, so "-5" and "2*3" go through
        // E_Eval while "12.5mm" does not.
        if (t.find_first_of("+-/\\*(") == std::string::npos) return;
        double r = 0;
        E_Eval(t, r);
        t = GeneralOf(r);
        // A result in exponent form is formatted again after rounding to 8 places.
        if (Contains(t, "E")) t = GeneralOf(RoundPlaces(r, 8));
    });
    std::string typed;
    proc.step([&] {
        // Order matters: "mm", "cm2" and "cm3" are tested before "m", since each contains it.
        if (Contains(t, "mm")) typed = "mm";
        else if (Contains(t, "cm2")) typed = "cm2";
        else if (Contains(t, "cm3")) typed = "cm3";
        else if (Contains(t, "m")) typed = "m";
        else if (Contains(t, "i")) typed = "inch";
        else if (Contains(t, "f")) typed = "foot";
        else if (Contains(t, "k")) typed = "kilo";
        else if (Contains(t, "lb")) typed = "pound";
    });
    double number = 0;
    proc.step([&] {
        number = TextValue(std::string_view(t));
        // A typed unit is converted into the field's display unit; without one the number is taken
        // as already in it.
        if (!typed.empty()) number = ConvertNumericUnit(typed, DisplayUnit(storedUnit), number);
    });
    proc.step([&] { field.setText(MeasureFormat(number, storedUnit, mask)); });
}

float FieldValue(std::string_view displayText, std::string_view storedUnit) {
    float result = 0;
    Procedure proc{"LIBRARY2-FieldValue", "RI"};
    std::string t;
    proc.step([&] { t = LowerAscii(TrimText(displayText)); });
    std::string unit;
    proc.step([&] {
        // The same unit order as FormatNumericField without cm2 and cm3; with no unit typed the
        // display unit is assumed, and the result is converted back to the stored unit.
        if (Contains(t, "mm")) unit = "mm";
        else if (Contains(t, "m")) unit = "m";
        else if (Contains(t, "i")) unit = "inch";
        else if (Contains(t, "f")) unit = "foot";
        else if (Contains(t, "k")) unit = "kilo";
        else if (Contains(t, "lb")) unit = "pound";
        else unit = MetricModeFlag ? DisplayUnit(storedUnit) : std::string(storedUnit);
    });
    proc.step([&] {
        if (unit != storedUnit) result = ConvertNumericUnit(unit, storedUnit, t);
        else result = ToSingleChecked(TextValue(std::string_view(t)));
    });
    return result;
}

std::string TrimText(std::string_view text) {
    // Comparing bytes as unsigned keeps UTF-8 bytes of 0x80 and up from being trimmed.
    std::size_t b = 0, e = text.size();
    while (b < e && static_cast<unsigned char>(text[b]) <= 32) ++b;
    while (e > b && static_cast<unsigned char>(text[e - 1]) <= 32) --e;
    return std::string(text.substr(b, e - b));
}

std::string ColData(std::string_view text, std::string_view delimiter, int n) {
    std::string result;
    Procedure proc{"LIBRARY2-ColData", "RI"};
    proc.step([&] {
        // Fields count from 1: ColData("a;b;c", ";", 2) gives "b" and n = 4 gives "".
        if (n < 1) return;
        // Without a delimiter the whole text is field 1 and there is no other field.
        if (delimiter.empty()) {
            if (n == 1) result = text;
            return;
        }
        std::size_t start = 0;
        for (int field = 1; field < n; ++field) {
            auto at = text.find(delimiter, start);
            if (at == std::string_view::npos) return;  // beyond the last field
            start = at + delimiter.size();
        }
        auto end = text.find(delimiter, start);
        result = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    });
    return result;
}

namespace {
std::size_t LastSeparator(std::string_view path) { return path.find_last_of("/\\"); }
} // namespace

std::string FilePath(std::string_view path) {
    std::string result;
    Procedure proc{"LIBRARY2-FilePath", "RI"};
    proc.step([&] {
        auto at = LastSeparator(path);
        // The separator is kept: "dir/a.txt" gives "dir/", and a bare name gives "".
        if (at != std::string_view::npos) result = path.substr(0, at + 1);
    });
    return result;
}

std::string FileBase(std::string_view path) {
    std::string result;
    Procedure proc{"LIBRARY2-FileBase", "RI"};
    proc.step([&] {
        auto at = LastSeparator(path);
        std::string_view name = at == std::string_view::npos ? path : path.substr(at + 1);
        // The base stops at the first dot: "dir/b.tar.gz" gives "b", while FileExt gives "GZ".
        result = name.substr(0, name.find('.'));
    });
    return result;
}

std::string FileExt(std::string_view path) {
    std::string result;
    Procedure proc{"LIBRARY2-FileExt", "RI"};
    proc.step([&] {
        // Only the file name's own dot counts; a dot in a folder name is no extension.
        auto at = LastSeparator(path);
        std::string_view name = at == std::string_view::npos ? path : path.substr(at + 1);
        auto dot = name.rfind('.');
        if (dot == std::string_view::npos) return;
        result = UpperAscii(name.substr(dot + 1));
    });
    return result;
}

void KillFile(const std::string& path) noexcept {
    // A failed unlink is tried once more after making the file writable; the second result is
    // ignored.
    if (::unlink(path.c_str()) == 0) return;
    ::chmod(path.c_str(), 0666);
    ::unlink(path.c_str());
}

void ReplaceFile(const std::string& source, const std::string& target) noexcept {
    // rename() replaces the target atomically. Deleting the target first, or the source after
    // a failed rename, could lose both files; a failed move leaves both as they were.
    ::rename(source.c_str(), target.c_str());
}

} // namespace zb
