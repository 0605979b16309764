/*
 * Checks SaveSFData and LoadSFData, which convert a SpeedFeedTable to and from three texts: row
 * headers, column headers and cells. The format is set by SFDataFormatScope: text format joins
 * values with tabs, and binary format holds four characters per value. Tables pass either through
 * a database recordset, on both engines, or directly through SFTexts. Failures go to the installed
 * trap handler under "SFLIB-LoadSFData" or "SFLIB-SaveSFData". The handler's answer decides the
 * next step: "I" carries on and "A" stops. Trace lines go to the debug trace handler.
 */
#include "library/table/SFLib.h"

#include "library/steps/GuardedSteps.h"
#include "library/steps/Messages.h"
#include "library/numbers/NumberFormat.h"
#include "platform/CodePage.h"

#include "../fixtures/EngineFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

using namespace zb;

namespace {

using FormatScope = zbtest::SFDataFormatScope;

// Records every failure a routine reports and answers with a fixed letter.
struct ScriptedTrap {
    // One entry per reported failure, holding where it was reported, its error number and its
    // description.
    struct Report {
        std::string location;
        int number;
        std::string description;
    };
    std::vector<Report> reports;
    ScopedTrapHandler scope;
    // reports is declared before scope, so the handler that writes into it is uninstalled before
    // reports is destroyed.
    explicit ScriptedTrap(std::string answer = "I")
        : scope([this, answer](const std::string& location, const RuntimeError& e, const std::string&) {
              reports.push_back({location, e.Number(), e.Description()});
              return answer;
          }) {}
};

// Used as a binary ROWDATA text of a chosen length, for checking how many rows that length yields.
std::string Count(std::size_t n, char c = 'x') {
    return std::string(n, c);
}

// Row headers are i/16, column headers k/8, odd-column cells 100·i and even-column cells 0.001·j.
// Row 3 has 1e6 subtracted from every cell to give large negatives. Cell[3][1] becomes exactly
// -999700, while Cell[3][2] rounds to -1e6 because float spacing near 1e6 is 0.0625.
SpeedFeedTable SampleTable(int rows, int cols) {
    SpeedFeedTable t;
    t.Rows = static_cast<std::int16_t>(rows);
    t.Cols = static_cast<std::int16_t>(cols);
    for (int i = 1; i <= rows; ++i)
        t.Cell[i][0] = 0.0625f * static_cast<float>(i);
    for (int k = 1; k <= cols; ++k)
        t.Cell[0][k] = static_cast<float>(k) / 8.0f;
    for (int i = 1; i <= rows; ++i)
        for (int j = 1; j <= cols; ++j)
            t.Cell[i][j] = (j % 2 ? 100.0f * static_cast<float>(i) : 0.001f * static_cast<float>(j)) -
                           (i == 3 ? 1e6f : 0);
    return t;
}

// Compares every header and cell except [0][0]. The expected side goes through RoundToStored,
// since a stored value need not equal the float it came from. ASSERT only leaves this helper, so a
// size mismatch skips the cell loop.
void ExpectSameTable(const SpeedFeedTable& a, const SpeedFeedTable& b) {
    ASSERT_EQ(a.Rows, b.Rows);
    ASSERT_EQ(a.Cols, b.Cols);
    for (int i = 0; i <= a.Rows; ++i)
        for (int j = 0; j <= a.Cols; ++j)
            if (i || j) {
                EXPECT_EQ(a.Cell[i][j], RoundToStored(b.Cell[i][j])) << i << "," << j;
            }
}

// Load and save of a table row, on both engines.
class SFLibRows : public zbtest::EngineTest {};
// Instantiates the SFLibRows tests once per engine, and GetParam() names the engine.
ZB_BOTH_ENGINES(SFLibRows);

} // namespace

TEST_P(SFLibRows, TablesRoundTripThroughALibraryRowInBothEncodings) {
    for (int format : {SFFormatBinary, SFFormatText}) {
        FormatScope scope(format);
        ScriptedTrap trap;
        zbtest::TestDatabase lib(GetParam());
        auto c = lib.Open();
        zbtest::AddTableRow(c, 1, 1, 11, "HSS");
        // The largest table allowed, so each encoding must hold every cell.
        const SpeedFeedTable full = SampleTable(kMaxTableRows, kMaxTableCols);
        {
            auto rs = Recordset::Open(c, "SFTABLE", "MATINDEX=?", {1}, LockType::Optimistic);
            SaveSFData(rs, full);
            // A connection that cannot hold NUL characters refuses a binary table when Update
            // runs. The error names DATAFORMAT 1, and SFDATA stays empty, as the row was added.
            if (format == SFFormatBinary && !c.HoldsNulCharacters()) {
                // A server library keeps the text encoding: a binary table is refused, saying
                // so, and the row keeps what it had.
                try {
                    rs.Update();
                    ADD_FAILURE() << "binary table stored";
                } catch (const RuntimeError& e) {
                    EXPECT_NE(e.Description().find("DATAFORMAT 1"), std::string::npos) << e.Description();
                }
                auto check = Recordset::Open(c, "SFTABLE", "MATINDEX=?", {1});
                EXPECT_EQ(FieldText(check["SFDATA"]), "");
                continue;
            }
            rs.Update();
        }
        SpeedFeedTable loaded;
        // The table is read back on a separate read-only connection, so the check sees what was
        // stored.
        auto reader = lib.Open(OpenMode::ReadOnly);
        auto row = Recordset::Open(reader, "SFTABLE", "MATINDEX=?", {1});
        LoadSFData(row, loaded);
        ExpectSameTable(loaded, full);
        if (format == SFFormatBinary) {
            // Zero bytes are characters like any other: a binary row holds U+0000 and keeps it.
            std::string sf = FieldText(row["SFDATA"]);
            EXPECT_NE(sf.find('\0'), std::string::npos);
            // Utf8Length counts code points: 30 × 20 cells at four characters each is 2400, with
            // the NUL characters counted.
            EXPECT_EQ(Utf8Length(sf), 30u * 20u * 4u);
        }
        EXPECT_TRUE(trap.reports.empty());
    }
}

TEST(SFLib, TextTableOfThreeRowsAndFourColumns) {
    FormatScope scope(SFFormatText);
    SFTexts texts;
    SaveSFData(texts, SampleTable(3, 4));
    // Three row headers need two tabs, four column headers three, and twelve cells eleven.
    EXPECT_EQ(std::count(texts.rowData.begin(), texts.rowData.end(), '\t'), 2);
    EXPECT_EQ(std::count(texts.colData.begin(), texts.colData.end(), '\t'), 3);
    EXPECT_EQ(std::count(texts.sfData.begin(), texts.sfData.end(), '\t'), 11);
    EXPECT_EQ(texts.rowData, "0.0625\t0.125\t0.1875");
    // Row 1's cells are 100, 0.002 and 100, since odd columns hold 100·i and even columns 0.001·j.
    EXPECT_EQ(texts.sfData.substr(0, 14), "100\t0.002\t100\t");
    // A kind-2 table with three column headers keeps six column values, the last three 0.
    SpeedFeedTable endMill;
    endMill.Rows = 1;
    endMill.Cols = 6;
    endMill.Cell[0][1] = 0.25f, endMill.Cell[0][2] = 0.5f, endMill.Cell[0][3] = 1;
    SaveSFData(texts, endMill);
    // Six columns with three headers set are written as six values, and the unset ones come out as
    // 0.
    EXPECT_EQ(texts.colData, "0.25\t0.5\t1\t0\t0\t0");
}

TEST(SFLib, CountRules) {
    const std::string one = SingleToChars(1.0f), two = SingleToChars(2.0f);
    struct Case {
        const char* name;
        int format;
        std::string row, col, cells;
        int rows, cols;
        std::vector<float> firstColumn; // Cell(i, 1) for i = 1 .. rows
    };
    // Text without COLDATA yields one column, so the cells read one per row. Binary without
    // COLDATA yields no columns and no cells. Row counts for odd binary lengths follow the four
    // listed cases, and none of the cases reports a failure.
    const Case cases[] = {
        {"text without COLDATA reads one column", SFFormatText, "1\t2", "", "5\t6", 2, 1, {5, 6}},
        {"binary without COLDATA reads no cells",
         SFFormatBinary,
         one + two,
         "",
         SingleToChars(5) + SingleToChars(6),
         2,
         0,
         {0, 0}},
        {"all empty, text", SFFormatText, "", "", "", 0, 1, {}},
        {"all empty, binary", SFFormatBinary, "", "", "", 0, 0, {}},
        {"binary length 5", SFFormatBinary, Count(5), "", "", 1, 0, {}},
        {"binary length 6", SFFormatBinary, Count(6), "", "", 2, 0, {}},
        {"binary length 10", SFFormatBinary, Count(10), "", "", 2, 0, {}},
        {"binary length 14", SFFormatBinary, Count(14), "", "", 4, 0, {}},
        {"binary cells cut short read zero bytes", SFFormatBinary, one + two, one, two, 2, 1, {2, 0}},
    };
    for (const auto& k : cases) {
        FormatScope scope(k.format);
        ScriptedTrap trap;
        SpeedFeedTable t;
        LoadSFData(SFTexts{k.row, k.col, k.cells}, t);
        EXPECT_EQ(t.Rows, k.rows) << k.name;
        EXPECT_EQ(t.Cols, k.cols) << k.name;
        for (std::size_t i = 0; i < k.firstColumn.size(); ++i)
            EXPECT_EQ(t.Cell[i + 1][1], k.firstColumn[i]) << k.name;
        EXPECT_TRUE(trap.reports.empty()) << k.name;
    }
}

TEST(SFLib, OversizedAndShortTablesAreReportedAndReadAsFarAsTheyFit) {
    for (int format : {SFFormatText, SFFormatBinary}) {
        FormatScope scope(format);
        // 31 rows, 22 columns: each row's cells stay in their row although two columns are cut.
        SpeedFeedTable big;
        std::vector<float> rowValues, colValues, cells;
        for (int i = 1; i <= 31; ++i)
            rowValues.push_back(static_cast<float>(i));
        for (int k = 1; k <= 22; ++k)
            colValues.push_back(static_cast<float>(k));
        for (int i = 1; i <= 31; ++i)
            for (int j = 1; j <= 22; ++j)
                cells.push_back(static_cast<float>(i * 100 + j));
        // Each row holds values i·100 + j, so where a value lands shows whether rows stayed
        // aligned.
        SFTexts texts{EncodeValues(rowValues, format), EncodeValues(colValues, format),
                      EncodeValues(cells, format)};
        {
            ScriptedTrap trap("I");
            LoadSFData(texts, big);
            // Answering "I" gives two reports, one for row 31 and one for column 21. The table is
            // cut to 30 × 20, and each row skips its two extra values: Cell[2][1] is 201, not 121.
            ASSERT_EQ(trap.reports.size(), 2u);
            EXPECT_EQ(trap.reports[0].location, "SFLIB-LoadSFData");
            EXPECT_EQ(trap.reports[0].number, ErrSubscriptOutOfRange);
            EXPECT_NE(trap.reports[0].description.find("row 31 of 31"), std::string::npos);
            EXPECT_NE(trap.reports[1].description.find("column 21 of 22"), std::string::npos);
            EXPECT_EQ(big.Rows, 30);
            EXPECT_EQ(big.Cols, 20);
            EXPECT_EQ(big.Cell[30][0], 30);
            EXPECT_EQ(big.Cell[0][20], 20);
            EXPECT_EQ(big.Cell[2][1], 201);
            EXPECT_EQ(big.Cell[30][20], 3020);
        }
        {
            // Leaving at the first report keeps what was read before it, and nothing after.
            ScriptedTrap trap("A");
            SpeedFeedTable left;
            LoadSFData(texts, left);
            EXPECT_EQ(trap.reports.size(), 1u);
            EXPECT_EQ(left.Rows, 30);
            EXPECT_EQ(left.Cell[30][0], 30);
            EXPECT_EQ(left.Cell[0][1], 0);
            EXPECT_EQ(left.Cell[1][1], 0);
        }
    }
    FormatScope scope(SFFormatText);
    ScriptedTrap trap("I");
    SpeedFeedTable t;
    t.Cell[2][2] = -7; // as the caller left it
    // Two column headers and two rows need four cells, but SFDATA holds three. The three are read
    // in order, so Cell[2][1] is 21 and Cell[2][2] keeps the caller's -7.
    LoadSFData(SFTexts{"1\t2", "0\t0", "11\t12\t21"}, t);
    ASSERT_EQ(trap.reports.size(), 1u);
    EXPECT_NE(trap.reports[0].description.find("SFDATA holds 3 values"), std::string::npos);
    EXPECT_EQ(t.Cell[2][1], 21);
    EXPECT_EQ(t.Cell[2][2], -7);
    // A stored text beyond single range is an overflow, not infinity in the table.
    SpeedFeedTable huge;
    // The same trap is still active, so this report is the second one. The overflowing value is
    // reported as ErrOverflow and leaves 0 in the cell.
    LoadSFData(SFTexts{"1", "0", "1E50"}, huge);
    ASSERT_EQ(trap.reports.size(), 2u);
    EXPECT_EQ(trap.reports[1].number, ErrOverflow);
    EXPECT_EQ(huge.Cell[1][1], 0);
}

TEST_P(SFLibRows, UnreadableRowIsReportedUnderItsLocation) {
    ScriptedTrap trap("I");
    auto c = database().Open();
    zbtest::AddMaterialRow(c, 1, "1212");
    auto notATable = Recordset::Open(c, "MATTABLE", "");
    SpeedFeedTable t;
    // MATTABLE lacks the table fields. Answering "I" lets the load carry on, so three reports
    // arrive, the first being ErrDbItemNotFound.
    LoadSFData(notATable, t);
    ASSERT_EQ(trap.reports.size(), 3u);
    EXPECT_EQ(trap.reports[0].location, "SFLIB-LoadSFData");
    EXPECT_EQ(trap.reports[0].number, ErrDbItemNotFound);
}

TEST_P(SFLibRows, SavingARecordThatCannotBeStoredLeavesTheRowAlone) {
    auto c = database().Open();
    zbtest::AddTableRow(c, 1, 1, 11, "HSS", "old rows", "old cols", "old cells");
    struct Case {
        int format;
        SpeedFeedTable table;
        int number;
    };
    SpeedFeedTable tooMany = SampleTable(3, 2);
    tooMany.Rows = 31;
    SpeedFeedTable negative = SampleTable(3, 2);
    negative.Cols = -1;
    SpeedFeedTable infinite = SampleTable(3, 2);
    infinite.Cell[2][2] = std::numeric_limits<float>::infinity();
    // A binary table of 31 rows or a text table of -1 columns is out of range, and an infinite
    // cell is an overflow. Each is reported once by SaveSFData, and Update then leaves the old
    // field texts.
    const Case cases[] = {{SFFormatBinary, tooMany, ErrSubscriptOutOfRange},
                          {SFFormatText, negative, ErrSubscriptOutOfRange},
                          {SFFormatText, infinite, ErrOverflow}};
    for (const auto& k : cases) {
        FormatScope scope(k.format);
        ScriptedTrap trap("I");
        auto rs = Recordset::Open(c, "SFTABLE", "", {}, LockType::Optimistic);
        SaveSFData(rs, k.table);
        rs.Update();
        ASSERT_EQ(trap.reports.size(), 1u);
        EXPECT_EQ(trap.reports[0].location, "SFLIB-SaveSFData");
        EXPECT_EQ(trap.reports[0].number, k.number);
        auto check = Recordset::Open(c, "SFTABLE", "");
        EXPECT_EQ(FieldText(check["ROWDATA"]), "old rows");
        EXPECT_EQ(FieldText(check["SFDATA"]), "old cells");
    }
}

TEST(SFLib, TraceLinesOnlyWhileDebugModeIsOn) {
    std::vector<std::string> lines;
    // SetDebugTraceHandler returns the handler it replaces, which is put back at the end.
    auto previous = SetDebugTraceHandler([&](const std::string& line) { lines.push_back(line); });
    {
        FormatScope scope(SFFormatText);
        SpeedFeedTable t;
        LoadSFData(SFTexts{"0.5\t1", "", "10\t20"}, t);
        // In text format the raw fields are traced and each header is shown twice, as "value
        // (value)". Each data row line ends with a tab.
        const std::vector<std::string> expected = {
            "LoadSFData",
            "    SFDataFormat=Text",
            "    RowData='0.5\t1'",
            "    ColData=''",
            "    SFData='10\t20'",
            "    SFData.Rows=2",
            "    SFData.Cols=0",
            "    RowHeader1=0.5 (0.5)",
            "    RowHeader2=1 (1)",
            "    DataRow1=10 (10)\t",
            "    DataRow2=20 (20)\t",
        };
        EXPECT_EQ(lines, expected);
    }
    {
        FormatScope scope(SFFormatBinary);
        lines.clear();
        SpeedFeedTable t;
        // The binary trace prints values with the locale separator, giving 0,5 and 1,25. The
        // separator is reset straight after so that later output uses ".".
        SetLocaleDecimalSeparator(",");
        LoadSFData(SFTexts{SingleToChars(0.5f), SingleToChars(2), SingleToChars(1.25f)}, t);
        SetLocaleDecimalSeparator(".");
        const std::vector<std::string> expected = {
            "LoadSFData",         "    SFDataFormat=Binary", "    SFData.Rows=1",   "    SFData.Cols=1",
            "    RowHeader1=0,5", "    ColHeader1=2",        "    DataRow1=1,25\t",
        };
        EXPECT_EQ(lines, expected);
    }
    // With the previous handler back, a load traces nothing.
    SetDebugTraceHandler(previous);
    lines.clear();
    SpeedFeedTable t;
    LoadSFData(SFTexts{"1", "", "2"}, t);
    EXPECT_TRUE(lines.empty());
}
