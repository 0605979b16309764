// INI parsing and editing on arbitrary bytes. Beyond not crashing, every successful edit must
// read back as written and leave all other lines of the text as they were.
//
// Input: three length bytes, then section, key and value of those lengths (as far as the
// input goes), then the INI text.
#include "platform/Error.h"
#include "platform/Ini.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

std::string_view Take(std::string_view& input, std::size_t length) {
    std::string_view part = input.substr(0, length);
    input.remove_prefix(part.size());
    return part;
}

std::string_view Trim(std::string_view s) {
    constexpr std::string_view blanks = " \t\r\n\v\f";
    auto first = s.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(blanks) - first + 1);
}

void Check(bool condition) {
    if (!condition) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    if (input.size() < 3) return 0;
    std::size_t lengths[3] = {static_cast<std::uint8_t>(input[0]) % 32u, static_cast<std::uint8_t>(input[1]) % 32u,
                              static_cast<std::uint8_t>(input[2]) % 64u};
    input.remove_prefix(3);
    std::string_view section = Take(input, lengths[0]);
    std::string_view key = Take(input, lengths[1]);
    std::string_view value = Take(input, lengths[2]);
    std::string_view text = input;

    bool found = false;
    std::string before = zb::IniLookup(text, section, key, &found);
    Check(found || before.empty());

    std::string edited;
    try {
        edited = zb::IniSetValue(text, section, key, value);
    } catch (const zb::RuntimeError& e) {
        Check(e.Number() == zb::ErrInvalidCall);
        return 0;
    }

    // The value reads back (trimmed, one pair of quotes removed, as any value reads).
    std::string_view expected = Trim(value);
    if (expected.size() >= 2 && expected.front() == '"' && expected.back() == '"')
        expected = expected.substr(1, expected.size() - 2);
    Check(zb::IniLookup(edited, section, key, &found) == expected && found);

    // What changed lies within one line of the original text: the rest is kept byte for byte.
    std::size_t prefix = 0;
    while (prefix < text.size() && prefix < edited.size() && text[prefix] == edited[prefix]) ++prefix;
    std::size_t suffix = 0;
    while (suffix < text.size() - prefix && suffix < edited.size() - prefix &&
           text[text.size() - 1 - suffix] == edited[edited.size() - 1 - suffix])
        ++suffix;
    Check(text.substr(prefix, text.size() - prefix - suffix).find('\n') == std::string_view::npos);
    return 0;
}
