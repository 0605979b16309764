// INI files with private-profile semantics: sections and keys matched without regard to
// case, first match wins, values trimmed (and one pair of enclosing double quotes removed),
// the default returned when absent; writing creates the file, section or key and keeps
// the rest of the file as it was. The file name is found in its folder regardless of case.
// Files are read as UTF-8; a file that is not valid UTF-8 is read as Windows-1252.
#pragma once

#include <string>
#include <string_view>

namespace zb {

// Reads a key; answers the default when the file, section or key is missing.
// At most maxChars - 1 characters are answered, as with a fixed buffer.
std::string GetPrivateProfileString(std::string_view section, std::string_view key,
                                    std::string_view defaultValue, const std::string& file,
                                    std::size_t maxChars = 255);

// Writes a key; answers false when the file cannot be written. The write is atomic
// (a temporary file renamed into place), so a reader never sees half a file.
bool WritePrivateProfileString(std::string_view section, std::string_view key, std::string_view value,
                               const std::string& file);

// Parsing and editing of INI text, for the file routines above and for tests/fuzzing.
std::string IniLookup(std::string_view iniText, std::string_view section, std::string_view key, bool* found);
std::string IniSetValue(std::string_view iniText, std::string_view section, std::string_view key,
                        std::string_view value);

} // namespace zb
