#include "library/table/SpeedFeedTable.h"

#include "platform/CodePage.h"
#include "platform/Error.h"
#include "platform/VbNumbers.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <limits>

namespace zb {

namespace {

// The four bytes of a single, least significant first, on any host.
std::array<std::uint8_t, 4> SingleBytes(float value) noexcept {
    auto bits = std::bit_cast<std::uint32_t>(value);
    return {static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(bits >> 8),
            static_cast<std::uint8_t>(bits >> 16), static_cast<std::uint8_t>(bits >> 24)};
}

float SingleFromBytes(const std::array<std::uint8_t, 4>& b) noexcept {
    std::uint32_t bits = static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
                         static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24;
    return std::bit_cast<float>(bits);
}

// Characters as bytes of the code page; a character the code page lacks makes the value 0,
// as CharsToSingle answers for text it cannot convert.
float GroupValue(const char32_t* chars, std::size_t available) noexcept {
    std::array<std::uint8_t, 4> bytes{};
    for (std::size_t k = 0; k < 4 && k < available; ++k) {
        char32_t ch = chars[k];
        // Most characters stand for their own number; only 0x80..0x9F differ.
        if (ch < 0x80 || (ch >= 0xA0 && ch <= 0xFF)) {
            bytes[k] = static_cast<std::uint8_t>(ch);
            continue;
        }
        auto byte = CharToCp1252(ch);
        if (!byte) return 0;
        bytes[k] = *byte;
    }
    return SingleFromBytes(bytes);
}

} // namespace

namespace {

// Appends the 4 characters of a single; most bytes are characters of their own number.
void AppendSingleChars(std::string& out, float value) {
    for (std::uint8_t b : SingleBytes(value)) {
        if (b < 0x80)
            out.push_back(static_cast<char>(b));
        else
            AppendUtf8(out, b >= 0xA0 ? static_cast<char32_t>(b) : Cp1252ToChar(b));
    }
}

} // namespace

std::string SingleToChars(float value) {
    std::string out;
    out.reserve(8);
    AppendSingleChars(out, value);
    return out;
}

float CharsToSingle(std::string_view fourChars) noexcept {
    try {
        std::u32string chars = Utf8ToUtf32(fourChars);
        if (chars.size() != 4) return 0;
        return GroupValue(chars.data(), 4);
    } catch (...) {
        return 0;
    }
}

float RoundToStored(float value) noexcept {
    if (value == 0 || !std::isfinite(value)) return value;
    // 7 significant digits: one before the point and six after in scientific form.
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 6);
    if (res.ec != std::errc()) return value;
    float rounded = value;
    auto back = std::from_chars(buf, res.ptr, rounded, std::chars_format::scientific);
    if (back.ec != std::errc() || !std::isfinite(rounded)) return value;
    return rounded;
}

std::string ValueText(float value) {
    // A text that does not read back as the value (Infinity, NaN) would be a silent wrong
    // number in the file; refuse it instead.
    if (!std::isfinite(value)) throw RuntimeError(ErrOverflow);
    std::string text = GeneralTextSingle(value);
    for (char& c : text)
        if (c == ',') c = '.';
    return text;
}

std::string EncodeValues(const std::vector<float>& values, int format) {
    std::string out;
    if (format == SFFormatBinary) {
        out.reserve(values.size() * 6);
        for (float v : values)
            AppendSingleChars(out, RoundToStored(v));
        return out;
    }
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i) out += '\t';
        out += ValueText(values[i]);
    }
    return out;
}

std::u32string BinaryChars(std::string_view stored) {
    return Utf8ToUtf32(stored);
}

float BinaryValueAt(std::u32string_view chars, std::size_t n) noexcept {
    if (n >= (chars.size() + 3) / 4) return 0;
    std::size_t start = n * 4;
    return GroupValue(chars.data() + start, chars.size() - start);
}

BinaryColumn DecodeBinaryColumn(std::string_view stored) {
    BinaryColumn column;
    column.values.reserve(stored.size() / 4 + 1);
    const auto* p = reinterpret_cast<const unsigned char*>(stored.data());
    const std::size_t size = stored.size();
    std::uint32_t bits = 0;
    int k = 0;
    bool valid = true;
    for (std::size_t i = 0; i < size;) {
        // UTF-8 straight to the code page's byte for the characters that stand for their own
        // number (one byte, and U+00A0..U+00FF in two); the rest through the code page.
        std::uint32_t byte = 0;
        const unsigned char b = p[i];
        if (b < 0x80) {
            byte = b;
            ++i;
        } else if (b == 0xC3 && i + 1 < size && (p[i + 1] & 0xC0) == 0x80) {
            byte = 0xC0u | (p[i + 1] & 0x3Fu);
            i += 2;
        } else if (b == 0xC2 && i + 1 < size && p[i + 1] >= 0xA0 && p[i + 1] <= 0xBF) {
            byte = p[i + 1];
            i += 2;
        } else if (auto c = CharToCp1252(NextUtf8Char(stored, i))) {
            byte = *c;
        } else {
            valid = false; // the value of a group with a character outside the code page is 0
        }
        bits |= byte << (8 * k);
        ++column.characters;
        if (++k == 4) {
            column.values.push_back(valid ? std::bit_cast<float>(bits) : 0.0f);
            bits = 0;
            k = 0;
            valid = true;
        }
    }
    // A last group cut short: its missing characters are zero bytes.
    if (k > 0) column.values.push_back(valid ? std::bit_cast<float>(bits) : 0.0f);
    return column;
}

int BinaryCount(std::size_t characters) noexcept {
    std::size_t whole = characters / 4;
    std::size_t rest = characters % 4;
    if (rest > 2 || (rest == 2 && (whole % 2) == 1)) ++whole;
    if (whole > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return static_cast<int>(whole);
}

std::vector<std::string_view> TextParts(std::string_view stored) {
    std::vector<std::string_view> parts;
    if (stored.empty()) return parts;
    std::size_t start = 0;
    for (;;) {
        auto tab = stored.find('\t', start);
        if (tab == std::string_view::npos) {
            parts.push_back(stored.substr(start));
            return parts;
        }
        parts.push_back(stored.substr(start, tab - start));
        start = tab + 1;
    }
}

float TextPartValue(std::string_view part) noexcept {
    double v = Val(part);
    if (std::isnan(v)) return 0;
    if (std::fabs(v) > std::numeric_limits<float>::max()) {
        // Beyond single range: the caller sees infinity and reports the overflow.
        return v < 0 ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
    }
    return static_cast<float>(v);
}

std::vector<EMillRatio> ParseEMillRatios(std::string_view text) {
    std::vector<EMillRatio> rows;
    std::size_t start = 0;
    while (start < text.size()) {
        auto end = text.find('\n', start);
        std::string_view line =
            text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        EMillRatio row;
        auto tab = line.find('\t');
        row.depth = std::string(line.substr(0, tab));
        if (tab != std::string_view::npos) {
            std::string_view rest = line.substr(tab + 1);
            row.ratio = std::string(rest.substr(0, rest.find('\t')));
        }
        rows.push_back(std::move(row));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return rows;
}

std::string FormatEMillRatios(const std::vector<EMillRatio>& rows) {
    std::string out;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i) out += "\r\n";
        out += rows[i].depth;
        out += '\t';
        out += rows[i].ratio;
    }
    return out;
}

} // namespace zb
