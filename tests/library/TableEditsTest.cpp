// Structure edits and the percentage change of a speed/feed table.
#include "library/table/TableEdits.h"

#include <gtest/gtest.h>

using namespace zb;

namespace {

// Rows with header i and values 10 i + j, so every moved value shows where it came from.
SpeedFeedTable Rows(int rows, int cols) {
    SpeedFeedTable t{};
    t.Rows = static_cast<std::int16_t>(rows);
    t.Cols = static_cast<std::int16_t>(cols);
    for (int i = 1; i <= rows; ++i) {
        t.Cell[i][0] = static_cast<float>(i);
        for (int j = 1; j <= cols; ++j)
            t.Cell[i][j] = static_cast<float>(10 * i + j);
    }
    for (int k = 1; k <= cols / 2; ++k)
        t.Cell[0][k] = 0.25f * static_cast<float>(k);
    return t;
}

std::vector<float> RowHeaders(const SpeedFeedTable& t) {
    std::vector<float> v;
    for (int i = 1; i <= kMaxTableRows; ++i)
        v.push_back(t.Cell[i][0]);
    while (!v.empty() && v.back() == 0)
        v.pop_back();
    return v;
}

std::vector<float> Row(const SpeedFeedTable& t, int i) {
    return std::vector<float>(&t.Cell[i][1], &t.Cell[i][1] + kMaxTableCols);
}

sf::OperationDef Drill() {
    sf::OperationDef op;
    op.Name = "Drill";
    op.Kind = 1;
    op.Columns = 3;
    op.Type[1] = ColumnTypeSpeed;
    op.Type[2] = ColumnTypeFeed;
    op.Type[3] = ColumnTypeNumber;
    return op;
}

} // namespace

TEST(TableEdits, InsertRow) {
    SpeedFeedTable t = Rows(5, 3);
    ASSERT_TRUE(InsertRow(t, 3));
    EXPECT_EQ(t.Rows, 6);
    EXPECT_EQ(RowHeaders(t), (std::vector<float>{1, 2, 0, 3, 4, 5}));
    EXPECT_EQ(t.Cell[3][1], 0);
    EXPECT_EQ(t.Cell[4][2], 32);

    SpeedFeedTable after = Rows(5, 3);
    ASSERT_TRUE(InsertRow(after, 6)); // after the last row: an empty sixth row
    EXPECT_EQ(after.Rows, 6);
    EXPECT_EQ(RowHeaders(after), (std::vector<float>{1, 2, 3, 4, 5}));

    SpeedFeedTable full = Rows(30, 2);
    ASSERT_TRUE(InsertRow(full, 1)); // a full table loses its last row
    EXPECT_EQ(full.Rows, 30);
    EXPECT_EQ(full.Cell[1][0], 0);
    EXPECT_EQ(full.Cell[30][0], 29);

    EXPECT_FALSE(InsertRow(full, 0)); // the cursor is not on a data row
}

TEST(TableEdits, DeleteRow) {
    SpeedFeedTable t = Rows(5, 3);
    ASSERT_TRUE(DeleteRow(t, 2));
    EXPECT_EQ(t.Rows, 4);
    EXPECT_EQ(RowHeaders(t), (std::vector<float>{1, 3, 4, 5}));
    EXPECT_EQ(t.Cell[2][3], 33);
    EXPECT_EQ(t.Cell[5][1], 0);

    SpeedFeedTable only = Rows(1, 2);
    ASSERT_TRUE(DeleteRow(only, 1));
    EXPECT_EQ(only.Rows, 0);
    EXPECT_EQ(only.Cell[1][0], 0);

    SpeedFeedTable below = Rows(3, 2);
    EXPECT_FALSE(DeleteRow(below, 4)); // below the table's last row
    EXPECT_EQ(below.Rows, 3);
}

TEST(TableEdits, InsertAndDeleteColumnPairs) {
    // Inserting before the second pair moves pairs 2 and 3, headers with them, two columns right.
    SpeedFeedTable t = Rows(2, 6);
    ASSERT_TRUE(InsertColumn(t, 2));
    EXPECT_EQ(t.Cols, 8);
    EXPECT_EQ(std::vector<float>(&t.Cell[0][1], &t.Cell[0][5]), (std::vector<float>{0.25f, 0, 0.5f, 0.75f}));
    EXPECT_EQ(std::vector<float>(&t.Cell[1][1], &t.Cell[1][9]),
              (std::vector<float>{11, 12, 0, 0, 13, 14, 15, 16}));
    EXPECT_EQ(t.Cell[2][8], 26);

    // Deleting it again gives the table back.
    ASSERT_TRUE(DeleteColumn(t, 2));
    SpeedFeedTable original = Rows(2, 6);
    EXPECT_EQ(t.Cols, 6);
    EXPECT_EQ(Row(t, 1), Row(original, 1));
    EXPECT_EQ(std::vector<float>(&t.Cell[0][1], &t.Cell[0][5]), (std::vector<float>{0.25f, 0.5f, 0.75f, 0}));

    SpeedFeedTable full = Rows(1, 20);
    ASSERT_TRUE(InsertColumn(full, 1)); // a full table loses its last pair
    EXPECT_EQ(full.Cols, 20);
    EXPECT_EQ(full.Cell[1][3], 11);
    EXPECT_EQ(full.Cell[0][10], 2.25f);

    EXPECT_FALSE(DeleteColumn(full, 11)); // beyond the last pair
    EXPECT_FALSE(InsertColumn(full, 0));
    SpeedFeedTable noHeaders = Rows(1, 1);
    EXPECT_FALSE(DeleteColumn(noHeaders, 1));
}

TEST(TableEdits, ChangeSpeedFeed) {
    SpeedFeedTable t{};
    t.Rows = 2;
    t.Cols = 3;
    t.Cell[1][0] = 0.25f;
    t.Cell[1][1] = 300;
    t.Cell[1][2] = 0.010f;
    t.Cell[1][3] = 4; // peck diameters: never changed by a percentage
    t.Cell[2][1] = 0; // empty stays empty

    SpeedFeedTable faster = t;
    QuickChangeFactors up = QuickChange(10, false, true);
    ChangeSpeedFeed(faster, Drill(), up.speed, up.feed);
    EXPECT_FLOAT_EQ(faster.Cell[1][1], 330);
    EXPECT_EQ(faster.Cell[1][2], t.Cell[1][2]);
    EXPECT_EQ(faster.Cell[1][3], 4);
    EXPECT_EQ(faster.Cell[1][0], 0.25f);
    EXPECT_EQ(faster.Cell[2][1], 0);

    SpeedFeedTable slower = t;
    QuickChangeFactors down = QuickChange(10, true, false);
    ChangeSpeedFeed(slower, Drill(), down.speed, down.feed);
    EXPECT_EQ(slower.Cell[1][2], static_cast<float>(0.010f * 0.9)); // single precision, unrounded
    EXPECT_EQ(slower.Cell[1][1], 300);

    SpeedFeedTable halved = t;
    QuickChangeFactors half = QuickChange(50, true, true);
    ChangeSpeedFeed(halved, Drill(), half.speed, half.feed);
    EXPECT_EQ(halved.Cell[1][1], 150);

    struct Refusal {
        double percent;
        bool decrease;
        int message;
    } refusals[] = {{0, false, 540},   {0, true, 540}, {60, true, 525},
                    {50.5, true, 525}, {60, false, 0}, {-20, false, 0}};
    for (auto r : refusals)
        EXPECT_EQ(QuickChange(r.percent, r.decrease, true).refusal, r.message) << r.percent;
    EXPECT_DOUBLE_EQ(QuickChange(-20, false, true).speed, 0.8); // a negative "+" lowers
}
