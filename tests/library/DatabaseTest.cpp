#include "library/db/Database.h"

#include "platform/Error.h"

#include "../fixtures/TempRoot.h"

#include <gtest/gtest.h>

using namespace zb;

namespace {
int ErrorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const RuntimeError& e) {
        return e.Number();
    }
    return 0;
}

struct LibraryFile {
    zbtest::TempRoot root;
    std::string path = root.Path() + "material.mdb";
    LibraryFile() {
        auto c = Connection::OpenFile(path, OpenMode::ReadWrite, true);
        c.ExecuteScript(R"(
            CREATE TABLE MATTABLE (MATINDEX SMALLINT, NAME1 TEXT COLLATE NOCASE, DENSITY SINGLE);
            CREATE TABLE SFTABLE (MATINDEX SMALLINT, TOOLNAME TEXT COLLATE NOCASE, SFDATA MEMO);
            INSERT INTO MATTABLE VALUES (1, '1212', 0.284), (2, 'O''Brien alloy', 0.1), (3, 'brass', NULL);
        )");
    }
};
} // namespace

TEST(Database, ConnectionStringsFindTheFileRegardlessOfCase) {
    LibraryFile lib;
    auto c = Connection::Open("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + lib.root.Path() +
                                  "MATERIAL.MDB;Persist Security Info=False",
                              OpenMode::ReadOnly);
    EXPECT_EQ(c.Path(), lib.path);
    EXPECT_EQ(ErrorOf([&] { Connection::Open(LibraryConnectionString(lib.root.Path() + "none.mdb"), OpenMode::ReadOnly); }),
              3024);
    EXPECT_EQ(ErrorOf([&] { Connection::Open("Provider=Other;Data Source=" + lib.path, OpenMode::ReadOnly); }), 3706);
    auto notADatabase = lib.root.Write("text.mdb", "just some text, no library at all......................");
    EXPECT_EQ(ErrorOf([&] { Connection::OpenFile(notADatabase, OpenMode::ReadOnly); }), 3343);
}

TEST(Database, BoundValuesNeverChangeAStatement) {
    LibraryFile lib;
    auto c = Connection::OpenFile(lib.path, OpenMode::ReadWrite);
    // A quote or an SQL fragment in a name selects exactly the row of that name.
    auto st = c.Query("SELECT MATINDEX FROM MATTABLE WHERE NAME1=?", {"o'brien ALLOY"});
    ASSERT_TRUE(st.Next());
    EXPECT_EQ(st.Column(0).ToInteger(), 2);
    EXPECT_EQ(c.Execute("DELETE FROM MATTABLE WHERE NAME1=?", {"x' OR '1'='1"}), 0);
    auto count = c.Query("SELECT count(*) FROM MATTABLE");
    ASSERT_TRUE(count.Next());
    EXPECT_EQ(count.ColumnInt64(0), 3);
}

TEST(Database, ColumnsAreTypedAndTextKeepsEveryCharacter) {
    LibraryFile lib;
    auto c = Connection::OpenFile(lib.path, OpenMode::ReadWrite);
    std::string withNul("\0\0\xE2\x82\xAC?", 6);  // U+0000 U+0000 U+20AC '?'
    c.Execute("INSERT INTO SFTABLE VALUES (?, ?, ?)", {std::int16_t(1), "HSS", withNul});
    auto st = c.Query("SELECT * FROM SFTABLE");
    ASSERT_TRUE(st.Next());
    EXPECT_EQ(st.Column("SFDATA").ToText(), withNul);
    EXPECT_EQ(st.Column("matindex").Type(), VarType::Integer);
    auto m = c.Query("SELECT DENSITY, NAME1 FROM MATTABLE WHERE MATINDEX=1");
    ASSERT_TRUE(m.Next());
    EXPECT_EQ(m.Column("DENSITY").Type(), VarType::Single);
    EXPECT_EQ(FieldText(m.Column("DENSITY")), "0.284");
    EXPECT_FLOAT_EQ(FieldNumber(m.Column("DENSITY")), 0.284f);
    EXPECT_EQ(FieldText(Variant::Null()), "");
    EXPECT_EQ(FieldNumber(Variant("12,5")), 12.5f);
    EXPECT_EQ(ErrorOf([&] { m.Column("NOPE"); }), 3265);
}

TEST(Database, FailuresCarryTheEngineNumbers) {
    LibraryFile lib;
    auto c = Connection::OpenFile(lib.path, OpenMode::ReadOnly);
    EXPECT_EQ(ErrorOf([&] { c.Query("SELECT * FROM NOTABLE"); }), 3078);
    EXPECT_EQ(ErrorOf([&] { c.Query("SELECT NOCOLUMN FROM MATTABLE"); }), 3061);
    EXPECT_EQ(ErrorOf([&] { c.Execute("DELETE FROM MATTABLE"); }), 3027);
    auto writer = Connection::OpenFile(lib.path, OpenMode::ReadWrite);
    Transaction hold(writer);
    writer.Execute("DELETE FROM MATTABLE WHERE MATINDEX=3");
    auto second = Connection::OpenFile(lib.path, OpenMode::ReadWrite);
    EXPECT_EQ(ErrorOf([&] { Transaction t(second); }), 3260);  // lock conflict, retried by the trap
    // A reader sees the last committed state while the writer holds its transaction.
    auto reader = Connection::OpenFile(lib.path, OpenMode::ReadOnly);
    auto n = reader.Query("SELECT count(*) FROM MATTABLE");
    ASSERT_TRUE(n.Next());
    EXPECT_EQ(n.ColumnInt64(0), 3);
}

TEST(Database, RecordsetsWalkAddEditAndDetectConflicts) {
    LibraryFile lib;
    auto c = Connection::OpenFile(lib.path, OpenMode::ReadWrite);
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
    EXPECT_EQ(rs.RecordCount(), 4);

    rs.MoveFirst();
    auto other = Connection::OpenFile(lib.path, OpenMode::ReadWrite);
    other.Execute("UPDATE MATTABLE SET NAME1='changed' WHERE MATINDEX=1");
    rs.SetField("NAME1", "mine");
    EXPECT_EQ(ErrorOf([&] { rs.Update(); }), 3197);
    EXPECT_EQ(FieldText(rs["NAME1"]), "changed");
    rs.SetField("DENSITY", 0.3f);
    rs.Update();
    auto ro = Recordset::Open(c, "MATTABLE", "", {}, LockType::ReadOnly);
    EXPECT_EQ(ErrorOf([&] { ro.SetField("NAME1", "x"); }), 3027);
    auto empty = Recordset::Open(c, "MATTABLE", "MATINDEX=?", {99});
    EXPECT_TRUE(empty.IsEOF());
    EXPECT_TRUE(empty.IsBOF());
    EXPECT_EQ(ErrorOf([&] { empty["NAME1"]; }), 3021);
}

TEST(Database, BatchesCommitEveryNRows) {
    LibraryFile lib;
    auto c = Connection::OpenFile(lib.path, OpenMode::ReadWrite);
    auto reader = Connection::OpenFile(lib.path, OpenMode::ReadOnly);
    auto count = [&] {
        auto st = reader.Query("SELECT count(*) FROM SFTABLE");
        st.Next();
        return st.ColumnInt64(0);
    };
    {
        BatchCommitter batch(c, 50);
        for (int i = 0; i < 120; ++i) {
            c.Execute("INSERT INTO SFTABLE VALUES (?, 'HSS', '')", {i});
            batch.RowDone();
        }
        EXPECT_EQ(count(), 100);  // two batches committed, the third still open
        // leaving without Finish rolls the open batch back
    }
    EXPECT_EQ(count(), 100);
}
