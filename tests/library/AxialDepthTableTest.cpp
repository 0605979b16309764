/*
 * Checks AxialDepthTable, a two-column grid of text cells stored with a TAB between cells and CR
 * LF between rows. FromStored shows decimal points with a given separator, and StoredText writes
 * them back with a point. Row inserts and deletes shift the rows below, and AxialCellFault checks
 * typed entries. The Rows helper reads both columns up to the last row holding data.
 */
#include "library/table/AxialDepthTable.h"

#include "../fixtures/RecordedMessages.h"

#include <gtest/gtest.h>

namespace {

using zb::AxialDepthTable;

std::vector<std::pair<std::string, std::string>> Rows(const AxialDepthTable& t) {
    std::vector<std::pair<std::string, std::string>> rows;
    // Stops at the last row holding data, so trailing empty rows are left out but empty rows in
    // between are kept.
    for (int r = 1; r <= t.LastRowHoldingData(); ++r)
        rows.emplace_back(t.Cell(r, 1), t.Cell(r, 2));
    return rows;
}

using RowList = std::vector<std::pair<std::string, std::string>>;

TEST(AxialDepthTable, StoredTextShowsWithTheSystemSeparatorAndIsStoredWithAPoint) {
    struct Case {
        std::string stored;
        char separator;
        RowList shown;
        std::string storedAgain;
    } cases[] = {
        {"50\t100\r\n100\t80.5\r\n150\t60",
         ',',
         {{"50", "100"}, {"100", "80,5"}, {"150", "60"}},
         "50\t100\r\n100\t80.5\r\n150\t60"},
        {"50\t100\r\n100\t80.5", '.', {{"50", "100"}, {"100", "80.5"}}, "50\t100\r\n100\t80.5"},
        {"", ',', {}, ""},
        // An odd number of cells: the last row has its depth only.
        {"50\t100\r\n75", '.', {{"50", "100"}, {"75", ""}}, "50\t100\r\n75\t"},
        // A CR LF after the last row adds no row; an empty row between stays as a TAB alone.
        {"50\t100\r\n\t\r\n150\t60\r\n",
         '.',
         {{"50", "100"}, {"", ""}, {"150", "60"}},
         "50\t100\r\n\t\r\n150\t60"},
        // Beyond the two columns nothing is shown (nor stored again).
        {"50\t100\t7\r\n", '.', {{"50", "100"}}, "50\t100"},
    };
    // Each case checks both directions: the cells shown, then the text stored again from them.
    // That text drops a trailing CR LF and extra columns and adds a TAB to a short row.
    for (const Case& c : cases) {
        AxialDepthTable t = AxialDepthTable::FromStored(c.stored, c.separator);
        EXPECT_EQ(Rows(t), c.shown) << c.stored;
        EXPECT_EQ(t.StoredText(), c.storedAgain) << c.stored;
    }
}

TEST(AxialDepthTable, TypedCommasAreStoredAsPointsWhateverTheLocale) {
    AxialDepthTable t;
    t.SetCell(1, 1, "37,5");
    t.SetCell(1, 2, "90,25");
    t.SetCell(3, 1, "150");
    // Row 2 was never set, yet it is written as a TAB alone because row 3 below holds data; an
    // empty table gives empty text.
    EXPECT_EQ(t.StoredText(), "37.5\t90.25\r\n\t\r\n150\t");
    EXPECT_EQ(AxialDepthTable().StoredText(), "");
}

TEST(AxialDepthTable, InsertAndDeleteMoveTheRowsBelow) {
    AxialDepthTable t = AxialDepthTable::FromStored("50\t100\r\n100\t80\r\n150\t60", '.');
    // Row 2 opens empty, and the old rows 2 and 3 move down.
    ASSERT_TRUE(t.InsertRow(2));
    EXPECT_EQ(Rows(t), (RowList{{"50", "100"}, {"", ""}, {"100", "80"}, {"150", "60"}}));
    t.DeleteRow(1);
    EXPECT_EQ(Rows(t), (RowList{{"", ""}, {"100", "80"}, {"150", "60"}}));
    t.DeleteRow(1);
    // After two deletes of row 1, only two rows hold data, so deleting the empty row 3 changes
    // nothing.
    t.DeleteRow(3); // an empty row
    EXPECT_EQ(Rows(t), (RowList{{"100", "80"}, {"150", "60"}}));
    // A full last row would drop out: refused, nothing moves.
    t.SetCell(AxialDepthTable::kRows, 1, "999");
    // Refused because row kRows holds 999 and would be pushed out; the false return leaves every
    // row in place.
    EXPECT_FALSE(t.InsertRow(1));
    EXPECT_EQ(t.Cell(1, 1), "100");
    EXPECT_EQ(t.Cell(AxialDepthTable::kRows, 1), "999");
}

TEST(AxialDepthTable, ShowsAtMostAHundredRows) {
    std::string stored;
    for (int i = 1; i <= 105; ++i)
        stored += std::to_string(i) + "\t1\r\n";
    AxialDepthTable t = AxialDepthTable::FromStored(stored, '.');
    // Rows 101 to 105 of the stored text are dropped.
    EXPECT_EQ(t.LastRowHoldingData(), 100);
    EXPECT_EQ(t.Cell(100, 1), "100");
    EXPECT_EQ(t.Cell(101, 1), "");
}

TEST(AxialCells, AcceptNumbersWithEitherDecimalPoint) {
    zbtest::RecordedMessages texts;
    for (const char* good : {"", "50", "80.5", "80,5", ".5", "150."})
        EXPECT_EQ(zb::AxialCellFault(good), std::nullopt) << good;
    struct Case {
        const char* text;
        const char* message;
    } bad[] = {
        {"abc", "<148>abc<81>abc"}, {"50%", "<148>%<81>50%"}, {"1.2.3", "<148>.3<81>1.2.3"},
        {"-5", "<148>-5<81>-5"},    {".", "<148>.<81>."},
    };
    // Each expected string puts the rejected part after <148> and the whole entry after <81>: the
    // trailing ".3" of "1.2.3", the "%" of "50%", and all of "-5".
    for (const Case& c : bad)
        EXPECT_EQ(zb::AxialCellFault(c.text), std::string(c.message)) << c.text;
}

} // namespace
