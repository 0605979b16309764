/*
 * Converts text between Windows-1252 bytes, Unicode code points and UTF-8. Cp1252ToChar and
 * CharToCp1252 map single bytes through kHigh and its inverse table, built at compile time.
 * AppendUtf8 encodes one character and DecodeOne decodes one, and each string conversion is a loop
 * over these. Malformed UTF-8 becomes U+FFFD one byte at a time, and a character with no byte in
 * the code page becomes "?" when written as ANSI.
 */
#include "platform/CodePage.h"

#include <array>

namespace zb {

namespace {
// 0x80..0x9F of Windows-1252; the undefined slots map to the character of the same number.
constexpr char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// The table's inverse, by character (0: not in the code page's upper half). Binary tables hit
// these characters for every few values, and a search of the 32 slots showed in load times.
constexpr auto kInverse = [] {
    // Indexed by character; slot kHigh[i] gets byte 0x80 + i and every other slot stays 0. A
    // character at or past the array's size is turned away by the size check in CharToCp1252, not
    // by this table.
    std::array<std::uint8_t, 0x2123> inverse{};
    for (int i = 0; i < 32; ++i)
        inverse[kHigh[i]] = static_cast<std::uint8_t>(0x80 + i);
    return inverse;
}();
} // namespace

char32_t Cp1252ToChar(std::uint8_t byte) noexcept {
    // Only 0x80..0x9F go through the table; every other byte is the code point of the same number,
    // so 0xE9 gives U+00E9.
    if (byte >= 0x80 && byte <= 0x9F) return kHigh[byte - 0x80];
    return byte;
}

std::optional<std::uint8_t> CharToCp1252(char32_t ch) noexcept {
    // Characters below 0x80 and in 0xA0..0xFF are their own byte. A character in 0x80..0x9F maps
    // only if some kHigh slot holds it.
    if (ch < 0x80 || (ch >= 0xA0 && ch <= 0xFF)) return static_cast<std::uint8_t>(ch);
    if (ch < kInverse.size() && kInverse[ch] != 0) return kInverse[ch];
    return std::nullopt;
}

void AppendUtf8(std::string& out, char32_t ch) {
    // Surrogates and values past U+10FFFF cannot be encoded, so they are written as U+FFFD.
    // Example: U+00E9 takes the two-byte branch and gives 0xC0|(0xE9>>6) = 0xC3, then
    // 0x80|(0xE9&0x3F) = 0xA9.
    if (ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF)) ch = 0xFFFD;
    if (ch < 0x80) {
        out.push_back(static_cast<char>(ch));
    } else if (ch < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (ch >> 6)));
        out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
    } else if (ch < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (ch >> 12)));
        out.push_back(static_cast<char>(0x80 | ((ch >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (ch >> 18)));
        out.push_back(static_cast<char>(0x80 | ((ch >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((ch >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
    }
}

namespace {
// Decodes one character at i and advances i; malformed input gives U+FFFD and one byte, and
// sets malformed.
char32_t DecodeOne(std::string_view s, std::size_t& i, bool& malformed) {
    auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    int extra = 0;
    char32_t ch = 0;
    char32_t min = 0;
    if ((b0 & 0xE0) == 0xC0) {
        extra = 1;
        ch = b0 & 0x1F;
        min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2;
        ch = b0 & 0x0F;
        min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3;
        ch = b0 & 0x07;
        min = 0x10000;
    } else {
        ++i;
        // A stray continuation byte or an invalid lead byte gives up one byte. The next byte is
        // then read as a new start, so decoding picks up again at the following character.
        return (malformed = true), 0xFFFD;
    }
    // All bytes i..i+extra must exist. For example, a lone 0xE2 at the end of the text fails here.
    if (i + extra >= s.size()) {
        ++i;
        return (malformed = true), 0xFFFD;
    }
    for (int k = 1; k <= extra; ++k) {
        auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80) {
            ++i;
            return (malformed = true), 0xFFFD;
        }
        ch = (ch << 6) | (b & 0x3F);
    }
    // min turns away overlong forms: C0 80 decodes to 0, which is below 0x80. Encoded surrogates
    // and values past U+10FFFF fail here too. Only i moves by one, so the continuation bytes are
    // looked at again.
    if (ch < min || ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF)) {
        ++i;
        return (malformed = true), 0xFFFD;
    }
    i += extra + 1;
    return ch;
}
char32_t DecodeOne(std::string_view s, std::size_t& i) {
    bool malformed = false;
    return DecodeOne(s, i, malformed);
}
} // namespace

char32_t detail::NextUtf8CharSlow(std::string_view utf8, std::size_t& i) noexcept {
    return DecodeOne(utf8, i);
}

std::u32string Utf8ToUtf32(std::string_view utf8) {
    // Each character takes at least one byte, so the byte count is an upper bound; the string is
    // shrunk to the count actually decoded.
    std::u32string out(utf8.size(), U'\0');
    std::size_t n = 0;
    for (std::size_t i = 0; i < utf8.size();)
        out[n++] = NextUtf8Char(utf8, i);
    out.resize(n);
    return out;
}

std::string Utf32ToUtf8(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t ch : text) AppendUtf8(out, ch);
    return out;
}

bool IsValidUtf8(std::string_view text) noexcept {
    bool malformed = false;
    // Stops at the first malformed sequence.
    for (std::size_t i = 0; i < text.size() && !malformed;) DecodeOne(text, i, malformed);
    return !malformed;
}

std::size_t Utf8Length(std::string_view utf8) noexcept {
    std::size_t n = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        // Each malformed byte counts as one character, just as it decodes to one U+FFFD.
        DecodeOne(utf8, i);
        ++n;
    }
    return n;
}

std::string AnsiToUtf8(std::string_view ansi) {
    std::string out;
    out.reserve(ansi.size());
    for (char c : ansi) AppendUtf8(out, Cp1252ToChar(static_cast<std::uint8_t>(c)));
    return out;
}

std::string Utf8ToAnsi(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        // A malformed sequence decodes to U+FFFD, which lies past the inverse table, so it becomes
        // "?" like any other character the code page lacks.
        auto b = CharToCp1252(DecodeOne(utf8, i));
        out.push_back(b ? static_cast<char>(*b) : '?');
    }
    return out;
}

} // namespace zb
