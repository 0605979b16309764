// The global change without its windows: the factors of the dialog's percentages, which tables
// a scope changes and how, the batches with their journal, and finishing a change that was left
// half-way. On a library file and on a PostgreSQL database.
#include "library/db/GlobalChangeQueries.h"
#include "library/steps/GuardedSteps.h"
#include "library/steps/Status.h"
#include "library/table/GlobalChange.h"
#include "library/table/SFLib.h"

#include "../fixtures/EngineFixture.h"
#include "../fixtures/Triggers.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

using namespace zb;

namespace {

constexpr const char* kLocation = "ZELBRIN-GlobalChange";

// Operation 1 (drill): a speed column and a feed column under row headers.
const sf::OperationTable& Ops() {
    static const sf::OperationTable ops = LoadSFOps(0, false, [](int n) { return "T" + std::to_string(n); });
    return ops;
}

// Speed 200 and feed 0.02 in the first two rows; row 3 has an empty speed and a feed below 0.
SpeedFeedTable DrillTable() {
    SpeedFeedTable t{};
    t.Rows = 3;
    t.Cols = 2;
    for (int i = 1; i <= 3; ++i)
        t.Cell[i][0] = 0.125f * static_cast<float>(i);
    t.Cell[1][1] = 200;
    t.Cell[1][2] = 0.02f;
    t.Cell[2][1] = 200;
    t.Cell[2][2] = 0.02f;
    t.Cell[3][1] = 0;
    t.Cell[3][2] = -1;
    return t;
}

void AddTable(Connection& c, int mat, int cls, int op, const std::string& tool, const SpeedFeedTable& t) {
    SFTexts texts;
    SaveSFData(texts, t);
    zbtest::AddTableRow(c, mat, cls, op, tool, texts.rowData, texts.colData, texts.sfData);
}

struct Row {
    std::int64_t rowId;
    int mat, cls, op;
    std::string tool;
    SFTexts texts;
};

std::vector<Row> Rows(Connection& c) {
    std::vector<Row> rows;
    Statement st = c.Query("SELECT rowid, MATINDEX, CLASSINDEX, OPINDEX, TOOLNAME, ROWDATA, COLDATA, SFDATA "
                           "FROM SFTABLE ORDER BY rowid");
    while (st.Next())
        rows.push_back({st.ColumnInt64(0), st.ColumnWhole(1), st.ColumnWhole(2), st.ColumnWhole(3),
                        st.ColumnText(4), {st.ColumnText(5), st.ColumnText(6), st.ColumnText(7)}});
    return rows;
}

SpeedFeedTable Decoded(const SFTexts& texts) {
    SpeedFeedTable t{};
    LoadSFData(texts, t);
    return t;
}

bool Selected(const SFScope& s, const Row& r) {
    return (!s.material || *s.material == r.mat) && (!s.classIndex || *s.classIndex == r.cls) &&
           (!s.operation || *s.operation == r.op) && (!s.tool || *s.tool == r.tool);
}

int Count(Connection& c, const char* sql) {
    Statement st = c.Query(sql);
    return st.Next() ? static_cast<int>(st.ColumnInt64(0)) : -1;
}

// Counts every write of a table's cells (a change that multiplies nothing still writes).
void CountWrites(Connection& c) {
    c.ExecuteScript("CREATE TABLE WRITES (N INTEGER); INSERT INTO WRITES VALUES (0);");
    zbtest::AddTrigger(c, "COUNT_WRITES", "AFTER UPDATE OF SFDATA", "SFTABLE", "", "UPDATE WRITES SET N = N + 1");
}

// The table encodings the connection holds: binary and text in a file, text on the server.
std::vector<int> Formats(const Connection& c) {
    if (c.HoldsNulCharacters()) return {SFFormatBinary, SFFormatText};
    return {SFFormatText};
}

class GlobalChangeTest : public zbtest::EngineTest {
protected:
    void SetUp() override {
        zbtest::EngineTest::SetUp();
        if (IsSkipped() || HasFailure()) return;
        c = database().Open();
        format.emplace(Formats(c).front());
    }
    std::optional<zbtest::SFDataFormatScope> format;
    Connection c;
    StatusReporter status;
};
ZB_BOTH_ENGINES(GlobalChangeTest);

} // namespace

TEST(GlobalChangeFactors, FromDirectionsAndPercentageTexts) {
    struct Case {
        bool speedDecrease;
        const char* speed;
        bool feedDecrease;
        const char* feed;
        float speedFactor, feedFactor;
        int refusal;
    } cases[] = {
        {false, "10", false, "0", 1.1f, 0, 0},
        {false, "0", true, "50", 0, 0.5f, 0},        // a decrease of exactly 50 is accepted
        {false, "0", true, "50.5", 0, 0, 525},       // point
        {false, "0", true, "50,5", 0, 0, 525},       // comma
        {true, "50,5", false, "10", 0, 0, 525},      // the speed's decrease alike
        {false, "60", false, "200", 1.6f, 3.0f, 0},  // increases have no limit
        {false, "12,5 %", true, "7.5abc", 1.125f, 0.925f, 0},
        {false, "abc", false, "", 0, 0, 0},          // no leading number: both stay
        {false, "-5", true, "-70", 0, 0, 0},         // 0 or below: the quantity stays
    };
    for (const Case& tc : cases) {
        GlobalChangeFactors f = GlobalChangeFactorsOf(tc.speedDecrease, tc.speed, tc.feedDecrease, tc.feed);
        EXPECT_EQ(f.refusal, tc.refusal) << tc.speed << " / " << tc.feed;
        EXPECT_FLOAT_EQ(f.speed, tc.speedFactor) << tc.speed;
        EXPECT_FLOAT_EQ(f.feed, tc.feedFactor) << tc.feed;
    }
}

// The scope selects the tables; each selected table is written, its speed and feed cells above
// 0 multiplied, nothing else touched.
TEST_P(GlobalChangeTest, ScopesAndFactors) {
    struct Case {
        const char* what;
        SFScope scope;
        const char* speed; // "-" prefix: decrease
        const char* feed;
        float speedCell, feedCell; // the new values of 200 and 0.02
        int tables;
    } cases[] = {
        {"every row Current", {1, 1, 1, std::string("HSS")}, "10", "0", 220, 0.02f, 1},
        {"every row All", {}, "10", "0", 220, 0.02f, 8},
        {"a tool with an apostrophe", {1, 1, 1, std::string("O'Hara")}, "10", "-50", 220, 0.01f, 1},
        {"the tool on All", {1, 1, 1, {}}, "0", "-50", 200, 0.01f, 2},
        {"no leading number", {{}, 2, {}, {}}, "abc", "-", 200, 0.02f, 4},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.what);
        zbtest::TestDatabase fresh(GetParam());
        Connection db = fresh.Open();
        for (int mat : {1, 2})
            for (int cls : {1, 2})
                for (const char* tool : {"HSS", "O'Hara"})
                    AddTable(db, mat, cls, 1, tool, DrillTable());
        CountWrites(db);
        const std::vector<Row> before = Rows(db);

        auto factor = [](const char* text) {
            const bool down = text[0] == '-';
            return std::pair<bool, const char*>{down, down ? text + 1 : text};
        };
        auto [speedDown, speedText] = factor(tc.speed);
        auto [feedDown, feedText] = factor(tc.feed);
        GlobalChangeFactors f = GlobalChangeFactorsOf(speedDown, speedText, feedDown, feedText);
        ASSERT_EQ(f.refusal, 0);
        GlobalChangeRun run = GlobalChangeRun::Start(db, tc.scope, f.speed, f.feed);
        EXPECT_EQ(run.Rows(), tc.tables);
        GlobalChangeResult result = run.Run(Ops(), status, kLocation);
        EXPECT_TRUE(result.complete);
        EXPECT_EQ(result.processed, tc.tables);
        EXPECT_EQ(Count(db, "SELECT N FROM WRITES"), tc.tables) << "every selected table is written";

        const std::vector<Row> after = Rows(db);
        ASSERT_EQ(after.size(), before.size());
        for (std::size_t i = 0; i < after.size(); ++i) {
            if (!Selected(tc.scope, after[i])) {
                EXPECT_EQ(after[i].texts.sfData, before[i].texts.sfData) << "row " << i << " is not selected";
                continue;
            }
            const SpeedFeedTable t = Decoded(after[i].texts);
            EXPECT_EQ(t.Rows, 3);
            EXPECT_EQ(t.Cols, 2);
            for (int r : {1, 2}) {
                EXPECT_FLOAT_EQ(t.Cell[r][1], tc.speedCell);
                EXPECT_FLOAT_EQ(t.Cell[r][2], tc.feedCell);
                EXPECT_EQ(t.Cell[r][0], 0.125f * static_cast<float>(r)) << "row headers stay";
            }
            EXPECT_EQ(t.Cell[3][1], 0) << "an empty cell stays empty";
            EXPECT_EQ(t.Cell[3][2], -1) << "a cell below 0 stays";
        }
    }
}

TEST_P(GlobalChangeTest, EmptySelectionChangesNothing) {
    AddTable(c, 1, 1, 1, "HSS", DrillTable());
    GlobalChangeRun run = GlobalChangeRun::Start(c, {7, {}, {}, {}}, 1.1f, 0);
    EXPECT_EQ(run.Rows(), 0);
    EXPECT_TRUE(run.Run(Ops(), status, kLocation).complete);
    EXPECT_TRUE(PendingGlobalChanges(c).empty());
}

// 250 rows are committed as 100, 100 and 50, the journal written with the first two batches and
// removed with the last; a step left at row 150 keeps the first batch and rolls back the second,
// and finishing the change changes exactly the rows not yet changed.
TEST_P(GlobalChangeTest, BatchesJournalAndFinishingExactlyOnce) {
    const SFScope scope{{}, 1, {}, std::string("O'Hara")};
    for (int n = 1; n <= 250; ++n) {
        AddTable(c, n, 1, 1, "O'Hara", DrillTable());
        if (n % 50 == 0) AddTable(c, n, 2, 1, "O'Hara", DrillTable()); // another class: never selected
    }
    // Row 150 of the selection holds more rows than a table can: reading it is reported.
    const std::int64_t bad = SFScopeRowIds(c, scope)[149];
    SFTexts tooLong;
    SpeedFeedTable wide = DrillTable();
    SaveSFData(tooLong, wide);
    for (int n = 0; n < 28; ++n) // 31 row headers
        tooLong.rowData += SFDataFormat == SFFormatText ? "\t1" : "AAAA";
    c.Execute("UPDATE SFTABLE SET ROWDATA=? WHERE rowid=?", {tooLong.rowData, static_cast<double>(bad)});

    EnsureGlobalChangeJournal(c);
    c.ExecuteScript("CREATE TABLE JLOG (WHAT TEXT, DONE INTEGER);");
    zbtest::AddTrigger(c, "J1", "AFTER INSERT", "SFCHANGEJOURNAL", "", "INSERT INTO JLOG VALUES ('add', NEW.ROWSDONE)");
    zbtest::AddTrigger(c, "J2", "AFTER UPDATE", "SFCHANGEJOURNAL", "",
                       "INSERT INTO JLOG VALUES ('progress', NEW.ROWSDONE)");
    zbtest::AddTrigger(c, "J3", "AFTER DELETE", "SFCHANGEJOURNAL", "", "INSERT INTO JLOG VALUES ('remove', OLD.ROWSDONE)");
    const std::vector<Row> before = Rows(c);
    auto changedRows = [&] {
        std::map<std::int64_t, float> speeds;
        for (const Row& r : Rows(c))
            if (r.rowId != bad) speeds[r.rowId] = Decoded(r.texts).Cell[1][1];
        return speeds;
    };

    {
        std::vector<int> reported;
        ScopedTrapHandler leave([&](const std::string&, const RuntimeError& e, const std::string&) {
            reported.push_back(e.Number());
            return std::string("A");
        });
        GlobalChangeRun run = GlobalChangeRun::Start(c, scope, 1.5f, 0);
        ASSERT_EQ(run.Rows(), 250);
        GlobalChangeResult result = run.Run(Ops(), status, kLocation);
        EXPECT_FALSE(result.complete);
        EXPECT_EQ(reported, std::vector<int>{ErrSubscriptOutOfRange});
    }
    int changed = 0, unchanged = 0;
    for (const auto& [rowId, speed] : changedRows())
        (speed == 300 ? changed : unchanged) += 1;
    EXPECT_EQ(changed, 100) << "the first batch is committed, the second rolled back";
    EXPECT_EQ(unchanged, 154);

    std::vector<GlobalChangeEntry> pending = PendingGlobalChanges(c);
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].scope, scope);
    EXPECT_FLOAT_EQ(static_cast<float>(pending[0].speedFactor), 1.5f);
    EXPECT_EQ(pending[0].feedFactor, 0);
    EXPECT_EQ(pending[0].rowsDone, 100);
    EXPECT_EQ(pending[0].rowsTotal, 250);

    {
        // Finishing: the table that cannot be read whole is reported again and left as it is.
        ScopedTrapHandler goOn([](const std::string&, const RuntimeError&, const std::string&) { return "I"; });
        GlobalChangeRun rest = GlobalChangeRun::Resume(c, pending[0]);
        EXPECT_EQ(rest.Rows(), 150);
        EXPECT_EQ(rest.DoneBefore(), 100);
        GlobalChangeResult result = rest.Run(Ops(), status, kLocation);
        EXPECT_TRUE(result.complete);
        EXPECT_EQ(result.processed, 150);
        EXPECT_EQ(result.skipped, 1);
    }
    EXPECT_TRUE(PendingGlobalChanges(c).empty());
    const std::vector<Row> after = Rows(c);
    for (std::size_t i = 0; i < after.size(); ++i) {
        const float speed = Decoded(after[i].texts).Cell[1][1];
        if (after[i].rowId == bad) {
            EXPECT_EQ(after[i].texts.rowData, before[i].texts.rowData) << "left exactly as it was";
            EXPECT_EQ(after[i].texts.sfData, before[i].texts.sfData);
        } else {
            EXPECT_EQ(speed, after[i].cls == 1 ? 300.0f : 200.0f) << "row id " << after[i].rowId;
        }
    }

    std::vector<std::pair<std::string, int>> log;
    Statement st = c.Query("SELECT WHAT, DONE FROM JLOG ORDER BY rowid");
    while (st.Next())
        log.emplace_back(st.ColumnText(0), static_cast<int>(st.ColumnInt64(1)));
    // The first run's add at 100 (its second batch rolled back), then the finish: 200, removed.
    const std::vector<std::pair<std::string, int>> expected{{"add", 100}, {"progress", 200}, {"remove", 200}};
    EXPECT_EQ(log, expected);
}

TEST_P(GlobalChangeTest, AChangeThatFitsOneBatchLeavesNoJournal) {
    for (int n = 1; n <= 100; ++n)
        AddTable(c, n, 1, 1, "HSS", DrillTable());
    GlobalChangeRun run = GlobalChangeRun::Start(c, {}, 0, 0.5f);
    EXPECT_TRUE(run.Run(Ops(), status, kLocation).complete);
    EXPECT_TRUE(PendingGlobalChanges(c).empty());
    try {
        Count(c, "SELECT COUNT(*) FROM SFCHANGEJOURNAL");
        ADD_FAILURE() << "a journal was created";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.Number(), ErrDbCannotFindTable);
    }
}

// A table whose new values would leave the single range is reported and left as it was.
TEST_P(GlobalChangeTest, ValuesBeyondTheSingleRangeLeaveTheTableAsItWas) {
    for (int format : Formats(c)) {
        zbtest::SFDataFormatScope scope(format);
        zbtest::TestDatabase fresh(GetParam());
        Connection db = fresh.Open();
        SpeedFeedTable huge = DrillTable();
        huge.Cell[1][1] = 3e38f;
        AddTable(db, 1, 1, 1, "HSS", huge);
        AddTable(db, 2, 1, 1, "HSS", DrillTable());
        const std::vector<Row> before = Rows(db);
        std::vector<int> reported;
        ScopedTrapHandler goOn([&](const std::string&, const RuntimeError& e, const std::string&) {
            reported.push_back(e.Number());
            return std::string("I");
        });
        GlobalChangeResult result = GlobalChangeRun::Start(db, {}, 2.0f, 0).Run(Ops(), status, kLocation);
        EXPECT_TRUE(result.complete);
        EXPECT_EQ(result.skipped, 1);
        EXPECT_EQ(reported, std::vector<int>{ErrOverflow});
        const std::vector<Row> after = Rows(db);
        EXPECT_EQ(after[0].texts.sfData, before[0].texts.sfData);
        EXPECT_EQ(Decoded(after[1].texts).Cell[1][1], 400);
    }
}

TEST_P(GlobalChangeTest, JournalEntriesKeepTheirScope) {
    EXPECT_TRUE(PendingGlobalChanges(c).empty()) << "a library without a journal has nothing pending";
    EnsureGlobalChangeJournal(c);
    EnsureGlobalChangeJournal(c); // once is enough, twice does no harm
    GlobalChangeEntry a;
    a.scope = {{}, 2, 9, std::string("x' OR '1'='1")};
    a.speedFactor = 1.1f;
    a.feedFactor = 0;
    a.doneThrough = 5000000000LL;
    a.lastRowId = 5000000100LL;
    a.rowsDone = 300;
    a.rowsTotal = 301;
    GlobalChangeEntry b;
    b.scope = {4, {}, {}, {}};
    b.feedFactor = 0.5;
    a.id = AddGlobalChangeEntry(c, a);
    b.id = AddGlobalChangeEntry(c, b);
    EXPECT_NE(a.id, b.id);
    EXPECT_EQ(PendingGlobalChanges(c), (std::vector<GlobalChangeEntry>{a, b}));
    RecordGlobalChangeProgress(c, b.id, 77, 100);
    RemoveGlobalChangeEntry(c, a.id);
    b.doneThrough = 77;
    b.rowsDone = 100;
    EXPECT_EQ(PendingGlobalChanges(c), std::vector<GlobalChangeEntry>{b});
    EXPECT_THROW(RecordGlobalChangeProgress(c, a.id, 1, 1), RuntimeError);
}

// Two editors begin a change at once: the second's entry waits for the first (the file lets one
// writer in at a time, the server holds the id the first took) and then takes an id of its own,
// so neither records progress in, or removes, the other's entry.
TEST_P(GlobalChangeTest, ChangesBegunTogetherKeepEntriesOfTheirOwn) {
    EnsureGlobalChangeJournal(c);
    GlobalChangeEntry a, b;
    a.scope = {1, {}, {}, {}};
    b.scope = {2, {}, {}, {}};
    Connection other = database().Open();
    Transaction first(c);
    a.id = AddGlobalChangeEntry(c, a);
    try {
        Transaction second(other);
        AddGlobalChangeEntry(other, b);
        ADD_FAILURE() << "the second entry did not wait for the first";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.Number(), ErrDbTableLocked);
    }
    first.Commit();
    Transaction second(other);
    b.id = AddGlobalChangeEntry(other, b);
    second.Commit();
    EXPECT_NE(a.id, b.id);
    RemoveGlobalChangeEntry(c, a.id);
    EXPECT_EQ(PendingGlobalChanges(c), std::vector<GlobalChangeEntry>{b});
}
