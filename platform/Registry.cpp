// The registry hives as text files.
//
// Files: the current user's hive is <ConfigFolder>user.hive, the local machine's
// <MachineFolder>machine.hive (SystemFolders.h says how both folders are redirected).
// A missing file is an empty hive.
//
// Format, one entry per line ("\n"; a "\r" before it is ignored):
//
//   # zelbrin registry hive                       blank lines and lines starting "#" or ";"
//   [Software\Ambrevo\working directories]        a key: its path, parts joined by "\"
//   ZELBRIN.EXE=sz:/home/ann/zelbrin/             a text value of the key above
//   iMeasure=dword:00000001                       a 32-bit number, 8 hexadecimal digits
//   =sz:text                                      the key's default (unnamed) value
//   []                                            the hive's root key
//
// Bytes are written as they are (UTF-8 stays readable) except that a byte below 0x20, 0x7F
// and "%" are written as "%XX" (two hexadecimal digits) everywhere; in key parts also "[" and
// "]"; in value names also "=", "[", "]", "#" and ";". No part of a line is trimmed, so
// leading and trailing blanks survive. Key paths and value names keep the spelling of
// their first writing and are matched without regard to (ASCII) case. A key listed only
// as part of a longer path exists all the same (keys are created with their parents).
// A key listed twice is one key; a value listed twice in it keeps its first occurrence.
//
// Writers take an exclusive lock on the hive file around read-modify-write and replace the
// file atomically, so two processes writing at once both keep their changes and a reader
// never sees half a file. A file that does not parse is never rewritten: reads and writes
// answer RegInvalidData, so a damaged hive loses nothing more.
#include "platform/Registry.h"
#include "platform/AsciiText.h"

#include "platform/FileLock.h"
#include "platform/Paths.h"
#include "platform/SystemFolders.h"

#include <algorithm>
#include <cstdio>
#include <cerrno>
#include <unistd.h>

namespace zb {

namespace {

using Parts = std::vector<std::string>;

// "Software\\Ambrevo\\" and "\Software\Ambrevo" name the same key as "Software\Ambrevo".
Parts SplitPath(std::string_view path) {
    Parts parts;
    std::size_t pos = 0;
    while (pos <= path.size()) {
        auto sep = path.find('\\', pos);
        if (sep == std::string_view::npos) sep = path.size();
        if (sep > pos) parts.emplace_back(path.substr(pos, sep - pos));
        pos = sep + 1;
    }
    return parts;
}

bool SamePrefix(const Parts& parts, const Parts& prefix) {
    if (parts.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (!EqualsNoCase(parts[i], prefix[i])) return false;
    return true;
}

struct Key {
    Parts parts;
    std::vector<std::pair<std::string, RegValue>> values;

    std::pair<std::string, RegValue>* Find(std::string_view name) {
        for (auto& v : values)
            if (EqualsNoCase(v.first, name)) return &v;
        return nullptr;
    }
};

struct HiveData {
    std::vector<Key> keys;

    Key* Find(const Parts& parts) {
        for (auto& key : keys)
            if (key.parts.size() == parts.size() && SamePrefix(key.parts, parts)) return &key;
        return nullptr;
    }
    bool Exists(const Parts& parts) const {
        if (parts.empty()) return true;
        return std::any_of(keys.begin(), keys.end(),
                           [&](const Key& k) { return SamePrefix(k.parts, parts); });
    }
    Key& Create(Parts parts) {
        if (Key* key = Find(parts)) return *key;
        // A new key takes the spelling of the parents that exist already (as first written).
        for (auto other = keys.rbegin(); other != keys.rend(); ++other)
            for (std::size_t i = 0;
                 i < parts.size() && i < other->parts.size() && EqualsNoCase(parts[i], other->parts[i]); ++i)
                parts[i] = other->parts[i];
        keys.push_back(Key{std::move(parts), {}});
        return keys.back();
    }
};

bool Unescape(std::string_view text, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        if (i + 2 >= text.size()) return false;
        int hi = HexDigit(text[i + 1]), lo = HexDigit(text[i + 2]);
        if (hi < 0 || lo < 0) return false;
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
    }
    return true;
}

constexpr std::string_view kKeyEscapes = "[]";
constexpr std::string_view kNameEscapes = "=[]#;";

bool Parse(std::string_view text, HiveData& hive) {
    hive.keys.clear();
    Key* current = nullptr;
    std::size_t pos = 0;
    while (pos < text.size()) {
        auto nl = text.find('\n', pos);
        std::string_view line = text.substr(pos, nl == std::string_view::npos ? text.npos : nl - pos);
        pos = nl == std::string_view::npos ? text.size() : nl + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line.front() == '#' || line.front() == ';') continue;

        if (line.front() == '[') {
            if (line.back() != ']' || line.size() < 2) return false;
            Parts parts;
            for (const std::string& escaped : SplitPath(line.substr(1, line.size() - 2))) {
                std::string part;
                if (!Unescape(escaped, part)) return false;
                parts.push_back(std::move(part));
            }
            current = &hive.Create(std::move(parts));
            continue;
        }

        auto eq = line.find('=');
        if (!current || eq == std::string_view::npos) return false;
        std::string name;
        if (!Unescape(line.substr(0, eq), name)) return false;
        std::string_view data = line.substr(eq + 1);
        RegValue value;
        if (data.substr(0, 3) == "sz:") {
            value.type = RegSz;
            if (!Unescape(data.substr(3), value.text)) return false;
        } else if (data.substr(0, 6) == "dword:") {
            std::string_view digits = data.substr(6);
            if (digits.empty() || digits.size() > 8) return false;
            value.type = RegDword;
            for (char c : digits) {
                int d = HexDigit(c);
                if (d < 0) return false;
                value.number = value.number * 16 + static_cast<std::uint32_t>(d);
            }
        } else {
            return false;
        }
        if (!current->Find(name)) current->values.emplace_back(std::move(name), std::move(value));
    }
    return true;
}

std::string Serialize(const HiveData& hive) {
    std::string out = "# zelbrin registry hive\n";
    for (const Key& key : hive.keys) {
        out += '[';
        for (std::size_t i = 0; i < key.parts.size(); ++i) {
            if (i) out += '\\';
            out += PercentEscape(key.parts[i], kKeyEscapes);
        }
        out += "]\n";
        for (const auto& [name, value] : key.values) {
            out += PercentEscape(name, kNameEscapes);
            if (value.type == RegDword) {
                char digits[9];
                std::snprintf(digits, sizeof digits, "%08X", static_cast<unsigned>(value.number));
                out += "=dword:";
                out += digits;
            } else {
                out += "=sz:" + PercentEscape(value.text, {});
            }
            out += '\n';
        }
    }
    return out;
}

// Loads a hive for reading: RegOk, RegAccessDenied (cannot read) or RegInvalidData.
long Load(const std::string& file, HiveData& hive) {
    hive.keys.clear();
    std::string text;
    if (!ReadTextFile(file, text)) return errno == ENOENT ? RegOk : RegAccessDenied;
    return Parse(text, hive) ? RegOk : RegInvalidData;
}

// Read-modify-write under the hive's lock. `change` answers a result code; the hive is
// written back only when it answers RegOk.
template <typename Change> long Update(Hive which, Change change) {
    const std::string file = RegistryHiveFile(which);
    detail::FileUpdateLock lock(file);
    if (!lock.Locked()) return RegAccessDenied;
    HiveData hive;
    long result = Load(file, hive);
    if (result == RegOk) result = change(hive);
    if (result == RegOk && !WriteFileAtomic(file, Serialize(hive))) result = RegAccessDenied;
    if (lock.Created() && (result != RegOk)) ::unlink(file.c_str());
    return result;
}

} // namespace

std::string RegistryHiveFile(Hive hive) {
    return hive == Hive::CurrentUser ? ConfigFolder() + "user.hive" : MachineFolder() + "machine.hive";
}

bool RegKeyExists(Hive which, std::string_view keyPath) {
    HiveData hive;
    return Load(RegistryHiveFile(which), hive) == RegOk && hive.Exists(SplitPath(keyPath));
}

long RegQueryValue(Hive which, std::string_view keyPath, std::string_view valueName, RegValue& out) {
    HiveData hive;
    if (long result = Load(RegistryHiveFile(which), hive); result != RegOk) return result;
    Key* key = hive.Find(SplitPath(keyPath));
    auto* value = key ? key->Find(valueName) : nullptr;
    if (!value) return RegNotFound;
    out = value->second;
    return RegOk;
}

long RegSetValue(Hive which, std::string_view keyPath, std::string_view valueName, const RegValue& value) {
    if (value.type != RegSz && value.type != RegDword) return RegInvalidData;
    RegValue stored;
    stored.type = value.type;
    if (value.type == RegSz)
        stored.text = value.text;
    else
        stored.number = value.number;
    return Update(which, [&](HiveData& hive) {
        Key& key = hive.Create(SplitPath(keyPath));
        if (auto* existing = key.Find(valueName))
            existing->second = stored;
        else
            key.values.emplace_back(std::string(valueName), stored);
        return RegOk;
    });
}

long RegSetText(Hive which, std::string_view keyPath, std::string_view valueName, std::string_view text) {
    RegValue value;
    value.type = RegSz;
    value.text = std::string(text);
    return RegSetValue(which, keyPath, valueName, value);
}

std::optional<Variant> RegValueToVariant(const RegValue& value) {
    switch (value.type) {
    case RegSz:
        return Variant(value.text);
    case RegDword:
        return Variant(static_cast<std::int32_t>(value.number));
    default:
        return std::nullopt;
    }
}

long RegDeleteValue(Hive which, std::string_view keyPath, std::string_view valueName) {
    return Update(which, [&](HiveData& hive) -> long {
        Key* key = hive.Find(SplitPath(keyPath));
        if (!key) return RegNotFound;
        auto it = std::find_if(key->values.begin(), key->values.end(),
                               [&](const auto& v) { return EqualsNoCase(v.first, valueName); });
        if (it == key->values.end()) return RegNotFound;
        key->values.erase(it);
        return RegOk;
    });
}

long RegDeleteTree(Hive which, std::string_view keyPath) {
    const Parts parts = SplitPath(keyPath);
    return Update(which, [&](HiveData& hive) -> long {
        if (!hive.Exists(parts)) return RegNotFound;
        std::erase_if(hive.keys, [&](const Key& key) { return SamePrefix(key.parts, parts); });
        return RegOk;
    });
}

std::vector<std::string> RegSubKeys(Hive which, std::string_view keyPath) {
    HiveData hive;
    std::vector<std::string> names;
    if (Load(RegistryHiveFile(which), hive) != RegOk) return names;
    const Parts parts = SplitPath(keyPath);
    for (const Key& key : hive.keys) {
        if (key.parts.size() <= parts.size() || !SamePrefix(key.parts, parts)) continue;
        const std::string& child = key.parts[parts.size()];
        if (std::none_of(names.begin(), names.end(),
                         [&](const std::string& n) { return EqualsNoCase(n, child); }))
            names.push_back(child);
    }
    std::sort(names.begin(), names.end(), LessNoCase);
    return names;
}

} // namespace zb
