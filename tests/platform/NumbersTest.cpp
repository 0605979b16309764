/*
 * Checks numeric rounding, range-checked narrowing, Val parsing, general number formatting,
 * Variant coercions with their error numbers, and conversions between Windows-1252, UTF-8 and
 * UTF-32. Each test is a table of inputs and the exact answers expected.
 */
#include "platform/CodePage.h"
#include "platform/Error.h"
#include "platform/Variant.h"
#include "platform/VbNumbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace zb;

// Only an exact half goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4. Anything else goes
// to the nearest integer, so 2.4999 gives 2.
TEST(VbNumbers, RoundsHalvesToEven) {
    struct Case { double in, out; } cases[] = {
        {2.5, 2}, {3.5, 4}, {-2.5, -2}, {-3.5, -4}, {0.5, 0}, {1.5, 2}, {2.4999, 2}, {-0.7, -1}, {7, 7},
    };
    for (auto c : cases) EXPECT_EQ(RoundHalfEven(c.in), c.out) << c.in;
}

// The value is rounded half-to-even first and range-checked after. So 32767.5 becomes 32768, which
// is out of range and raises error 6, while -32768.5 becomes -32768, which fits. Infinity and NaN
// also raise error 6.
TEST(VbNumbers, WholeNumberConversionsOverflowWithError6) {
    EXPECT_EQ(ToInt16(32767.4), 32767);
    EXPECT_EQ(ToInt16(-32768.5), -32768);  // half to even stays in range
    for (double bad : {32767.5, -32769.0, std::numeric_limits<double>::infinity(), std::nan("")}) {
        try {
            ToInt16(bad);
            ADD_FAILURE() << bad;
        } catch (const RuntimeError& e) {
            EXPECT_EQ(e.Number(), 6);
            EXPECT_EQ(e.Description(), "Overflow");
        }
    }
    EXPECT_EQ(ToInt32(2147483647.0), 2147483647);
    EXPECT_THROW(ToInt32(2147483648.0), RuntimeError);
}

// Val skips whitespace anywhere, so "1 2 3" gives 123, and it stops at the first character that
// cannot continue the number, so "12,5" gives 12. "D" works as an exponent like "E", and an
// out-of-range exponent gives 0. Hex text of up to four digits, and of exactly eight, is read as a
// signed value, so "&HFFFF" and "&HFFFFFFFF" both give -1; longer hex text keeps its full unsigned
// value.
TEST(VbNumbers, ValReadsTheLeadingNumber) {
    struct Case { const char* text; double value;
    } cases[] = {
        {"25mm", 25},
        {"  -1.5e2x", -150},
        {"1 2 3", 123},
        {"1.2.3", 1.2},
        {".5", 0.5},
        {"abc", 0},
        {"", 0},
        {"12,5", 12},
        {"1D3", 1000},
        {"1e", 1},
        {"+7", 7},
        {"&HFF", 255},
        {"&HFFFF", -1},
        {"&O17", 15},
        {"-", 0},
        {"\t4\n2", 42},
        {"3E+2", 300},
        {"1e400", 0},
        {"--5", 0},
        {"0.0125", 0.0125},
        // Beyond 32 bits every digit still counts; beyond 64 the value goes on in double.
        {"&H1000000000", 68719476736.0},
        {"&O1000000000000", 68719476736.0},
        {"&H10000000000000000", 18446744073709551616.0},
        {"&HFFFFFFFF", -1},
        {"&H100000000", 4294967296.0},
    };
    // EXPECT_DOUBLE_EQ allows a few units in the last place, so values such as 0.0125, which
    // binary cannot hold exactly, still compare equal.
    for (auto c : cases) EXPECT_DOUBLE_EQ(Val(c.text), c.value) << c.text;
}

// The whole text must be one number, with spaces allowed only around it, so "1 2" is refused even
// though Val reads it as 12.
TEST(VbNumbers, RecognisesNumericText) {
    for (const char* yes : {"1", " -2.5 ", "1e5", ".5", "&H1F", "+3", "1.", "7D-2"}) EXPECT_TRUE(IsNumericText(yes)) << yes;
    for (const char* no : {"", " ", "abc", "1x", "1.2.3", "e5", "&H", "&HG", "Drill", "1 2"})
        EXPECT_FALSE(IsNumericText(no)) << no;
    EXPECT_THROW(NumericTextValue("Drill"), RuntimeError);
}

// Doubles show at most 15 significant digits, so 0.1 + 0.2 shows as "0.3". They switch to
// scientific form from 1E+15 upward and below 0.0001, with at least two exponent digits. Singles
// use 7 significant digits, so 12345678 becomes "1.234568E+07". Str puts a leading space before
// non-negative numbers.
TEST(VbNumbers, GeneralNumberText) {
    struct Case { double v; const char* text; } doubles[] = {
        {0, "0"},          {1, "1"},          {-2.5, "-2.5"},      {0.5, "0.5"},
        {0.0001, "0.0001"}, {0.00001, "1E-05"}, {1e15, "1E+15"},  {123456789012345.0, "123456789012345"},
        {1.0 / 3, "0.333333333333333"},         {0.1 + 0.2, "0.3"}, {1e-100, "1E-100"},
        {1234567890123456.0, "1.23456789012346E+15"}, {2.5e-7, "2.5E-07"},
    };
    for (auto c : doubles) EXPECT_EQ(GeneralText(c.v), c.text) << c.v;
    struct SCase { float v; const char* text; } singles[] = {
        {0.1f, "0.1"}, {1234567.0f, "1234567"}, {12345678.0f, "1.234568E+07"}, {1e-5f, "1E-05"},
        {0.3175f, "0.3175"}, {-0.0125f, "-0.0125"}, {1.0f / 3, "0.3333333"},
    };
    for (auto c : singles) EXPECT_EQ(GeneralTextSingle(c.v), c.text) << c.v;
    EXPECT_EQ(Str(1200), " 1200");
    EXPECT_EQ(Str(-3), "-3");
    EXPECT_EQ(Str(0.5), " 0.5");
}

// Conversions round half-to-even, so "2.5" gives 2, and True converts to -1. The empty Variant
// counts as numeric and converts to 0, while Null is not numeric and cannot become text.
TEST(Variant, ConvertsLikeTheRunTime) {
    EXPECT_EQ(Variant("2.5").ToInteger(), 2);
    EXPECT_EQ(Variant(3.5).ToInteger(), 4);
    EXPECT_EQ(Variant(true).ToInteger(), -1);
    EXPECT_EQ(Variant().ToInteger(), 0);
    EXPECT_EQ(Variant(0.1f).ToText(), "0.1");
    EXPECT_EQ(Variant(0.1).ToText(), "0.1");
    EXPECT_EQ(Variant(false).ToText(), "False");
    EXPECT_EQ(Variant(std::int16_t(-7)).ToText(), "-7");
    EXPECT_TRUE(Variant(" 11 ").IsNumeric());
    EXPECT_FALSE(Variant("Drill").IsNumeric());
    EXPECT_TRUE(Variant().IsNumeric());
    EXPECT_FALSE(Variant::Null().IsNumeric());
    EXPECT_TRUE(Variant("TRUE").ToBool());
    EXPECT_FALSE(Variant("0").ToBool());
    EXPECT_EQ(Variant::Null().DisplayText(), "");

    // Returns 0 when no exception is thrown, so a missing error shows up as a mismatch against the
    // expected number.
    auto number = [](auto f) {
        try {
            f();
        } catch (const RuntimeError& e) {
            return e.Number();
        }
        return 0;
    };
    EXPECT_EQ(number([] { Variant("Drill").ToDouble(); }), 13);
    EXPECT_EQ(number([] { Variant::Null().ToText(); }), 94);
    EXPECT_EQ(number([] { Variant(40000).ToInteger(); }), 6);
    EXPECT_EQ(number([] { Variant("yes").ToBool(); }), 13);
}

// Every byte maps to a character and back again, including the five undefined bytes, which map to
// the code point of the same value. A string of all 256 bytes survives the trip through UTF-8 and
// counts as 256 characters.
TEST(CodePage, AllBytesRoundTrip) {
    for (int b = 0; b < 256; ++b) {
        char32_t ch = Cp1252ToChar(static_cast<std::uint8_t>(b));
        auto back = CharToCp1252(ch);
        ASSERT_TRUE(back.has_value()) << b;
        EXPECT_EQ(*back, b);
    }
    EXPECT_EQ(Cp1252ToChar(0x80), U'\u20AC');
    for (int undefined : {0x81, 0x8D, 0x8F, 0x90, 0x9D}) EXPECT_EQ(Cp1252ToChar(static_cast<std::uint8_t>(undefined)), char32_t(undefined));
    EXPECT_FALSE(CharToCp1252(U'\u4E2D').has_value());
    std::string ansi;
    for (int b = 0; b < 256; ++b) ansi.push_back(static_cast<char>(b));
    EXPECT_EQ(Utf8ToAnsi(AnsiToUtf8(ansi)), ansi);
    EXPECT_EQ(Utf8Length(AnsiToUtf8(ansi)), 256u);
}

// Each malformed sequence decodes to U+FFFD, one per unusable byte: a truncated three-byte
// sequence gives two. An embedded NUL survives both directions.
TEST(CodePage, MalformedUtf8DecodesAsReplacement) {
    EXPECT_EQ(Utf8ToUtf32("a\xC3"), (std::u32string{U'a', 0xFFFD}));
    EXPECT_EQ(Utf8ToUtf32("\xE2\x82"), (std::u32string{0xFFFD, 0xFFFD}));
    EXPECT_EQ(Utf8ToUtf32("\xC0\x80"), (std::u32string{0xFFFD, 0xFFFD}));  // overlong
    EXPECT_EQ(Utf32ToUtf8(Utf8ToUtf32(std::string("x\0y", 3))), std::string("x\0y", 3));
    for (const char* bad : {"a\xC3", "\xE2\x82", "\xC0\x80", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xFF"})
        EXPECT_FALSE(IsValidUtf8(bad)) << bad;
    for (const char* good : {"", "abc", "\xE2\x82\xAC", "\xEF\xBF\xBD", "\xF0\x9F\x98\x80"})
        EXPECT_TRUE(IsValidUtf8(good)) << good;
}
