// The Windows-1252 byte/character mapping, fixed on every system so that binary
// tables written anywhere read back the same. The five bytes the code page leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) stand for the characters of the same number,
// so all 256 bytes round-trip. Text in the core is UTF-8; these helpers convert.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zb {

// The character a byte denotes.
char32_t Cp1252ToChar(std::uint8_t byte) noexcept;

// The byte that denotes a character, or nothing when the code page has none.
std::optional<std::uint8_t> CharToCp1252(char32_t ch) noexcept;

// UTF-8 helpers. Decoding never fails: a malformed byte decodes as U+FFFD.
std::u32string Utf8ToUtf32(std::string_view utf8);

namespace detail {
char32_t NextUtf8CharSlow(std::string_view utf8, std::size_t& i) noexcept;
}
// The character at byte i (i < size) and i moved past it. One- and two-byte characters are
// decoded here, in line: they are nearly all of a binary table's text.
inline char32_t NextUtf8Char(std::string_view utf8, std::size_t& i) noexcept {
    const auto b = static_cast<unsigned char>(utf8[i]);
    if (b < 0x80) {
        ++i;
        return b;
    }
    if (b >= 0xC2 && b < 0xE0 && i + 1 < utf8.size()) {
        const auto c = static_cast<unsigned char>(utf8[i + 1]);
        if ((c & 0xC0) == 0x80) {
            i += 2;
            return static_cast<char32_t>((b & 0x1F) << 6 | (c & 0x3F));
        }
    }
    return detail::NextUtf8CharSlow(utf8, i);
}
std::string Utf32ToUtf8(std::u32string_view text);
void AppendUtf8(std::string& out, char32_t ch);

// Whether a text is well-formed UTF-8 (no overlong forms, surrogates or values above U+10FFFF).
bool IsValidUtf8(std::string_view text) noexcept;

// Number of characters (not bytes) of a UTF-8 text.
std::size_t Utf8Length(std::string_view utf8) noexcept;

// A Windows-1252 byte string as UTF-8, and back (characters outside the code page become '?').
std::string AnsiToUtf8(std::string_view ansi);
std::string Utf8ToAnsi(std::string_view utf8);

} // namespace zb
