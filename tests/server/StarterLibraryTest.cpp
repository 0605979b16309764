// Lookups on the starter library as the build stages it, in both stored encodings: every member
// of the mapping family, knurling and the directory answer the template material's figures
// (class 1 carries the template tables at 100 %).
#include "ServerFixture.h"

#include <filesystem>

using namespace zb;
using namespace zbtest;

class StarterLibraryTest : public ServerTest, public ::testing::WithParamInterface<const char*> {
protected:
    StarterLibraryTest() {
        std::string staged = std::string(ZELBRIN_STAGE_DIR) + "/data/" + GetParam();
        EXPECT_TRUE(std::filesystem::exists(staged))
            << staged << " is missing: build the target zelbrin_starter_data";
        db.Close();
        std::string data = lib.Root().Folder("starter");
        std::filesystem::copy_file(staged, data + "material.mdb");
        WriteSettings("[settings]\ndata path=" + data + "\n");
    }
};

// Each case calls one mapping member for material "1212" in class "Standard production" and checks
// all of its outputs against fixed figures.
TEST_P(StarterLibraryTest, MappingFamilyAnswersTheTemplateFigures) {
    FeedSpeedClass& fs = Create();
    ASSERT_EQ(fs.LastErrorValue(), 0) << fs.LastErrorMessage();
    const Variant mat = Variant(fs.MaterialIndex(V("1212")));
    const Variant cls = Variant(fs.ClassIndex(V("Standard production")));
    ASSERT_GT(mat.ToLong(), 0);
    ASSERT_EQ(cls.ToLong(), 1);
    // Widens a single-precision constant to double, so that an expected value such as 0.008f
    // matches the stored single exactly rather than the decimal 0.008.
    auto f = [](float v) { return static_cast<double>(v); };
    using Outs = std::vector<double>;
    // what names the case in failure messages, call returns the outputs in the member's parameter
    // order, and expected must hold one figure per output.
    struct Case {
        const char* what;
        std::function<Outs()> call;
        Outs expected;
    } cases[] = {
        {"Drill 1/2 HSS",
         [&] {
             // The outputs start unset, so every compared value has to be written by the member
             // itself.
             double a, b, c;
             fs.GetSFData_Drill(mat, cls, V(11), "HSS", V(0.5), a, b, c);
             return Outs{a, b, c};
         },
         {125, f(0.008f), 3}},
        {"Drill 1/2 first tool",
         [&] {
             double a, b, c;
             // An empty tool name takes the first tool's table, so speed is 312 here against 125
             // for HSS with the same inputs.
             fs.GetSFData_Drill(mat, cls, V(11), "", V(0.5), a, b, c);
             return Outs{a, b, c};
         },
         {312, f(0.008f), 3}},
        {"Drill on gun drill",
         [&] {
             double a, b, c;
             fs.GetSFData_Drill(mat, cls, V(14), "HSS", V(0.5), a, b, c);
             return Outs{a, b, c};
         },
         {75, f(0.0064f), 0}},
        {"EMill 0.5 at 0.25 axial",
         [&] {
             double a, b;
             // The expected feed is two widened singles multiplied in double: a table feed of
             // 0.003 scaled by 1.15, while the slot case below expects the bare 0.002.
             fs.GetSFData_EMill(mat, cls, V(9), "", V(0.25), V(0.5), V(0.25), a, b);
             return Outs{a, b};
         },
         {333, f(0.003f) * f(1.15f)}},
        {"EMill slot, no ratio",
         [&] {
             double a, b;
             fs.GetSFData_EMill(mat, cls, V(10), "HSS", V(0.25), V(0.5), V(0.25), a, b);
             return Outs{a, b};
         },
         {108, f(0.002f)}},
        {"BSaw",
         [&] {
             double a, b;
             fs.GetSFData_BSaw(mat, cls, V(32), "", V(1), a, b);
             return Outs{a, b};
         },
         {300, 9}},
        {"CenterlessThrufeed",
         [&] {
             double a, b;
             fs.GetSFData_CenterlessThrufeed(mat, cls, "", V(1), a, b);
             return Outs{a, b};
         },
         {70, f(0.0025f)}},
        {"CylindricalID",
         [&] {
             double a, b;
             fs.GetSFData_CylindricalID(mat, cls, "", V(1), a, b);
             return Outs{a, b};
         },
         {70, f(0.0002f)}},
        {"CylindricalOD",
         [&] {
             double a, b;
             fs.GetSFData_CylindricalOD(mat, cls, "", V(1), a, b);
             return Outs{a, b};
         },
         {70, f(0.0004f)}},
        {"Hone",
         [&] {
             double a;
             fs.GetSFData_Hone(mat, cls, V(35), "MANUAL HONE", V(0.5), a);
             return Outs{a};
         },
         {f(0.0008f)}},
        {"Lapp",
         [&] {
             double a;
             fs.GetSFData_Lapp(mat, cls, V(34), "", V(20), a);
             return Outs{a};
         },
         {f(0.012f)}},
        {"RSGrind",
         [&] {
             double a, b, c;
             fs.GetSFData_RSGrind(mat, cls, "", V(20), a, b, c);
             return Outs{a, b, c};
         },
         {140, f(0.0008f), f(0.0001f)}},
        {"SPThread between pitches",
         [&] {
             double a, b;
             // A pitch of 11.75 is not a stored pitch, and the expected 100 and 8 are what that
             // lookup must answer.
             fs.GetSFData_SPThread(mat, cls, "HSS", V(11.75), a, b);
             return Outs{a, b};
         },
         {100, 8}},
        {"Surface",
         [&] {
             double a;
             fs.GetSFData_Surface(mat, cls, "", V(0.001), a);
             return Outs{a};
         },
         {1000}},
        {"Knurl type 1 on the template",
         [&] {
             double a, b;
             fs.GetSFData_Knurl(mat, cls, "HSS", V(0.25), V(1), a, b);
             return Outs{a, b};
         },
         {170, 0.013}},
    };
    // ASSERT_EQ on the size ends the test before indexing past a short result; values use
    // EXPECT_DOUBLE_EQ, so every case still runs after a wrong figure.
    for (const Case& c : cases) {
        Outs got = c.call();
        ASSERT_EQ(got.size(), c.expected.size());
        for (std::size_t i = 0; i < got.size(); ++i)
            EXPECT_DOUBLE_EQ(got[i], c.expected[i]) << c.what << " output " << i + 1;
        // LastErrorValue is checked after each case, so a failing member is named by its case.
        EXPECT_EQ(fs.LastErrorValue(), 0) << c.what << ": " << fs.LastErrorMessage();
    }
}

// Reads the directory and the raw table members directly: row 0, column 5 is a column heading,
// 0.5, and row 0, column 0 answers 0.
TEST_P(StarterLibraryTest, DirectoryAndRawReading) {
    FeedSpeedClass& fs = Create();
    int mat = fs.MaterialIndex(V("1212"));
    EXPECT_GT(fs.MaterialCount(), 1);
    EXPECT_EQ(fs.ClassCount(), 3);
    EXPECT_EQ(fs.ClassName(V(1)), "High production CNC");
    EXPECT_EQ(fs.ToolCount(V(mat), V(1), V(11)), 6);
    EXPECT_EQ(fs.ToolName(V(mat), V(1), V(11), V(1)), "CARBIDE");
    EXPECT_EQ(fs.SFDataMaxCol(V(1), V(mat), V(9), "CARBIDE"), 20);
    EXPECT_EQ(fs.SFData(V(1), V(mat), V(9), "CARBIDE", V(0), V(5)), 0.5);
    EXPECT_EQ(fs.SFData(V(1), V(mat), V(11), "HSS", V(0), V(0)), 0);
}

// Runs every test once per staged encoding; the name generator turns parameter index 0 into Binary
// and 1 into Text.
INSTANTIATE_TEST_SUITE_P(Encodings, StarterLibraryTest,
                         ::testing::Values("material.mdb", "material-text.mdb"),
                         [](const auto& p) { return std::string(p.index == 0 ? "Binary" : "Text"); });
