// The binary table encoding written out plainly for the benchmarks' baselines, without the
// project's routines: UTF-8 to characters, each character to its Windows-1252 byte, four bytes
// to a little-endian single; and back, each value first rounded to 7 significant digits as the
// file stores it.
#pragma once

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

namespace zbbench {

// The characters that the bytes 0x80..0x9F stand for (the five undefined ones for themselves).
inline constexpr char32_t kHighCharacters[32] = {
    0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x8D,   0x017D, 0x8F,   0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};

inline std::uint8_t ByteOf(char32_t ch) {
    if (ch < 0x80 || (ch >= 0xA0 && ch <= 0xFF)) return static_cast<std::uint8_t>(ch);
    for (int i = 0; i < 32; ++i)
        if (kHighCharacters[i] == ch) return static_cast<std::uint8_t>(0x80 + i);
    return 0;
}

// Decodes up to `capacity` values; answers how many.
inline int DecodeBinary(const unsigned char* text, int bytes, float* out, int capacity) {
    int n = 0, k = 0;
    std::uint8_t group[4];
    for (int p = 0; p < bytes && n < capacity;) {
        char32_t ch;
        unsigned char b = text[p];
        if (b < 0x80)
            ch = b, p += 1;
        else if (b < 0xE0)
            ch = static_cast<char32_t>((b & 0x1F) << 6 | (text[p + 1] & 0x3F)), p += 2;
        else if (b < 0xF0)
            ch = static_cast<char32_t>((b & 0x0F) << 12 | (text[p + 1] & 0x3F) << 6 | (text[p + 2] & 0x3F)),
            p += 3;
        else
            ch = static_cast<char32_t>((b & 0x07) << 18 | (text[p + 1] & 0x3F) << 12 |
                                       (text[p + 2] & 0x3F) << 6 | (text[p + 3] & 0x3F)),
            p += 4;
        group[k++] = ByteOf(ch);
        if (k == 4) {
            std::uint32_t bits =
                static_cast<std::uint32_t>(group[0]) | static_cast<std::uint32_t>(group[1]) << 8 |
                static_cast<std::uint32_t>(group[2]) << 16 | static_cast<std::uint32_t>(group[3]) << 24;
            std::memcpy(&out[n++], &bits, 4);
            k = 0;
        }
    }
    return n;
}

// Appends the values' encoding to `out`.
inline void EncodeBinary(const float* values, int count, std::string& out) {
    for (int i = 0; i < count; ++i) {
        float v = values[i];
        if (v != 0 && std::isfinite(v)) {
            char digits[32];
            auto end = std::to_chars(digits, digits + sizeof digits, v, std::chars_format::scientific, 6).ptr;
            std::from_chars(digits, end, v, std::chars_format::scientific);
        }
        std::uint32_t bits;
        std::memcpy(&bits, &v, 4);
        for (int b = 0; b < 4; ++b) {
            const std::uint8_t byte = static_cast<std::uint8_t>(bits >> (8 * b));
            const char32_t ch = byte >= 0x80 && byte < 0xA0 ? kHighCharacters[byte - 0x80] : byte;
            if (ch < 0x80) {
                out += static_cast<char>(ch);
            } else if (ch < 0x800) {
                out += static_cast<char>(0xC0 | ch >> 6);
                out += static_cast<char>(0x80 | (ch & 0x3F));
            } else {
                out += static_cast<char>(0xE0 | ch >> 12);
                out += static_cast<char>(0x80 | (ch >> 6 & 0x3F));
                out += static_cast<char>(0x80 | (ch & 0x3F));
            }
        }
    }
}

} // namespace zbbench
