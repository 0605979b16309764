// Material, class and tool names by position and by name.
#include "ServerFixture.h"

using namespace zb;
using namespace zbtest;

namespace {
const std::string kNul(1, '\0');
} // namespace

// Materials 7, 1, 3 and 9 are added out of order, and the name of 3 has surrounding spaces.
// Material 7 in class 2 has three tools for operation 11 and one for operation 1, and material 3
// has one tool for operation 11.
class DirectoryTest : public ServerTest {
protected:
    DirectoryTest() {
        AddMaterialRow(db, 7, "Steel 1020");
        AddMaterialRow(db, 1, "1212");
        AddMaterialRow(db, 3, " Al 6061 ");
        AddMaterialRow(db, 9, "O'Neil alloy");
        AddClassRow(db, 4, "Zeta");
        AddClassRow(db, 2, "Alpha");
        for (const char* tool : {"HSS", "CARBIDE", "COBALT"})
            AddTableRow(db, 7, 2, 11, tool);
        AddTableRow(db, 7, 2, 1, "CERAMIC");
        AddTableRow(db, 3, 2, 11, "SPADE BLADE");
    }
};

// MaterialName(0) answers the count as text. Positions follow the stored names in sorted order, so
// " Al 6061" with its leading space comes first but is answered trimmed. Positions past the count
// and text arguments give an empty string. MaterialIndex trims and ignores case, compares a number
// by its text, matches a quote literally, and gives 0 for a partial or unknown name.
TEST_F(DirectoryTest, MaterialsByPositionAndByName) {
    FeedSpeedClass& fs = Create();
    EXPECT_EQ(fs.MaterialCount(), 4);
    EXPECT_EQ(fs.MaterialName(V(0)), "4");
    EXPECT_EQ(fs.MaterialName(V(1)), "Al 6061"); // sorted as stored (" Al"), answered trimmed
    EXPECT_EQ(fs.MaterialName(V(2)), "1212");
    EXPECT_EQ(fs.MaterialName(V(4)), "Steel 1020");
    EXPECT_EQ(fs.MaterialName(V(5)), "");
    EXPECT_EQ(fs.MaterialName(V(2001)), "");
    EXPECT_EQ(fs.MaterialName(V("x")), "");
    struct Case {
        Variant name;
        int index;
    } cases[] = {{V("  steel 1020 "), 7}, {V("o'neil ALLOY"), 9}, {V("1212"), 1}, {V(1212), 1},
                 {V("Steel"), 0},         {V("' OR 1=1 --"), 0}};
    for (const Case& c : cases)
        EXPECT_EQ(fs.MaterialIndex(c.name), c.index) << c.name.DisplayText();
    EXPECT_EQ(fs.LastErrorValue(), 0);
}

// Each of the values True, 1 and -1 hides the 1212 material from the count and the positions, yet
// MaterialIndex still finds it by name.
TEST_F(DirectoryTest, TemplateHiddenBySetting) {
    for (const char* value : {"True", "1", "-1"}) {
        WriteSettings(std::string("[settings]\ndata path=") + lib.Root().Path() + "\n1212 hidden=" + value +
                      "\n");
        FeedSpeedClass& fs = Create();
        EXPECT_EQ(fs.MaterialCount(), 3) << value;
        EXPECT_EQ(fs.MaterialName(V(1)), "Al 6061") << value;
        EXPECT_EQ(fs.MaterialIndex(V("1212")), 1) << value;
    }
}

// With no materials, the count is 0 and position 0 answers "0".
TEST_F(DirectoryTest, EmptyLibraryCountsZero) {
    db.Execute("DELETE FROM MATTABLE");
    FeedSpeedClass& fs = Create();
    EXPECT_EQ(fs.MaterialName(V(0)), "0");
    EXPECT_EQ(fs.MaterialCount(), 0);
}

// The material list is loaded once per object, so a row added later shows only in a newly created
// object.
TEST_F(DirectoryTest, NewMaterialsAppearAfterAReloadOnly) {
    FeedSpeedClass& fs = Create();
    EXPECT_EQ(fs.MaterialCount(), 4);
    AddMaterialRow(db, 12, "Zinc");
    EXPECT_EQ(fs.MaterialCount(), 4); // cached per object
    EXPECT_EQ(Create().MaterialCount(), 5);
}

// Class positions follow name order. ClassName(-1) answers empty but reloads the list, so the
// class "Aaa" added afterwards becomes position 1. ClassIndex ignores case.
TEST_F(DirectoryTest, Classes) {
    FeedSpeedClass& fs = Create();
    EXPECT_EQ(fs.ClassCount(), 2);
    EXPECT_EQ(fs.ClassName(V(1)), "Alpha");
    EXPECT_EQ(fs.ClassName(V(0)), "2");
    EXPECT_EQ(fs.ClassName(V(101)), "");
    AddClassRow(db, 5, "Aaa");
    EXPECT_EQ(fs.ClassName(V(-1)), ""); // reloads
    EXPECT_EQ(fs.ClassName(V(1)), "Aaa");
    EXPECT_EQ(fs.ClassIndex(V("Zeta")), 4);
    EXPECT_EQ(fs.ClassIndex(V("zeta")), 4);
    EXPECT_EQ(fs.ClassIndex(V("Nope")), 0);
}

// The error box appears only in debug mode. Because the cached count is 0, the list is loaded
// again on the second call, and that load reports the missing classes.
TEST_F(DirectoryTest, NoClassesShowsErrorOnlyInDebugMode) {
    db.Execute("DELETE FROM CLASSTABLE");
    FeedSpeedClass& fs = Create();
    EXPECT_EQ(fs.ClassCount(), 0);
    EXPECT_TRUE(boxes.empty());
    fs.DebugMode(true);
    EXPECT_EQ(fs.ClassCount(), 0); // loaded again, since the count is still 0
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "GetClassName$ - No classes found in '" + lib.Root().Path() + "Material.mdb'");
    EXPECT_EQ(boxes[0].title, "Error");
    EXPECT_EQ(boxes[0].style, MbOkOnly | MbCritical);
}

// Tools are in name order. Tool position 0 or material 0 answers NUL, a position past the end
// answers empty, and class 0 or operation 51 counts 0.
TEST_F(DirectoryTest, ToolsOfAnOperationInNameOrder) {
    FeedSpeedClass& fs = Create();
    EXPECT_EQ(fs.ToolCount(V(7), V(2), V(11)), 3);
    EXPECT_EQ(fs.ToolName(V(7), V(2), V(11), V(1)), "CARBIDE");
    EXPECT_EQ(fs.ToolName(V(7), V(2), V(11), V(2)), "COBALT");
    EXPECT_EQ(fs.ToolName(V(7), V(2), V(11), V(3)), "HSS");
    EXPECT_EQ(fs.ToolName(V(7), V(2), V(11), V(4)), "");
    EXPECT_EQ(fs.ToolName(V(7), V(2), V(11), V(0)), kNul);
    EXPECT_EQ(fs.ToolName(V(0), V(2), V(11), V(1)), kNul);
    EXPECT_EQ(fs.ToolCount(V(7), V(2), V(1)), 1);
    EXPECT_EQ(fs.ToolCount(V(7), V(0), V(1)), 0);
    EXPECT_EQ(fs.ToolCount(V(7), V(2), V(51)), 0);
    // Another material answers its own tools, not those of the pair asked before.
    EXPECT_EQ(fs.ToolCount(V(3), V(2), V(11)), 1);
    EXPECT_EQ(fs.ToolName(V(3), V(2), V(11), V(1)), "SPADE BLADE");
    EXPECT_EQ(fs.ToolCount(V(7), V(2), V(11)), 3);
}

// Without a data path, MaterialName and ToolName answer NUL, ClassName answers empty, and every
// count and index answers 0.
TEST_F(DirectoryTest, NoDataPathAnswersDefaults) {
    WriteSettings("[settings]\n");
    FeedSpeedClass& fs = Create();
    EXPECT_EQ(fs.MaterialName(V(1)), kNul);
    EXPECT_EQ(fs.ToolName(V(7), V(2), V(11), V(1)), kNul);
    EXPECT_EQ(fs.ClassName(V(1)), "");
    EXPECT_EQ(fs.MaterialIndex(V("1212")), 0);
    EXPECT_EQ(fs.ClassIndex(V("Alpha")), 0);
    EXPECT_EQ(fs.ToolCount(V(7), V(2), V(11)), 0);
}
