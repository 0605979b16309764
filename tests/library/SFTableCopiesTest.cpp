// Copies of tools and classes, class deletion, paste and the end-mill ratio change on a real
// library (a file, and a PostgreSQL database): what is written, what is left alone, and what a
// failure part-way leaves.
#include "library/db/SFTableCopies.h"

#include "library/db/LibraryQueries.h"

#include "library/steps/GuardedSteps.h"
#include "platform/AsciiText.h"

#include "../fixtures/EngineFixture.h"
#include "../fixtures/RecordedMessages.h"
#include "../fixtures/Triggers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <tuple>

namespace {

using zb::SFKeys;
using Key = std::tuple<int, int, int, std::string>;
using Tables = std::multimap<Key, std::string>;

// A table's four texts, made from a label so that every table is told apart.
void AddTable(zb::Connection& c, int mat, int cls, int op, const std::string& tool,
              const std::string& label) {
    // The prefixes r, c, s and e keep the four columns apart; label 1/1/9/HSS gives
    // r1/1/9/HSS|c1/1/9/HSS|s1/1/9/HSS|e1/1/9/HSS.
    zbtest::AddTableRow(c, mat, cls, op, tool, "r" + label, "c" + label, "s" + label, "e" + label);
}

// Label(1, 1, 9, "O'Hara") gives 1/1/9/O'Hara; used as a table's label, it lets a copy's texts
// name the table they came from.
std::string Label(int mat, int cls, int op, const std::string& tool) {
    return std::to_string(mat) + "/" + std::to_string(cls) + "/" + std::to_string(op) + "/" + tool;
}

// Every table of the library: keys -> the four texts joined.
Tables AllTables(zb::Connection& c) {
    Tables tables;
    // A multimap keeps doubled keys as separate entries, so a paste that added a row instead of
    // replacing one fails the comparison.
    zb::Statement st =
        c.Query("SELECT MATINDEX, CLASSINDEX, OPINDEX, TOOLNAME, ROWDATA || '|' || COLDATA || '|' || "
                "SFDATA || '|' || EMILLRATIOS FROM SFTABLE");
    while (st.Next())
        tables.emplace(Key{st.ColumnWhole(0), st.ColumnWhole(1), st.ColumnWhole(2), st.ColumnText(3)},
                       st.ColumnText(4));
    return tables;
}

// The same table: tool names match without regard to letter case, as the library compares them.
bool SameTable(const Key& a, const Key& b) {
    // Pairs a written key such as 3/2/9/O'Hara with an existing 3/2/9/o'hara table.
    return std::get<0>(a) == std::get<0>(b) && std::get<1>(a) == std::get<1>(b) &&
           std::get<2>(a) == std::get<2>(b) && zb::EqualsNoCase(std::get<3>(a), std::get<3>(b));
}

std::string Whole(const std::string& label) {
    return "r" + label + "|c" + label + "|s" + label + "|e" + label;
}

// A trap that records the locations it is asked about and answers in turn (the last answer
// again when the list runs out).
struct ScriptedTrap {
    explicit ScriptedTrap(std::vector<std::string> answers)
        : answers_(std::move(answers)),
          scope_([this](const std::string& location, const zb::RuntimeError&, const std::string&) {
              locations.push_back(location);
              if (onFailure) onFailure();
              std::string answer = answers_.empty() ? "A" : answers_.front();
              if (answers_.size() > 1) answers_.erase(answers_.begin());
              return answer;
          }) {}
    std::vector<std::string> locations;
    std::function<void()> onFailure;

private:
    std::vector<std::string> answers_;
    // Declared last, so it is built after the fields its handler reads and destroyed before them.
    zb::ScopedTrapHandler scope_;
};

class SFTableCopiesTest : public zbtest::EngineTest {
protected:
    void SetUp() override {
        zbtest::EngineTest::SetUp();
        // When the base has skipped or failed, the connection is never opened and the fixture
        // stays empty.
        if (IsSkipped() || HasFailure()) return;
        c = database().Open();
        // Classes 1 to 3 get class rows, but only classes 1 and 2 get tables.
        for (int cls : {1, 2, 3})
            zbtest::AddClassRow(c, cls, "Class " + std::to_string(cls));
        for (int mat : {1, 2})
            for (int cls : {1, 2})
                for (const char* tool : {"HSS", "O'Hara", "x' OR '1'='1"})
                    AddTable(c, mat, cls, 9, tool, Label(mat, cls, 9, tool));
        AddTable(c, 1, 1, 11, "HSS", Label(1, 1, 11, "HSS"));
    }
    zb::Connection c;
    zbtest::RecordedMessages texts;
};
ZB_BOTH_ENGINES(SFTableCopiesTest);

TEST_P(SFTableCopiesTest, ANewToolCopiesTheSelectedTablesAndLeavesExistingOnesAlone) {
    // Another "diamond" table is there already in material 2, class 2.
    AddTable(c, 2, 2, 9, "diamond", "mine");
    const Tables before = AllTables(c);
    // Material and class fixed or (0) all; always operation 9 and tool "O'Hara".
    struct Case {
        int mat, cls;
        std::vector<Key> added;
    } cases[] = {
        {1, 1, {{1, 1, 9, "Diamond"}}},
        {0, 2, {{1, 2, 9, "Diamond"}}},
        {0, 0, {{1, 1, 9, "Diamond"}, {1, 2, 9, "Diamond"}, {2, 1, 9, "Diamond"}}},
    };
    for (const Case& tc : cases) {
        zb::SFScope scope;
        if (tc.mat) scope.material = tc.mat;
        if (tc.cls) scope.classIndex = tc.cls;
        scope.operation = 9;
        scope.tool = "O'Hara";
        // Removes the previous case's copies but keeps the existing diamond table at 2/2, so every
        // case starts from before.
        c.Execute("DELETE FROM SFTABLE WHERE TOOLNAME='Diamond' AND NOT (MATINDEX=2 AND CLASSINDEX=2)");
        // The diamond table at 2/2 matches Diamond without case, so with class 2 open the copy
        // goes only to material 1, and with both keys open it goes to the three other pairs.
        zb::BatchOutcome outcome = zb::CopyToolTables(c, scope, "Diamond");
        EXPECT_TRUE(outcome.complete);
        Tables after = AllTables(c);
        for (const Key& key : tc.added) {
            ASSERT_EQ(after.count(key), 1u) << std::get<0>(key) << "/" << std::get<1>(key);
            auto [mat, cls, op, tool] = key;
            // All four texts come from the O'Hara table with the same material, class and
            // operation.
            EXPECT_EQ(after.find(key)->second, Whole(Label(mat, cls, op, "O'Hara")));
            after.erase(key);
        }
        // Once the added tables are taken out, the rest must equal the library before the copy,
        // the existing diamond table included.
        EXPECT_EQ(after, before) << zb::SFScopeQueryText(scope);
    }
}

TEST_P(SFTableCopiesTest, ANewClassGetsCopiesOfEveryTableOfTheCurrentClassAndNothingElse) {
    // A class-7 table with no class row.
    AddTable(c, 2, 7, 11, "HSS", "left by a class removed elsewhere");
    const Tables before = AllTables(c);
    zb::BatchOutcome outcome = zb::AddClassWithTables(c, "Heavy", 7, 1);
    EXPECT_TRUE(outcome.complete);
    // Class 1 holds 2 materials × 3 tools at operation 9, plus 1/1/11/HSS: 6 + 1 = 7 copies.
    EXPECT_EQ(outcome.written, 7);
    EXPECT_EQ(zbtest::CountOf(c, "SELECT COUNT(*) FROM CLASSTABLE WHERE CLASSINDEX=7 AND CLASSNAME='Heavy'"),
              1);
    Tables expected;
    // Every class-7 table that was there before, the stray 2/7/11/HSS included, is left out of the
    // expected set.
    for (const auto& [key, texts] : before) {
        auto [mat, cls, op, tool] = key;
        if (cls != 7) expected.emplace(key, texts);
        if (cls == 1) expected.emplace(Key{mat, 7, op, tool}, texts);
    }
    EXPECT_EQ(AllTables(c), expected);

    // An index taken meanwhile (another program): the class row fails and nothing is copied.
    ScriptedTrap trap({"I"});
    outcome = zb::AddClassWithTables(c, "Twice", 7, 2);
    EXPECT_EQ(trap.locations, std::vector<std::string>{"ZELBRIN-AddClass"});
    EXPECT_EQ(outcome.written, 0);
    EXPECT_EQ(AllTables(c), expected);
}

TEST_P(SFTableCopiesTest, DeletingAClassTakesItsTablesInOneTransaction) {
    zb::DeleteClassRecords(c, 2);
    EXPECT_EQ(zbtest::CountOf(c, "SELECT COUNT(*) FROM CLASSTABLE WHERE CLASSINDEX=2"), 0);
    EXPECT_EQ(zbtest::CountOf(c, "SELECT COUNT(*) FROM SFTABLE WHERE CLASSINDEX=2"), 0);
    // 13 tables less the 6 of class 2 leaves 7.
    EXPECT_EQ(zbtest::CountOf(c, "SELECT COUNT(*) FROM SFTABLE"), 7);

    // The tables cannot be deleted: the class stays as well.
    zbtest::AddFailure(c, "keep", "BEFORE DELETE", "SFTABLE", "");
    EXPECT_THROW(zb::DeleteClassRecords(c, 1), zb::RuntimeError);
    // The class row stays when the table delete throws, and no transaction is left open.
    EXPECT_EQ(zbtest::CountOf(c, "SELECT COUNT(*) FROM CLASSTABLE WHERE CLASSINDEX=1"), 1);
    EXPECT_FALSE(c.InTransaction());
}

TEST_P(SFTableCopiesTest, EachKindOfPasteReplacesOrAddsItsTargetsOnly) {
    // Material 3 is the target: it holds some of the tables already.
    AddTable(c, 3, 1, 9, "HSS", "old 3/1/9/HSS");
    AddTable(c, 3, 2, 9, "o'hara", "old 3/2/9/o'hara");
    AddTable(c, 3, 3, 9, "HSS", "old 3/3/9/HSS");
    const Tables before = AllTables(c);
    const SFKeys copiedAt{1, 1, 9, "O'Hara"};
    const SFKeys pastedAt{3, 2, 9, "o'hara"};
    // From 1/1/9/O'Hara onto 3/2/9/o'hara: Tool moves only that table; Class moves every
    // material-1, class-1 table of any operation into class 2; Operation moves every material-1,
    // operation-9 table into the same class of material 3.
    struct Case {
        zb::CopyKind kind;
        std::map<Key, std::string> written; // target -> source label
    } cases[] = {
        {zb::CopyKind::Tool, {{{3, 2, 9, "o'hara"}, Label(1, 1, 9, "O'Hara")}}},
        {zb::CopyKind::Class,
         {{{3, 2, 9, "HSS"}, Label(1, 1, 9, "HSS")},
          {{3, 2, 9, "o'hara"}, Label(1, 1, 9, "O'Hara")},
          {{3, 2, 9, "x' OR '1'='1"}, Label(1, 1, 9, "x' OR '1'='1")},
          {{3, 2, 11, "HSS"}, Label(1, 1, 11, "HSS")}}},
        {zb::CopyKind::Operation,
         {{{3, 1, 9, "HSS"}, Label(1, 1, 9, "HSS")},
          {{3, 1, 9, "O'Hara"}, Label(1, 1, 9, "O'Hara")},
          {{3, 1, 9, "x' OR '1'='1"}, Label(1, 1, 9, "x' OR '1'='1")},
          {{3, 2, 9, "HSS"}, Label(1, 2, 9, "HSS")},
          {{3, 2, 9, "o'hara"}, Label(1, 2, 9, "O'Hara")},
          {{3, 2, 9, "x' OR '1'='1"}, Label(1, 2, 9, "x' OR '1'='1")}}},
    };
    for (const Case& tc : cases) {
        // Material 3 is rebuilt from before, so each kind pastes over the same starting tables.
        c.Execute("DELETE FROM SFTABLE WHERE MATINDEX=3");
        for (const auto& [key, texts] : before)
            if (std::get<0>(key) == 3) {
                auto [mat, cls, op, tool] = key;
                AddTable(c, mat, cls, op, tool, "old " + Label(mat, cls, op, tool));
            }
        zb::CopyBuffer buffer{tc.kind, zb::CopySource(tc.kind, copiedAt), {}};
        zb::BatchOutcome outcome = zb::PasteTables(c, buffer, pastedAt);
        EXPECT_TRUE(outcome.complete);
        Tables expected;
        for (const auto& [key, texts] : before) {
            // A replaced table keeps its keys as they were written (letter case of the name).
            auto target = std::find_if(tc.written.begin(), tc.written.end(),
                                       [&](const auto& w) { return SameTable(w.first, key); });
            expected.emplace(key, target == tc.written.end() ? texts : Whole(target->second));
        }
        // Targets with no table before the paste, such as 3/2/9/HSS for the class paste, become
        // new rows under the written key.
        for (const auto& [key, label] : tc.written)
            if (std::none_of(before.begin(), before.end(),
                             [&](const auto& b) { return SameTable(b.first, key); }))
                expected.emplace(key, Whole(label));
        EXPECT_EQ(AllTables(c), expected) << zb::CopyKindName(tc.kind);
    }
}

TEST_P(SFTableCopiesTest, AMaterialPasteWritesEveryTableOfTheSourceAndTakesItsTextsAsTheyAreThen) {
    AddTable(c, 3, 1, 9, "HSS", "old");
    // The buffer is made before the edit, yet the pasted row carries the edited text.
    zb::CopyBuffer buffer{
        zb::CopyKind::Material, zb::CopySource(zb::CopyKind::Material, {2, 1, 9, "HSS"}), {}};
    // Edited after the copy, before the paste.
    c.Execute("UPDATE SFTABLE SET SFDATA='edited' WHERE MATINDEX=2 AND CLASSINDEX=1 AND OPINDEX=9 AND "
              "TOOLNAME='HSS'");
    EXPECT_TRUE(zb::PasteTables(c, buffer, {3, 1, 9, "HSS"}).complete);
    // Material 2 has 2 classes × 3 tools at operation 9, each landing in material 3 under the same
    // class, operation and tool.
    for (int cls : {1, 2})
        for (const char* tool : {"HSS", "O'Hara", "x' OR '1'='1"}) {
            std::optional<zb::SFRecord> pasted = zb::FindSFRecord(c, 3, cls, 9, tool);
            ASSERT_TRUE(pasted);
            const std::string label = Label(2, cls, 9, tool);
            EXPECT_EQ(pasted->texts.sfData, cls == 1 && std::string(tool) == "HSS" ? "edited" : "s" + label);
            EXPECT_EQ(pasted->emillRatios, "e" + label);
        }
    EXPECT_EQ(zbtest::CountOf(c, "SELECT COUNT(*) FROM SFTABLE WHERE MATINDEX=3"),
              6); // replaced, not doubled
    // Into the source itself: the rows are written with their own texts.
    const Tables before = AllTables(c);
    // Each table is rewritten with its own texts, the edited one included, so nothing changes.
    EXPECT_TRUE(zb::PasteTables(c, buffer, {2, 1, 9, "HSS"}).complete);
    EXPECT_EQ(AllTables(c), before);
}

// 250 tables of material 2 pasted into material 3, which holds older copies of all of them.
class PasteFailureTest : public zbtest::EngineTest {
protected:
    void SetUp() override {
        zbtest::EngineTest::SetUp();
        if (IsSkipped() || HasFailure()) return;
        c = database().Open();
        // The tool names run T1001 to T1250, so table i is named T(1000 + i) and the 150th is
        // T1150.
        zb::Transaction t(c);
        for (int i = 1; i <= 250; ++i)
            AddTable(c, 2, 1, 9, Tool(i), "new " + std::to_string(i));
        t.Commit();
        OldTarget();
    }
    // Restores all 250 old target tables, so each case starts from the same state.
    void OldTarget() {
        zb::Transaction t(c);
        c.Execute("DELETE FROM SFTABLE WHERE MATINDEX=3");
        for (int i = 1; i <= 250; ++i)
            AddTable(c, 3, 1, 9, Tool(i), "old " + std::to_string(i));
        t.Commit();
    }
    static std::string Tool(int i) { return "T" + std::to_string(1000 + i); }
    // 'n' new, 'o' old, '?' anything else (half written, doubled, missing), per table.
    std::string States() {
        std::string states;
        for (int i = 1; i <= 250; ++i) {
            // One query per tool returns every copy, so a doubled table gives two rows and counts
            // as neither new nor old.
            zb::Statement st =
                c.Query("SELECT ROWDATA || '|' || COLDATA || '|' || SFDATA || '|' || EMILLRATIOS FROM "
                        "SFTABLE WHERE MATINDEX=3 AND TOOLNAME=?",
                        {Tool(i)});
            std::vector<std::string> found;
            while (st.Next())
                found.push_back(st.ColumnText(0));
            char state = '?';
            if (found.size() == 1 && found[0] == Whole("new " + std::to_string(i))) state = 'n';
            if (found.size() == 1 && found[0] == Whole("old " + std::to_string(i))) state = 'o';
            states += state;
        }
        return states;
    }
    // A material paste carries all 250 tables of material 2 into material 3.
    zb::BatchOutcome Paste() {
        zb::CopyBuffer buffer{
            zb::CopyKind::Material, zb::CopySource(zb::CopyKind::Material, {2, 1, 9, "T1001"}), {}};
        return zb::PasteTables(c, buffer, {3, 1, 9, "T1001"});
    }
    zb::Connection c;
    zbtest::RecordedMessages texts;
};
ZB_BOTH_ENGINES(PasteFailureTest);

TEST_P(PasteFailureTest, AFailureInTheMiddleLeavesEveryTableWholeAndTheBatchRuleDecides) {
    // The 150th table cannot be written (the disk is full when it comes to it).
    zbtest::AddFailure(c, "nospace", "BEFORE UPDATE", "SFTABLE", "NEW.TOOLNAME='T1150'");
    struct Case {
        std::string answers;
        std::string states;
        int written;
        bool complete;
    } cases[] = {
        // Abort: the first batch of 100 is committed, the open one rolled back.
        {"A", std::string(100, 'n') + std::string(150, 'o'), 100, false},
        // Ignore: that table keeps its old texts, every other one is pasted.
        {"I", std::string(149, 'n') + "o" + std::string(100, 'n'), 249, true},
    };
    for (const Case& tc : cases) {
        ScriptedTrap trap({tc.answers});
        zb::BatchOutcome outcome = Paste();
        EXPECT_EQ(trap.locations, std::vector<std::string>{"ZELBRIN-CopyFunction"});
        EXPECT_EQ(States(), tc.states) << tc.answers;
        EXPECT_EQ(outcome.written, tc.written);
        EXPECT_EQ(outcome.complete, tc.complete);
        // OldTarget then restores material 3 for the next case.
        EXPECT_FALSE(c.InTransaction());
        OldTarget();
    }
}

TEST_P(PasteFailureTest, ABatchTheEngineDroppedRunsAgainAfterRetry) {
    // The engine drops the whole open batch at the 150th table; the cause is gone before the
    // user answers Retry.
    zbtest::AddFailure(c, "nospace", "BEFORE UPDATE", "SFTABLE", "NEW.TOOLNAME='T1150'", zbtest::Failure::Batch);
    ScriptedTrap trap({"R"});
    // The trigger is dropped through a second connection while the trap is still answering, so the
    // rerun batch goes through and no second question comes.
    trap.onFailure = [this] {
        zb::Connection other = database().Open();
        zbtest::DropTrigger(other, "nospace", "SFTABLE");
    };
    zb::BatchOutcome outcome = Paste();
    EXPECT_EQ(trap.locations.size(), 1u);
    EXPECT_EQ(States(), std::string(250, 'n'));
    EXPECT_EQ(outcome.written, 250);
    EXPECT_TRUE(outcome.complete);
}

TEST(BatchRules, CommitAfterTheRowsTheRuleNames) {
    // The flag moves the commit points: with it set, commits come after row 1 and then every 100th
    // row after that (101, 201), and never after 2, 100 or 200. Without it, they come after each
    // full batch, so the 200-row rule commits at 400 but not at 100.
    const zb::BatchRule copy{100, true}, paste{100, false}, ratios{200, false};
    for (int n : {1, 101, 201})
        EXPECT_TRUE(copy.CommitsAfter(n)) << n;
    for (int n : {2, 100, 200})
        EXPECT_FALSE(copy.CommitsAfter(n)) << n;
    EXPECT_TRUE(paste.CommitsAfter(100));
    EXPECT_FALSE(paste.CommitsAfter(1));
    EXPECT_FALSE(ratios.CommitsAfter(100));
    EXPECT_TRUE(ratios.CommitsAfter(400));
}

TEST_P(SFTableCopiesTest, ANewToolLeftAfterItsFirstRowKeepsThatRowOnly) {
    // Only inserts into material 1, class 2 fail, so the copy of the four operation-9 HSS tables
    // stops at its second row.
    zbtest::AddFailure(c, "nospace", "BEFORE INSERT", "SFTABLE", "NEW.MATINDEX=1 AND NEW.CLASSINDEX=2");
    ScriptedTrap trap({"A"});
    zb::SFScope scope;
    scope.operation = 9;
    scope.tool = "HSS";
    zb::BatchOutcome outcome = zb::CopyToolTables(c, scope, "Diamond");
    // The rows come in the library's order: (1, 1) is committed alone before (1, 2) fails.
    EXPECT_EQ(outcome.written, 1);
    EXPECT_FALSE(outcome.complete);
    EXPECT_EQ(zbtest::CountOf(c, "SELECT COUNT(*) FROM SFTABLE WHERE TOOLNAME='Diamond'"), 1);
}

TEST_P(SFTableCopiesTest, TheEndMillRatioChangeWritesEveryTableOfItsScope) {
    // One fully fixed table gives 1; class 1, operation 9 and one tool over both materials give 2;
    // operation 9 alone covers every table except 1/1/11/HSS, giving 12.
    struct Case {
        zb::SFScope scope;
        int changed;
    } cases[] = {
        {{1, 1, 9, std::string("O'Hara")}, 1},
        {{{}, 1, 9, std::string("x' OR '1'='1")}, 2},
        {{{}, {}, 9, {}}, 12},
    };
    for (const Case& tc : cases) {
        // Clearing the ratios first means each case counts only its own writes, and the
        // operation-11 table must stay NULL.
        c.Execute("UPDATE SFTABLE SET EMILLRATIOS=NULL");
        EXPECT_TRUE(zb::SetEMillRatios(c, tc.scope, "50\t100").complete);
        EXPECT_EQ(
            zbtest::CountOf(c, "SELECT COUNT(*) FROM SFTABLE WHERE EMILLRATIOS=?", {std::string("50\t100")}),
            tc.changed);
        EXPECT_EQ(
            zbtest::CountOf(c, "SELECT COUNT(*) FROM SFTABLE WHERE OPINDEX<>9 AND EMILLRATIOS IS NOT NULL"),
            0);
    }
}

TEST_P(SFTableCopiesTest, OneTablesRatiosAreReadAndWrittenByItsKeys) {
    // The lowercase o'hara finds the O'Hara table, whose ratios still carry its label.
    const SFKeys keys{2, 1, 9, "o'hara"};
    EXPECT_EQ(zb::ReadEMillRatios(c, keys), "e" + Label(2, 1, 9, "O'Hara"));
    zb::WriteEMillRatios(c, keys, "25\t125");
    EXPECT_EQ(zb::ReadEMillRatios(c, keys), "25\t125");
    EXPECT_EQ(zbtest::CountOf(c, "SELECT COUNT(*) FROM SFTABLE WHERE EMILLRATIOS='25\t125'"), 1);
    const SFKeys missing{2, 1, 9, "Diamond"};
    // A missing table reads as nullopt, while writing to it throws ErrDbNoCurrentRecord instead of
    // adding a row.
    EXPECT_EQ(zb::ReadEMillRatios(c, missing), std::nullopt);
    try {
        zb::WriteEMillRatios(c, missing, "1\t1");
        ADD_FAILURE() << "no table, no write";
    } catch (const zb::RuntimeError& e) {
        EXPECT_EQ(e.Number(), zb::ErrDbNoCurrentRecord);
    }
}

} // namespace
