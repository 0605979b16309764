#include "platform/AppSettings.h"

#include "platform/Ini.h"
#include "platform/AsciiText.h"
#include "platform/Paths.h"
#include "platform/SystemFolders.h"

namespace zb {

namespace {

// An application name as a file name: "/" and "%" (and control bytes, and a leading "."
// that would hide the file or name a folder) written as "%XX"; everything else kept, so
// "Ambrevo Systems" stays readable.
std::string SafeFileName(std::string_view application) {
    std::string out = PercentEscape(application, "/\\");
    if (!out.empty() && out.front() == '.') out.replace(0, 1, "%2E");
    return out;
}

// The INI layer trims values and removes one pair of enclosing quotes; a value that would
// lose something that way is stored inside quotes, so it reads back exactly as it was saved.
std::string Protected(std::string_view value) {
    constexpr std::string_view blanks = " \t\v\f";
    bool needsQuotes = !value.empty() && (blanks.find(value.front()) != blanks.npos ||
                                          blanks.find(value.back()) != blanks.npos ||
                                          (value.size() >= 2 && value.front() == '"' && value.back() == '"'));
    return needsQuotes ? "\"" + std::string(value) + "\"" : std::string(value);
}

} // namespace

std::string AppSettingsFile(std::string_view application) {
    if (application.empty()) return {};
    // Application names, like the store they stand in for, do not depend on letter case.
    return JoinNoCase(ConfigFolder() + "appsettings/", SafeFileName(application) + ".ini");
}

std::string GetAppSetting(std::string_view application, std::string_view section, std::string_view key,
                          std::string_view defaultValue) {
    const std::string file = AppSettingsFile(application);
    if (file.empty()) return std::string(defaultValue);
    return GetPrivateProfileString(section, key, defaultValue, file, std::string::npos);
}

bool SaveAppSetting(std::string_view application, std::string_view section, std::string_view key,
                    std::string_view value) {
    const std::string file = AppSettingsFile(application);
    if (file.empty() || !MakeFolders(ConfigFolder() + "appsettings/")) return false;
    return WritePrivateProfileString(section, key, Protected(value), file);
}

} // namespace zb
