// A variant value as automation hosts pass it: empty, null, 16/32-bit integer, single,
// double, boolean or text, with the run-time's conversions.
#pragma once

#include <cstdint>
#include <string>
#include <variant>

namespace zb {

enum class VarType : std::uint16_t {
    Empty = 0,
    Null = 1,
    Integer = 2,  // 16-bit
    Long = 3,     // 32-bit
    Single = 4,
    Double = 5,
    String = 8,
    Boolean = 11,
};

struct NullValue {
    bool operator==(const NullValue&) const = default;
};

class Variant {
public:
    Variant() = default;  // Empty
    Variant(NullValue) : value_(NullValue{}) {}
    Variant(std::int16_t v) : value_(v) {}
    Variant(std::int32_t v) : value_(v) {}
    Variant(float v) : value_(v) {}
    Variant(double v) : value_(v) {}
    Variant(bool v) : value_(v) {}
    Variant(std::string v) : value_(std::move(v)) {}
    Variant(const char* v) : value_(std::string(v)) {}

    static Variant Null() { return Variant(NullValue{}); }

    VarType Type() const noexcept;
    bool IsEmpty() const noexcept { return Type() == VarType::Empty; }
    bool IsNull() const noexcept { return Type() == VarType::Null; }
    bool IsText() const noexcept { return Type() == VarType::String; }

    // Numeric (integer, single, double, boolean, empty) or a numeric text.
    bool IsNumeric() const noexcept;

    // Conversions. Null throws error 94; a non-numeric text throws error 13;
    // whole-number conversions round halves to even and throw error 6 out of range.
    std::int16_t ToInteger() const;
    std::int32_t ToLong() const;
    float ToSingleValue() const;
    double ToDouble() const;
    bool ToBool() const;       // texts "True"/"False" in any case, or numeric text
    std::string ToText() const;  // empty -> "", booleans "True"/"False", numbers' general text

    // Text for diagnostic lines: like ToText, but null gives "" instead of failing.
    std::string DisplayText() const;

    bool operator==(const Variant& other) const = default;

private:
    std::variant<std::monostate, NullValue, std::int16_t, std::int32_t, float, double, std::string, bool> value_;
};

} // namespace zb
