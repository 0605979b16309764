/*
 * Tests the material record operations: listing, adding with copied tables, refusing a duplicate
 * name or a full library, lookup by name, deletion and the wrapping prefix search. Each test gets
 * a fresh Library built in SetUp, with four materials (one with an empty name) and three speed
 * tables for each of materials 1 and 2. RecordedMessages catches the message boxes, so tests
 * compare their texts directly.
 */
#include "library/db/LibrarySchema.h"
#include "library/db/LibraryQueries.h"
#include "library/db/MaterialRecords.h"
#include "library/steps/Messages.h"
#include "library/steps/Status.h"

#include "../fixtures/EngineFixture.h"
#include "../fixtures/RecordedMessages.h"

#include <gtest/gtest.h>

#include <vector>

using namespace zb;

namespace {
// A small library on the engine of the test, with messages and texts caught.
struct Library {
    zbtest::TestDatabase database;
    Connection db;
    zbtest::RecordedMessages recorded;
    std::vector<std::string>& messages = recorded.messages;

    explicit Library(zbtest::Engine engine) : database(engine), db(database.Open()) {
        // Indexes 1, 2, 4 and 5 leave 3 as the lowest gap for AddMaterial.
        db.Execute("INSERT INTO MATTABLE (MATINDEX, NAME1, CLASS, DENSITY) VALUES (1, '1212', 0, 0.284), "
                   "(2, 'BRASS', 3, 0.307), (4, 'O''HARA STEEL', 0, 0.28), (5, '', 6, 0)");
        for (int mat : {1, 2})
            for (const char* tool : {"HSS", "CARBIDE", "JOE'S TOOL"})
                db.Execute("INSERT INTO SFTABLE VALUES (?, 1, 11, ?, 'r', 'c', 's', '')", {mat, tool});
    }
    long long Count(const std::string& sql, const std::vector<Variant>& params = {}) {
        return zbtest::CountOf(db, sql, params);
    }
};

class MaterialRecords : public testing::TestWithParam<zbtest::Engine> {
protected:
    void SetUp() override {
        if (GetParam() == zbtest::Engine::PostgreSQL) ZB_REQUIRE_POSTGRES();
        lib_ = std::make_unique<Library>(GetParam());
    }
    Library& library() { return *lib_; }

private:
    std::unique_ptr<Library> lib_;
};
ZB_BOTH_ENGINES(MaterialRecords);

// Records each status call as a line of text, so the test can check the order of show, update and
// hide.
struct RecordingStatus : StatusReporter {
    std::vector<std::string> lines;
    void Show(const std::string& text, int maximum) override { lines.push_back("show " + text + " " + std::to_string(maximum)); }
    void Update(int value) override { lines.push_back("update " + std::to_string(value)); }
    void Hide() override { lines.push_back("hide"); }
};
} // namespace

TEST_P(MaterialRecords, ListHidesEmptyNamesAndOptionallyTheTemplate) {
    Library& lib = library();
    auto names = [&](bool hide) {
        std::vector<std::string> out;
        auto rs = OpenMaterialList(lib.db, hide);
        for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) out.push_back(FieldText(rs["NAME1"]));
        return out;
    };
    // The empty-named material 5 never shows, and hiding the template drops 1212, which is
    // material 1.
    EXPECT_EQ(names(false), (std::vector<std::string>{"1212", "BRASS", "O'HARA STEEL"}));
    EXPECT_EQ(names(true), (std::vector<std::string>{"BRASS", "O'HARA STEEL"}));
}

TEST_P(MaterialRecords, AddCopiesTheSourceTablesIntoTheLowestFreeIndex) {
    Library& lib = library();
    RecordingStatus status;
    // The reporter is swapped in before AddMaterial and restored right after it.
    auto* previous = SetStatusReporter(&status);
    MaterialFields f;
    f.name1 = "NEW ALLOY";
    f.classIndex = 2;
    f.density = 0.1f;
    // The last argument names material 1 as the source; its three tables are copied to the new
    // index 3, and a lowercase bound name still finds the apostrophe tool.
    auto r = AddMaterial(lib.db, f, 1);
    SetStatusReporter(previous);
    EXPECT_FALSE(r.failed);
    EXPECT_EQ(r.newIndex, 3);  // the gap between 2 and 4
    EXPECT_EQ(lib.Count("SELECT count(*) FROM SFTABLE WHERE MATINDEX=3"), 3);
    EXPECT_EQ(lib.Count("SELECT count(*) FROM SFTABLE WHERE MATINDEX=3 AND TOOLNAME=?", {"joe's tool"}), 1);
    EXPECT_EQ(lib.Count("SELECT count(*) FROM MATTABLE WHERE NAME1='NEW ALLOY' AND CLASS=2"), 1);
    // The first status line shows marker 124 with maximum 0, a later line shows marker 176 with
    // maximum 3, and the last line hides.
    EXPECT_EQ(status.lines.front(), "show <124> 0");
    EXPECT_NE(std::find(status.lines.begin(), status.lines.end(), "show <176> 3"), status.lines.end());
    EXPECT_EQ(status.lines.back(), "hide");
    EXPECT_TRUE(lib.messages.empty());
}

TEST_P(MaterialRecords, DuplicateNameInAnyCaseLeavesTheLibraryUnchanged) {
    Library& lib = library();
    MaterialFields f;
    f.name1 = "brass";
    // "brass" equals BRASS without regard to case, so the add fails with one message and the
    // tables keep their 4 and 6 rows.
    auto r = AddMaterial(lib.db, f, 1);
    EXPECT_TRUE(r.failed);
    EXPECT_EQ(lib.messages, (std::vector<std::string>{"<462>brass<75>"}));
    EXPECT_EQ(lib.Count("SELECT count(*) FROM MATTABLE"), 4);
    EXPECT_EQ(lib.Count("SELECT count(*) FROM SFTABLE"), 6);
}

TEST_P(MaterialRecords, FindByNameIgnoresCaseButNotApostrophes) {
    Library& lib = library();
    EXPECT_EQ(FindMaterialIndex(lib.db, "brass"), std::optional<int>(2));
    EXPECT_EQ(FindMaterialIndex(lib.db, "o'hara steel"), std::optional<int>(4));
    // Doubled apostrophes are taken literally, not as an SQL escape, so they match nothing.
    EXPECT_EQ(FindMaterialIndex(lib.db, "O''HARA STEEL"), std::nullopt);
    EXPECT_EQ(FindMaterialIndex(lib.db, "BRAS"), std::nullopt);
}

TEST_P(MaterialRecords, NoFreeIndexIsRefused) {
    Library& lib = library();
    lib.db.Execute("DELETE FROM MATTABLE");
    {
        Transaction t(lib.db);
        // Fills every index from 1 to 5000 in one transaction, so no gap remains.
        for (int i = 1; i <= 5000; ++i) lib.db.Execute("INSERT INTO MATTABLE (MATINDEX, NAME1) VALUES (?, ?)", {i, "M" + std::to_string(i)});
        t.Commit();
    }
    MaterialFields f;
    f.name1 = "ONE TOO MANY";
    auto r = AddMaterial(lib.db, f, 1);
    EXPECT_TRUE(r.failed);
    // A refused add reports newIndex 0 and inserts no row at index 0.
    EXPECT_EQ(r.newIndex, 0);
    EXPECT_EQ(lib.messages.size(), 1u);
    EXPECT_EQ(lib.Count("SELECT count(*) FROM MATTABLE WHERE MATINDEX=0"), 0);
}

TEST_P(MaterialRecords, DeleteRemovesTablesButNeverTheTemplate) {
    Library& lib = library();
    // Material 1 is the template: deletion is refused with a single message, and its three tables
    // stay.
    EXPECT_FALSE(DeleteMaterialRecords(lib.db, 1));
    EXPECT_EQ(lib.messages, (std::vector<std::string>{"<526>"}));
    EXPECT_EQ(lib.Count("SELECT count(*) FROM SFTABLE WHERE MATINDEX=1"), 3);
    // Deleting material 2 removes its MATTABLE row and all three of its tables, leaving material
    // 1's three.
    EXPECT_TRUE(DeleteMaterialRecords(lib.db, 2));
    EXPECT_EQ(lib.Count("SELECT count(*) FROM SFTABLE WHERE MATINDEX=2"), 0);
    EXPECT_EQ(lib.Count("SELECT count(*) FROM MATTABLE WHERE MATINDEX=2"), 0);
    EXPECT_EQ(lib.Count("SELECT count(*) FROM SFTABLE"), 3);
}

TEST(MaterialSearch, SearchWrapsAndMatchesPrefixesWithoutCase) {
    // Index 0 is a placeholder, so rows[r] matches the one-based row numbers.
    std::vector<std::string> rows = {"", "1212", "BRASS C360", "Brass C260", "STEEL 1018"};  // 1-based
    std::vector<int> visited;
    auto text = [&](int r) {
        visited.push_back(r);
        return rows[static_cast<std::size_t>(r)];
    };
    // Starting at row 4 of 4, the search wraps to row 1 and then row 2; the needle is trimmed and
    // compared without regard to case, so " brass " matches "BRASS C360".
    EXPECT_EQ(FindRowByPrefix(4, 4, " brass ", text), 2);  // from the last row on to row 1
    EXPECT_EQ(visited, (std::vector<int>{1, 2}));
    visited.clear();
    EXPECT_EQ(FindRowByPrefix(2, 4, "zinc", text), std::nullopt);
    EXPECT_EQ(visited, (std::vector<int>{3, 4, 1, 2}));  // every row once, the start row last
    // From row 2 the search begins at row 3, whose "Brass C260" matches.
    EXPECT_EQ(FindRowByPrefix(2, 4, "brass", text), 3);
    int calls = 0;
    // The optional callback is called during the search, and returning true ends it with no match;
    // here it ends on the second call.
    EXPECT_EQ(FindRowByPrefix(1, 4, "zinc", text, [&] { return ++calls == 2; }), std::nullopt);
    EXPECT_EQ(calls, 2);
}
