/*
 * Tests the library's database layer on a file and, where a server is available, on PostgreSQL. It
 * covers connection strings and their failures, the commit mark, bound values, typed columns,
 * engine error numbers, transactions, recordsets and batch commits. The Databases fixture builds
 * the same kTables on either engine and opens every connection from one connection string, so each
 * TEST_P runs unchanged on both. The plain TEST cases use a file only, and failures are compared
 * by number through ErrorOf.
 */
#include "library/db/Database.h"

#include "platform/Error.h"

#include "../fixtures/EngineFixture.h"
#include "../fixtures/Failures.h"
#include "../fixtures/TempRoot.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace zb;
using zbtest::ErrorOf;
using zbtest::Engine;

namespace {
// Run as a script on both engines. The quoted name and the NULL density feed the binding and
// typing tests below, and the case-insensitive names let a lookup differ in case from the stored
// name.
constexpr const char* kTables = R"(
    CREATE TABLE MATTABLE (MATINDEX SMALLINT, NAME1 TEXT COLLATE NOCASE, DENSITY SINGLE);
    CREATE TABLE SFTABLE (MATINDEX SMALLINT, TOOLNAME TEXT COLLATE NOCASE, SFDATA MEMO);
    INSERT INTO MATTABLE VALUES (1, '1212', 0.284), (2, 'O''Brien alloy', 0.1), (3, 'brass', NULL);
)";

// Creates a library file with kTables in a fresh temporary folder.
struct LibraryFile {
    zbtest::TempRoot root;
    // Member order matters here: root is built before path reads it.
    std::string path = root.Path() + "material.mdb";
    LibraryFile() { Connection::OpenFile(path, OpenMode::ReadWrite, true).ExecuteScript(kTables); }
};

// The same small tables on the engine of the test.
class Databases : public testing::TestWithParam<Engine> {
protected:
    // A server run needs PostgreSQL (the macro checks for it) and gets its own schema. A file run
    // points at the file that file_ already filled.
    void SetUp() override {
        if (GetParam() == Engine::PostgreSQL) {
            ZB_REQUIRE_POSTGRES();
            schema_ = std::make_unique<zbtest::PostgresSchema>();
            connectionString_ = schema_->ConnectionString();
        } else {
            connectionString_ = LibraryConnectionString(file_.path);
        }
        // Only the server schema still lacks the tables, because the file got them when file_ was
        // built.
        if (GetParam() == Engine::PostgreSQL) Open().ExecuteScript(kTables);
    }
    Connection Open(OpenMode mode = OpenMode::ReadWrite) const { return Connection::Open(connectionString_, mode); }
    // Reads the first column of the first row, so it suits single-value count queries only.
    long long Count(Connection& c, const std::string& sql) {
        auto st = c.Query(sql);
        st.Next();
        return st.ColumnInt64(0);
    }

    LibraryFile file_;
    std::unique_ptr<zbtest::PostgresSchema> schema_;
    std::string connectionString_;
};
ZB_BOTH_ENGINES(Databases);
} // namespace

// A provider-style string names the file in other capitals and still opens it, and Path reports
// the name as it is on disk.
TEST(Database, ConnectionStringsFindTheFileRegardlessOfCase) {
    LibraryFile lib;
    auto c = Connection::Open("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + lib.root.Path() +
                                  "MATERIAL.MDB;Persist Security Info=False",
                              OpenMode::ReadOnly);
    EXPECT_EQ(c.Path(), lib.path);
    // A missing file, an unknown provider and a file that is not a database each fail with their
    // own number.
    EXPECT_EQ(ErrorOf([&] { Connection::Open(LibraryConnectionString(lib.root.Path() + "none.mdb"), OpenMode::ReadOnly); }),
              3024);
    EXPECT_EQ(ErrorOf([&] { Connection::Open("Provider=Other;Data Source=" + lib.path, OpenMode::ReadOnly); }), 3706);
    auto notADatabase = lib.root.Write("text.mdb", "just some text, no library at all......................");
    EXPECT_EQ(ErrorOf([&] { Connection::OpenFile(notADatabase, OpenMode::ReadOnly); }), 3343);
}

// The mark a lookup checks instead of reading the library again: the same while nothing is
// committed, different after every commit of another connection (a log emptied and begun again
// included), unknown where it cannot be read without a lock.
TEST(Database, TheCommitMarkChangesWithEveryCommitAndOnlyThen) {
    LibraryFile file;
    // Separate writer and reader connections, so every write is another connection's commit from
    // the reader's side.
    Connection writer = Connection::OpenFile(file.path, OpenMode::ReadWrite);
    Connection reader = Connection::OpenFile(file.path, OpenMode::ReadOnly);
    auto read = [&] {
        Statement st = reader.Query("SELECT count(*) FROM MATTABLE");
        st.Next();
    };
    read();
    CommitMark first = reader.ReadCommitMark();
    ASSERT_TRUE(first.known);
    read();
    // A read without a commit leaves the mark the same.
    EXPECT_TRUE(reader.ReadCommitMark().SameAs(first));
    writer.Execute("UPDATE MATTABLE SET DENSITY=1 WHERE MATINDEX=1");
    CommitMark second = reader.ReadCommitMark();
    EXPECT_FALSE(second.SameAs(first));
    EXPECT_TRUE(writer.EmptyLog()); // may change the mark too: a needless read, never a stale one
    CommitMark emptied = reader.ReadCommitMark();
    // A commit after the log was emptied still gives a mark unlike both earlier ones, so emptying
    // can never hide a commit.
    writer.Execute("UPDATE MATTABLE SET DENSITY=2 WHERE MATINDEX=1");
    EXPECT_FALSE(reader.ReadCommitMark().SameAs(emptied));
    EXPECT_FALSE(reader.ReadCommitMark().SameAs(second));

    zbtest::TempRoot other;
    const std::string journaled = other.Path() + "journaled.mdb";
    {
        Connection c = Connection::OpenFile(journaled, OpenMode::ReadWrite, true);
        c.ExecuteScript(kTables);
        // journal_mode=DELETE leaves the library without a write-ahead log, which makes its mark
        // unknown.
        c.ExecuteScript("PRAGMA journal_mode=DELETE");
    }
    Connection plain = Connection::OpenFile(journaled, OpenMode::ReadOnly);
    EXPECT_FALSE(plain.ReadCommitMark().known);
    // An unknown mark equals no mark, not even itself, so a lookup always reads again.
    EXPECT_FALSE(plain.ReadCommitMark().SameAs(plain.ReadCommitMark()));
}

TEST(Database, PostgresConnectionStringsInEveryForm) {
    // The URI, key=value, and both provider notations must all yield these four parameters and one
    // description.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"host", "db.shop.lan"}, {"port", "5433"}, {"dbname", "library"}, {"user", "estimator"}};
    for (const char* text : {"postgresql://estimator@db.shop.lan:5433/library",
                             " host=db.shop.lan port=5433 dbname=library user=estimator",
                             "Provider=PostgreSQL;Server=db.shop.lan;Port=5433;Database=library;User ID=estimator",
                             "provider=PostgreSQL.1;Data Source=db.shop.lan;Initial Catalog=library;UID=estimator;"
                             "Port=5433;Persist Security Info=False"}) {
        SCOPED_TRACE(text);
        ConnectionInfo info = ParseConnectionString(text);
        EXPECT_EQ(info.engine, DatabaseEngine::PostgreSQL);
        // Parameters are looked up one by one, so their order and any extra entries do not matter.
        for (const auto& pair : expected)
            EXPECT_NE(std::find(info.parameters.begin(), info.parameters.end(), pair), info.parameters.end())
                << pair.first;
        EXPECT_EQ(info.description, "PostgreSQL database 'library' on db.shop.lan port 5433");
    }
    // A file connection string selects the SQLite engine.
    EXPECT_EQ(ParseConnectionString(LibraryConnectionString("/x/none.mdb")).engine, DatabaseEngine::SQLite);
}

TEST(Database, APasswordInTheConnectionStringIsRefusedWithWhereItBelongs) {
    // Every notation of a password is refused. The message must name where a password belongs and
    // must not echo the value.
    for (const char* text : {"postgresql://estimator:s3cret@db/library", "host=db dbname=library password=s3cret",
                             "Provider=PostgreSQL;Server=db;Database=library;Password=s3cret",
                             "Provider=PostgreSQL;Server=db;Database=library;pwd=s3cret"}) {
        SCOPED_TRACE(text);
        try {
            ParseConnectionString(text);
            ADD_FAILURE() << "accepted";
        } catch (const RuntimeError& e) {
            EXPECT_EQ(e.Number(), 3151);
            for (const char* where : {"~/.pgpass", "PGPASSFILE", "PGPASSWORD", "settings.ini"})
                EXPECT_NE(e.Description().find(where), std::string::npos) << e.Description();
            EXPECT_EQ(e.Description().find("s3cret"), std::string::npos);
        }
    }
    // An unknown key fails with the same number, in provider form and as a URI query.
    EXPECT_EQ(ErrorOf([] { ParseConnectionString("Provider=PostgreSQL;Server=db;Colour=blue"); }), 3151);
    EXPECT_EQ(ErrorOf([] { ParseConnectionString("postgresql://db/library?colour=blue"); }), 3151);
}

TEST(Database, AServerThatCannotBeReachedIsAClearFailure) {
    zbtest::TempRoot root;
    try {
        // A host given as a path is a socket folder for the PostgreSQL client, and this one does
        // not exist. The message must describe the target.
        Connection::Open("host=" + root.Path() + "nowhere port=5432 dbname=library", OpenMode::ReadWrite);
        ADD_FAILURE() << "connected";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.Number(), 3151);
        EXPECT_NE(e.Description().find("Could not connect to the library (PostgreSQL database 'library' on "),
                  std::string::npos)
            << e.Description();
    }
}

TEST_P(Databases, BoundValuesNeverChangeAStatement) {
    auto c = Open();
    // A quote or an SQL fragment in a name selects exactly the row of that name.
    auto st = c.Query("SELECT MATINDEX FROM MATTABLE WHERE NAME1=?", {"o'brien ALLOY"});
    ASSERT_TRUE(st.Next());
    EXPECT_EQ(st.Column(0).ToInteger(), 2);
    // The injection text is bound as a value, so it matches no row and the count stays 3.
    EXPECT_EQ(c.Execute("DELETE FROM MATTABLE WHERE NAME1=?", {"x' OR '1'='1"}), 0);
    auto count = c.Query("SELECT count(*) FROM MATTABLE");
    ASSERT_TRUE(count.Next());
    EXPECT_EQ(count.ColumnInt64(0), 3);
}

TEST_P(Databases, ColumnsAreTypedAndTextKeepsEveryCharacter) {
    auto c = Open();
    // Six bytes with two NULs first, which only an engine that holds NUL characters can store.
    std::string withNul("\0\0\xE2\x82\xAC?", 6);  // U+0000 U+0000 U+20AC '?'
    std::string text = "\xE2\x82\xAC \xC3\xA9\t1.5\r\n";
    // A file stores the value as it is. The other engine refuses it with a message pointing to
    // DATAFORMAT 1, and the test goes on with text free of NULs.
    if (c.HoldsNulCharacters()) {
        c.Execute("INSERT INTO SFTABLE VALUES (?, ?, ?)", {std::int16_t(1), "HSS", withNul});
    } else {
        // Refused with a message saying why, and nothing stored.
        try {
            c.Execute("INSERT INTO SFTABLE VALUES (?, ?, ?)", {std::int16_t(1), "HSS", withNul});
            ADD_FAILURE() << "U+0000 stored";
        } catch (const RuntimeError& e) {
            EXPECT_NE(e.Description().find("DATAFORMAT 1"), std::string::npos) << e.Description();
        }
        EXPECT_EQ(Count(c, "SELECT count(*) FROM SFTABLE"), 0);
        withNul = text;
        c.Execute("INSERT INTO SFTABLE VALUES (?, ?, ?)", {std::int16_t(1), "HSS", text});
    }
    auto st = c.Query("SELECT * FROM SFTABLE");
    ASSERT_TRUE(st.Next());
    EXPECT_EQ(st.ColumnCount(), 3);  // the row id is never one of the columns
    EXPECT_EQ(st.Column("SFDATA").ToText(), withNul);
    EXPECT_EQ(st.ColumnName(0), "MATINDEX");
    // Column names are found regardless of case.
    EXPECT_EQ(st.Column("matindex").Type(), VarType::Integer);
    auto m = c.Query("SELECT DENSITY, NAME1 FROM MATTABLE WHERE MATINDEX=1");
    ASSERT_TRUE(m.Next());
    EXPECT_EQ(m.Column("DENSITY").Type(), VarType::Single);
    // A single value prints at single precision, 0.284 rather than its double expansion.
    EXPECT_EQ(FieldText(m.Column("DENSITY")), "0.284");
    EXPECT_FLOAT_EQ(FieldNumber(m.Column("DENSITY")), 0.284f);
    // NULL reads as empty text, and FieldNumber also accepts a decimal comma.
    EXPECT_EQ(FieldText(Variant::Null()), "");
    EXPECT_EQ(FieldNumber(Variant("12,5")), 12.5f);
    EXPECT_EQ(ErrorOf([&] { m.Column("NOPE"); }), 3265);
}

TEST_P(Databases, FailuresCarryTheEngineNumbers) {
    auto c = Open(OpenMode::ReadOnly);
    // Missing table, missing column, and a write through a read-only connection.
    EXPECT_EQ(ErrorOf([&] { c.Query("SELECT * FROM NOTABLE"); }), 3078);
    EXPECT_EQ(ErrorOf([&] { c.Query("SELECT NOCOLUMN FROM MATTABLE"); }), 3061);
    EXPECT_EQ(ErrorOf([&] { c.Execute("DELETE FROM MATTABLE"); }), 3027);
    auto writer = Open();
    // hold stays open until the test ends, so writer keeps its uncommitted delete and its lock.
    Transaction hold(writer);
    writer.Execute("DELETE FROM MATTABLE WHERE MATINDEX=3");
    auto second = Open();
    // Lock conflict, retried by the trap: the file refuses a second writer, the server a
    // second change of the same row.
    EXPECT_EQ(ErrorOf([&] {
                  Transaction t(second);
                  second.Execute("UPDATE MATTABLE SET DENSITY=1 WHERE MATINDEX=3");
              }),
              3260);
    // A reader sees the last committed state while the writer holds its transaction.
    auto reader = Open(OpenMode::ReadOnly);
    // The delete is not committed yet, so the reader still counts all 3 rows.
    EXPECT_EQ(Count(reader, "SELECT count(*) FROM MATTABLE"), 3);
}

TEST_P(Databases, AFailedStatementLeavesItsTransactionGoingOn) {
    auto c = Open();
    {
        Transaction t(c);
        c.Execute("INSERT INTO MATTABLE VALUES (4, 'bronze', 0.3)");
        // The two failing statements leave the transaction alive, so both inserts around them
        // commit.
        EXPECT_EQ(ErrorOf([&] { c.Execute("INSERT INTO NOTABLE VALUES (1)"); }), 3078);
        EXPECT_EQ(ErrorOf([&] { c.Query("SELECT NOCOLUMN FROM MATTABLE"); }), 3061);
        c.Execute("INSERT INTO MATTABLE VALUES (5, 'zinc', 0.25)");
        t.Commit();
    }
    EXPECT_EQ(Count(c, "SELECT count(*) FROM MATTABLE WHERE MATINDEX IN (4, 5)"), 2);
}

TEST_P(Databases, RecordsetsWalkAddEditAndDetectConflicts) {
    auto c = Open();
    // Rows with MATINDEX above 0, sorted by name without regard to case. Optimistic locking checks
    // the row at Update.
    auto rs = Recordset::Open(c, "MATTABLE", "MATINDEX>? ORDER BY NAME1", {0}, LockType::Optimistic);
    EXPECT_EQ(rs.RecordCount(), 3);
    std::vector<std::string> names;
    for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) names.push_back(FieldText(rs["NAME1"]));
    EXPECT_EQ(names, (std::vector<std::string>{"1212", "brass", "O'Brien alloy"}));
    rs.AddNew();
    rs.SetField("MATINDEX", std::int16_t(4));
    rs.SetField("NAME1", "Bronze");
    rs.Update();
    EXPECT_EQ(FieldText(rs["NAME1"]), "Bronze");
    // After Update the recordset stands on the added row and counts it.
    EXPECT_EQ(rs.RecordCount(), 4);

    rs.MoveFirst();
    auto other = Open();
    // Another connection changes the current row after it was read.
    other.Execute("UPDATE MATTABLE SET NAME1='changed' WHERE MATINDEX=1");
    rs.SetField("NAME1", "mine");
    // The stale edit is refused and the recordset rereads the row, so the next edit of that row
    // succeeds.
    EXPECT_EQ(ErrorOf([&] { rs.Update(); }), 3197);
    EXPECT_EQ(FieldText(rs["NAME1"]), "changed");
    rs.SetField("DENSITY", 0.3f);
    rs.Update();
    auto ro = Recordset::Open(c, "MATTABLE", "", {}, LockType::ReadOnly);
    EXPECT_EQ(ErrorOf([&] { ro.SetField("NAME1", "x"); }), 3027);
    auto empty = Recordset::Open(c, "MATTABLE", "MATINDEX=?", {99});
    EXPECT_TRUE(empty.IsEOF());
    // An empty recordset is at both BOF and EOF, and reading a field from it fails.
    EXPECT_TRUE(empty.IsBOF());
    EXPECT_EQ(ErrorOf([&] { empty["NAME1"]; }), 3021);
}

TEST_P(Databases, BatchesCommitEveryNRows) {
    auto c = Open();
    auto reader = Open(OpenMode::ReadOnly);
    auto count = [&] {
        auto st = reader.Query("SELECT count(*) FROM SFTABLE");
        st.Next();
        return st.ColumnInt64(0);
    };
    {
        // Commits after every 50 rows reported by RowDone.
        BatchCommitter batch(c, 50);
        for (int i = 0; i < 120; ++i) {
            c.Execute("INSERT INTO SFTABLE VALUES (?, 'HSS', '')", {i});
            batch.RowDone();
        }
        // 120 rows give commits at 50 and 100, and the last 20 stay uncommitted.
        EXPECT_EQ(count(), 100);  // two batches committed, the third still open
        // leaving without Finish rolls the open batch back
    }
    EXPECT_EQ(count(), 100);
}
