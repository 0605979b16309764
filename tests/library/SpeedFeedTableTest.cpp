#include "library/table/SpeedFeedTable.h"

#include "library/numbers/NumberFormat.h"
#include "platform/CodePage.h"
#include "platform/Error.h"
#include "platform/VbNumbers.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

using namespace zb;

namespace {

std::uint32_t Bits(float v) {
    return std::bit_cast<std::uint32_t>(v);
}

// Decodes an encoded column of n values back, in either format.
std::vector<float> Decode(const std::string& stored, int format) {
    std::vector<float> out;
    if (format == SFFormatBinary) {
        auto chars = BinaryChars(stored);
        for (int n = 0; n < BinaryCount(chars.size()); ++n)
            out.push_back(BinaryValueAt(chars, static_cast<std::size_t>(n)));
    } else {
        for (auto part : TextParts(stored))
            out.push_back(TextPartValue(part));
    }
    return out;
}

} // namespace

TEST(SpeedFeedTable, OneIsNulNulEuroQuestionMark) {
    std::string chars = SingleToChars(1.0f);
    EXPECT_EQ(Utf8ToUtf32(chars), (std::u32string{U'\0', U'\0', U'\u20AC', U'?'}));
    EXPECT_EQ(chars.size(), 6u); // two NULs, three bytes of the euro sign, '?'
    EXPECT_EQ(CharsToSingle(chars), 1.0f);
}

TEST(SpeedFeedTable, EveryByteSurvivesTheBinaryCharacters) {
    // Each byte value in each of the three low positions, the undefined slots 81 8D 8F 90 9D
    // among them; the high byte keeps the pattern a finite number.
    for (std::uint32_t b = 0; b < 256; ++b) {
        for (std::uint32_t high : {0x3Fu, 0x81u, 0x9Du, 0xC2u}) {
            std::uint32_t bits = b | (b ^ 0x5Au) << 8 | b << 16 | high << 24;
            float v = std::bit_cast<float>(bits);
            std::string chars = SingleToChars(v);
            ASSERT_EQ(Utf8Length(chars), 4u) << std::hex << bits;
            EXPECT_EQ(Bits(CharsToSingle(chars)), bits) << std::hex << bits;
        }
    }
    // The undefined slots stand for the characters of the same number.
    float slots = std::bit_cast<float>(0x9D908D81u);
    EXPECT_EQ(Utf8ToUtf32(SingleToChars(slots)),
              (std::u32string{U'\u0081', U'\u008D', U'\u0090', U'\u009D'}));
}

TEST(SpeedFeedTable, CharsToSingleAnswersZeroForWhatItCannotConvert) {
    EXPECT_EQ(CharsToSingle(""), 0.0f);
    EXPECT_EQ(CharsToSingle("abc"), 0.0f);
    EXPECT_EQ(CharsToSingle("abcde"), 0.0f);
    EXPECT_EQ(CharsToSingle("ab\xE4\xB8\x80"
                            "c"),
              0.0f);                                    // U+4E00 is no character of the code page
    EXPECT_EQ(CharsToSingle("\xFF\xFF\xFF\xFF"), 0.0f); // not UTF-8 at all
}

TEST(SpeedFeedTable, BothEncodingsStoreTheSameSevenDigitValue) {
    const float values[] = {0.0f,
                            -0.0f,
                            1.0f,
                            -2.5f,
                            0.1f,
                            1e-5f,
                            12345678.0f,
                            -98765.4321f,
                            3.4e38f,
                            -3.4028234e38f,
                            1e-30f,
                            std::numeric_limits<float>::min(),
                            std::numeric_limits<float>::denorm_min(),
                            1.0f / 3.0f,
                            0.0125f,
                            std::bit_cast<float>(0x3F9D8F81u)};
    std::vector<float> all(std::begin(values), std::end(values));
    std::string binary = EncodeValues(all, SFFormatBinary);
    std::string text = EncodeValues(all, SFFormatText);
    auto fromBinary = Decode(binary, SFFormatBinary);
    auto fromText = Decode(text, SFFormatText);
    ASSERT_EQ(fromBinary.size(), all.size());
    ASSERT_EQ(fromText.size(), all.size());
    for (std::size_t i = 0; i < all.size(); ++i) {
        float expected = RoundToStored(all[i]);
        EXPECT_EQ(Bits(fromBinary[i]), Bits(expected)) << i;
        if (all[i] != 0) {
            EXPECT_EQ(Bits(fromText[i]), Bits(expected)) << i << " " << TextParts(text)[i];
        } else {
            EXPECT_EQ(fromText[i], 0.0f);
        }
        // Stored values are fixed points: storing them again changes nothing.
        EXPECT_EQ(Bits(RoundToStored(expected)), Bits(expected)) << i;
    }
    EXPECT_EQ(RoundToStored(1.0f / 3.0f), 0.3333333f);
    EXPECT_EQ(RoundToStored(123456789.0f), 123456800.0f);
}

TEST(SpeedFeedTable, TextValuesUseAPointAndSevenDigitsWhateverTheLocale) {
    SetLocaleDecimalSeparator(",");
    EXPECT_EQ(ValueText(0.1f), "0.1");
    EXPECT_EQ(TextPartValue(ValueText(0.1f)), 0.1f);
    SetLocaleDecimalSeparator(".");
    const std::pair<float, const char*> cases[] = {
        {0.0f, "0"},     {-0.5f, "-0.5"},     {1e-5f, "1E-05"},        {12345678.0f, "1.234568E+07"},
        {100.0f, "100"}, {0.0125f, "0.0125"}, {1234567.0f, "1234567"},
    };
    for (auto& [v, text] : cases)
        EXPECT_EQ(ValueText(v), text);
    EXPECT_EQ(EncodeValues({1, 2, 3}, SFFormatText), "1\t2\t3");
    EXPECT_EQ(EncodeValues({}, SFFormatText), "");
    EXPECT_EQ(EncodeValues({}, SFFormatBinary), "");
    // Infinity would be written as a word that reads back as 0: refused.
    try {
        ValueText(std::numeric_limits<float>::infinity());
        FAIL() << "no error";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.Number(), ErrOverflow);
    }
}

TEST(SpeedFeedTable, CountsAndMissingCharacters) {
    const std::pair<std::size_t, int> counts[] = {{0, 0},  {2, 0},  {3, 1},  {4, 1},  {5, 1},   {6, 2},
                                                  {10, 2}, {14, 4}, {18, 4}, {22, 6}, {120, 30}};
    for (auto& [length, expected] : counts)
        EXPECT_EQ(BinaryCount(length), expected) << length;

    // A last group cut short reads its missing characters as zero bytes.
    auto chars = BinaryChars(SingleToChars(2.0f) + SingleToChars(1.0f));
    chars.resize(7); // 00 00 80 of the second value
    EXPECT_EQ(BinaryValueAt(chars, 0), 2.0f);
    EXPECT_EQ(Bits(BinaryValueAt(chars, 1)), 0x00800000u);
    EXPECT_EQ(BinaryValueAt(chars, 2), 0.0f);
    EXPECT_EQ(BinaryValueAt(chars, static_cast<std::size_t>(-1)), 0.0f);
}

// The one-pass decoder answers what the characters read one group at a time answer, also for
// short groups, characters outside the code page and malformed text.
TEST(SpeedFeedTable, OnePassDecoderAgreesWithTheCharacters) {
    const std::string values = SingleToChars(1.0f) + SingleToChars(0.0005f) + SingleToChars(-130.25f);
    const std::string cases[] = {
        "",
        values,
        values.substr(0, values.size() - 1),               // the last group cut short
        values + "\xE2\x82",                               // a cut multi-byte character
        SingleToChars(2.5f) + "\xE4\xB8\x80" + "abc",     // a character outside the code page
        "\xC0\x80" + values,                               // an overlong form
        "\xF0\x9F\x98\x80" + values + "xy",
    };
    for (const std::string& stored : cases) {
        BinaryColumn column = DecodeBinaryColumn(stored);
        std::u32string chars = BinaryChars(stored);
        EXPECT_EQ(column.characters, chars.size());
        EXPECT_EQ(column.Count(), BinaryCount(chars.size()));
        for (std::size_t n = 0; n < chars.size() / 4 + 2; ++n)
            EXPECT_EQ(column.At(n), BinaryValueAt(chars, n)) << n;
    }
}

TEST(SpeedFeedTable, TextPartsAndTheLeadingNumberRule) {
    EXPECT_TRUE(TextParts("").empty());
    EXPECT_EQ(TextParts("5").size(), 1u);
    auto parts = TextParts("1\t\t2\t");
    ASSERT_EQ(parts.size(), 4u);
    EXPECT_EQ(parts[1], "");
    EXPECT_EQ(parts[3], "");
    const std::pair<const char*, float> values[] = {
        {"0.5", 0.5f}, {" 1 2.5x", 12.5f}, {"-3E2", -300.0f}, {"abc", 0.0f}, {"", 0.0f}, {"1.5.5", 1.5f},
    };
    for (auto& [text, v] : values)
        EXPECT_EQ(TextPartValue(text), v) << text;
    EXPECT_TRUE(std::isinf(TextPartValue("1E50")));
}

// The readers that decode in order straight from the stored text answer exactly what the
// wide-character primitives answer, malformed and short texts included.
TEST(SpeedFeedTable, SequentialReadersAgreeWithThePrimitives) {
    std::string several = EncodeValues({1.0f, -0.5f, 0.008f, 3e7f, 0.0f, 1e-5f}, SFFormatBinary);
    const std::string binaryCases[] = {
        "",
        several,
        several.substr(0, several.size() - 1), // last group cut short
        several + "\xC2",                     // a malformed final byte
        "\xE2\x82\xAC\x01\x02?\xFF\xFEzz",         // euro sign, then bytes that are not UTF-8
        "\xC2\x80\xC2\x81" "AB",              // U+0080 (outside the code page) and U+0081
        "\xF0\x9F\x98\x80" "abc" "\xED\xA0\x80" "x", // beyond the code page, a surrogate
        "abcdefghij",                           // 10 characters: 2 values, halves to even
    };
    for (const std::string& text : binaryCases) {
        std::u32string chars = BinaryChars(text);
        BinaryValueReader reader(text);
        EXPECT_EQ(reader.Count(), BinaryCount(chars.size())) << text;
        for (std::size_t n = 0; n < chars.size() / 4 + 3; ++n) {
            float expected = BinaryValueAt(chars, n), got = reader.Next();
            EXPECT_EQ(std::bit_cast<std::uint32_t>(got), std::bit_cast<std::uint32_t>(expected)) << text << " " << n;
        }
    }
    for (std::string_view text : {"", "5", "1\t\t2\t", "\t", "0.5\t1\t2"}) {
        std::vector<std::string_view> parts = TextParts(text), read;
        TextPartReader reader(text);
        EXPECT_EQ(reader.Count(), parts.size()) << text;
        std::string_view part;
        while (reader.Next(part))
            read.push_back(part);
        EXPECT_EQ(read, parts) << text;
    }
}

// Plain decimal parts are read directly; they must read exactly as the leading-number rule.
TEST(SpeedFeedTable, TextPartsReadAsTheLeadingNumberRule) {
    for (std::string_view part : {"0.5", "-.5", "5.", "-0", "1e5", "1E-05", "1e+05", "0.00345", "00012",
                                  "123456789012345678901234567890", "-inf", "inf", "nan", "1.5.5", "1d5",
                                  " 1 2.5x", "&H10", "1e400", "1e50", "+5", "--5", "1e", "0x1p3", ".", "-", "", "-.", "5e+", "1E5x", ".e5", "0x10"}) {
        double rule = Val(part);
        float expected = std::isnan(rule) ? 0.0f
                         : std::fabs(rule) > std::numeric_limits<float>::max()
                             ? (rule < 0 ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity())
                             : static_cast<float>(rule);
        EXPECT_EQ(Bits(TextPartValue(part)), Bits(expected)) << part;
    }
    // Short plain decimals (read by a quicker path): every length up to and past 15 digits, the
    // point anywhere, values near the limits of single rounding.
    std::mt19937_64 random(12);
    for (int n = 0; n < 20000; ++n) {
        int length = 1 + static_cast<int>(random() % 17);
        std::string part = random() % 4 == 0 ? "-" : "";
        for (int k = 0; k < length; ++k)
            part += static_cast<char>('0' + random() % 10);
        if (random() % 5 != 0) part.insert(part.size() - static_cast<std::size_t>(random() % (length + 1)), ".");
        float expected = static_cast<float>(Val(part));
        EXPECT_EQ(Bits(TextPartValue(part)), Bits(expected)) << part;
    }
}

TEST(SpeedFeedTable, EMillRatiosText) {
    auto rows = ParseEMillRatios("100\t80\r\n150\t100");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].depth, "100");
    EXPECT_EQ(rows[0].ratio, "80");
    EXPECT_EQ(rows[1].depth, "150");
    EXPECT_EQ(rows[1].ratio, "100");
    EXPECT_EQ(ParseEMillRatios("100\t80\r\n150\t100\r\n").size(), 2u); // a final CR LF is accepted
    EXPECT_TRUE(ParseEMillRatios("").empty());
    auto gaps = ParseEMillRatios("50\t\r\n\t90");
    ASSERT_EQ(gaps.size(), 2u);
    EXPECT_EQ(gaps[0].ratio, "");
    EXPECT_EQ(gaps[1].depth, "");
    EXPECT_EQ(FormatEMillRatios(rows), "100\t80\r\n150\t100");
    EXPECT_EQ(FormatEMillRatios(gaps), "50\t\r\n\t90");
}

TEST(SpeedFeedTable, EMillRatioReaderTakesEveryCrLfAsATab) {
    using Parts = std::vector<std::string_view>;
    const std::pair<std::string_view, Parts> cases[] = {
        {"", {}},
        {"100\t80\r\n150\t100", {"100", "80", "150", "100"}},
        {"100\t80\r\n", {"100", "80", ""}},
        {"1\r2\n3\r\r\n4", {"1\r2\n3\r", "4"}}, // a lone CR or LF is part of the text
        {"\r\n\r\n", {"", "", ""}},
        {"50\t\t7", {"50", "", "7"}},
    };
    for (const auto& [text, parts] : cases) {
        Parts read;
        EMillRatioReader reader(text);
        std::string_view part;
        while (reader.Next(part))
            read.push_back(part);
        EXPECT_EQ(read, parts) << text;
    }
}
