// zelbrin-query as a user meets it: its exit status and standard error when the server sets a
// last error or a call fails, numbers in their shortest exact form, messages that name the
// argument and what it expects, and what to do when no library is found.
#include "library/db/Database.h"
#include "library/table/SpeedFeedTable.h"

#include "../fixtures/LibraryFixture.h"
#include "../fixtures/Shell.h"

#include <gtest/gtest.h>

using namespace zbtest;

namespace {

class QueryTest : public ::testing::Test {
protected:
    QueryTest() {
        auto db = lib.Open();
        db.Execute("INSERT INTO HEADERTABLE VALUES (0)");
        AddMaterialRow(db, 1, "1212");
        AddTableRow(db, 1, 1, 11, "HSS", zb::EncodeValues({0.5f}, 0), zb::EncodeValues({0, 0, 0}, 0),
                    zb::EncodeValues({90, 0.00345f, 3}, 0));
        work = lib.Root().Folder("work");
        lib.Root().Write("work/settings.ini", "[settings]\ndata path=" + lib.Root().Path() + "\n");
    }
    // The tool in the fixture's root (its registry, its settings), standard error kept apart.
    ShellOutput Query(const std::string& arguments, bool publish = true) {
        return Shell(Quoted(ZELBRIN_QUERY_EXE) + (publish ? " --working-folder " + Quoted(work) : "") + " " +
                         arguments,
                     true);
    }
    LibraryFixture lib;
    std::string work;
};

} // namespace

TEST_F(QueryTest, ExitStatusAndMessages) {
    struct Case {
        const char* arguments;
        int status;
        std::vector<const char*> out;  // lines expected on standard output
        std::vector<const char*> errs; // texts expected on standard error
    } cases[] = {
        {"GetSFData_Drill 1 1 11 '' 0.5", 0, {"SFM = 90\n", "FeedIPR = 0.00345\n", "PeckDiameters = 3\n"}, {}},
        {"GetSFData_Drill 1 1 FSOp_Drill HSS 0.5", 0, {"FeedIPR = 0.00345\n"}, {}},
        {"SFData 1 1 11 HSS 1 2", 0, {"SFData = 0.00345\n"}, {}},
        {"GetSFData_Drill 1 1 11 NONE 0.5",
         5,
         {"SFM = 0\n"},
         {"GetSFData_Drill: LastErrorValue 10002: No S&F data for [MATINDEX]=1"}},
        {"OperationCount + GetSFData_Drill 1 1 14 HSS 0.5 + OperationName 11",
         5,
         {"OperationCount = 43\n", "OperationName = \"Drill\"\n"},
         {"LastErrorValue 10002"}},
        {"GetSFData_Drill Steel 1 11 '' 0.5",
         2,
         {},
         {"argument 1 (MAT) 'Steel' is not a number: MAT expects a material number",
          "zelbrin-query MaterialIndex 'Steel'"}},
        {"GetSFData_Drill 1 1 11 '' wide", 2, {}, {"argument 5 (RowParm) 'wide' is not a number"}},
        {"OperationColumnTitle 9 1 perhaps",
         2,
         {},
         {"argument 3 (MetricFlag) 'perhaps' must be True, False or a number"}},
        {"GetSFData_Drill 1 1", 2, {}, {"GetSFData_Drill takes 5 to 8 arguments, 2 given: GetSFData_Drill(MAT"}},
        {"NoSuchMember", 2, {}, {"NoSuchMember: no member of that name"}},
        {"DataPath now", 2, {}, {"DataPath: a property that cannot be set"}},
        {"--list", 0, {"0x60030028  method  GetSFData_Drill(", "Enum QPXFSOpNumber {94C99743", "  FSOp_Drill = 11\n"},
         {}},
    };
    for (const Case& c : cases) {
        ShellOutput r = Query(c.arguments);
        SCOPED_TRACE(std::string(c.arguments) + "\nout: " + r.text + "\nerr: " + r.errors);
        EXPECT_EQ(r.status, c.status);
        for (const char* line : c.out)
            EXPECT_NE(r.text.find(line), std::string::npos) << line;
        for (const char* text : c.errs)
            EXPECT_NE(r.errors.find(text), std::string::npos) << text;
        if (c.errs.empty()) {
            EXPECT_EQ(r.errors, "");
        }
    }
}

TEST_F(QueryTest, NoLibraryFoundSaysHowToPointTheServerAtOne) {
    ShellOutput r = Query("MaterialCount", false);
    EXPECT_EQ(r.status, 5);
    EXPECT_NE(r.text.find("MaterialCount = 0\n"), std::string::npos);
    EXPECT_NE(r.errors.find("LastErrorValue 10001: Datapath not found"), std::string::npos) << r.errors;
    EXPECT_NE(r.errors.find("--working-folder DIR"), std::string::npos) << r.errors;
    EXPECT_NE(r.errors.find("data path="), std::string::npos) << r.errors;

    // Settings found, but their data path holds no library.
    lib.Root().Write("work/settings.ini", "[settings]\ndata path=" + lib.Root().Path() + "nowhere/\n");
    r = Query("MaterialCount");
    EXPECT_EQ(r.status, 5);
    EXPECT_NE(r.errors.find("LastErrorValue 10001: material.mdb not found"), std::string::npos) << r.errors;
    EXPECT_NE(r.errors.find("holds no material.mdb"), std::string::npos) << r.errors;
}
