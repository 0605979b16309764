/*
 * Checks that MaterialListPosition answers the zero-based row a material takes in the list
 * OpenMaterialList walks, on both engines. The fixture's names cover two names equal apart from
 * case, an apostrophe, an empty name, NULL and a name that sorts before "*". Each expected
 * position is taken from walking the record set itself, so the two have to agree.
 */
#include "library/db/MaterialListPosition.h"
#include "library/db/LibrarySchema.h"
#include "library/db/MaterialRecords.h"

#include "../fixtures/EngineFixture.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using namespace zb;

namespace {
struct Library {
    zbtest::TestDatabase database;
    Connection db;

    explicit Library(zbtest::Engine engine) : database(engine), db(database.Open()) {
        // "brass" comes first and equals "BRASS" without regard to case: the two keep the order of
        // the name index. Empty, missing and names before "*" are not in the list.
        db.Execute("INSERT INTO MATTABLE (MATINDEX, NAME1) VALUES (7, 'brass'), (1, '1212'), (2, 'BRASS'), "
                   "(4, 'O''HARA STEEL'), (5, ''), (6, NULL), (8, '!BANG'), (9, 'aluminium'), (3, 'ZINC')");
    }

    // The list's materials in the order the record set walks them.
    std::vector<int> ListOrder(bool hideTemplate) {
        std::vector<int> order;
        // Walks the same record set the list uses and collects MATINDEX in row order.
        Recordset rs = OpenMaterialList(db, hideTemplate);
        for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext())
            order.push_back(static_cast<int>(FieldNumber(rs["MATINDEX"])));
        return order;
    }
};
class MaterialListPositions : public testing::TestWithParam<zbtest::Engine> {
protected:
    void SetUp() override {
        if (GetParam() == zbtest::Engine::PostgreSQL) ZB_REQUIRE_POSTGRES();
    }
};
ZB_BOTH_ENGINES(MaterialListPositions);
} // namespace

TEST_P(MaterialListPositions, AnswersTheRowTheListShowsTheMaterialIn) {
    Library lib(GetParam());
    // Names sort without regard to case, brass (7) stays before BRASS (2) as the index orders
    // them, and 5, 6 and 8 are left out; hiding the template drops material 1, leaving five rows.
    ASSERT_EQ(lib.ListOrder(false), (std::vector<int>{1, 9, 7, 2, 4, 3}));
    for (bool hide : {false, true}) {
        SCOPED_TRACE(hide ? "template hidden" : "template shown");
        const std::vector<int> order = lib.ListOrder(hide);
        ASSERT_EQ(order.size(), hide ? 5u : 6u);
        for (std::size_t row = 0; row < order.size(); ++row)
            EXPECT_EQ(MaterialListPosition(lib.db, hide, order[row]),
                      std::optional<int>(static_cast<int>(row)))
                << "MATINDEX " << order[row];
    }
}

TEST_P(MaterialListPositions, NoneForMaterialsTheListLeavesOut) {
    Library lib(GetParam());
    for (int matIndex : {5, 6, 8, 99})
        EXPECT_EQ(MaterialListPosition(lib.db, false, matIndex), std::nullopt) << "MATINDEX " << matIndex;
    // Material 1 has no row while the template is hidden, but is row 0 when it is shown.
    EXPECT_EQ(MaterialListPosition(lib.db, true, 1), std::nullopt);
    EXPECT_EQ(MaterialListPosition(lib.db, false, 1), std::optional<int>(0));
}
