// Settings files as both programs read them: INI keys trimmed, "true"/"false" answered as
// "-1"/"0", folders normalised to the POSIX form (trimmed, case kept, "\" read as "/", a
// final "/"). Qt-free so that the server and the editor share one reading of settings.ini.
#pragma once

#include "platform/Variant.h"

#include <string>
#include <string_view>

namespace zb {

// The key's text, read with a buffer of 255 characters; the default is trimmed before use; the
// result is trimmed (characters of code 32 and below at both ends); "true" in any case gives
// "-1", "false" gives "0"; any failure gives "".
std::string ReadIniSetting(const std::string& file, std::string_view section, std::string_view key,
                           std::string_view defaultText = {});

// ReadIniSetting with the default's text, read with TextValue ("," counts as the point).
double ReadIniNumber(const std::string& file, std::string_view section, std::string_view key,
                     const Variant& defaultValue = Variant(0));

// Writes the value's text trimmed (booleans as "True"/"False"); failures are ignored.
void WriteIniSetting(const std::string& file, std::string_view section, std::string_view key, const Variant& value);

// Trimmed, "\" turned into "/", letter case kept, a final "/"; an empty folder stays empty.
std::string NormalizeFolder(std::string_view folder);

} // namespace zb
