// Reading and writing registry values the way the editor's settings routines do: missing keys
// and values answer the default, other failures are reported with ErrorMessage and answer
// the empty text (or 0 for a number). User-interface thread only (ErrorMessage shows a window).
#pragma once

#include "platform/Registry.h"
#include "platform/Variant.h"

#include <string>

namespace zb {

// A text value as text (without its final NUL), a 32-bit number as a number; the default (or
// the empty text without one) when the key or the value does not exist.
Variant GetRegistrySetting(Hive root, const std::string& keyPath, const std::string& valueName,
                           const Variant& defaultValue = Variant());

// Writes a value, creating the key. With type 0 the type is chosen and handed back: text for a
// text, number for a 32-bit whole number, otherwise number when the value equals its whole
// number conversion, else text. Answers the system's result code (0 on success).
long SetRegistrySetting(Hive root, const std::string& keyPath, const std::string& valueName,
                        const Variant& value, int& valueType);

// The four convenience forms.
long SetRegistryText(Hive root, const std::string& keyPath, const std::string& valueName,
                     const std::string& text);
long SetRegistryNumber(Hive root, const std::string& keyPath, const std::string& valueName,
                       std::int32_t number);
std::string GetRegistryText(Hive root, const std::string& keyPath, const std::string& valueName);
std::int32_t GetRegistryNumber(Hive root, const std::string& keyPath, const std::string& valueName);

} // namespace zb
