// The per-user application settings store: one INI file per application under the
// configuration folder, read and written by application, section and key.
#pragma once

#include <string>
#include <string_view>

namespace zb {

std::string GetAppSetting(std::string_view application, std::string_view section, std::string_view key,
                          std::string_view defaultValue = {});
bool SaveAppSetting(std::string_view application, std::string_view section, std::string_view key,
                    std::string_view value);

// The file that holds an application's settings.
std::string AppSettingsFile(std::string_view application);

} // namespace zb
