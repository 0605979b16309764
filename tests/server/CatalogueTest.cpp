// The catalogue members: validation of operation and column numbers, the one-character
// default, name lookup.
#include "ServerFixture.h"

using namespace zb;
using namespace zbtest;

namespace {
// A one-character NUL string, which the text members answer for an out-of-range or unusable
// argument, as distinct from the empty string answered for an existing but empty slot.
const std::string kNul(1, '\0');
} // namespace

// The operation number may be an integer, a real, or text that parses as a number; text that is a
// name, empty, null, or a value below 1 before rounding, such as 0.6, gives the NUL default. Slot
// 12 is in range but empty, so its name and notes are empty strings. A column title needs the
// column to exist (operation 9 has 20 columns, so 21 fails), and the Boolean picks the metric or
// the inch title.
TEST_F(ServerTest, CatalogueTextsAndDefaults) {
    FeedSpeedClass& fs = Create();
    EXPECT_EQ(fs.OperationCount(), 43);
    struct Case {
        const char* what;
        std::string got;
        std::string expected;
    } cases[] = {
        {"name 43", fs.OperationName(V(43)), "Waterjet"},
        {"name 44", fs.OperationName(V(44)), kNul},
        {"name 0", fs.OperationName(V(0)), kNul},
        {"name text 11", fs.OperationName(V("11")), "Drill"},
        {"name text Drill", fs.OperationName(V("Drill")), kNul},
        {"name empty", fs.OperationName(Variant()), kNul},
        {"name null", fs.OperationName(Variant::Null()), kNul},
        {"name 0.6 (below 1 before rounding)", fs.OperationName(V(0.6)), kNul},
        {"name empty slot", fs.OperationName(V(12)), ""},
        {"notes empty slot", fs.OperationNotes(V(12)), ""},
        {"notes 24", fs.OperationNotes(V(24)), "Feed rate is per stroke"},
        {"column title empty slot", fs.OperationColumnTitle(V(12), V(1), false), kNul},
        {"column title 9/20 metric", fs.OperationColumnTitle(V(9), V(20), true), "Feed (mmPT)"},
        {"column title 9/19 inch", fs.OperationColumnTitle(V(9), V(19), false), "Speed (SFM)"},
        {"column title 9/21", fs.OperationColumnTitle(V(9), V(21), true), kNul},
        {"column units 4/2", fs.OperationColumnUnits(V(4), V(2)), ""},
        {"column units 32/2", fs.OperationColumnUnits(V(32), V(2)), "inch2"},
        {"range title 2 of 9", fs.OperationRangeTitle2(V(9)), "Diameter of end mill"},
        {"range title 2 of 1", fs.OperationRangeTitle2(V(1)), kNul},
        {"range title 1 of 5", fs.OperationRangeTitle1(V(5)), kNul},
        {"range units 1 of 4", fs.OperationRangeUnits1(V(4)), "pitch"},
        {"range units 2 of 10", fs.OperationRangeUnits2(V(10)), "inch"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.expected) << c.what;
}

// Real numbers are rounded half to even: 2.5 becomes operation 2 and 11.5 becomes 12, the empty
// slot, which has 0 columns. OperationIndex trims the name and ignores case. A blank or empty
// argument matches the first empty slot, 12. A number is compared as its text, so 11 matches no
// name and gives 0.
TEST_F(ServerTest, CatalogueNumbersAndIndexes) {
    FeedSpeedClass& fs = Create();
    struct Case {
        const char* what;
        int got;
        int expected;
    } cases[] = {
        {"columns of 12", fs.OperationColumns(V(12)), 0},
        {"columns of 2.5 (rounds to 2)", fs.OperationColumns(V(2.5)), 2},
        {"columns of 11.5 (rounds to 12)", fs.OperationColumns(V(11.5)), 0},
        {"columns of 9", fs.OperationColumns(V(9)), 20},
        {"column type 4/2", fs.OperationColumnType(V(4), V(2)), 3},
        {"column type 31/3", fs.OperationColumnType(V(31), V(3)), 2},
        {"column type 1/3", fs.OperationColumnType(V(1), V(3)), 0},
        {"ranges of 9", fs.OperationRanges(V(9)), 2},
        {"ranges of 44", fs.OperationRanges(V(44)), 0},
        {"index of ' drill '", fs.OperationIndex(V("  drill ")), 11},
        {"index of Gear cutting", fs.OperationIndex(V("Gear cutting")), 23},
        {"index of unknown", fs.OperationIndex(V("Milling")), 0},
        {"index of blank (first empty slot)", fs.OperationIndex(V("   ")), 12},
        {"index of empty", fs.OperationIndex(Variant()), 12},
        {"index of a number (compared as text)", fs.OperationIndex(V(11)), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.expected) << c.what;
}

// Walks operations 1 to 43 and checks that the object's answers match StandardOperationCatalogue,
// and that each column's type fits its unit: type 1 with foot, type 2 with inch or inch2, type 3
// with no unit.
TEST_F(ServerTest, EachObjectHasItsOwnCatalogueMatchingTheSharedOne) {
    FeedSpeedClass& fs = Create();
    const OperationCatalogue& shared = StandardOperationCatalogue();
    int enumerated = 0;
    for (int op = 1; op <= 43; ++op) {
        EXPECT_EQ(fs.OperationName(V(op)), shared[op].name);
        EXPECT_EQ(fs.OperationColumns(V(op)), shared[op].columns);
        for (int k = 1; k <= shared[op].columns; ++k) {
            // Speed columns are in feet, plain numbers have no unit.
            int type = fs.OperationColumnType(V(op), V(k));
            std::string units = fs.OperationColumnUnits(V(op), V(k));
            EXPECT_TRUE((type == 1 && units == "foot") ||
                        (type == 2 && (units == "inch" || units == "inch2")) || (type == 3 && units == ""))
                << op << "/" << k;
        }
        if (!OperationEnumeratorName(op).empty()) ++enumerated;
    }
    // 36 of the 43 operations have an enumerator name; operation 23 is one without, and 11 is one
    // with.
    EXPECT_EQ(enumerated, 36);
    EXPECT_EQ(OperationEnumeratorName(23), "");
    EXPECT_EQ(OperationEnumeratorName(11), "FSOp_Drill");
}
