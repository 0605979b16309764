// The editor's operation table: names per application, headings per unit system, the slots it
// fills, and every difference from the server's catalogue.
#include "library/table/OperationTable.h"

#include "library/steps/GuardedSteps.h"

#include "../fixtures/EnglishTexts.h"

#include <gtest/gtest.h>

#include <set>

using namespace zb;

namespace {

// "T<n>" for every text, so that each field shows which text it was built from.
std::string Numbered(int n) {
    return "T" + std::to_string(n);
}

} // namespace

TEST(OperationTable, FillsEveryNamedSlotAndLeavesTheFourGaps) {
    sf::OperationTable ops = LoadSFOps(0, false, Numbered);
    EXPECT_EQ(ops[0].Kind, 43);
    const std::set<int> gaps{12, 13, 28, 36};
    for (int op = 1; op <= 43; ++op) {
        if (gaps.count(op)) {
            EXPECT_TRUE(ops[op].Name.empty()) << op;
            EXPECT_EQ(ops[op].Columns, 0) << op;
        } else {
            EXPECT_EQ(ops[op].Name, Numbered(600 + op)) << op;
        }
    }
    // The application picks its own block of names.
    EXPECT_EQ(LoadSFOps(1, false, Numbered)[9].Name, "T709");
    EXPECT_EQ(LoadSFOps(2, false, Numbered)[30].Name, "T830");
}

TEST(OperationTable, HeadingsFollowTheUnitSystem) {
    struct Case {
        int op, column;
        bool metric;
        const char* title;
    } cases[] = {
        {1, 1, false, "T438\r\nT98"},
        {1, 2, false, "T274\r\nT89"},
        {1, 2, true, "T274\r\nT96"},
        {5, 2, true, "T274\r\nT97"},
        {30, 1, false, "T406\r\nT377T84"},
        {37, 2, true, "T411T96"},
        {40, 1, false, "T571"},
        {40, 1, true, "T570"},
        {24, 2, true, "T274\r\nT92"},
        {31, 1, true, "T517\r\nT99"},
        {38, 2, true, "T406\r\nT377T91"},
        {11, 3, true, "T382"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LoadSFOps(0, c.metric, Numbered)[c.op].Title[c.column], c.title) << c.op << "/" << c.column;

    // The note of the band saw names the area unit.
    EXPECT_EQ(LoadSFOps(0, false, Numbered)[32].Notes, "T275T309T30");
    EXPECT_EQ(LoadSFOps(0, true, zbtest::EnglishText)[32].Notes, "Feed is in square centimeters per minute.");
    EXPECT_EQ(LoadSFOps(0, false, zbtest::EnglishText)[30].Title[1], "Removal\r\nper pass (in)");
}

// The editor's table describes the same tables as the server's catalogue, apart from the
// differences it is known for: 30 and 39 filled, and the cutting rate of 40 to 43 a plain
// number.
TEST(OperationTable, AgreesWithTheCatalogueExceptItsKnownDifferences) {
    const OperationCatalogue& server = StandardOperationCatalogue();
    const sf::OperationTable ops = LoadSFOps(0, false, Numbered);
    for (int op = 1; op <= 43; ++op) {
        const OperationDef& s = server[op];
        const sf::OperationDef& e = ops[op];
        if (op == 30 || op == 39) {
            EXPECT_TRUE(s.name.empty());
            EXPECT_FALSE(e.Name.empty());
            continue;
        }
        EXPECT_EQ(e.Name.empty(), s.name.empty()) << op;
        EXPECT_EQ(e.Kind, s.ranges) << op;
        EXPECT_EQ(e.RowUnits, s.range1Units) << op;
        EXPECT_EQ(e.ColUnits, s.range2Units) << op;
        EXPECT_EQ(e.Columns, s.columns) << op;
        for (int j = 1; j <= e.Columns; ++j) {
            const int expectedType = op >= 40 && j == 1 ? int{ColumnTypeNumber} : int{s.column[j].type};
            EXPECT_EQ(e.Type[j], expectedType) << op << "/" << j;
            EXPECT_EQ(e.Units[j], s.column[j].units) << op << "/" << j;
        }
    }
    EXPECT_EQ(server[40].column[1].type, ColumnTypeFeed);
}

TEST(OperationTable, PairedTables) {
    const sf::OperationTable ops = LoadSFOps(0, false, Numbered);
    for (int j = 1; j <= 20; ++j) {
        EXPECT_EQ(ops[9].Type[j], j % 2 ? ColumnTypeSpeed : ColumnTypeFeed) << j;
        EXPECT_EQ(ops[39].Type[j], j % 2 ? ColumnTypeNone : ColumnTypeNumber) << j;
        EXPECT_EQ(ops[39].Format[j], j % 2 ? "" : "##.##") << j;
    }
    EXPECT_EQ(ops[39].RowTitle, "T299");
    EXPECT_EQ(ops[39].ColTitle, "T300");
    EXPECT_EQ(ops[10].ColTitle, "T514");
    EXPECT_EQ(ops[39].Notes, "T237");
}

// Each operation is one step: a failing one is reported and left empty, the rest are filled.
TEST(OperationTable, AFailingOperationIsReportedAndSkipped) {
    std::vector<std::string> locations;
    ScopedTrapHandler trap([&](const std::string& location, const RuntimeError&, const std::string& options) {
        locations.push_back(location + " " + options);
        return std::string("I");
    });
    auto failing = [](int n) -> std::string {
        if (n == 611) throw RuntimeError(ErrOutOfMemory);
        return Numbered(n);
    };
    sf::OperationTable ops = LoadSFOps(0, false, failing);
    EXPECT_EQ(locations, std::vector<std::string>{"SFLIB-LoadSFOps RI"});
    EXPECT_TRUE(ops[11].Name.empty());
    EXPECT_EQ(ops[14].Name, "T614");
    EXPECT_EQ(ops[0].Kind, 43);
}
