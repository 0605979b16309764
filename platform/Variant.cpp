#include "platform/Variant.h"
#include "platform/AsciiText.h"

#include "platform/Error.h"
#include "platform/VbNumbers.h"


namespace zb {

namespace {
// Strips only spaces and TABs from both ends, the same blanks IsNumericText trims, so ToBool
// compares "True"/"False" on the text that would otherwise be read as a number.
std::string_view Trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}
} // namespace

// The indices follow the order of the alternatives in value_, with index 7 (bool) falling to
// default, so reordering value_ changes every answer here.
VarType Variant::Type() const noexcept {
    switch (value_.index()) {
    case 0: return VarType::Empty;
    case 1: return VarType::Null;
    case 2: return VarType::Integer;
    case 3: return VarType::Long;
    case 4: return VarType::Single;
    case 5: return VarType::Double;
    case 6: return VarType::String;
    default: return VarType::Boolean;
    }
}

bool Variant::IsNumeric() const noexcept {
    if (IsNull()) return false;
    if (auto* s = std::get_if<std::string>(&value_)) return IsNumericText(*s);
    return true;
}

double Variant::ToDouble() const {
    // True is -1 as in the run-time, so ToInteger of True gives -1. A text that is not numeric
    // throws from NumericTextValue.
    return std::visit(
        [](const auto& v) -> double {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>) return 0.0;
            else if constexpr (std::is_same_v<T, NullValue>) throw RuntimeError(ErrInvalidUseOfNull);
            else if constexpr (std::is_same_v<T, bool>) return v ? -1.0 : 0.0;
            else if constexpr (std::is_same_v<T, std::string>) return NumericTextValue(v);
            else return static_cast<double>(v);
        },
        value_);
}

std::int16_t Variant::ToInteger() const { return ToInt16(ToDouble()); }
std::int32_t Variant::ToLong() const { return ToInt32(ToDouble()); }

float Variant::ToSingleValue() const {
    double d = ToDouble();
    // Magnitudes past the bound throw error 6 rather than being cast. A NaN fails the comparison
    // and is cast as it is.
    if (std::abs(d) > 3.4028234663852886e38) throw RuntimeError(ErrOverflow);
    return static_cast<float>(d);
}

// Example: " 1 " is neither word after trimming and reads as 1, so it gives True; "yes" throws
// error 13 through NumericTextValue.
bool Variant::ToBool() const {
    if (auto* s = std::get_if<std::string>(&value_)) {
        auto t = Trimmed(*s);
        if (EqualsNoCase(t, "true")) return true;
        if (EqualsNoCase(t, "false")) return false;
        return NumericTextValue(t) != 0.0;
    }
    if (auto* b = std::get_if<bool>(&value_)) return *b;
    return ToDouble() != 0.0;
}

std::string Variant::ToText() const {
    return std::visit(
        [](const auto& v) -> std::string {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>) return {};
            else if constexpr (std::is_same_v<T, NullValue>) throw RuntimeError(ErrInvalidUseOfNull);
            else if constexpr (std::is_same_v<T, bool>) return BoolText(v);
            else if constexpr (std::is_same_v<T, std::string>) return v;
            else if constexpr (std::is_same_v<T, float>) return GeneralTextSingle(v);
            else if constexpr (std::is_same_v<T, double>) return GeneralText(v);
            else return std::to_string(v);
        },
        value_);
}

std::string Variant::DisplayText() const { return IsNull() ? std::string() : ToText(); }

} // namespace zb
