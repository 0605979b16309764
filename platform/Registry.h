// The registry: hives "current user" and "local machine" kept as text files in the
// configuration folders (see SystemFolders.h for their locations and the environment
// variables that redirect them). Key paths use "\" between parts and, like value names,
// are matched without regard to case. Values are texts (REG_SZ) or 32-bit numbers
// (REG_DWORD). Result codes are the system's: 0 success, 2 not found, 5 access denied.
#pragma once

#include "platform/Variant.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace zb {

// The key under which programs publish their working folders: one text value per program,
// named by its file ("ZELBRIN.EXE"). The server finds its hosts' folders there.
inline constexpr const char* kWorkingDirectoriesKey = "Software\\Ambrevo\\working directories";

enum class Hive { CurrentUser, LocalMachine };

enum RegType : std::uint32_t { RegNone = 0, RegSz = 1, RegDword = 4 };

enum RegResult : long { RegOk = 0, RegNotFound = 2, RegAccessDenied = 5, RegInvalidData = 13 };

struct RegValue {
    RegType type = RegNone;
    std::string text;           // RegSz
    std::uint32_t number = 0;   // RegDword
};

// Whether a key exists.
bool RegKeyExists(Hive hive, std::string_view keyPath);

// Reads a value. Answers RegNotFound when the key or the value does not exist.
long RegQueryValue(Hive hive, std::string_view keyPath, std::string_view valueName, RegValue& out);

// Writes a value, creating the key as needed.
long RegSetValue(Hive hive, std::string_view keyPath, std::string_view valueName, const RegValue& value);
// Writes a text value (RegSz), creating the key as needed.
long RegSetText(Hive hive, std::string_view keyPath, std::string_view valueName, std::string_view text);

// A value as a variant: a text as text, a number as a 32-bit Long (above 0x7FFFFFFF it reads
// negative); nothing for a value of any other type, which each caller reads its own way.
std::optional<Variant> RegValueToVariant(const RegValue& value);

// Deletes a value / a key with everything under it.
long RegDeleteValue(Hive hive, std::string_view keyPath, std::string_view valueName);
long RegDeleteTree(Hive hive, std::string_view keyPath);

// Names of the sub-keys directly under a key (for enumeration, e.g. registered classes).
std::vector<std::string> RegSubKeys(Hive hive, std::string_view keyPath);

// The file that holds a hive (after redirection).
std::string RegistryHiveFile(Hive hive);

} // namespace zb
