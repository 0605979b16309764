// The realism check: the staged starter library and installs of every archive material hold their
// cited handbook ranges, orders, shapes and (starter) class factors; and the checker itself finds
// what it is there to find.

#include "Realism.h"

#include "../fixtures/TempRoot.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace zbreal;

namespace {

// Stage paths come from the build; this kSources has no trailing slash and goes whole to
// ReadRealismSources.
const std::string kData = std::string(ZELBRIN_STAGE_DIR) + "/data/";
const std::string kProgram = std::string(ZELBRIN_STAGE_DIR) + "/program/";
const std::string kSources = std::string(ZELBRIN_SOURCE_DIR) + "/data";

// Lists at most n faults, one per line and indented by two spaces, then counts the rest: with 20
// faults and n 15 it prints 15 lines and "... 5 more".
std::string First(const std::vector<std::string>& faults, std::size_t n = 15) {
    std::string out;
    for (std::size_t i = 0; i < faults.size() && i < n; ++i)
        out += "  " + faults[i] + "\n";
    if (faults.size() > n)
        out += "  ... " + std::to_string(faults.size() - n) + " more (zelbrin-realism --list)\n";
    return out;
}

// True when any fault contains text as a substring, so a test can match part of a message; an
// empty list gives false.
bool Has(const std::vector<std::string>& faults, const std::string& text) {
    return std::any_of(faults.begin(), faults.end(),
                       [&](const auto& f) { return f.find(text) != std::string::npos; });
}

// A table of rows (header, cells...).
zb::SpeedFeedTable Table(std::initializer_list<std::initializer_list<float>> rows) {
    // Rows are filled from index 1, and each row's first value lands in column 0 as its header.
    // Row 0 is left as default-constructed. Cols comes from the last row's length minus its
    // header, so {{0.04, 110, 0.007}, {0.1, 100, 0.01}} gives Rows 2 and Cols 2.
    zb::SpeedFeedTable t;
    int i = 0;
    for (const auto& row : rows) {
        ++i;
        int j = 0;
        for (float v : row)
            t.Cell[i][j++] = v;
        t.Cols = static_cast<std::int16_t>(j - 1);
    }
    t.Rows = static_cast<std::int16_t>(i);
    return t;
}

// Fields not set here keep CitedRange's defaults, so everyRow, everyColumn and hasColumn stay as
// the type starts them.
CitedRange Range(const std::string& group, int op, const std::string& tool, float row,
                 const std::string& value, double low, double high) {
    CitedRange r;
    r.group = group;
    r.op = op;
    r.tool = tool;
    r.row = row;
    r.value = value;
    r.low = low;
    r.high = high;
    r.source = "test";
    return r;
}

} // namespace

TEST(Realism, StarterLibraryAndEveryInstallHoldTheirHandbookRanges) {
    RealismSources sources = ReadRealismSources(kSources);
    // Starter tables are taken for the first class the sources list; installs come from every
    // archive material.
    auto starter = LibraryTables(kData + "material.mdb", sources.classes.front().classIndex);
    auto installed = InstalledTables(kData + "material.mdb", kProgram + "matarc.mdb");
    // Minimum counts keep a short or empty read from passing the checks below with no faults.
    ASSERT_GE(starter.size(), 40u);
    ASSERT_GE(installed.size(), 200u);

    for (const auto* materials : {&starter, &installed}) {
        RangeReport r = CheckRanges(sources, *materials);
        EXPECT_TRUE(r.faults.empty()) << r.faults.size() << " values outside their cited range:\n"
                                      << First(r.faults);
        // Over 50000 findings shows that the cited ranges really matched cells, rather than
        // matching nothing.
        EXPECT_GT(r.findings.size(), 50000u);
        // The check is called a second time only to build the failure message.
        EXPECT_TRUE(CheckOrderings(sources, *materials).empty())
            << First(CheckOrderings(sources, *materials));
        EXPECT_TRUE(CheckShapes(*materials).empty()) << First(CheckShapes(*materials));
    }
    // Class consistency needs the tables of every class, not only the first class used above.
    auto consistency = CheckConsistency(sources, LibraryTablesByClass(sources, kData + "material.mdb"));
    EXPECT_TRUE(consistency.empty()) << First(consistency);

    // The starter library follows the reference's curves; only the values SOURCES.md explains
    // may lie outside their ranges, and none in the starter library.
    RangeReport r = CheckRanges(sources, starter);
    // Outside findings can be excused and then are no faults, so the starter library is also
    // required to have none at all.
    auto outside = std::count_if(r.findings.begin(), r.findings.end(),
                                 [](const Finding& f) { return f.verdict == Verdict::Outside; });
    EXPECT_EQ(outside, 0);
}

TEST(Realism, ChecksFindWhatTheyAreFor) {
    RealismSources s;
    // Fast's figures match the ratios used below: c2's speeds are 1.25 times c1's (80 to 100) and
    // its feeds 1.1 times (.0004 to .00044).
    s.classes = {{1, "Standard", 100, 100}, {2, "Fast", 125, 110}};
    s.groups["STEEL"] = {"steel", 1, 1};
    s.groups["SOFT STEEL"] = {"soft", 1, 1};
    // Hard's range factor scales cited speeds: 100-120 becomes 80-96.
    s.groups["HARD STEEL"] = {"hard", 0.8, 0.8};
    // Turning speeds of group steel: 100-120 at .04 in; a drill feed every group cites.
    s.ranges = {Range("steel", 1, "HSS", 0.04f, "speed", 100, 120),
                Range("*", 11, "HSS", 0.25f, "feed", .002, .004),
                Range("hard", 1, "HSS", 0.04f, "speed", 100, 120)};
    s.ranges.back().group = "hard";
    // soft is the faster group and steel the slower; an empty operation set means every operation.
    s.orderings = {{"soft", "steel", {}}};

    struct Case {
        const char* name;
        float speed;
        Verdict verdict;
    };
    // Near means within a quarter of the nearer bound: 150 is 120 plus 30, and 75 is 100 minus 25.
    // 120.4 still counts as in range after rounding.
    for (const Case& c :
         {Case{"in range", 110, Verdict::InRange}, Case{"at the top, rounded", 120.4f, Verdict::InRange},
          Case{"a quarter above", 150, Verdict::Near}, Case{"a quarter below", 75, Verdict::Near},
          Case{"above a quarter", 151, Verdict::Outside}, Case{"below a quarter", 74, Verdict::Outside}}) {
        Material m{"Steel", {}};
        // Only the 0.04 row is cited for speed. The 0.1 row gives no finding, so the two findings
        // are this speed and the "*" drill feed .003.
        m.tables[{1, "HSS"}] = Table({{0.04f, c.speed, 0.007f}, {0.1f, c.speed - 10, 0.01f}});
        m.tables[{11, "HSS"}] = Table({{0.25f, 80, 0.003f, 3}});
        RangeReport r = CheckRanges(s, {m});
        ASSERT_EQ(r.findings.size(), 2u) << c.name;
        EXPECT_EQ(r.findings[0].verdict, c.verdict) << c.name;
        // A Near verdict is reported but is not a fault; only Outside is.
        EXPECT_EQ(r.faults.size(), c.verdict == Verdict::Outside ? 1u : 0u) << c.name;
    }

    // A hard material is checked against the group's speeds times its range factor.
    Material hard{"Hard steel", {}};
    hard.tables[{1, "HSS"}] = Table({{0.04f, 90, 0.007f}});
    hard.tables[{11, "HSS"}] = Table({{0.25f, 70, 0.003f, 3}});
    // 90 lies inside the hard range 80-96 though it is below steel's 100.
    EXPECT_EQ(CheckRanges(s, {hard}).findings[0].verdict, Verdict::InRange);

    // An exception of SOURCES.md excuses an outside value; a cited cell the table lacks is a fault.
    Material far{"Steel", {}};
    far.tables[{1, "HSS"}] = Table({{0.04f, 200, 0.007f}});
    // The drill row header 0.5 does not match the cited 0.25, so that range finds no cell. It
    // gives a fault rather than a finding, which leaves one finding: the speed.
    far.tables[{11, "HSS"}] = Table({{0.5f, 80, 0.003f, 3}});
    s.exceptions = {{"steel", "1 18", "HSS", "speed", "a reason", 1}};
    RangeReport r = CheckRanges(s, {far});
    ASSERT_EQ(r.findings.size(), 1u);
    EXPECT_TRUE(r.findings[0].excuse);
    ASSERT_EQ(r.faults.size(), 1u);
    EXPECT_NE(r.faults[0].find("find no cell"), std::string::npos) << r.faults[0];

    // Orders, shapes.
    Material soft{"Soft steel", {}};
    soft.tables[{1, "HSS"}] = Table({{0.04f, 100, 0.007f}});
    Material steel{"Steel", {}};
    steel.tables[{1, "HSS"}] = Table({{0.04f, 100.4f, 0.007f}});
    // The slower group may exceed the faster one by up to half a unit: 100.4 against 100 passes,
    // 101 does not.
    EXPECT_TRUE(CheckOrderings(s, {soft, steel}).empty()) << "half a fpm is rounding";
    steel.tables[{1, "HSS"}] = Table({{0.04f, 101, 0.007f}});
    EXPECT_EQ(CheckOrderings(s, {soft, steel}).size(), 1u);

    Material shapes{"Steel", {}};
    shapes.tables[{1, "HSS"}] = Table({{0.04f, 100, 0.007f}, {0.1f, 120, 0.01f}});
    shapes.tables[{1, "CARBIDE"}] = Table({{0.04f, 90, 0.007f}, {0.1f, 80, 0.005f}});
    shapes.tables[{11, "HSS"}] = Table({{0.25f, 80, 0.004f, 3}, {0.5f, 80, 0.003f, 3}});
    auto faults = CheckShapes({shapes});
    EXPECT_EQ(faults.size(), 4u) << First(faults); // speed rises, carbide slower, two feeds fall

    // Class factors and the tool raises.
    Material c1{"Steel", {}}, c2{"Steel", {}};
    // COBALT over HSS in class 1 is the tool raise: 92/80 = 1.15 in speed and .00042/.0004 = 1.05
    // in feed. Class 2 holds both tables times 1.25 and 1.1.
    c1.tables[{11, "HSS"}] = Table({{0.25f, 80, 0.0004f, 3}});
    c1.tables[{11, "COBALT"}] = Table({{0.25f, 92, 0.00042f, 3}});
    c2.tables[{11, "HSS"}] = Table({{0.25f, 100, 0.00044f, 3}});
    c2.tables[{11, "COBALT"}] = Table({{0.25f, 115, 0.000462f, 3}});
    EXPECT_TRUE(CheckConsistency(s, {{1, {c1}}, {2, {c2}}}).empty())
        << First(CheckConsistency(s, {{1, {c1}}, {2, {c2}}}));
    Material unscaled = c2; // a feed the class factor did not reach
    unscaled.tables[{11, "HSS"}] = Table({{0.25f, 100, 0.0004f, 3}});
    auto classFaults = CheckConsistency(s, {{1, {c1}}, {2, {unscaled}}});
    // A feed of .0004 left unscaled also spoils the cobalt ratio: .000462 is 1.155 times it, not
    // the 1.05 raise.
    ASSERT_EQ(classFaults.size(), 2u) << First(classFaults); // the HSS class factor, the cobalt raise over it
    EXPECT_TRUE(Has(classFaults, "HSS, class Fast: not the class factor: row 1 column 2"))
        << First(classFaults);
    Material unraised = c1;
    // COBALT equal to HSS has no raise, and class 2's cobalt speed 115 is then no longer 1.25
    // times class 1's 80.
    unraised.tables[{11, "COBALT"}] = Table({{0.25f, 80, 0.0004f, 3}});
    auto raiseFaults = CheckConsistency(s, {{1, {unraised}}, {2, {c2}}});
    ASSERT_EQ(raiseFaults.size(), 2u) << First(raiseFaults); // no raise in class 1, class 2 not its factor
    EXPECT_TRUE(Has(raiseFaults, "COBALT, class Standard: not the HSS table with the tool's raise"))
        << First(raiseFaults);
}

TEST(Realism, ExceptionsOfSourcesMdAreReadWithTheirLines) {
    zbtest::TempRoot root;
    const std::string good =
        root.Write("good.md", "# Sources\n\n## Values outside their handbook range\n\ntext\n\n"
                              "| Group | Operations | Tool | Value | Why |\n|---|---|---|---|---|\n"
                              "| Ni soft | 9 10 | * | feed | S9 rises 15-fold |\n\n## Next\n| a | b |\n");
    auto e = ReadExceptions(good);
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e[0].group, "Ni soft");
    EXPECT_EQ(e[0].ops, "9 10");
    EXPECT_EQ(e[0].line, 9);

    struct Case {
        const char* row;
        const char* message;
    };
    for (const Case& c : {Case{"| Ni soft | 9 | * | feed | |", "must say why"},
                          Case{"| Ni soft | 9 | * | depth | why |", "'depth' is not"},
                          Case{"| Ni soft | nine | * | feed | why |", "'nine' is not a number"},
                          Case{"| Ni soft | 9 | feed | why |", "needs 5 cells"}}) {
        const std::string bad =
            root.Write("bad.md", std::string("## Values outside their handbook range\n"
                                             "| Group | Operations | Tool | Value | Why |\n"
                                             "|---|---|---|---|---|\n") +
                                     c.row + "\n");
        try {
            ReadExceptions(bad);
            // Reached only when ReadExceptions accepts the bad row.
            ADD_FAILURE() << c.row;
        } catch (const zbbuild::SourceError& err) {
            EXPECT_NE(std::string(err.what()).find(":4: "), std::string::npos) << err.what();
            EXPECT_NE(std::string(err.what()).find(c.message), std::string::npos) << err.what();
        }
    }
}
