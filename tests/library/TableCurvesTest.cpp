// The chart's curves of a table: which columns make curves, on which axis, in which units.
#include "library/table/TableCurves.h"

#include "library/numbers/NumberFormat.h"

#include <gtest/gtest.h>

using namespace zb;

namespace {

std::string Numbered(int n) {
    return "T" + std::to_string(n);
}

struct Metric {
    bool saved = MetricModeFlag;
    explicit Metric(bool on) { MetricModeFlag = on; }
    ~Metric() { MetricModeFlag = saved; }
};

SFGridLayout Layout(int op, bool metric) {
    return SFGridLayout(LoadSFOps(0, metric, Numbered)[op], op);
}

} // namespace

TEST(TableCurves, RowHeaderTablesPlotSpeedsAndFeedsAgainstTheRowParameter) {
    Metric inch(false);
    SpeedFeedTable drill{};
    drill.Rows = 3;
    drill.Cols = 3;
    const float rows[3][4] = {{0.25f, 100, 0.004f, 3}, {0.125f, 110, 0.002f, 3}, {0.5f, 90, 0.08f, 3}};
    for (int i = 1; i <= 3; ++i)
        for (int j = 0; j <= 3; ++j)
            drill.Cell[i][j] = rows[i - 1][j];
    drill.Cell[4][1] = 120; // a value without a row header is no point

    TableCurves curves = CurvesOf(Layout(11, false), drill);
    ASSERT_EQ(curves.curves.size(), 2u); // the peck diameters are no rate
    EXPECT_EQ(curves.xTitle, "T229 (inch)");
    EXPECT_EQ(curves.curves[0].axis, 0);
    EXPECT_EQ(curves.curves[0].name, "T438 T98");
    EXPECT_EQ(curves.curves[1].axis, 1);
    EXPECT_EQ(curves.axisTitle[1], "T274 T89");
    // Points by row parameter: the feed typed ten times too large stands out of its curve.
    const std::vector<std::pair<double, double>> feed{{0.125, 0.002f}, {0.25, 0.004f}, {0.5, 0.08f}};
    EXPECT_EQ(curves.curves[1].points, feed);

    Metric metric(true);
    TableCurves shown = CurvesOf(Layout(11, true), drill);
    EXPECT_EQ(shown.xTitle, "T229 (mm)");
    EXPECT_NEAR(shown.curves[0].points[0].first, 3.175, 1e-4);
    EXPECT_NEAR(shown.curves[0].points[0].second, 33.528, 1e-3); // metres per minute

    // A table of plain numbers only still has its curves; a one-row table has none.
    SpeedFeedTable laser{};
    laser.Cell[1][0] = 0.25f;
    laser.Cell[1][1] = 80;
    laser.Cell[1][2] = 1.5f;
    EXPECT_EQ(CurvesOf(Layout(40, true), laser).curves.size(), 2u);
    EXPECT_TRUE(CurvesOf(Layout(5, false), drill).curves.empty());
}

TEST(TableCurves, ColumnHeaderTablesPlotOneCurvePerHeader) {
    Metric inch(false);
    SpeedFeedTable mill{};
    mill.Cell[0][1] = 0.25f;
    mill.Cell[0][3] = 0.5f; // pair 2 has no header: no curve
    for (int i = 1; i <= 2; ++i) {
        mill.Cell[i][0] = 0.01f * static_cast<float>(i);
        for (int j = 1; j <= 6; ++j)
            mill.Cell[i][j] = j % 2 ? 120.0f : 0.001f * static_cast<float>(j);
    }
    TableCurves curves = CurvesOf(Layout(9, false), mill);
    ASSERT_EQ(curves.curves.size(), 2u);
    EXPECT_EQ(curves.curves[0].name, NumFMT(0.25f, "inch", kHeaderMask) + " inch");
    EXPECT_EQ(curves.curves[0].points[1].second, static_cast<double>(0.002f)); // the feed column
    EXPECT_EQ(curves.curves[1].points[0].second, static_cast<double>(0.006f));
    EXPECT_EQ(curves.axisTitle[0], "T274 T90");

    // Stock removal tables: the passes of each pair.
    SpeedFeedTable passes{};
    passes.Cell[0][1] = 0.01f;
    passes.Cell[1][0] = 1;
    passes.Cell[1][2] = 4;
    TableCurves grind = CurvesOf(Layout(39, false), passes);
    ASSERT_EQ(grind.curves.size(), 1u);
    EXPECT_EQ(grind.curves[0].points, (std::vector<std::pair<double, double>>{{1.0, 4.0}}));
}
