#include "library/table/SpeedFeedTable.h"

#include "platform/CodePage.h"
#include "platform/Error.h"
#include "platform/VbNumbers.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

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
    // One pass: the characters are counted as they are decoded.
    BinaryValueReader reader(stored);
    BinaryColumn column;
    column.values.reserve(stored.size() / 4 + 1);
    while (!reader.AtEnd())
        column.values.push_back(reader.Next());
    column.characters = reader.CharactersRead();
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

std::size_t BinaryValueReader::Characters() const noexcept {
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text_.size(); ++characters)
        NextUtf8Char(text_, i);
    return characters;
}

float BinaryValueReader::Next() noexcept {
    // As GroupValue: missing characters are zero bytes; one outside the code page makes it 0.
    std::uint32_t bits = 0;
    bool valid = true;
    for (int k = 0; k < 4 && at_ < text_.size(); ++k, ++read_) {
        int byte = Cp1252ByteOf(NextUtf8Char(text_, at_));
        if (byte < 0) valid = false;
        else bits |= static_cast<std::uint32_t>(byte) << (8 * k);
    }
    return valid ? std::bit_cast<float>(bits) : 0.0f;
}

std::size_t TextPartReader::Count() const noexcept {
    if (text_.empty()) return 0;
    return 1 + static_cast<std::size_t>(std::count(text_.begin(), text_.end(), '\t'));
}

bool TextPartReader::Next(std::string_view& part) noexcept {
    if (done_) return false;
    std::size_t tab = text_.find('\t', at_);
    if (tab == std::string_view::npos) {
        part = text_.substr(at_);
        done_ = true;
        return true;
    }
    part = text_.substr(at_, tab - at_);
    at_ = tab + 1;
    return true;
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

// A part that begins as a decimal number (not "inf" or "nan", which the leading-number rule
// does not read): read whole by from_chars, it reads as the rule reads it.
static bool BeginsAsDecimal(std::string_view part) noexcept {
    std::size_t i = !part.empty() && part[0] == '-' ? 1 : 0;
    return i < part.size() && ((part[i] >= '0' && part[i] <= '9') || part[i] == '.');
}

// The value of a part made only of an optional "-", digits and at most one point, with at least
// one digit and at most 15 in all; nothing otherwise. Its digits as a whole number and the power
// of ten it is divided by are both exact doubles, so the one division is correctly rounded: the
// same double as a full decimal conversion gives, in a fraction of its time (stored tables are
// mostly such parts).
static std::optional<double> ShortDecimal(std::string_view part) noexcept {
    static constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7,
                                              1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    std::size_t i = !part.empty() && part[0] == '-' ? 1 : 0;
    std::uint64_t digits = 0;
    int count = 0, decimals = 0;
    bool point = false;
    for (; i < part.size(); ++i) {
        char c = part[i];
        if (c >= '0' && c <= '9') {
            if (++count > 15) return std::nullopt;
            digits = digits * 10 + static_cast<std::uint64_t>(c - '0');
            if (point) ++decimals;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return std::nullopt;
        }
    }
    if (count == 0) return std::nullopt;
    double v = static_cast<double>(digits) / kPowersOfTen[decimals];
    return part[0] == '-' ? -v : v;
}

float TextPartValue(std::string_view part) noexcept {
    // Plain decimal text read whole reads as the leading-number rule reads it; anything else
    // (blanks, "&H", a "D" exponent, trailing text) takes the rule itself.
    double v = 0;
    if (std::optional<double> shortValue = ShortDecimal(part)) return static_cast<float>(*shortValue);
    auto read = BeginsAsDecimal(part) ? std::from_chars(part.data(), part.data() + part.size(), v)
                                      : std::from_chars_result{part.data(), std::errc::invalid_argument};
    if (read.ec != std::errc() || read.ptr != part.data() + part.size()) v = Val(part);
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

bool EMillRatioReader::Next(std::string_view& part) noexcept {
    if (done_) return false;
    for (std::size_t i = at_; i < text_.size(); ++i) {
        if (text_[i] == '\t') {
            part = text_.substr(at_, i - at_);
            at_ = i + 1;
            return true;
        }
        if (text_[i] == '\r' && i + 1 < text_.size() && text_[i + 1] == '\n') {
            part = text_.substr(at_, i - at_);
            at_ = i + 2;
            return true;
        }
    }
    part = text_.substr(at_);
    done_ = true;
    return true;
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
