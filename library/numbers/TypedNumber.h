// What a user may type into a numeric cell of the speed/feed grid before FormatNumericField
// reads it. FormatNumericField reads any text with the leading-number rule, so "abc" would
// quietly become 0 and "12abc" 12; this check lets a cell refuse such text with the
// evaluator's own wording instead of storing a value nobody typed.
//
// Thread affinity: none; reads the language texts through the installed provider.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zb {

// Nothing when the text is empty, a "~" literal, an expression (it holds "+", "-", "/", "\",
// "*" or "("; the evaluator reports its own errors), or number text (digits with at most one
// "." or ",", an optional exponent "e" or "d" with digits) followed by nothing or by a unit word
// that FormatNumericField recognises (mm, cm2, cm3, m, meter, in, inch, ft, foot, kg, kilo, lb,
// pound and their short and plural forms). Otherwise the message: text 148, the first text
// that is not part of a number, text 81 and the whole text, as the evaluator words an
// unexpected token.
std::optional<std::string> TypedNumberFault(std::string_view text);

} // namespace zb
