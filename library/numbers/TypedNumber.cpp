/*
 * Checks typed cell text in one pass: it trims and lower-cases the text, lets empty, "~" and
 * expression texts through, measures the leading number with NumberLength, and accepts the text
 * when nothing or a unit word follows that number. Any other text gets a message built from
 * language texts 148 and 81 through the installed provider.
 */
#include "library/numbers/TypedNumber.h"

#include "library/numbers/NumberFormat.h"
#include "library/steps/Messages.h"
#include "platform/AsciiText.h"

#include <algorithm>
#include <iterator>

namespace zb {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsUnitWord(std::string_view word) {
    static constexpr std::string_view kWords[] = {
        "mm", "cm2", "cm3",  "m",    "meter", "meters", "metre", "metres", "i",  "in",  "inch",  "inches",
        "f",  "ft",  "foot", "feet", "k",     "kg",     "kilo",  "kilos",  "lb", "lbs", "pound", "pounds"};
    return std::find(std::begin(kWords), std::end(kWords), word) != std::end(kWords);
}

// The length of the number text at the start of t (digits with one separator, an exponent).
std::size_t NumberLength(std::string_view t) {
    std::size_t n = 0;
    bool digits = false, separator = false;
    // A second separator ends the scan: "1.2.3" measures 3 ("1.2"), and the leftover ".3" is no
    // unit word, so the text faults.
    while (n < t.size() && (IsDigit(t[n]) || ((t[n] == '.' || t[n] == ',') && !separator))) {
        if (t[n] == '.' || t[n] == ',')
            separator = true;
        else
            digits = true;
        ++n;
    }
    // A lone "." or "," holds no digit and counts as no number at all.
    if (!digits) return 0;
    // The exponent counts only when a digit follows it: "2e5" measures 3, but "2e" measures 1 and
    // leaves "e", which faults.
    if (n + 1 < t.size() && (t[n] == 'e' || t[n] == 'd') && IsDigit(t[n + 1])) {
        n += 2;
        while (n < t.size() && IsDigit(t[n]))
            ++n;
    }
    return n;
}

} // namespace

std::optional<std::string> TypedNumberFault(std::string_view text) {
    // Lower-casing lets "MM" and "12E3" match the lower-case unit words and exponent letters.
    const std::string t = LowerAscii(TrimText(text));
    if (t.empty() || t.front() == '~') return std::nullopt;
    // Any "-" hands the text to the evaluator, so "-5" and "1e-3" are never checked here.
    if (t.find_first_of("+-/\\*(") != std::string::npos) return std::nullopt;
    const std::size_t number = NumberLength(t);
    const std::string rest = TrimText(std::string_view(t).substr(number));
    if (number > 0 && (rest.empty() || IsUnitWord(rest))) return std::nullopt;
    // With no leading number the whole lowered text is the token, e.g. "abc" reports "abc".
    const std::string token = number > 0 ? rest : t;
    return LanguageText(148) + token + LanguageText(81) + t;
}

} // namespace zb
