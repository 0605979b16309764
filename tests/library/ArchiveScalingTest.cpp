/*
 * Checks archive scaling of speed and feed tables. A coefficient text is decoded into S and F
 * percentages for each group and kind. An operation and tool name pick the group and kind.
 * ScaleArchiveTable then multiplies table columns by those percentages, applying tool raises and
 * rounding rules, or replaces cutting tables by material class. Data writes a coefficient text
 * with one pair everywhere, and Table fills a SpeedFeedTable from row lists. The last test swaps
 * the global message, text and debug-trace handlers and puts them back before asserting.
 */
#include "library/table/ArchiveScaling.h"

#include "library/steps/Messages.h"
#include "platform/Error.h"

#include <gtest/gtest.h>

#include <string>

using namespace zb;

namespace {

// A DATA text with every pair (S, F) the same, except where set.
struct Data {
    // Indexed from 1 by group and kind; index 0 is filled by the constructor but never written to
    // the text.
    int S[kCoefficientGroups + 1][kToolKinds + 1];
    int F[kCoefficientGroups + 1][kToolKinds + 1];
    Data(int s, int f) {
        for (auto& g : S)
            for (int& v : g)
                v = s;
        for (auto& g : F)
            for (int& v : g)
                v = f;
    }
    // Writes group by group and kind by kind within each group, an S and then an F, so "80,110,70"
    // decodes as S[1][1], F[1][1], S[1][2].
    std::string Text() const {
        std::string out;
        for (int g = 1; g <= kCoefficientGroups; ++g)
            for (int k = 1; k <= kToolKinds; ++k)
                out += (out.empty() ? "" : ",") + std::to_string(S[g][k]) + "," + std::to_string(F[g][k]);
        return out;
    }
    ArchiveCoefficients Decoded() const { return DecodeArchiveCoefficients(Text()); }
};

// Rows start at index 1, and each row's first value goes to column 0, the row header. Cols comes
// from the argument, so a row may hold values past Cols to show they are left alone. Rows becomes
// the number of rows given.
SpeedFeedTable Table(std::initializer_list<std::initializer_list<float>> rows, int cols) {
    SpeedFeedTable t;
    t.Cols = static_cast<std::int16_t>(cols);
    int i = 0;
    for (auto& row : rows) {
        ++i;
        int j = 0;
        for (float v : row)
            t.Cell[i][j++] = v;
    }
    t.Rows = static_cast<std::int16_t>(i);
    return t;
}

} // namespace

TEST(ArchiveScaling, DataIsReadInPairsByGroupAndKind) {
    Data d(100, 100);
    d.S[1][1] = 11, d.F[1][1] = 12, d.S[1][5] = 15, d.F[2][1] = 21, d.S[31][5] = 315, d.F[31][5] = 316;
    auto c = d.Decoded();
    EXPECT_EQ(c.S[1][1], 11);
    EXPECT_EQ(c.F[1][1], 12);
    EXPECT_EQ(c.S[1][5], 15);
    EXPECT_EQ(c.F[2][1], 21);
    EXPECT_EQ(c.S[31][5], 315);
    EXPECT_EQ(c.F[31][5], 316);

    // Fewer fields than pairs leave every remaining S and F at 0.
    auto few = DecodeArchiveCoefficients("80,110,70");
    EXPECT_EQ(few.S[1][1], 80);
    EXPECT_EQ(few.F[1][1], 110);
    EXPECT_EQ(few.S[1][2], 70);
    EXPECT_EQ(few.F[1][2], 0); // missing fields read 0
    EXPECT_EQ(few.S[31][5], 0);
    // Fields round half to even, surrounding spaces are accepted, and a non-number reads 0.
    auto rounded = DecodeArchiveCoefficients("12.5,13.5, 99 ,x");
    EXPECT_EQ(rounded.S[1][1], 12); // halves to even
    EXPECT_EQ(rounded.F[1][1], 14);
    EXPECT_EQ(rounded.S[1][2], 99);
    EXPECT_EQ(rounded.F[1][2], 0);
    EXPECT_EQ(DecodeArchiveCoefficients(d.Text() + ",7,7,7").S[31][5], 315); // extra fields ignored
    try {
        // A field of 40000 raises ErrOverflow rather than being stored.
        DecodeArchiveCoefficients("40000");
        FAIL() << "no error";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.Number(), ErrOverflow);
    }
}

TEST(ArchiveScaling, ToolKindsAndGroups) {
    const std::pair<const char*, int> kinds[] = {
        {"HSS", 1},         {"carbide", 2},        {"Spade Blade", 3},    {"OIL DRILL", 4},
        {"CERAMIC", 5},     {"NITRIDE", 1},        {"COBALT", 1},         {"STANDARD", 1},
        {"MANUAL HONE", 1}, {"AUTOMATIC HONE", 1}, {"DIAMOND SLEEVE", 1},
    };
    for (auto& [name, kind] : kinds) {
        bool known = false;
        // Names match without regard to case, as "carbide" and "Spade Blade" show.
        EXPECT_EQ(ToolKind(name, &known), kind) << name;
        EXPECT_TRUE(known) << name;
    }
    // known starts true, so the test proves an unknown name clears it; such a name falls back to
    // kind 1.
    bool known = true;
    EXPECT_EQ(ToolKind("BROACH INSERT", &known), 1);
    EXPECT_FALSE(known);

    struct Case {
        int op;
        const char* tool;
        int group, kind;
    };
    // The choice depends on the operation as well as the tool: CARBIDE at op 31 gives kind 1, not
    // the kind 2 that ToolKind gives it, and MANUAL HONE at op 35 gives kind 2.
    const Case groups[] = {{29, "STANDARD", 30, 3},    {30, "STANDARD", 31, 1},  {31, "CARBIDE", 30, 1},
                           {32, "STANDARD", 29, 1},    {33, "CARBIDE", 29, 1},   {34, "STANDARD", 28, 1},
                           {35, "MANUAL HONE", 28, 2}, {37, "STANDARD", 30, 3},  {38, "STANDARD", 31, 1},
                           {39, "STANDARD", 31, 1},    {11, "OIL DRILL", 11, 4}, {1, "CERAMIC", 1, 5}};
    for (const auto& k : groups) {
        auto choice = CoefficientGroup(k.op, k.tool);
        EXPECT_EQ(choice.group, k.group) << k.op;
        EXPECT_EQ(choice.kind, k.kind) << k.op;
    }
}

TEST(ArchiveScaling, OperationRulesAndRounding) {
    Data d(100, 100);
    d.S[11][1] = 80, d.F[11][1] = 110;
    // Group 11 kind 1 holds S 80 and F 110. Speed is 100×0.8 = 80, feed is 0.01×1.1 = 0.011, and
    // the third column, 2×1.1 = 2.2, is rounded to 2.
    auto drill = Table({{0.25f, 100, 0.01f, 2}}, 3);
    ScaleArchiveTable(drill, 11, "HSS", d.Decoded(), 0);
    EXPECT_EQ(drill.Cell[1][1], 80);
    EXPECT_FLOAT_EQ(drill.Cell[1][2], 0.011f);
    EXPECT_EQ(drill.Cell[1][3], 2);     // 2 x 1.1, to 0 places
    EXPECT_EQ(drill.Cell[1][0], 0.25f); // row headers are never scaled

    auto nitride = Table({{0.25f, 100, 0.01f, 3}}, 3);
    // With 100/100 only the tool raise shows: NITRIDE lifts speed 100 to 120 and feed 0.01 to
    // 0.0105, and COBALT below lifts 100 to 115 and 0.02 to 0.021.
    ScaleArchiveTable(nitride, 11, "nitride", Data(100, 100).Decoded(), 0);
    EXPECT_EQ(nitride.Cell[1][1], 120);
    EXPECT_FLOAT_EQ(nitride.Cell[1][2], 0.0105f);
    auto cobalt = Table({{0.25f, 100, 0.02f}}, 2);
    ScaleArchiveTable(cobalt, 1, "COBALT", Data(100, 100).Decoded(), 0);
    EXPECT_EQ(cobalt.Cell[1][1], 115);
    EXPECT_FLOAT_EQ(cobalt.Cell[1][2], 0.021f);

    // A scaled speed of 1234.5 rounds halves to even.
    auto half = Table({{0.1f, 1234.5f, 0.1f}, {0.2f, 1235.5f, 0.1f}}, 2);
    // 1234.5×1.0 rounds down to 1234 and 1235.5 rounds up to 1236.
    ScaleArchiveTable(half, 1, "HSS", Data(100, 100).Decoded(), 0);
    EXPECT_EQ(half.Cell[1][1], 1234);
    EXPECT_EQ(half.Cell[2][1], 1236);

    // End mills: speed and feed under every cutter diameter, up to Cols.
    Data mill(100, 100);
    mill.S[9][2] = 50, mill.F[9][2] = 200;
    // Op 9 with CARBIDE reads group 9 kind 2, with S 50 and F 200. Odd columns are speeds
    // (400→200, 300→150) and even columns are feeds (0.001→0.002, 0.002→0.004). Column 5 lies past
    // Cols 4 and keeps 7.
    auto endMill = Table({{0.1f, 400, 0.001f, 300, 0.002f, 7, 7}}, 4);
    ScaleArchiveTable(endMill, 9, "CARBIDE", mill.Decoded(), 0);
    EXPECT_EQ(endMill.Cell[1][1], 200);
    EXPECT_FLOAT_EQ(endMill.Cell[1][2], 0.002f);
    EXPECT_EQ(endMill.Cell[1][3], 150);
    EXPECT_FLOAT_EQ(endMill.Cell[1][4], 0.004f);
    EXPECT_EQ(endMill.Cell[1][5], 7); // beyond Cols

    // Contact-width grinding: only the even columns, as feeds to 2 places.
    Data grind(100, 150);
    auto byWidth = Table({{1, 0, 1.57f, 0, 1.23f}}, 4);
    // F is 150 here: 1.57×1.5 = 2.355 becomes 2.36, and 1.23×1.5 becomes 1.85, while column 1
    // stays 0.
    ScaleArchiveTable(byWidth, 39, "STANDARD", grind.Decoded(), 0);
    EXPECT_EQ(byWidth.Cell[1][1], 0);
    EXPECT_FLOAT_EQ(byWidth.Cell[1][2], 2.36f);
    EXPECT_FLOAT_EQ(byWidth.Cell[1][4], 1.85f);

    // Cylindrical grinding: the third column takes F of kind 2 of its group, without a raise.
    Data cyl(100, 100);
    cyl.S[30][1] = 90, cyl.F[30][1] = 50, cyl.F[30][2] = 200;
    auto cylinder = Table({{1, 100, 0.0001f, 0.0002f}}, 3);
    // Op 31 STANDARD reads group 30 kind 1, giving speed 100×0.9 and feed 0.0001×0.5. Column 3
    // uses F[30][2] = 200 instead: 0.0002×2 = 0.0004.
    ScaleArchiveTable(cylinder, 31, "STANDARD", cyl.Decoded(), 0);
    EXPECT_EQ(cylinder.Cell[1][1], 90);
    EXPECT_FLOAT_EQ(cylinder.Cell[1][2], 0.00005f);
    EXPECT_FLOAT_EQ(cylinder.Cell[1][3], 0.0004f);

    // Speed-only and feed-only operations leave the other column alone.
    auto tap = Table({{20, 55, 9}}, 2);
    // 55×0.5 = 27.5 rounds to the even 28, and the second column keeps 9.
    ScaleArchiveTable(tap, 20, "HSS", Data(50, 50).Decoded(), 0);
    EXPECT_EQ(tap.Cell[1][1], 28); // 27.5 to even
    EXPECT_EQ(tap.Cell[1][2], 9);
    auto lapp = Table({{10, 0.0012f, 9}}, 1);
    // Cols is 1, so only the feed changes: 0.0012×0.5 = 0.0006, and column 2 keeps 9.
    ScaleArchiveTable(lapp, 34, "STANDARD", Data(50, 50).Decoded(), 0);
    EXPECT_FLOAT_EQ(lapp.Cell[1][1], 0.0006f);
    EXPECT_EQ(lapp.Cell[1][2], 9);
}

TEST(ArchiveScaling, ScalingChoicesOfTheStarterLibrary) {
    // RoundScaled: the install's places, or more places where those keep too few digits.
    struct Case {
        double value;
        int places, significant;
        double expected;
    };
    // places is the column's own rounding. significant 0 keeps to it, a positive count adds places
    // until that many significant digits remain, and -1 returns the value unrounded.
    const Case cases[] = {
        {0.000375, 4, 0, 0.0004},     // as an install rounds
        {0.000375, 4, 3, 0.000375},   // kept
        {0.00037549, 4, 3, 0.000375}, // to 3 significant digits
        {0.01234, 4, 3, 0.0123},      // 4 places already keep 3 digits
        {1234.5, 0, 3, 1234},         // whole-number columns stay whole (halves to even)
        {14.136, 2, 3, 14.14},        {0.0001234, 4, -1, 0.0001234}, // not rounded
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(RoundScaled(c.value, c.places, c.significant), c.expected)
            << c.value << " " << c.significant;

    // Without the tool raise, a NITRIDE table takes the plain HSS percentages; feeds keep their digits.
    Data d(100, 100);
    d.S[9][1] = 44, d.F[9][1] = 44;
    auto plain = Table({{0.1f, 108, 0.0005f}}, 2), raised = plain;
    // S and F of group 9 kind 1 are 44. Without the raise, speed 108×0.44 = 47.52 rounds to 48,
    // and feed 0.0005×0.44 = 0.00022 keeps three significant digits.
    ScaleArchiveTable(plain, 9, "NITRIDE", d.Decoded(), 0,
                      ScalingChoices{.toolRaise = false, .significant = 3});
    EXPECT_EQ(plain.Cell[1][1], 48); // 47.52
    EXPECT_FLOAT_EQ(plain.Cell[1][2], 0.00022f);
    // The default choices raise NITRIDE: 108×0.44×1.2 = 57.024 gives 57, and the feed 0.000231
    // keeps only 4 places.
    ScaleArchiveTable(raised, 9, "NITRIDE", d.Decoded(), 0);
    EXPECT_EQ(raised.Cell[1][1], 57);            // x 1.2
    EXPECT_FLOAT_EQ(raised.Cell[1][2], 0.0002f); // .000231 to 4 places
    // TableFactors turns the percentage 44 into the factor 0.44 when the raise is off.
    EXPECT_DOUBLE_EQ(TableFactors(d.Decoded(), 9, "NITRIDE", false).speed, 0.44);
    EXPECT_DOUBLE_EQ(ToolRaise("cobalt").speed, 1.15);
    EXPECT_DOUBLE_EQ(ToolRaise("CARBIDE").feed, 1.0);
}

TEST(ArchiveScaling, CuttingTablesComeFromTheMaterialClass) {
    auto template40 = Table({{0.5f, 1, 1}}, 2);
    template40.Cell[0][1] = 42; // column headers stay as copied

    auto waterjet = template40;
    // All coefficients are 0, yet the cells fill, so cutting tables come from the material class
    // rather than from S and F. Op 43 with class 2 replaces the single row with 16 rows headed
    // 0.063 to 4.0, keeping Cols and the column header 42.
    ScaleArchiveTable(waterjet, 43, "STANDARD", Data(0, 0).Decoded(), 2); // aluminum
    EXPECT_EQ(waterjet.Rows, 16);
    EXPECT_EQ(waterjet.Cols, 2);
    EXPECT_FLOAT_EQ(waterjet.Cell[1][0], 0.063f);
    EXPECT_FLOAT_EQ(waterjet.Cell[1][1], 148.31f);
    EXPECT_FLOAT_EQ(waterjet.Cell[16][0], 4.0f);
    EXPECT_FLOAT_EQ(waterjet.Cell[16][2], 280.06f);
    EXPECT_EQ(waterjet.Cell[0][1], 42);

    struct Case {
        int op, materialClass;
        float firstFeed, fifthPierce;
    };
    const Case cases[] = {
        {40, 3, 75, 15},        // brass: the aluminum block
        {41, 4, 150, 11},       // cast iron: steel
        {42, 5, 150, 15},       // cast stainless: stainless
        {40, 6, 75, 13.5f},     // other: the special values
        {43, 6, 53.93f, 4.26f}, // waterjet of other: steel
        {43, 1, 46.92f, 4.89f},
    };
    for (const auto& k : cases) {
        auto t = template40;
        ScaleArchiveTable(t, k.op, "STANDARD", Data(100, 100).Decoded(), k.materialClass);
        EXPECT_FLOAT_EQ(t.Cell[1][1], k.firstFeed) << k.op << "/" << k.materialClass;
        EXPECT_FLOAT_EQ(t.Cell[5][2], k.fifthPierce) << k.op << "/" << k.materialClass;
        // Op 43 gives 16 rows, and ops 40 to 42 give 8.
        EXPECT_EQ(t.Rows, k.op == 43 ? 16 : 8);
    }
    auto bad = template40;
    try {
        // Class 7 raises ErrSubscriptOutOfRange before the table changes, so Rows stays 1.
        ApplyCuttingTable(bad, 40, 7);
        FAIL() << "no error";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.Number(), ErrSubscriptOutOfRange);
    }
    EXPECT_EQ(bad.Rows, 1);
}

TEST(ArchiveScaling, DebugModeReportsUnknownToolsAndZeroFactors) {
    std::vector<std::string> messages;
    // Each setter's result is kept so that the handler it replaced can be put back afterwards.
    auto previousMessage = SetErrorMessageHandler([&](const std::string& m) { messages.push_back(m); });
    auto previousText =
        SetLanguageTextProvider([](int n) { return n == 320 ? std::string("Unknown tool name: ") : ""; });
    auto t = Table({{1, 100, 0.01f}}, 2);
    ScaleArchiveTable(t, 1, "MYSTERY", Data(0, 100).Decoded(), 0);
    EXPECT_TRUE(messages.empty()); // debug mode off
    // Installing a debug-trace handler turns the reports on; one that does nothing is enough.
    auto previousTrace = SetDebugTraceHandler([](const std::string&) {});
    ScaleArchiveTable(t, 1, "MYSTERY", Data(0, 100).Decoded(), 0);
    // Restored in reverse order and before the ASSERT, so a failure cannot leave these handlers
    // set for later tests.
    SetDebugTraceHandler(previousTrace);
    SetLanguageTextProvider(previousText);
    SetErrorMessageHandler(previousMessage);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0], "Unknown tool name: MYSTERY");
    // S 0 and F 100 appear as 0 and 1, the factors rather than the percentages.
    EXPECT_EQ(messages[1], "Invalid coefficients S= 0  F= 1");
    // Speed 100×0 = 0: the reports do not stop the scaling.
    EXPECT_EQ(t.Cell[1][1], 0); // the scaling goes on
}
