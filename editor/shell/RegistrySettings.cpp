/*
 * Wraps the platform registry calls so values travel as Variants. GetRegistrySetting answers the
 * default for a missing key or value. It reports any other failure with ErrorMessage and then
 * answers the empty text. SetRegistrySetting can pick the stored type from the value and hands
 * that choice back. The text and number helpers fix the type and convert the result.
 */
#include "editor/shell/RegistrySettings.h"

#include "library/steps/Messages.h"
#include "platform/VbNumbers.h"

#include <cmath>

namespace zb {

namespace {
// Every failing query code is reported under RegOpenKey.
void Report(long code, const char* call) {
    ErrorMessage("Error code " + std::to_string(code) + " returned by " + call +
                 " in function GetRegistrySetting");
}
} // namespace

Variant GetRegistrySetting(Hive root, const std::string& keyPath, const std::string& valueName,
                           const Variant& defaultValue) {
    // Without a default, a missing value answers the empty text.
    const Variant missing = defaultValue.IsEmpty() ? Variant(std::string()) : defaultValue;
    RegValue value;
    long code = RegQueryValue(root, keyPath, valueName, value);
    if (code == RegNotFound) return missing;
    if (code != RegOk) {
        // The hive could not be read at all: the key could not be opened.
        Report(code, "RegOpenKey");
        return Variant(std::string());
    }
    // A stored type with no Variant form gets a message and the empty text.
    if (std::optional<Variant> read = RegValueToVariant(value)) return *read;
    ErrorMessage("Invalid data type " + std::to_string(static_cast<int>(value.type)) +
                 " returned by RegQueryValueExNULL in function GetRegistrySetting");
    return Variant(std::string());
}

long SetRegistrySetting(Hive root, const std::string& keyPath, const std::string& valueName,
                        const Variant& value, int& valueType) {
    // The type is chosen only when the caller passes 0, and the choice is written back into
    // valueType.
    if (valueType == 0) {
        switch (value.Type()) {
        case VarType::String:
            valueType = RegSz;
            break;
        case VarType::Long:
        case VarType::Integer:
            valueType = RegDword;
            break;
        default: {
            bool whole = false;
            try {
                double d = value.ToDouble();
                // The range check comes before ToInt32: 3.0 stores as a number, 3.5 and 3e10 as
                // text, and a value that cannot be read as a number as text.
                whole = std::isfinite(d) && d >= -2147483648.0 && d <= 2147483647.0 &&
                        d == static_cast<double>(ToInt32(d));
            } catch (...) {
            }
            valueType = whole ? RegDword : RegSz;
        }
        }
    }
    RegValue out;
    if (valueType == RegSz) {
        out.type = RegSz;
        out.text = value.DisplayText();
    } else if (valueType == RegDword) {
        out.type = RegDword;
        try {
            // Negative numbers keep their 32-bit pattern: -1 is written as 4294967295.
            out.number = static_cast<std::uint32_t>(value.ToLong());
        } catch (...) {
            return RegInvalidData;
        }
    } else {
        // Any type other than text or number returns RegInvalidData without writing.
        return RegInvalidData;
    }
    return RegSetValue(root, keyPath, valueName, out);
}

long SetRegistryText(Hive root, const std::string& keyPath, const std::string& valueName,
                     const std::string& text) {
    // A fixed type skips the choice, so the value always goes in as text.
    int type = RegSz;
    return SetRegistrySetting(root, keyPath, valueName, Variant(text), type);
}

long SetRegistryNumber(Hive root, const std::string& keyPath, const std::string& valueName,
                       std::int32_t number) {
    int type = RegDword;
    return SetRegistrySetting(root, keyPath, valueName, Variant(number), type);
}

std::string GetRegistryText(Hive root, const std::string& keyPath, const std::string& valueName) {
    return GetRegistrySetting(root, keyPath, valueName).DisplayText();
}

std::int32_t GetRegistryNumber(Hive root, const std::string& keyPath, const std::string& valueName) {
    // A missing value answers the default 0.
    Variant v = GetRegistrySetting(root, keyPath, valueName, Variant(std::int32_t(0)));
    if (v.Type() == VarType::Long) return v.ToLong();
    // A number stored as text (as the system keeps iMeasure) reads by the leading-number rule.
    double d = Val(v.DisplayText());
    // "12abc" reads as 12 and "abc" as 0; a value outside the 32-bit range or not finite answers
    // 0.
    return (std::isfinite(d) && std::fabs(d) < 2147483648.0) ? static_cast<std::int32_t>(d) : 0;
}

} // namespace zb
