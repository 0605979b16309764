// Letter case without the locale: names, keys and file names of the system compare their
// ASCII letters without regard to case, and nothing else changes (the locale a host program
// or Qt sets must not change how a key or a tool name matches).
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

namespace zb {

constexpr char FoldAscii(char c) noexcept { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
constexpr char UpperAsciiChar(char c) noexcept { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

inline bool EqualsNoCase(std::string_view a, std::string_view b) noexcept {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return FoldAscii(x) == FoldAscii(y); });
}

inline bool LessNoCase(std::string_view a, std::string_view b) noexcept {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) { return FoldAscii(x) < FoldAscii(y); });
}

inline bool ContainsNoCase(std::string_view hay, std::string_view needle) noexcept {
    return std::search(hay.begin(), hay.end(), needle.begin(), needle.end(),
                       [](char x, char y) { return FoldAscii(x) == FoldAscii(y); }) != hay.end();
}

inline std::string LowerAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = FoldAscii(c);
    return out;
}

inline std::string UpperAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = UpperAsciiChar(c);
    return out;
}

} // namespace zb
