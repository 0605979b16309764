#include "library/db/LibraryQueries.h"

#include "platform/Error.h"

#include "../fixtures/EngineFixture.h"

#include <gtest/gtest.h>

using namespace zb;
using zbtest::AddClassRow;
using zbtest::AddMaterialRow;
using zbtest::AddTableRow;

namespace {

// A binary text where the engine holds one; PostgreSQL libraries keep the text encoding.
std::string StoredValue(const Connection& c) { return c.HoldsNulCharacters() ? SingleToChars(0.25f) : "0.25"; }

struct QueriesLibrary {
    zbtest::TestDatabase database;
    Connection c = database.Open();
    explicit QueriesLibrary(zbtest::Engine engine) : database(engine) {
        AddMaterialRow(c, 1, "1212");
        AddMaterialRow(c, 2, "O'Hare bronze");
        AddMaterialRow(c, 3, "aluminum 6061");
        AddMaterialRow(c, 4, "Brass");
        c.Execute("INSERT INTO MATTABLE (MATINDEX, NAME1, NAME2) VALUES (5, NULL, 'S30400')");
        AddClassRow(c, 1, "Standard");
        AddClassRow(c, 2, "cnc");
        AddClassRow(c, 3, "Bob's shop");
        AddTableRow(c, 1, 1, 11, "HSS", StoredValue(c), "", "");
        AddTableRow(c, 1, 1, 11, "CARBIDE", "1", "", "");
        AddTableRow(c, 1, 1, 11, "O'NEIL'S DRILL", "2", "", "");
        AddTableRow(c, 1, 1, 1, "HSS", "3", "", "", "100\t80");
        AddTableRow(c, 1, 2, 11, "HSS", "4", "", "");
        AddTableRow(c, 2, 1, 11, "HSS", "5", "", "");
    }
};

class LibraryQueries : public zbtest::EngineTest {};
ZB_BOTH_ENGINES(LibraryQueries);

} // namespace

TEST_P(LibraryQueries, DataFormatOfTheFirstRow) {
    auto c = database().Open();
    EXPECT_FALSE(ReadDataFormat(c).has_value());
    c.Execute("INSERT INTO HEADERTABLE VALUES (NULL)");
    EXPECT_EQ(ReadDataFormat(c), 0);
    c.Execute("DELETE FROM HEADERTABLE");
    c.Execute("INSERT INTO HEADERTABLE VALUES (?)", {0.6}); // rounded to a whole number
    c.Execute("INSERT INTO HEADERTABLE VALUES (0)");
    EXPECT_EQ(ReadDataFormat(c), 1);
}

TEST_P(LibraryQueries, FindsExactlyTheNamedTable) {
    QueriesLibrary lib(GetParam());
    struct Case {
        double mat, cls, op;
        const char* tool;
        const char* expectedTool; // nullptr: no table
        const char* rowData;
    };
    const Case cases[] = {
        {1, 1, 11, "HSS", "HSS", nullptr},
        {1, 1, 11, "hss", "HSS", nullptr},                   // tool names match without regard to case
        {1, 1, 11, "", "CARBIDE", "1"},                      // "" is the first tool in name order
        {1, 1, 11, "O'Neil's Drill", "O'NEIL'S DRILL", "2"}, // an apostrophe selects its own row
        {1, 1, 11, "O'NEIL", nullptr, nullptr},
        {1, 1, 11, "x' OR '1'='1", nullptr, nullptr}, // a fragment is a name, nothing more
        {1, 2, 11, "HSS", "HSS", "4"},
        {2, 1, 11, "", "HSS", "5"},
        {1.5, 1, 11, "HSS", nullptr, nullptr}, // fractional keys match nothing
        {1, 1, 12, "", nullptr, nullptr},
    };
    for (const auto& k : cases) {
        auto record = FindSFRecord(lib.c, k.mat, k.cls, k.op, k.tool);
        if (!k.expectedTool) {
            EXPECT_FALSE(record.has_value()) << k.tool;
            continue;
        }
        ASSERT_TRUE(record.has_value()) << k.tool;
        EXPECT_EQ(record->toolName, k.expectedTool);
        if (k.rowData) {
            EXPECT_EQ(record->texts.rowData, k.rowData);
        }
    }
    // The stored characters come back whole (a binary text's U+0000 included).
    auto hss = FindSFRecord(lib.c, 1, 1, 11, "HSS");
    EXPECT_EQ(hss->texts.rowData, StoredValue(lib.c));
    EXPECT_EQ(FindSFRecord(lib.c, 1, 1, 1, "HSS")->emillRatios, "100\t80");
}

TEST_P(LibraryQueries, ToolNamesWithApostrophesCopyAndDeleteExactlyTheirRows) {
    QueriesLibrary lib(GetParam());
    const std::string tool = "o'neil's drill"; // another letter case than stored
    // Copy a tool's tables to another class as the editor does, with the name bound.
    int copied =
        lib.c.Execute("INSERT INTO SFTABLE SELECT MATINDEX, 2, OPINDEX, TOOLNAME, ROWDATA, COLDATA, SFDATA, "
                      "EMILLRATIOS FROM SFTABLE WHERE CLASSINDEX=1 AND TOOLNAME=?",
                      {tool});
    EXPECT_EQ(copied, 1);
    ASSERT_TRUE(FindSFRecord(lib.c, 1, 2, 11, "O'NEIL'S DRILL"));
    EXPECT_EQ(FindSFRecord(lib.c, 1, 2, 11, "O'NEIL'S DRILL")->texts.rowData, "2");
    // Deleting it removes its rows in both classes and nothing else.
    EXPECT_EQ(lib.c.Execute("DELETE FROM SFTABLE WHERE MATINDEX=1 AND TOOLNAME=?", {tool}), 2);
    EXPECT_EQ(lib.c.Execute("DELETE FROM SFTABLE WHERE TOOLNAME=?", {"O'NEIL"}), 0);
    EXPECT_EQ(ToolRows(lib.c, 1, 1).size(), 3u);
    EXPECT_EQ(ToolRows(lib.c, 1, 2).size(), 1u);
}

TEST_P(LibraryQueries, MaterialAndClassDirectory) {
    QueriesLibrary lib(GetParam());
    EXPECT_EQ(MaterialNameList(lib.c, 1, false),
              (std::vector<std::string>{"", "1212", "aluminum 6061", "Brass", "O'Hare bronze"}));
    // Hiding the template also drops the row without NAME1, as the comparison does.
    EXPECT_EQ(MaterialNameList(lib.c, 1, true),
              (std::vector<std::string>{"aluminum 6061", "Brass", "O'Hare bronze"}));
    EXPECT_EQ(MaterialNameList(lib.c, 2, false).back(), "S30400");

    EXPECT_EQ(MaterialIndexOf(lib.c, "ALUMINUM 6061"), 3);
    EXPECT_EQ(MaterialIndexOf(lib.c, "o'hare BRONZE"), 2);
    EXPECT_EQ(MaterialIndexOf(lib.c, "s30400", 2), 5);
    EXPECT_EQ(MaterialIndexOf(lib.c, "s30400", 0), 0); // column 0 is NAME1
    EXPECT_EQ(MaterialIndexOf(lib.c, "' OR ''='"), 0);
    try {
        MaterialIndexOf(lib.c, "x", 5);
        FAIL() << "no error";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.Number(), ErrInvalidCall);
    }

    EXPECT_EQ(ClassNameList(lib.c), (std::vector<std::string>{"Bob's shop", "cnc", "Standard"}));
    EXPECT_EQ(ClassIndexOf(lib.c, "CNC"), 2);
    EXPECT_EQ(ClassIndexOf(lib.c, "bob's shop"), 3);
    EXPECT_EQ(ClassIndexOf(lib.c, "none"), 0);
}

TEST_P(LibraryQueries, ToolRowsInOperationAndNameOrder) {
    QueriesLibrary lib(GetParam());
    auto rows = ToolRows(lib.c, 1, 1);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].opIndex, 1);
    EXPECT_EQ(rows[0].toolName, "HSS");
    EXPECT_EQ(rows[1].toolName, "CARBIDE");
    EXPECT_EQ(rows[2].toolName, "HSS");
    EXPECT_EQ(rows[3].toolName, "O'NEIL'S DRILL");
    EXPECT_TRUE(ToolRows(lib.c, 9, 1).empty());
}
