/*
 * Tests the number and text helpers: reading text as numbers, rounding, plain and masked
 * formatting, unit conversion in inch and metric mode, formatting an editable cell, the locale
 * decimal separator, splitting text, path parts and replacing files. Global state is changed only
 * through scoped guards that restore it: MetricMode for the metric flag, Separator for the locale
 * separator and ScopedTrapHandler for conversion errors. Cell is a minimal EditableCell, so
 * FormatNumericField can be driven without a user interface.
 */
#include "library/steps/GuardedSteps.h"
#include "library/numbers/NumberFormat.h"

#include "../fixtures/TempRoot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

using namespace zb;

namespace {
// Saves the global metric flag when constructed and restores it in the destructor, so each case's
// mode ends with its scope.
struct MetricMode {
    bool saved = MetricModeFlag;
    explicit MetricMode(bool on) { MetricModeFlag = on; }
    ~MetricMode() { MetricModeFlag = saved; }
};

// Holds the cell text in a plain string that FormatNumericField reads and overwrites.
struct Cell : EditableCell {
    std::string value;
    explicit Cell(std::string v) : value(std::move(v)) {}
    std::string text() const override { return value; }
    void setText(const std::string& t) override { value = t; }
};
} // namespace

TEST(NumberFormat, TextValueReadsCommaAsPoint) {
    struct Case { const char* text; double value;
    } cases[] = {
        {"12,5", 12.5},
        {"1,234.5", 1.234},
        {"25mm", 25},
        {"none", 0},
        {" - 3", -3},
        {"&H10", 16},
        {"&H1000000000", 68719476736.0},
    };
    // The comma reads as a point, so "1,234.5" stops at its second separator and gives 1.234.
    // Trailing units are ignored, text without digits gives 0, a space after the sign is skipped,
    // and &H reads hexadecimal beyond 32 bits.
    for (auto c : cases) EXPECT_DOUBLE_EQ(TextValue(c.text), c.value) << c.text;
    EXPECT_DOUBLE_EQ(TextValue(Variant::Null()), 0);
    EXPECT_DOUBLE_EQ(TextValue(Variant(0.1f)), 0.1);  // a single reads back through its 7-digit text
}

TEST(NumberFormat, RoundPlaces) {
    struct Case { double v; int p; double out;
    } cases[] = {
        {2.5, 0, 2},
        {3.5, 0, 4},
        {-2.7, 0, -2},
        {40000.5, 0, 40001},
        {0, 3, 0},
        {0.98425, 4, 0.9842},
        {1234.5, 0, 1234},
        {-40000.5, 0, -40000},
        {0.3175, 3, 0.318},
        {123.456, -1, 120},
        // Places beyond the double's reach, and values no rounding can make a number of.
        {1.5, 400, 1.5},
        {-1.5, 400, -1.5},
        {1e300, 10, 1e300},
        {1.5, -400, 0},
        {HUGE_VAL, 2, 0},
        {-HUGE_VAL, 2, 0},
        {std::nan(""), 2, 0},
    };
    // Negative places round to tens and beyond: 123.456 at -1 gives 120. Places too large for a
    // double return the value unchanged, places too negative give 0, and infinities and NaN answer
    // 0.
    for (auto c : cases) EXPECT_DOUBLE_EQ(RoundPlaces(c.v, c.p), c.out) << c.v << " " << c.p;
}

TEST(NumberFormat, PlainNumberTextHasNoExponent) {
    EXPECT_EQ(PlainNumberText(0.25), "0.25");
    EXPECT_EQ(PlainNumberText(0.000123), "0.000123");
    EXPECT_EQ(PlainNumberText(0.00001234), "0");  // below 1E-04 the general text keeps its exponent down to 0
    EXPECT_EQ(PlainNumberText(1e-12), "0");
    EXPECT_EQ(PlainNumberText(12345.5), "12345.5");
    // From 1E+15 on the general text keeps its exponent; the digits are written out instead.
    EXPECT_EQ(PlainNumberText(1e15), "1000000000000000");
    EXPECT_EQ(PlainNumberText(1e300), "1" + std::string(300, '0'));
    EXPECT_EQ(PlainNumberText(-1.5e20), "-150000000000000000000");
    EXPECT_EQ(PlainNumberText(HUGE_VAL), "0");
    EXPECT_EQ(PlainNumberText(std::nan("")), "0");
}

TEST(NumberFormat, ConvertNumericUnit) {
    struct Case { const char* from; const char* to; double v; float out; } cases[] = {
        {"pitch", "mm", 20, 1.27f}, {"mm", "pitch", 1.27, 20.0f}, {"cm2", "cm2", 5, 5.0f},
        {"inch", "mm", 1, 25.4f},   {"foot", "m", 1000, 304.8f},  {"kilo", "pound", 0.45359, 1.0f},
        {"pound", "inch", 3, 0},    {"inch", "kg", 3, 0},         {"furlong", "inch", 3, 0},
        {"inch", "parsec", 3, 0},   {"inch", "inch", 0, 0},       {"tpi", "pitch", 0.5, 2.0f},
    };
    // An unknown unit on either side, or a length mixed with a weight, gives 0; tpi to pitch
    // inverts, so 0.5 becomes 2.
    for (auto c : cases)
        EXPECT_FLOAT_EQ(ConvertNumericUnit(c.from, c.to, c.v), c.out) << c.from << "->" << c.to;
}

TEST(NumberFormat, ConvertOverflowGoesToTheTrapAndAnswersZero) {
    std::vector<std::string> locations;
    // Converting 1e300 inches to millimetres overflows a float; the handler records the location
    // and error number and answers "I", after which the conversion returns 0.
    ScopedTrapHandler scope([&](const std::string& loc, const RuntimeError& e, const std::string&) {
        locations.push_back(loc + ":" + std::to_string(e.Number()));
        return std::string("I");
    });
    EXPECT_EQ(ConvertNumericUnit("inch", "mm", 1e300), 0.0f);
    EXPECT_EQ(locations, std::vector<std::string>{"LIBRARY2-ConvertNumericUnit:6"});
}

TEST(NumberFormat, FmtWithMasks) {
    struct Case { Variant v; const char* mask; const char* out;
    } cases[] = {
        {0.0, ".####", ""},
        {0.25, "", ".25"},
        {1.0, ".####", "1.000"},
        {0.9843, "##.###0", ".9843"},
        {1000.0, "######", "1000"},
        {0.0125, ".####", ".0125"},
        {12.5, "##.##", "12.50"},
        {"~abc", "######", "~abc"},
        {2.0, "$", "2"},
        {123456.0, "##.#", "123456"},
        {1.5, "#0.000000", "1.500000"},
        {-0.5, "#.##", "-.50"},
        {Variant::Null(), "###", ""},
        {"12,5", "##.#", "12.5"},
        // A "0" in the integer part always shows its digit, before the leading "0" goes.
        {1.9, "00000", "0002"},
        {12.0, "0000.##", "012.00"},
        {0.5, "00.0", "0.5"},
        {1e20, "", "100000000000000000000"},
    };
    // Zero under ".####" and Null give empty text, text beginning with "~" passes through, and
    // comma text is read as a number; the empty mask drops the leading zero, giving ".25".
    for (const auto& c : cases) EXPECT_EQ(FMT(c.v, c.mask), c.out) << c.v.DisplayText() << " " << c.mask;
}

TEST(NumberFormat, NumFmtInInchAndMetricMode) {
    struct Case { bool metric; double v; const char* unit; const char* mask; const char* out; } cases[] = {
        {false, 0.0125, "inch", ".####", ".0125"},
        {true, 0.0125, "inch", ".####", ".318"},
        {false, 1000, "foot", "######", "1000"},
        {true, 1000, "foot", "######", "304.80"},
        {false, 0, "foot", "######", ""},
        {true, 0, "inch", "##.###0", ""},
        {false, 3, "", "###", "3"},
        {false, 3, "widgets", "###", ""},
        {true, 20, "pitch", "##.###0", "1.270"},
        {false, 0.284, "pound", "", ".2840"},
        {true, 1, "inch", "", "25.400"},
    };
    // In metric mode an inch value becomes millimetres and a foot value metres before the mask is
    // applied, so 0.0125 inch shows .318; an unknown unit gives empty text, and an empty unit
    // prints the value as it is.
    for (const auto& c : cases) {
        MetricMode mode(c.metric);
        EXPECT_EQ(NumFMT(c.v, c.unit, c.mask), c.out) << c.v << " " << c.unit << " " << c.mask << " metric=" << c.metric;
    }
}

TEST(NumberFormat, TypedCellsAreFormattedAndReadBack) {
    struct Case { bool metric; const char* typed; const char* unit; const char* mask; const char* shown; float stored; } cases[] = {
        {false, "2*0.5", "inch", ".####", "1.000", 1.0f},
        {false, "25mm", "inch", "##.###0", ".9843", 0.9843f},
        {false, "~note", "inch", ".####", "~note", 0.0f},
        {false, " 1/16 ", "inch", "##.###0", ".0625", 0.0625f},
        {true, "0,3175", "inch", ".####", ".318", 0.318f / 25.4f},
        {true, "1000f", "foot", "######", "304.80", 1000.0f},
        {false, "5kg", "inch", ".####", "", 0.0f},
    };
    // The typed text is evaluated (arithmetic, fractions, unit suffixes), converted to the cell's
    // unit and written back through the mask; "0,3175" in metric shows .318 mm and is stored as
    // 0.318 / 25.4 inch, and "5kg" in an inch cell gives empty text and 0.
    for (const auto& c : cases) {
        MetricMode mode(c.metric);
        Cell cell(c.typed);
        FormatNumericField(cell, c.unit, c.mask);
        EXPECT_EQ(cell.value, c.shown) << c.typed;
        // The tolerance is 1e-4 relative to the stored value, and never less than 1e-4.
        EXPECT_NEAR(FieldValue(cell.value, c.unit), c.stored, 1e-4 * std::max(1.0f, c.stored)) << c.typed;
    }
}

// With the user's own decimal separator every format for the screen writes it, the empty mask
// and "$" included, and what is written reads back; the plain number text stays as stored.
TEST(NumberFormat, EveryFormatWritesTheLocaleSeparator) {
    struct Separator {
        // Restores the point as the separator when the scope ends, even if an assertion in the
        // loop fails.
        explicit Separator(const char* s) { SetLocaleDecimalSeparator(s); }
        ~Separator() { SetLocaleDecimalSeparator("."); }
    };
    // The second separator is the Arabic decimal separator, a multi-byte UTF-8 sequence, so
    // separators longer than one byte are covered.
    for (const char* separator : {",", "\u066B"}) {
        Separator scope(separator);
        // Puts the separator under test in place of the first point of an expected text.
        auto shown = [&](std::string text) { return text.replace(text.find('.'), 1, separator); };
        EXPECT_EQ(FMT(0.25, ""), shown(".25")) << separator;
        EXPECT_EQ(FMT(2.5, "$"), shown("2.5")) << separator;
        EXPECT_EQ(FMT(12.5, "##.##"), shown("12.50")) << separator;
        EXPECT_EQ(FMT(1.0, ".####"), shown("1.000")) << separator;
        EXPECT_EQ(MeasureFormat(2.5, "", "$"), shown("2.5")) << separator;
        EXPECT_EQ(NumFMT(0.0125, "inch", ".####"), shown(".0125")) << separator;
        EXPECT_EQ(NumFMT(0.284, "pound", ""), shown(".2840")) << separator;
        EXPECT_EQ(PlainNumberText(0.25), "0.25") << separator;
        Cell cell(" 1/16 ");
        FormatNumericField(cell, "inch", "##.###0");
        EXPECT_EQ(cell.value, shown(".0625")) << separator;
        EXPECT_FLOAT_EQ(FieldValue(cell.value, "inch"), 0.0625f) << separator;
        EXPECT_DOUBLE_EQ(TextValue(FMT(2.5, "$")), 2.5) << separator;
    }
    // Once the scope has ended, the point is written again.
    EXPECT_EQ(FMT(2.5, "$"), "2.5");
}

TEST(NumberFormat, TextAndFileNameRoutines) {
    // Strips tabs, line breaks, spaces and control characters such as \x01 from both ends.
    EXPECT_EQ(TrimText("\t\r\n a b \x01"), "a b");
    // Fields are counted from 1: a number past the last field gives empty text, and a text without
    // the separator is its own first field.
    EXPECT_EQ(ColData("a,b,c", ",", 1), "a");
    EXPECT_EQ(ColData("a,b,c", ",", 2), "b");
    EXPECT_EQ(ColData("a,b,c", ",", 3), "c");
    EXPECT_EQ(ColData("a,b,c", ",", 4), "");
    EXPECT_EQ(ColData("abc", ",", 1), "abc");
    // A multi-character separator splits as one unit.
    EXPECT_EQ(ColData("a||b", "||", 2), "b");
    // FilePath keeps the trailing slash or backslash and gives empty text for a bare name.
    EXPECT_EQ(FilePath("/data/lib/material.mdb"), "/data/lib/");
    EXPECT_EQ(FilePath("C:\\DATA\\MATERIAL.MDB"), "C:\\DATA\\");
    EXPECT_EQ(FilePath("material.mdb"), "");
    // FileBase cuts at the first dot, FileExt is upper case, and a dot in a folder name is not
    // taken as an extension.
    EXPECT_EQ(FileBase("/data/lib/material.x.mdb"), "material");
    EXPECT_EQ(FileExt("/data/lib/material.mdb"), "MDB");
    EXPECT_EQ(FileExt("/data/v1.2/readme"), "");
}

TEST(NumberFormat, KillAndReplaceFiles) {
    zbtest::TempRoot root;
    auto a = root.Write("a.mdb", "new");
    auto b = root.Write("b.mdb", "old");
    // Moves a over b: b gets a's content and a no longer exists.
    ReplaceFile(a, b);
    EXPECT_EQ(zbtest::TempRoot::Read(b), "new");
    EXPECT_FALSE(std::filesystem::exists(a));
    // A failed move keeps the target as it was.
    ReplaceFile(root.Path() + "missing.mdb", b);
    EXPECT_EQ(zbtest::TempRoot::Read(b), "new");
    auto c = root.Write("c.ldb", "x");
    // With every permission bit removed, KillFile must still delete the file.
    std::filesystem::permissions(c, std::filesystem::perms::none);
    KillFile(c);
    EXPECT_FALSE(std::filesystem::exists(c));
    KillFile(root.Path() + "never-there");  // never reports
}
