/*
 * Reads and writes INI settings through the platform's profile calls, trimming values and mapping
 * "true"/"false" to "-1"/"0", and normalises folder names. Failed reads give "" and failed writes
 * are swallowed.
 */
#include "library/files/Settings.h"
#include "platform/AsciiText.h"

#include "library/numbers/NumberFormat.h"
#include "platform/Ini.h"
#include "platform/Paths.h"


namespace zb {

std::string ReadIniSetting(const std::string& file, std::string_view section, std::string_view key,
                           std::string_view defaultText) {
    try {
        std::string text = TrimText(GetPrivateProfileString(section, key, TrimText(defaultText), file, 255));
        std::string lower = LowerAscii(text);
        if (lower == "true") return "-1";
        if (lower == "false") return "0";
        return text;
    } catch (...) {
        return {};
    }
}

double ReadIniNumber(const std::string& file, std::string_view section, std::string_view key,
                     const Variant& defaultValue) {
    // The default goes through its display text, so an INI value and a default are both read by
    // the same TextValue rule.
    return TextValue(ReadIniSetting(file, section, key, defaultValue.DisplayText()));
}

void WriteIniSetting(const std::string& file, std::string_view section, std::string_view key, const Variant& value) {
    try {
        WritePrivateProfileString(section, key, TrimText(value.DisplayText()), file);
    } catch (...) {
    }
}

std::string NormalizeFolder(std::string_view folder) {
    std::string f = ToPosixSeparators(TrimText(folder));
    // Example: "  C:\data " becomes "C:/data/", while an empty result gets no "/".
    if (!f.empty() && f.back() != '/') f += '/';
    return f;
}

} // namespace zb
