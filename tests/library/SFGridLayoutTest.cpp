// The grid layout of a speed/feed table: visible rows and columns per table kind, what each
// cell shows, SaveSF's Rows/Cols rule, typed entries (good and bad) and the leave-cell rules.
#include "library/table/SFGridLayout.h"

#include "library/numbers/NumberFormat.h"
#include "library/steps/Messages.h"
#include "library/table/TableEdits.h"

#include "../fixtures/EnglishTexts.h"
#include "../fixtures/RecordedMessages.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <set>

using namespace zb;

namespace {

// English texts, a unit system, and the messages the routines report.
struct Session {
    zbtest::RecordedMessages recorded;
    std::vector<std::string>& messages = recorded.messages;
    // Member initializers run before the constructor body, so this holds the flag that was in
    // force before this Session changed it.
    bool savedMetric = MetricModeFlag;
    // SetLanguageTextProvider returns the provider it replaces. The destructor puts that provider
    // back.
    LanguageTextProvider savedTexts = SetLanguageTextProvider(zbtest::EnglishText);
    explicit Session(bool metric = false) { MetricModeFlag = metric; }
    ~Session() {
        MetricModeFlag = savedMetric;
        SetLanguageTextProvider(savedTexts);
    }
    // MetricModeFlag is read at each call, so the active unit system picks the table. Both tables
    // are loaded once on the first call and shared by every Session.
    SFGridLayout Layout(int op) const {
        static const sf::OperationTable inch = LoadSFOps(0, false);
        static const sf::OperationTable metric = LoadSFOps(0, true);
        return SFGridLayout((MetricModeFlag ? metric : inch)[op], op);
    }
};

// Returns the grid columns 1..kGridColumns that the layout shows, as a sorted set so that it
// compares directly with a case's expectation.
std::set<int> VisibleColumns(const SFGridLayout& layout) {
    std::set<int> columns;
    for (int c = 1; c <= kGridColumns; ++c)
        if (layout.ColumnVisible(c)) columns.insert(c);
    return columns;
}

std::set<int> VisibleRows(const SFGridLayout& layout) {
    std::set<int> rows;
    for (int r = 1; r <= kGridRows; ++r)
        if (layout.RowVisible(r)) rows.insert(r);
    return rows;
}

// The range is inclusive at both ends. For example, Range(4, 22, 2) gives the ten values 4, 6,
// ..., 22.
std::set<int> Range(int from, int to, int step = 1) {
    std::set<int> s;
    for (int i = from; i <= to; i += step)
        s.insert(i);
    return s;
}

} // namespace

TEST(SFGridLayout, VisibleRowsAndColumnsPerKind) {
    Session run;
    struct Case {
        int op;
        std::set<int> columns;
        std::set<int> rows;
    } cases[] = {
        {5, {3, 4}, {2, 3}},             // kind 0: one data row, no headers
        {11, Range(1, 5), Range(2, 32)}, // kind 1: three columns
        {15, Range(1, 3), Range(2, 32)}, // kind 1: speed only
        {9, Range(1, 22), Range(1, 32)}, // kind 2: ten pairs
        {39,
         [] {
             // The set is {1, 2, 4, 6, ..., 22}: the two title columns plus every second data
             // column.
             auto s = Range(4, 22, 2);
             s.insert({1, 2});
             return s;
         }(),
         Range(1, 32)},        // even columns only
        {12, {}, Range(2, 3)}, // an empty slot lays out nothing
    };
    for (const Case& c : cases) {
        SFGridLayout layout = run.Layout(c.op);
        EXPECT_EQ(VisibleColumns(layout), c.columns) << c.op;
        EXPECT_EQ(VisibleRows(layout), c.rows) << c.op;
    }
    // Only headers and values can be typed into; column headers only above a pair's second column.
    SFGridLayout mill = run.Layout(9);
    // Enterable takes (column, row). In end-mill layout 9 the header row is row 1, and pairs take
    // columns (3,4), (5,6) and so on. Column 4 is the second column of the first pair, so it takes
    // a header, while column 5 is the first column of the next pair. Row 2 holds headings, and
    // column 2 holds the row headers down to row 32.
    EXPECT_TRUE(mill.Enterable(4, 1));
    EXPECT_FALSE(mill.Enterable(5, 1));
    EXPECT_FALSE(mill.Enterable(1, 5));
    EXPECT_FALSE(mill.Enterable(3, 2));
    EXPECT_TRUE(mill.Enterable(2, 32));
    // Kind 0 shows rows 2 and 3 only, so row 4 is outside its single data row.
    EXPECT_FALSE(run.Layout(5).Enterable(3, 4)); // kind 0 has one row
}

// Text(table, column, row): row 1 holds titles and row 2 headings, and column 1 shows the row
// title or the marker. Data row r reads table row r-2: column 2 shows that row's header
// Cell[i][0], and column c shows Cell[i][c-2].
TEST(SFGridLayout, CellTexts) {
    Session run;
    SpeedFeedTable drill{};
    drill.Rows = 2;
    drill.Cols = 3;
    drill.Cell[1][0] = 0.0625f;
    drill.Cell[1][1] = 1000;
    drill.Cell[1][2] = 0.0125f;
    drill.Cell[1][3] = 3;
    // A row header of -1 blanks the whole row, so grid row 4 shows "" in both its header and its
    // cells below.
    drill.Cell[2][0] = -1; // not in use
    SFGridLayout layout = run.Layout(11);
    EXPECT_EQ(layout.Text(drill, 1, 2), "Drill diameter");
    EXPECT_EQ(layout.Text(drill, 1, 1), ""); // kind 1 has no column title
    EXPECT_EQ(layout.Text(drill, 1, 3), "<=");
    EXPECT_EQ(layout.Text(drill, 3, 2), "Speed\r\n(SFM)");
    EXPECT_EQ(layout.Text(drill, 5, 2), "Peck Dias");
    EXPECT_EQ(layout.Text(drill, 3, 3), "1000");
    EXPECT_EQ(layout.Text(drill, 4, 3), ".0125");
    // Header and cell texts come from NumFMT with the column's unit and format, so the
    // expectations are built the same way rather than written out.
    EXPECT_EQ(layout.Text(drill, 2, 3), NumFMT(0.0625f, "inch", "##.###0"));
    EXPECT_EQ(layout.Text(drill, 5, 3), NumFMT(3.0f, "", "##.#"));
    EXPECT_EQ(layout.Text(drill, 2, 4), "");
    EXPECT_EQ(layout.Text(drill, 3, 4), "");

    SpeedFeedTable mill{};
    mill.Cell[0][3] = 0.75f;
    mill.Cell[2][5] = 400;
    SFGridLayout endMill = run.Layout(9);
    // Column header k sits at grid column 2k+2 above its pair. With k=3 that is column 8, which is
    // why Cell[0][3] shows there and column 7 is blank.
    EXPECT_EQ(endMill.Text(mill, 8, 1), NumFMT(0.75f, "inch", "##.###0")); // header 3 above pair 3
    EXPECT_EQ(endMill.Text(mill, 7, 1), "");
    EXPECT_EQ(endMill.Text(mill, 7, 4), "400");
    EXPECT_EQ(endMill.Text(mill, 1, 1), "Diameter of end mill");
    // CellOf maps a grid position to the table cell it edits: column 7 and row 4 give table row 2
    // and column 5. Positions with no cell, such as the first column of a pair in row 1, give an
    // empty optional.
    EXPECT_EQ(endMill.CellOf(8, 1), (TableCell{0, 3}));
    EXPECT_EQ(endMill.CellOf(7, 4), (TableCell{2, 5}));
    EXPECT_EQ(endMill.CellOf(2, 4), (TableCell{2, 0}));
    EXPECT_FALSE(endMill.CellOf(7, 1));

    EXPECT_EQ(run.Layout(4).Marker(), "<=");
    // Sessions restore in reverse order: this one puts back the flag that run set, and run's
    // destructor then restores the original.
    Session metric(true);
    // Stored values stay in inch units and are converted for display: 1000 ft/min times 0.3048 is
    // 304.80 m/min, and 0.0125 in times 25.4 is 0.3175 mm, shown as .318.
    EXPECT_EQ(metric.Layout(11).Text(drill, 3, 3), "304.80");
    EXPECT_EQ(metric.Layout(11).Text(drill, 4, 3), ".318");
    EXPECT_EQ(metric.Layout(4).Marker(), "=>");
    EXPECT_EQ(metric.Layout(11).Marker(), "<=");
}

TEST(SFGridLayout, SaveFixesRowsAndColsFromTheGrid) {
    Session run;
    // Builds a table whose listed row headers are 0.25·i and column headers 0.5·k, all non-zero,
    // with the given declared Rows and Cols.
    auto table = [](std::initializer_list<int> rowHeaders, std::initializer_list<int> colHeaders, int rows,
                    int cols) {
        SpeedFeedTable t{};
        t.Rows = static_cast<std::int16_t>(rows);
        t.Cols = static_cast<std::int16_t>(cols);
        for (int i : rowHeaders)
            t.Cell[i][0] = 0.25f * static_cast<float>(i);
        for (int k : colHeaders)
            t.Cell[0][k] = 0.5f * static_cast<float>(k);
        return t;
    };
    // FixTableSize ignores the declared counts. Rows becomes the last row with a header, and empty
    // rows before it stay. Kind 1 takes Cols from the operation: 2 for op 1, whatever was passed.
    // Kind 0 is always one row and two columns. Kind 2 doubles the count of column headers, with
    // none giving 1.
    struct Case {
        const char* what;
        int op;
        SpeedFeedTable table;
        int rows, cols;
    } cases[] = {
        {"a header typed in the first empty row extends", 11, table({1, 2, 3, 4}, {}, 3, 3), 4, 3},
        {"clearing the last header shortens", 11, table({1, 2}, {}, 3, 3), 2, 3},
        {"an empty header inside stays", 11, table({1, 3}, {}, 3, 3), 3, 3},
        {"no header at all", 11, table({}, {}, 3, 3), 0, 3},
        {"kind 1 keeps the operation's columns", 1, table({1}, {}, 1, 5), 1, 2},
        {"kind 0 is always one row", 5, table({1, 2, 3}, {}, 3, 0), 1, 2},
        {"a third column header extends to 6", 9, table({1}, {1, 2, 3}, 1, 4), 1, 6},
        {"no column header gives 1", 9, table({1}, {}, 1, 4), 1, 1},
        {"a header too small to show is not kept", 11,
         [&] {
             auto t = table({1}, {}, 2, 3);
             // A header of 1e-6 is too small to show at the display format's precision, so it
             // counts as empty and Rows falls back to 1.
             t.Cell[2][0] = 1e-6f;
             return t;
         }(),
         1, 3},
    };
    for (Case& c : cases) {
        run.Layout(c.op).FixTableSize(c.table);
        EXPECT_EQ(c.table.Rows, c.rows) << c.what;
        EXPECT_EQ(c.table.Cols, c.cols) << c.what;
    }
}

TEST(SFGridLayout, TypedEntries) {
    struct Case {
        const char* typed;
        bool metric;
        int op, column, row;
        CellEntry::Result result;
        // Every case starts from a fresh table whose target cell holds 7. A Refused entry must
        // leave that 7 in place.
        float stored;        // the cell afterwards (it starts at 7)
        const char* message; // the start of the one message reported, "" for none
    } cases[] = {
        {"2*0.5", false, 1, 4, 3, CellEntry::Stored, 1.0f, ""},
        {"25mm", false, 1, 2, 3, CellEntry::Stored, 0.9843f, ""},
        {"0,5", false, 1, 4, 3, CellEntry::Stored, 0.5f, ""},
        {"300", true, 1, 3, 3, CellEntry::Stored, 984.252f, ""}, // metres per minute typed
        {"0.75", false, 9, 8, 1, CellEntry::Stored, 0.75f, ""},  // column header 3
        {"", false, 1, 3, 3, CellEntry::Stored, 0.0f, ""},       // clearing a cell
        {"~see note", false, 1, 3, 3, CellEntry::Literal, 0.0f, ""},
        {"1e-5", false, 1, 3, 3, CellEntry::Stored, 1.0f, "Unexpected 'e'"}, // the evaluator's partial result
        {"abc", false, 1, 3, 3, CellEntry::Refused, 7.0f, "Unexpected 'abc' in the expression abc"},
        {"12 apples", false, 1, 3, 3, CellEntry::Refused, 7.0f, "Unexpected 'apples'"},
        {"1e39", false, 1, 3, 3, CellEntry::Refused, 7.0f, "Overflow"},
        {"2e38m", true, 1, 3, 3, CellEntry::Refused, 7.0f, "Overflow"}, // beyond the range once in feet
        {"5", false, 1, 3, 2, CellEntry::Refused, 7.0f, ""},            // a heading is not entered
    };
    for (const Case& c : cases) {
        Session run(c.metric);
        SFGridLayout layout = run.Layout(c.op);
        SpeedFeedTable table{};
        // A heading has no table cell, so in the "5" case nothing is preset, and the entry is
        // refused without a message.
        std::optional<TableCell> cell = layout.CellOf(c.column, c.row);
        if (cell) table.Cell[cell->row][cell->column] = 7;
        CellEntry entry = layout.Enter(table, c.column, c.row, c.typed);
        EXPECT_EQ(entry.result, c.result) << c.typed;
        if (cell) {
            EXPECT_NEAR(table.Cell[cell->row][cell->column], c.stored, 1e-3) << c.typed;
        }
        if (*c.message) {
            ASSERT_EQ(run.messages.size(), 1u) << c.typed;
            EXPECT_EQ(run.messages[0].rfind(c.message, 0), 0u) << c.typed << ": " << run.messages[0];
        } else {
            // The streamed messages[0] is only evaluated when the check fails, that is when the
            // list is not empty.
            EXPECT_TRUE(run.messages.empty()) << c.typed << ": " << run.messages[0];
        }
        // A text starting with "~" is kept as a literal: the cell is cleared to 0 and the typed
        // text comes back in entry.literal.
        if (entry.result == CellEntry::Literal) {
            EXPECT_EQ(entry.literal, c.typed);
        }
    }
}

// LeaveCell(op, column, row, newColumn, newRow) returns where focus ends after a move or click.
// For example, moving right from the ninth header at column 20 lands on column 22 in the first
// data row, not in row 1.
TEST(SFGridLayout, LeaveCell) {
    struct Case {
        const char* what;
        int op, column, row, newColumn, newRow;
        GridPosition to;
    } cases[] = {
        {"up in the first data row stays", 11, 3, 3, 3, 2, {3, 3}},
        {"end mills go up to their column header", 9, 4, 3, 4, 2, {4, 1}},
        {"but not above a speed column", 10, 3, 3, 3, 2, {3, 3}},
        {"left from column 3 reaches the row header", 11, 3, 5, 2, 5, {2, 5}},
        {"never column 1", 11, 2, 5, 1, 5, {2, 5}},
        {"right along the headers skips the speed columns", 9, 4, 1, 5, 1, {6, 1}},
        {"right from the ninth header", 9, 20, 1, 21, 1, {22, 3}},
        {"left along the headers", 9, 8, 1, 7, 1, {6, 1}},
        {"left from the first header", 9, 4, 1, 3, 1, {3, 3}},
        {"down from a header skips the headings", 9, 6, 1, 6, 2, {6, 3}},
        {"a click above a speed column stays", 9, 3, 5, 5, 1, {3, 5}},
        {"a click on a header goes there", 9, 3, 5, 6, 1, {6, 1}},
        {"an ordinary move", 11, 3, 4, 4, 4, {4, 4}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LeaveCell(c.op, c.column, c.row, c.newColumn, c.newRow), c.to) << c.what;
}

// Structure edits and the save that follows: an empty row inside the table stays, an empty row
// after it does not.
TEST(SFGridLayout, StructureEditsThenSave) {
    Session run;
    SFGridLayout drill = run.Layout(11);
    SpeedFeedTable five{};
    five.Rows = 5;
    five.Cols = 3;
    for (int i = 1; i <= 5; ++i)
        five.Cell[i][0] = 0.125f * static_cast<float>(i);

    // Inserting at row 3 shifts the old rows 3..5 down and leaves a zero header in row 3.
    // FixTableSize keeps it because row 6 still has a header, so Rows is 6.
    SpeedFeedTable middle = five;
    ASSERT_TRUE(InsertRow(middle, 3));
    drill.FixTableSize(middle);
    EXPECT_EQ(middle.Rows, 6);
    EXPECT_EQ(middle.Cell[3][0], 0);

    SpeedFeedTable after = five;
    // Inserting at row 6 adds an empty row at the end, and FixTableSize trims it back to 5.
    ASSERT_TRUE(InsertRow(after, 6));
    drill.FixTableSize(after);
    EXPECT_EQ(after.Rows, 5);

    SpeedFeedTable only{};
    only.Rows = 1;
    only.Cols = 3;
    only.Cell[1][0] = 0.5f;
    // Deleting the only row leaves no header, so FixTableSize sets Rows to 0.
    ASSERT_TRUE(DeleteRow(only, 1));
    drill.FixTableSize(only);
    EXPECT_EQ(only.Rows, 0);
}
