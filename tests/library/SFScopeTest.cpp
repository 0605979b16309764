/*
 * Checks that an SFScope, whose material, class, operation and tool are each either fixed or left
 * open, selects exactly the matching SFTABLE rows. The same rows must come back when they are
 * opened as a recordset, counted, listed with row ids or deleted. The fixture holds twelve
 * operation-9 tables (2 materials × 2 classes × 3 tool names, two of the names containing
 * apostrophes) plus one operation-11 table. The text tests pin the strings SFScopeQueryText builds
 * for each wording, and the placeholder condition MakeSFScopeCondition returns.
 */
#include "library/db/SFScope.h"

#include "../fixtures/LibraryFixture.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>

namespace {

using Key = std::tuple<int, int, int, std::string>;

// Numeric fields come back as doubles and are cut to int. The set drops repeats, so its size
// matching CountSFScope shows that the recordset and the count agree.
std::set<Key> Selected(zb::Connection& c, const zb::SFScope& scope) {
    std::set<Key> keys;
    zb::Recordset rs = zb::OpenSFScope(c, scope, zb::LockType::ReadOnly);
    for (; !rs.IsEOF(); rs.MoveNext())
        keys.insert({static_cast<int>(rs["MATINDEX"].ToDouble()), static_cast<int>(rs["CLASSINDEX"].ToDouble()),
                     static_cast<int>(rs["OPINDEX"].ToDouble()), rs["TOOLNAME"].ToText()});
    return keys;
}

class SFScopeTest : public ::testing::Test {
protected:
    // 2 materials × 2 classes × 3 tools make 12 operation-9 rows; the operation-11 row makes 13,
    // the count an empty scope must select.
    void SetUp() override {
        c = lib.Open();
        for (int mat : {1, 2})
            for (int cls : {1, 2})
                for (const char* tool : {"HSS", "O'Hara", "x' OR '1'='1"})
                    zbtest::AddTableRow(c, mat, cls, 9, tool);
        zbtest::AddTableRow(c, 1, 1, 11, "HSS");
    }
    zbtest::LibraryFixture lib;
    zb::Connection c;
};

// Counts trace from the setup: operation 9 and one tool over open material and class give 2 × 2 =
// 4; material 2 alone gives 2 classes × 3 tools = 6; only HSS has an operation-11 table, so O'Hara
// there gives 0.
TEST_F(SFScopeTest, SelectsExactlyTheFixedKeysWithToolNamesTakenLiterally) {
    struct Case {
        zb::SFScope scope;
        size_t count;
    } cases[] = {
        {{}, 13},
        {{1, 1, 9, std::string("HSS")}, 1},
        {{1, 1, 9, std::string("hss")}, 1},  // the file compares names without case
        {{{}, {}, 9, std::string("O'Hara")}, 4},
        {{{}, {}, {}, std::string("x' OR '1'='1")}, 4},
        {{2, {}, {}, {}}, 6},
        {{{}, 2, 9, {}}, 6},
        {{1, 1, 11, std::string("O'Hara")}, 0},
    };
    for (const auto& tc : cases) {
        std::set<Key> keys = Selected(c, tc.scope);
        EXPECT_EQ(keys.size(), tc.count) << zb::SFScopeQueryText(tc.scope);
        EXPECT_EQ(zb::CountSFScope(c, tc.scope), static_cast<int>(tc.count));
        // Open keys may take any value, so only the fixed ones are checked on each row.
        for (const Key& k : keys) {
            if (tc.scope.material) {
                EXPECT_EQ(std::get<0>(k), *tc.scope.material);
            }
            if (tc.scope.classIndex) {
                EXPECT_EQ(std::get<1>(k), *tc.scope.classIndex);
            }
            if (tc.scope.operation) {
                EXPECT_EQ(std::get<2>(k), *tc.scope.operation);
            }
        }
    }
}

TEST_F(SFScopeTest, DeleteRemovesOnlyTheSelectedRows) {
    // 13 − 4 = 9 tables remain, and all five HSS tables survive, so the apostrophes in the name
    // did not widen the match.
    EXPECT_EQ(zb::DeleteSFScope(c, {{}, {}, 9, std::string("x' OR '1'='1")}), 4);
    EXPECT_EQ(zb::CountSFScope(c, {}), 9);
    EXPECT_EQ(zb::CountSFScope(c, {{}, {}, {}, std::string("HSS")}), 5);
}

// Both rows are the class-2 O'Hara tables of materials 1 and 2, in ascending row id. Passing 1 as
// the third argument spares material 1's row, which stays afterwards with its row id unchanged.
TEST_F(SFScopeTest, AnExcludedMaterialIsLeftOutAndRowsComeWithTheirKeys) {
    zb::SFScope scope;
    scope.classIndex = 2;
    scope.tool = "O'Hara";
    std::vector<zb::SFRowKeys> rows = zb::SFScopeRows(c, scope);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].keys, (zb::SFKeys{1, 2, 9, "O'Hara"}));
    EXPECT_EQ(rows[1].keys, (zb::SFKeys{2, 2, 9, "O'Hara"}));
    EXPECT_LT(rows[0].rowId, rows[1].rowId);
    EXPECT_EQ(zb::DeleteSFScope(c, scope, 1), 1);
    EXPECT_EQ(zb::SFScopeRows(c, scope), std::vector<zb::SFRowKeys>{rows[0]});
}

// The wordings differ in key order, brackets and spacing: the tool condition puts operation and
// tool first and has no SELECT. Every wording doubles apostrophes and leaves unset keys out.
TEST(SFScopeText, KeepsEachDocumentedWording) {
    const zb::SFScope all4{4, 1, 9, std::string("O'Hara")};
    zb::SFScope toolOnly;
    toolOnly.operation = 9;
    toolOnly.tool = "x' OR '1'='1";
    zb::SFScope endMill;
    endMill.operation = 9;
    struct Case {
        zb::SFScope scope;
        zb::SFScopeText form;
        std::string text;
    } cases[] = {
        {all4, zb::SFScopeText::BracketedQuery,
         "SELECT * FROM SFTABLE WHERE [MATINDEX]=4 AND [CLASSINDEX]=1 AND [OPINDEX]=9 AND [TOOLNAME]='O''Hara'"},
        {all4, zb::SFScopeText::ToolCondition,
         "[OPINDEX] = 9 AND [TOOLNAME] = 'O''Hara' AND [MATINDEX] = 4 AND [CLASSINDEX] = 1"},
        {toolOnly, zb::SFScopeText::ToolCondition, "[OPINDEX] = 9 AND [TOOLNAME] = 'x'' OR ''1''=''1'"},
        {all4, zb::SFScopeText::OperationFirstQuery,
         "SELECT * FROM SFTABLE WHERE OPINDEX=9 AND MATINDEX=4 AND CLASSINDEX=1 AND TOOLNAME='O''Hara'"},
        {endMill, zb::SFScopeText::OperationFirstQuery, "SELECT * FROM SFTABLE WHERE OPINDEX=9"},
    };
    for (const Case& tc : cases)
        EXPECT_EQ(zb::SFScopeQueryText(tc.scope, tc.form), tc.text);
}

TEST(SFScopeText, ShowsTheSelectionWithApostrophesDoubled) {
    // An empty scope still gets a WHERE clause, MATINDEX>0.
    EXPECT_EQ(zb::SFScopeQueryText({}), "SELECT * FROM SFTABLE WHERE MATINDEX>0");
    EXPECT_EQ(zb::SFScopeQueryText({4, 1, 9, std::string("O'Hara")}),
              "SELECT * FROM SFTABLE WHERE MATINDEX=4 AND CLASSINDEX=1 AND OPINDEX=9 AND TOOLNAME='O''Hara'");
    // Only the set keys get ? placeholders, here class and tool, and each placeholder has one
    // parameter in place of quoted text.
    zb::SFScopeCondition condition = zb::MakeSFScopeCondition({{}, 3, {}, std::string("HSS")});
    EXPECT_EQ(condition.where, "CLASSINDEX=? AND TOOLNAME=?");
    EXPECT_EQ(condition.params.size(), 2u);
}

} // namespace
