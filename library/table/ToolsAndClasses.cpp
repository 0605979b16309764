/*
 * Checks tool and class names for control characters and length, compares names after trimming,
 * and finds the lowest class index not in use.
 */
#include "library/table/ToolsAndClasses.h"

#include "library/numbers/NumberFormat.h"
#include "platform/AsciiText.h"
#include "platform/CodePage.h"

#include <algorithm>
#include <array>

namespace zb {

std::optional<std::string> ItemNameFault(std::string_view trimmed) {
    // Checked byte by byte. UTF-8 bytes of non-ASCII letters are 128 or more and pass.
    for (char c : trimmed)
        if (static_cast<unsigned char>(c) < 32 || c == 127)
            return "A name cannot hold a tab, a line break or another control character.";
    // Counts characters, not bytes, so 25 accented letters are accepted.
    if (Utf8Length(trimmed) > kMaxItemNameLength) return "A name holds at most 25 characters.";
    return std::nullopt;
}

bool SameItemName(std::string_view a, std::string_view b) {
    return EqualsNoCase(TrimText(a), TrimText(b));
}

bool IsBuiltInTool(std::string_view name) {
    static constexpr std::array<std::string_view, 7> kBuiltIn = {
        "hss", "carbide", "ceramic", "spade blade", "oil drill", "nitride", "cobalt"};
    const std::string lower = LowerAscii(TrimText(name));
    return std::find(kBuiltIn.begin(), kBuiltIn.end(), lower) != kBuiltIn.end();
}

std::optional<int> FreeClassIndex(const std::vector<int>& used) {
    std::array<bool, 101> taken{};
    // Indexes outside 1..100 and duplicates are ignored. Example: used {1, 2, 4} gives 3.
    for (int index : used)
        if (index >= 1 && index <= 100) taken[static_cast<std::size_t>(index)] = true;
    for (int index = 1; index <= 100; ++index)
        if (!taken[static_cast<std::size_t>(index)]) return index;
    return std::nullopt;
}

} // namespace zb
