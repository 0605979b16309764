// The raw members SFData, SFDataMaxRow, SFDataMaxCol in both encodings.
#include "ServerFixture.h"

#include "platform/CodePage.h"

using namespace zb;
using namespace zbtest;

TEST_F(ServerTest, RawBinaryTable) {
    // 3 rows, 2 columns: ROWDATA 12 characters, COLDATA 8, SFDATA 24.
    AddTable(1, 2, 18, "HSS", {0.1f, 0.2f, 0.3f}, {1.5f, 2.5f}, {500, 0.01f, 450, 0.02f, 400, 0.03f});
    FeedSpeedClass& fs = Create();
    EXPECT_EQ(fs.SFDataMaxRow(V(2), V(1), V(18), "HSS"), 3);
    EXPECT_EQ(fs.SFDataMaxCol(V(2), V(1), V(18), "HSS"), 2);
    struct Case {
        Variant row, column;
        double expected;
    } cases[] = {
        {V(2), V(1), 450},
        {V(0), V(2), 2.5},
        {V(3), V(0), double(0.3f)},
        {V(0), V(0), 0},
        {V(3), V(2), double(0.03f)},
        {V(4), V(1), 0},
        {V(50), V(50), 0},
        {V(51), V(1), 0},
        {V(1), V(-1), 0},
        {V(1.6), V(0.9), 450},
        {V("x"), V(1), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fs.SFData(V(2), V(1), V(18), "HSS", c.row, c.column), c.expected)
            << c.row.DisplayText() << "," << c.column.DisplayText();
    // Tool "" and keys below 1 answer 0 without a query; a material given by name answers 0.
    EXPECT_EQ(fs.SFData(V(2), V(1), V(18), "", V(1), V(1)), 0);
    EXPECT_EQ(fs.SFDataMaxRow(V(2), V(0), V(18), "HSS"), 0);
    EXPECT_EQ(fs.SFDataMaxRow(V(2), V("Steel"), V(18), "HSS"), 0);
    EXPECT_EQ(fs.SFDataMaxRow(V(2), V(1), V(18), "hss"), 3); // tool names match without regard to case
    EXPECT_EQ(fs.LastErrorValue(), 0);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ServerTest, RawTextTableKeepsDoublePrecision) {
    SetFormat(1);
    AddTableRow(db, 1, 2, 18, "O'BRIEN", "0.5\t1\t2", "", "100\t200\t300");
    FeedSpeedClass& fs = Create();
    EXPECT_EQ(fs.SFDataMaxRow(V(2), V(1), V(18), "O'BRIEN"), 3);
    EXPECT_EQ(fs.SFDataMaxCol(V(2), V(1), V(18), "O'BRIEN"), 0);
    EXPECT_EQ(fs.SFData(V(2), V(1), V(18), "O'BRIEN", V(1), V(0)), 0.5);
    // An empty COLDATA is 0 columns here, so no cell is read.
    EXPECT_EQ(fs.SFData(V(2), V(1), V(18), "O'BRIEN", V(1), V(1)), 0);

    AddTableRow(db, 1, 2, 19, "HSS", "0.1", "0.3", "0.7");
    EXPECT_EQ(fs.SFData(V(2), V(1), V(19), "HSS", V(1), V(0)), 0.1); // not the single nearest 0.1
    EXPECT_EQ(fs.SFData(V(2), V(1), V(19), "HSS", V(0), V(1)), 0.3);
    EXPECT_EQ(fs.SFData(V(2), V(1), V(19), "HSS", V(1), V(1)), 0.7);
}

TEST_F(ServerTest, RawBinaryCountsRoundHalvesToEven) {
    // A stored length that is not a multiple of 4: 6 characters are 1.5 values, counted 2.
    std::string six = SingleToChars(1.0f) + "ab";
    AddTableRow(db, 1, 2, 18, "HSS", six, six + "cdef", "");
    FeedSpeedClass& fs = Create();
    EXPECT_EQ(fs.SFDataMaxRow(V(2), V(1), V(18), "HSS"), 2);
    EXPECT_EQ(fs.SFDataMaxCol(V(2), V(1), V(18), "HSS"), 2);
    EXPECT_EQ(fs.SFData(V(2), V(1), V(18), "HSS", V(1), V(0)), 1.0);
}

TEST_F(ServerTest, TableOf31RowsRawReadsAllLookupAnswersZero) {
    std::vector<float> rows, cells;
    for (int i = 1; i <= 31; ++i) {
        rows.push_back(0.1f * i);
        cells.push_back(100.0f + i);
        cells.push_back(0.001f * i);
    }
    AddTable(1, 2, 18, "HSS", rows, {0, 0}, cells);
    FeedSpeedClass& fs = Create();
    EXPECT_EQ(fs.SFDataMaxRow(V(2), V(1), V(18), "HSS"), 31);
    EXPECT_EQ(fs.SFData(V(2), V(1), V(18), "HSS", V(31), V(0)), double(3.1f));
    double speed = -1, feed = -1;
    fs.GetSFData(V(1), V(2), V(18), "HSS", V(0.05), speed, feed);
    EXPECT_EQ(speed, 0);
    EXPECT_EQ(feed, 0);
}
