// The lookup: row and column-pair choice, the value table per operation, the end-mill ratio
// table, missing tables, and the operation-specific members built on it.
#include "ServerFixture.h"

using namespace zb;
using namespace zbtest;

namespace {

// Each output starts at -1, so an output the call never writes stays apart from one it sets to 0.
struct Out {
    double d1 = -1, d2 = -1, d3 = -1;
};

} // namespace

class LookupTest : public ServerTest {
protected:
    // The operation goes in as a Variant, and column and depth default to 0. The second and third
    // outputs go in by pointer, so every case reads all three back.
    Out All(const Variant& mat, const Variant& cls, int op, const std::string& tool, const Variant& row,
            const Variant& col = V(0), const Variant& depth = V(0)) {
        Out o;
        object->GetSFData_All(mat, cls, V(op), tool, row, col, depth, o.d1, &o.d2, &o.d3);
        return o;
    }
};

// The rows are chosen by the first header at least the parameter. For example, 0.15 against 0.1,
// 0.2, 0.3 takes the 0.2 row, answering 450. Past the last header, 0.5 takes the last row's 400.
// In the op 2 table a 0 header sits in the middle, and 0.5 answers the first row's 500, not the
// third row's. A lone 0 header (op 5) answers for 99 and for 0 alike.
TEST_F(LookupTest, FirstRowWhoseHeaderIsAtLeastTheParameter) {
    for (int format : {0, 1}) {
        SetFormat(format);
        // Each format's pass starts from an empty SFTABLE, so the second pass does not add its
        // tables beside the first pass's tables.
        db.Execute("DELETE FROM SFTABLE");
        AddTable(1, 1, 1, "HSS", {0.1f, 0.2f, 0.3f}, {}, {500, 0.01f, 450, 0.02f, 400, 0.03f});
        AddTable(1, 1, 2, "HSS", {0.1f, 0, 0.3f}, {}, {500, 0.01f, 450, 0.02f, 400, 0.03f});
        AddTable(1, 1, 5, "HSS", {0}, {}, {300, 0.004f});
        Create();
        struct Case {
            int op;
            double row;
            double speed;
        } cases[] = {{1, 0.15, 450}, {1, 0.2, 450}, {1, 0.05, 500}, {1, 0.5, 400},
                     {2, 0.5, 500},  {5, 99, 300},  {5, 0, 300}};
        for (const Case& c : cases) {
            Out o = All(V(1), V(1), c.op, "HSS", V(c.row));
            EXPECT_EQ(o.d1, c.speed) << "format " << format << " op " << c.op << " row " << c.row;
            // These tables hold only speed and feed per row, so the third output is written as 0.
            EXPECT_EQ(o.d3, 0);
        }
        // The feed comes from the same 0.2 row. It is compared as the float widened to double,
        // because the cells are stored as floats.
        EXPECT_EQ(All(V(1), V(1), 1, "HSS", V(0.15)).d2, double(0.02f));
        EXPECT_EQ(object->LastErrorValue(), 0);
    }
}

// Every table holds the same single row 10, 0.5, 3. The operation alone decides how many values
// reach the outputs: three for 11, 31 and 37; two for 4, 32 and 38; only the first for the rest.
// Outputs not copied are 0.
TEST_F(LookupTest, ValuesCopiedPerOperation) {
    std::vector<float> three = {10, 0.5f, 3};
    struct Case {
        int op;
        Out expected;
    } cases[] = {{4, {10, 0.5, 0}}, {11, {10, 0.5, 3}}, {31, {10, 0.5, 3}}, {37, {10, 0.5, 3}},
                 {15, {10, 0, 0}},  {20, {10, 0, 0}},   {29, {10, 0, 0}},   {34, {10, 0, 0}},
                 {35, {10, 0, 0}},  {23, {10, 0, 0}},   {32, {10, 0.5, 0}}, {38, {10, 0.5, 0}}};
    for (const Case& c : cases)
        AddTable(1, 1, c.op, "T", {1}, {}, three);
    Create();
    for (const Case& c : cases) {
        Out o = All(V(1), V(1), c.op, "T", V(1));
        EXPECT_EQ(o.d1, c.expected.d1) << c.op;
        EXPECT_EQ(o.d2, c.expected.d2) << c.op;
        EXPECT_EQ(o.d3, c.expected.d3) << c.op;
    }
}

// The op 9 table has column headers 0.25, 0.5 and 1.0, then zeros, with one speed/feed pair per
// column. A column is picked like a row. For example, 0.4 takes the 0.5 pair's 200, 0 takes the
// first pair's 100, and 2.0 falls past 1.0 to the last pair's 300 rather than to a 0 header.
TEST_F(LookupTest, EndMillColumnPairs) {
    AddTable(1, 1, 9, "HSS", {0.1f}, {0.25f, 0.5f, 1.0f, 0, 0, 0}, {100, 0.001f, 200, 0.002f, 300, 0.003f});
    // With column headers {0, 0}, the op 10 table has no column that a parameter can address.
    AddTable(1, 1, 10, "HSS", {0.1f}, {0, 0}, {100, 0.001f}); // no column header
    Create();
    struct Case {
        double col;
        double speed;
    } cases[] = {{0.4, 200}, {0.25, 100}, {0, 100}, {2.0, 300}};
    for (const Case& c : cases)
        EXPECT_EQ(All(V(1), V(1), 9, "HSS", V(0.1), V(c.col)).d1, c.speed) << c.col;
    EXPECT_EQ(All(V(1), V(1), 9, "HSS", V(0.1), V(0.4)).d2, double(0.002f));
    // GetSFData uses the first pair.
    double speed = 0, feed = 0;
    // GetSFData takes no column argument.
    object->GetSFData(V(1), V(1), V(9), "HSS", V(0.1), speed, feed);
    EXPECT_EQ(speed, 100);
    EXPECT_EQ(feed, double(0.001f));
    // An end-mill table without column headers addresses no column: 0, and no last error.
    Out o = All(V(1), V(1), 10, "HSS", V(0.1), V(0.5));
    EXPECT_EQ(o.d1, 0);
    EXPECT_EQ(o.d2, 0);
    EXPECT_EQ(object->LastErrorValue(), 0);
}

// The ratio text holds depth TAB percent pairs separated by CR LF. For op 9 the feed is multiplied
// by the percent of the first pair whose depth is at least the cut depth as a percentage of the
// 0.5 width. For example, 0.4 is 80% and takes the 100 pair's 80. Also, 0.502 is 100.4% and still
// takes 80. Then 0.6 is 120% and takes 150's 60. Zero and negative depths take the first pair's
// 100.
TEST_F(LookupTest, AxialDepthRatiosScaleThePeripheralFeed) {
    const std::string ratios = "50\t100\r\n100\t80\r\n150\t60";
    AddTable(1, 1, 9, "HSS", {0.1f}, {0.5f, 0}, {400, 0.004f}, ratios);
    AddTable(1, 1, 10, "HSS", {0.1f}, {0.5f, 0}, {400, 0.004f}, ratios);
    AddTable(1, 1, 9, "COBALT", {0.1f}, {0.5f, 0}, {400, 0.004f}, "100\t80\r\n");
    Create();
    // The feed is the stored float widened to double, so the products compare exactly.
    const double feed = 0.004f;
    struct Case {
        double depth;
        float ratio;
    } cases[] = {{0.25, 1.0f}, {0.4, 0.8f}, {0.502, 0.8f}, {0.6, 0.6f}, {1.0, 0.6f}, {0, 1.0f}, {-1, 1.0f}};
    for (const Case& c : cases) {
        Out o = All(V(1), V(1), 9, "HSS", V(0.1), V(0.5), V(c.depth));
        EXPECT_EQ(o.d1, 400) << c.depth;
        EXPECT_DOUBLE_EQ(o.d2, feed * c.ratio) << c.depth;
        // The op 10 table carries the same ratio text, yet its feed comes back unscaled.
        EXPECT_EQ(All(V(1), V(1), 10, "HSS", V(0.1), V(0.5), V(c.depth)).d2, feed) << c.depth;
    }
    // A final CR LF ends the list; beyond the deepest pair its ratio applies.
    EXPECT_DOUBLE_EQ(All(V(1), V(1), 9, "COBALT", V(0.1), V(0.5), V(0.75)).d2, feed * 0.8f);
    double speed = 0, feedIPT = 0;
    // The end-mill member passes width and depth directly: 0.6 is 120%, which takes the 150 pair's
    // 60.
    object->GetSFData_EMill(V(1), V(1), V(9), "HSS", V(0.1), V(0.5), V(0.6), speed, feedIPT);
    EXPECT_DOUBLE_EQ(feedIPT, feed * 0.6f);
}

TEST_F(LookupTest, ADamagedRatioTextOfAMillionPairsIsWalkedToItsEnd) {
    // Read in one pass: replacing each CR LF in place once made this one lookup take 38 s.
    std::string ratios;
    // There are 999,999 pairs at 90%, then a last pair at 1000000 with 50% and no CR LF after it.
    for (int depth = 1; depth < 1000000; ++depth)
        ratios += std::to_string(depth) + "\t90\r\n";
    ratios += "1000000\t50";
    AddTable(1, 1, 9, "HSS", {0.1f}, {0.5f, 0}, {400, 0.004f}, ratios);
    Create();
    // Beyond the deepest pair: its ratio applies.
    EXPECT_DOUBLE_EQ(All(V(1), V(1), 9, "HSS", V(0.1), V(0.5), V(1e9)).d2, double(0.004f) * 0.5f);
    // Within the first pair: its ratio.
    EXPECT_DOUBLE_EQ(All(V(1), V(1), 9, "HSS", V(0.1), V(0.5), V(0.005)).d2, double(0.004f) * 0.9f);
}

// There are three tools for op 11. One name holds a quote, to test how the name is matched and how
// it is quoted in the error message.
TEST_F(LookupTest, ToolChoiceAndMissingTables) {
    AddTable(1, 1, 11, "HSS", {1}, {}, {80, 0.01f, 3});
    AddTable(1, 1, 11, "CARBIDE", {1}, {}, {250, 0.008f, 4});
    AddTable(1, 1, 11, "O'BRIEN", {1}, {}, {60, 0.005f, 2});
    Create();
    // With no tool named, CARBIDE sorts before HSS and O'BRIEN.
    EXPECT_EQ(All(V(1), V(1), 11, "", V(0.5)).d1, 250); // first tool in name order
    // The tool name matches regardless of letter case.
    EXPECT_EQ(All(V(1), V(1), 11, "o'brien", V(0.5)).d1, 60);
    EXPECT_EQ(All(V("1"), V(1.0), 11, "HSS", V("0.5")).d1, 80); // numbers as texts

    // When no table matches, the message spells out the condition, with the quote doubled as in
    // SQL.
    Out o = All(V(1), V(1), 11, "NO'NE", V(0.5));
    EXPECT_EQ(o.d1, 0);
    EXPECT_EQ(object->LastErrorValue(), 10002);
    EXPECT_EQ(object->LastErrorMessage(),
              "No S&F data for [MATINDEX]=1 AND [CLASSINDEX]=1 AND [OPINDEX]=11 AND [TOOLNAME]='NO''NE'");
    EXPECT_TRUE(boxes.empty()); // quiet outside debug mode

    // A material given by name, or a fractional key, answers 0 and sets no last error... except
    // that a fractional key is a well-formed number that simply matches nothing.
    o = All(V("Steel 1020"), V(1), 11, "HSS", V(0.5));
    EXPECT_EQ(o.d1 + o.d2 + o.d3, 0);
    EXPECT_EQ(object->LastErrorValue(), 0);
    All(V(1.5), V(1), 11, "HSS", V(0.5));
    EXPECT_EQ(object->LastErrorValue(), 10002);
    // Optional outputs may be omitted.
    double speed = 0;
    // The second and third outputs are left off, so only the speed is written.
    object->GetSFData_All(V(1), V(1), V(11), "HSS", V(0.5), V(0), V(0), speed);
    EXPECT_EQ(speed, 80);
}

// The table is encoded in format 0, the fixture's default. It must still decode with no header
// row, and again after the header table is dropped under the living object.
TEST_F(LookupTest, MissingHeaderRowReadsBinary) {
    db.Execute("DELETE FROM HEADERTABLE");
    AddTable(1, 1, 1, "HSS", {1}, {}, {123, 0.01f});
    Create();
    EXPECT_EQ(All(V(1), V(1), 1, "HSS", V(1)).d1, 123);
    db.Execute("DROP TABLE HEADERTABLE");
    EXPECT_EQ(All(V(1), V(1), 1, "HSS", V(1)).d1, 123);
}

// Each member reads its own operation's table. Several pass tool "", which takes the STANDARD
// tables.
TEST_F(LookupTest, OperationSpecificMembers) {
    AddTable(1, 1, 31, "STANDARD", {1, 2}, {}, {100, 0.001f, 0.002f, 120, 0.003f, 0.004f});
    AddTable(1, 1, 4, "HSS", {8, 16}, {}, {50, 4, 60, 6});
    AddTable(1, 1, 29, "STANDARD", {0.001f, 0.002f}, {}, {60, 80});
    AddTable(1, 1, 37, "STANDARD", {10}, {}, {5000, 0.002f, 0.0005f});
    AddTable(1, 1, 38, "STANDARD", {1}, {}, {90, 0.003f});
    AddTable(1, 1, 11, "HSS", {0.5f}, {}, {80, 0.008f, 3});
    AddTable(1, 1, 14, "HSS", {0.5f}, {}, {70, 0.002f});
    AddTable(1, 1, 32, "STANDARD", {1}, {}, {200, 2.5f});
    AddTable(1, 1, 34, "STANDARD", {10}, {}, {0.0001f});
    AddTable(1, 1, 35, "MANUAL HONE", {1}, {}, {0.001f});
    FeedSpeedClass& fs = Create();
    // The widening makes expected values equal to what the lookup reads from stored floats.
    auto f = [](float v) { return static_cast<double>(v); };
    struct Case {
        const char* what;
        std::function<std::vector<double>()> call;
        std::vector<double> expected;
    } cases[] = {
        {"CylindricalID",
         [&] {
             double a = -1, b = -1;
             // A row of 1.5 takes the header-2 row. The ID member answers that row's speed and
             // first feed; the OD member answers the speed and second feed.
             fs.GetSFData_CylindricalID(V(1), V(1), "", V(1.5), a, b);
             return std::vector{a, b};
         },
         {120, f(0.003f)}},
        {"CylindricalOD",
         [&] {
             double a = -1, b = -1;
             fs.GetSFData_CylindricalOD(V(1), V(1), "", V(1.5), a, b);
             return std::vector{a, b};
         },
         {120, f(0.004f)}},
        {"SPThread between headers",
         [&] {
             double a = -1, b = -1;
             // A row of 12 falls between headers 8 and 16 and takes the 16 row: 60 and 6.
             fs.GetSFData_SPThread(V(1), V(1), "HSS", V(12), a, b);
             return std::vector{a, b};
         },
         {60, 6}},
        {"Surface",
         [&] {
             double a = -1;
             fs.GetSFData_Surface(V(1), V(1), "", V(0.0015), a);
             return std::vector{a};
         },
         {80}},
        {"RSGrind",
         [&] {
             double a = -1, b = -1, c = -1;
             fs.GetSFData_RSGrind(V(1), V(1), "", V(5), a, b, c);
             return std::vector{a, b, c};
         },
         {5000, f(0.002f), f(0.0005f)}},
        {"CenterlessThrufeed",
         [&] {
             double a = -1, b = -1;
             fs.GetSFData_CenterlessThrufeed(V(1), V(1), "", V(1), a, b);
             return std::vector{a, b};
         },
         {90, f(0.003f)}},
        {"Drill",
         [&] {
             double a = -1, b = -1, c = -1;
             fs.GetSFData_Drill(V(1), V(1), V(11), "HSS", V(0.5), a, b, c);
             return std::vector{a, b, c};
         },
         {80, f(0.008f), 3}},
        {"Drill on a gun drill",
         [&] {
             double a = -1, b = -1, c = -1;
             // The gun-drill table holds two values per row, so the peck output is 0.
             fs.GetSFData_Drill(V(1), V(1), V(14), "HSS", V(0.5), a, b, c);
             return std::vector{a, b, c};
         },
         {70, f(0.002f), 0}},
        {"BSaw",
         [&] {
             double a = -1, b = -1;
             fs.GetSFData_BSaw(V(1), V(1), V(32), "", V(1), a, b);
             return std::vector{a, b};
         },
         {200, 2.5}},
        {"Lapp",
         [&] {
             double a = -1;
             fs.GetSFData_Lapp(V(1), V(1), V(34), "", V(1), a);
             return std::vector{a};
         },
         {f(0.0001f)}},
        {"Hone",
         [&] {
             double a = -1;
             fs.GetSFData_Hone(V(1), V(1), V(35), "", V(1), a);
             return std::vector{a};
         },
         {f(0.001f)}},
        {"Hone without a table",
         [&] {
             double a = -1;
             // Material 2 has no op 35 table.
             fs.GetSFData_Hone(V(2), V(1), V(35), "", V(1), a);
             return std::vector{a};
         },
         {0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.call(), c.expected) << c.what;
}

// Each knurl type has fixed base values: type 1 gives 170 and 0.013, type 2 gives 160 and 0.004.
// These are scaled by the material's op 2 row divided by material 1's row. For example, for
// material 2 at 0.1, speed 100/200 = 0.5 and feed 0.002/0.004 = 0.5.
TEST_F(LookupTest, KnurlingRelativeToTheTemplate) {
    AddMaterialRow(db, 1, "1212");
    AddMaterialRow(db, 2, "Tough");
    AddTable(1, 1, 2, "HSS", {0.125f, 0.5f}, {}, {200, 0.004f, 180, 0.003f});
    AddTable(2, 1, 2, "HSS", {0.125f, 0.5f}, {}, {100, 0.002f, 90, 0.006f});
    FeedSpeedClass& fs = Create();
    struct Case {
        int mat;
        Variant type;
        double speed, feed;
    } cases[] = {
        {1, V(1), 170, 0.013},
        {1, V(2), 160, 0.004},
        {1, V("1"), 170, 0.013},
        {2, V(1), 170.0f * 0.5f, 0.013 * 0.5f},
        {2, V(2), 160.0f * 0.5f, 0.004 * 0.5f},
        {3, V(1), 170, 0.013}, // no table: both factors fall back to 1
        {1, V(3), 160, 0.004}, // an unknown type answers as type 2
    };
    for (const Case& c : cases) {
        double speed = -1, feed = -1;
        fs.GetSFData_Knurl(V(c.mat), V(1), "HSS", V(0.1), c.type, speed, feed);
        EXPECT_EQ(speed, c.speed) << c.mat << " type " << c.type.DisplayText();
        EXPECT_EQ(feed, c.feed) << c.mat << " type " << c.type.DisplayText();
    }
    double speed = 0, feed = 0;
    // At 0.3 the 0.5 row is read: speed 90/180 = 0.5, feed 0.006/0.003 = 2.
    fs.GetSFData_Knurl(V(2), V(1), "HSS", V(0.3), V(1), speed, feed); // second row: 90/180, 0.006/0.003
    EXPECT_EQ(speed, 170.0f * 0.5f);
    EXPECT_EQ(feed, 0.013 * 2.0f);
    EXPECT_TRUE(boxes.empty());
}
