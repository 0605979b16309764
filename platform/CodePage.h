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
// The character at byte i, advancing i past it (one byte for a malformed one); i < size.
char32_t DecodeUtf8Char(std::string_view utf8, std::size_t& i) noexcept;
// The same, with the one- and two-byte characters decoded inline (hot loops over stored tables).
inline char32_t NextUtf8Char(std::string_view utf8, std::size_t& i) noexcept {
    auto b0 = static_cast<unsigned char>(utf8[i]);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    if (b0 >= 0xC2 && b0 <= 0xDF && i + 1 < utf8.size()) {
        auto b1 = static_cast<unsigned char>(utf8[i + 1]);
        if ((b1 & 0xC0) == 0x80) {
            i += 2;
            return (static_cast<char32_t>(b0 & 0x1F) << 6) | (b1 & 0x3F);
        }
    }
    return DecodeUtf8Char(utf8, i);
}
// The byte of a character as CharToCp1252, with the characters that stand for themselves inline.
inline int Cp1252ByteOf(char32_t ch) noexcept {
    if (ch < 0x80 || (ch >= 0xA0 && ch <= 0xFF)) return static_cast<int>(ch);
    auto byte = CharToCp1252(ch);
    return byte ? *byte : -1;
}
std::u32string Utf8ToUtf32(std::string_view utf8);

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
