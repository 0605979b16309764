// The starter databases as the build stages them, the builder's reports on malformed sources,
// and the dump tool.

#include "library/db/LibraryQueries.h"
#include "library/db/LibraryRecords.h"
#include "library/table/ArchiveScaling.h"
#include "library/table/SFLib.h"
#include "platform/AsciiText.h"

#include "CitedRanges.h"
#include "StarterTables.h"

#include "../fixtures/Shell.h"
#include "../fixtures/TempRoot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <sys/wait.h>

using namespace zb;
using zbtest::Quoted;
using zbtest::Shell;
namespace fs = std::filesystem;

namespace {

// Unlike the realism test, kSources ends in a slash so file names append directly.
const std::string kData = std::string(ZELBRIN_STAGE_DIR) + "/data/";
const std::string kProgram = std::string(ZELBRIN_STAGE_DIR) + "/program/";
const std::string kSources = std::string(ZELBRIN_SOURCE_DIR) + "/data/";

// Lines of a source that carry content (no comments, no blank lines).
int ContentLineCount(const std::string& path) {
    // Lines that are blank or whitespace, and lines whose first non-blank character is '#', are
    // not counted. A file that cannot be opened counts 0.
    std::ifstream in(path);
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        auto first = line.find_first_not_of(" \t\r");
        if (first != std::string::npos && line[first] != '#') ++n;
    }
    return n;
}

// Each .csv file in the template folder yields one table per material and class, as the SFTABLE
// count below relies on.
int TemplateFileCount() {
    int n = 0;
    for (const auto& e : fs::directory_iterator(kSources + "starter/template"))
        if (e.path().extension() == ".csv") ++n;
    return n;
}

std::map<std::tuple<int, int, int, std::string>, SpeedFeedTable> DecodeAll(const std::string& file) {
    // SFDataFormat is global and is set from this file before decoding, so LoadSFData reads each
    // record in this file's encoding. A missing format gives 0.
    auto c = Connection::OpenFile(file, OpenMode::ReadOnly);
    SFDataFormat = ReadDataFormat(c).value_or(0);
    std::map<std::tuple<int, int, int, std::string>, SpeedFeedTable> tables;
    // Tables are keyed by material, class, operation and tool, the same key across both encodings.
    ForEachSFRow(c, {}, [&](const SFTableRow& row) {
        SpeedFeedTable t;
        LoadSFData(row.record.texts, t);
        tables[{row.matIndex, row.classIndex, row.opIndex, row.record.toolName}] = t;
    });
    return tables;
}

} // namespace

TEST(StarterLibrary, HoldsWhatTheSourcesSay) {
    ASSERT_TRUE(fs::exists(kData + "material.mdb")) << "the build stages the starter library";
    auto c = Connection::OpenFile(kData + "material.mdb", OpenMode::ReadOnly);
    const int starterNames = ContentLineCount(kSources + "starter/materials.txt");
    // Minus one for the header line.
    const int classes = ContentLineCount(kSources + "starter/classes.csv") - 1;
    const int templates = TemplateFileCount();
    // The template is stored as material 1 under the name 1212, as the MaterialIndexOf check and
    // the dump test show.
    const int materials = starterNames + 1; // and the template

    EXPECT_EQ(ReadDataFormat(c), SFFormatBinary);
    EXPECT_EQ(TableRowCount(c, "MATTABLE"), materials);
    EXPECT_EQ(TableRowCount(c, "CLASSTABLE"), classes);
    // One table per material, class and template file.
    EXPECT_EQ(TableRowCount(c, "SFTABLE"), materials * classes * templates);
    EXPECT_EQ(MaterialIndexOf(c, "1212"), 1);
    EXPECT_GE(materials, 26);
    EXPECT_GE(classes, 3);

    // Every material class, and identity and properties on every material.
    std::set<int> materialClasses;
    for (const auto& m : LibraryMaterials(c)) {
        materialClasses.insert(m.identity.materialClass);
        EXPECT_FALSE(m.identity.name1.empty());
        EXPECT_GT(m.identity.density, 0.02f) << m.identity.name1;
        EXPECT_LT(m.identity.density, 0.4f) << m.identity.name1;
        EXPECT_GT(m.identity.hpTurn, 0) << m.identity.name1;
        EXPECT_GT(m.identity.hpDrill, 0) << m.identity.name1;
        EXPECT_GT(m.identity.hpMill, 0) << m.identity.name1;
    }
    // Exactly seven distinct material classes must occur across the library.
    EXPECT_EQ(materialClasses.size(), 7u);

    // The template's tools per operation: HSS and carbide throughout, the special ones where
    // they apply.
    std::map<int, std::set<std::string>> tools;
    // Tools of the template material in class 1, grouped by operation.
    for (const auto& row : ToolRows(c, 1, 1))
        tools[static_cast<int>(row.opIndex)].insert(row.toolName);
    EXPECT_EQ(tools[11],
              (std::set<std::string>{"CARBIDE", "COBALT", "HSS", "NITRIDE", "OIL DRILL", "SPADE BLADE"}));
    EXPECT_EQ(tools[35], (std::set<std::string>{"AUTOMATIC HONE", "DIAMOND SLEEVE", "MANUAL HONE"}));
    EXPECT_TRUE(tools[1].count("CERAMIC"));

    // Realistic figures: the template's HSS drill, an end mill with its feed factors.
    auto drill = FindSFRecord(c, 1, 1, 11, "HSS");
    ASSERT_TRUE(drill);
    // Set before LoadSFData, which reads the global format; DecodeAll may have left another value.
    SFDataFormat = SFFormatBinary;
    SpeedFeedTable t;
    LoadSFData(drill->texts, t);
    EXPECT_EQ(t.Cols, 3);
    EXPECT_GE(t.Rows, 10);
    // Row 0 and column 0 hold headers; column 1 is speed and column 2 is feed.
    for (int i = 1; i <= t.Rows; ++i) {
        EXPECT_GT(t.Cell[i][1], 60) << i; // surface feet per minute
        EXPECT_LT(t.Cell[i][1], 200) << i;
        EXPECT_GT(t.Cell[i][2], 0.0005f) << i; // inch per revolution
        EXPECT_LT(t.Cell[i][2], 0.03f) << i;
        if (i > 1) {
            EXPECT_GT(t.Cell[i][0], t.Cell[i - 1][0]) << "row headers ascend";
        }
    }
    auto endMill = FindSFRecord(c, 1, 1, 9, "CARBIDE");
    ASSERT_TRUE(endMill);
    EXPECT_FALSE(ParseEMillRatios(endMill->emillRatios).empty());

    auto archive = Connection::OpenFile(kProgram + "matarc.mdb", OpenMode::ReadOnly);
    // One archive material per content line of the archive source, minus its header.
    EXPECT_EQ(TableRowCount(archive, "MATTABLE"), ContentLineCount(kSources + "archive/materials.csv") - 1);
    EXPECT_GE(TableRowCount(archive, "MATTABLE"), 150);
}

TEST(StarterLibrary, BothEncodingsHoldTheSameTablesAndMaterialsAgreeWithAnInstall) {
    // Loops start at 0, so the headers must match too, with exact float equality between the
    // encodings.
    auto binary = DecodeAll(kData + "material.mdb");
    auto text = DecodeAll(kData + "material-text.mdb");
    ASSERT_EQ(binary.size(), text.size());
    for (const auto& [key, a] : binary) {
        const SpeedFeedTable& b = text.at(key);
        ASSERT_EQ(a.Rows, b.Rows);
        ASSERT_EQ(a.Cols, b.Cols);
        for (int i = 0; i <= a.Rows; ++i)
            for (int j = 0; j <= a.Cols; ++j)
                ASSERT_EQ(a.Cell[i][j], b.Cell[i][j]);
    }

    // Each starter material's table is the template's of its class scaled by the material's archive
    // DATA as an install scales it, to the install's rounding. Where the starter library does more,
    // it says so: NITRIDE and COBALT tables without the install's second raise, cutting tables with
    // the class's percentages, and, in the tables where the reference gives its group a curve or an
    // ordering caps its speeds, cells moved off the install's value.
    const auto ranges = zbbuild::ReadCitedRanges(kSources + "realism/ranges.csv");
    const auto groups = zbbuild::ReadMaterialGroups(kSources + "realism/groups.csv");
    const auto orderings = zbbuild::ReadOrderings(kSources + "realism/orderings.csv");
    const auto classes = zbbuild::ReadClasses(kSources + "starter/classes.csv");
    auto lib = Connection::OpenFile(kData + "material.mdb", OpenMode::ReadOnly);
    auto arc = Connection::OpenFile(kProgram + "matarc.mdb", OpenMode::ReadOnly);
    std::map<std::string, ArchiveMaterial> archive;
    for (auto& m : ArchiveMaterials(arc))
        archive[m.identity.name1] = m;
    int agreeing = 0, moved = 0;
    for (const auto& m : LibraryMaterials(lib)) {
        if (m.matIndex == 1) continue;
        ASSERT_TRUE(archive.count(m.identity.name1)) << m.identity.name1;
        auto coefficients = DecodeArchiveCoefficients(archive[m.identity.name1].data);
        // Groups are keyed by uppercase NAME1, and at() stops the test for a material without a
        // group.
        const zbbuild::MaterialGroup& group = groups.at(zb::UpperAscii(m.identity.name1));
        zbbuild::GroupRanges cited(ranges, group.group);
        for (const auto& [key, templateTable] : binary) {
            const auto& [matIndex, classIndex, op, tool] = key;
            // Only template tables are walked; each one is compared with the same class, operation
            // and tool of the current material.
            if (matIndex != 1) continue;
            // Dereferenced without a check: every class in the library must appear in classes.csv.
            const zbbuild::ClassSource& cls = *std::find_if(
                classes.begin(), classes.end(), [&](const auto& c) { return c.classIndex == classIndex; });
            SpeedFeedTable install = templateTable;
            // Applies the install's scaling to a copy of the template table to get the value an
            // install would give.
            ScaleArchiveTable(install, op, tool, coefficients, m.identity.materialClass);
            const ScaleFactors raise = ToolRaise(tool);
            // Cutting operations scale by class percentages instead of archive factors, so only
            // the rounding unit counts in their tolerance.
            const ScaleFactors factors =
                IsCuttingOperation(op) ? ScaleFactors{1, 1} : TableFactors(coefficients, op, tool);
            const SpeedFeedTable& actual = binary.at({m.matIndex, classIndex, op, tool});
            ASSERT_EQ(actual.Rows, install.Rows) << m.identity.name1;
            bool curve = false, capped = false;
            if (const auto* rs = cited.Of(op, tool))
                curve = std::any_of(rs->begin(), rs->end(), [](const auto* r) { return r->FollowsCurve(); });
            for (const auto& o : orderings)
                capped |= o.slower == group.group && (o.ops.empty() || o.ops.count(op));
            bool same = true;
            for (int i = 1; i <= actual.Rows; ++i)
                for (int j = 1; j <= actual.Cols; ++j) {
                    zbbuild::ClassColumn how = zbbuild::ClassScaling(op, j);
                    double expected = install.Cell[i][j];
                    // Divides out the tool raise that the install applies a second time and the
                    // starter tables lack.
                    if (how.scaled) expected /= how.speed ? raise.speed : raise.feed;
                    if (IsCuttingOperation(op) && how.scaled)
                        expected *= (how.speed ? cls.speedPct : cls.feedPct) / 100;
                    // Rounding: the install rounds the template's rounded cell again (half a unit
                    // times the factor, and half a unit), the starter library rounds once.
                    const double unit =
                        std::pow(10.0, -std::max(InstallColumnScaling(op, j).places, how.places));
                    const double factor = how.speed ? factors.speed : factors.feed;
                    const double tol = unit * (1 + factor / 2) + 0.01 * std::fabs(expected);
                    if (std::fabs(actual.Cell[i][j] - expected) <= tol) continue;
                    same = false;
                    // Outside tolerance, a cell passes only if its table follows a cited curve, or
                    // if it is a speed that an ordering caps below the install's value.
                    ASSERT_TRUE(curve || (capped && how.speed && actual.Cell[i][j] < expected))
                        << m.identity.name1 << " op " << op << " " << tool << " class " << classIndex
                        << " row " << i << " column " << j << ": " << actual.Cell[i][j]
                        << " where an install gives " << expected;
                }
            (same ? agreeing : moved)++;
        }
    }
    // Both counts must be large, so both the agreeing and the moved path are exercised.
    EXPECT_GT(agreeing, 5000);
    EXPECT_GT(moved, 500);
}

TEST(StarterLibrary, OpensInTheSqliteShell) {
    // Skipped rather than failed where the shell is not installed.
    if (Shell("command -v sqlite3").status != 0) GTEST_SKIP() << "no sqlite3 shell";
    for (const std::string& file :
         {kData + "material.mdb", kData + "material-text.mdb", kProgram + "matarc.mdb"}) {
        auto out = Shell("sqlite3 -readonly " + Quoted(file) +
                         " 'PRAGMA integrity_check; SELECT count(*) FROM MATTABLE;'");
        EXPECT_EQ(out.status, 0) << file;
        // integrity_check prints "ok" first when the file is sound, then the count follows.
        EXPECT_TRUE(out.text.starts_with("ok\n")) << out.text;
    }
    // Case-insensitive text in the shell too.
    auto out = Shell("sqlite3 -readonly " + Quoted(kData + "material.mdb") +
                     " \"SELECT MATINDEX FROM MATTABLE WHERE NAME1='ti-6al-4v'\"");
    // Output must hold an index, not only the empty line of a query with no match.
    EXPECT_NE(out.text, "\n");
    EXPECT_FALSE(out.text.empty());
}

TEST(StarterLibrary, MalformedSourcesStopTheBuildWithFileAndLine) {
    struct Case {
        const char* name;
        const char* file;     // below data/
        std::string replace;  // text to replace ...
        std::string with;     // ... by this
        std::string expected; // in the report
    };
    // Each case replaces the first occurrence of replace in one source file and expects the report
    // to name file and line.
    const Case cases[] = {
        {"a cell that is no number", "starter/template/11-HSS.csv", "0.5,125,0.008,3", "0.5,125,abc,3",
         "starter/template/11-HSS.csv:18: value 'abc' is not a number"},
        {"a short data line", "starter/template/11-HSS.csv", "0.5,125,0.008,3", "0.5,125,0.008",
         "starter/template/11-HSS.csv:18: 2 values where the first line has 3"},
        {"row headers out of order", "starter/template/11-HSS.csv", "0.5,125,0.008,3", "0.1,125,0.008,3",
         "starter/template/11-HSS.csv:18: row headers must be above 0 and ascending"},
        {"a class twice", "starter/classes.csv", "3,Light manual", "2,Light manual",
         "starter/classes.csv:8: CLASSINDEX 2 is used twice"},
        {"an unknown starter material", "starter/materials.txt", "\n1018\n", "\nNo such steel\n",
         "starter/materials.txt:4: 'No such steel' is not a material of"},
        {"DATA one number short", "archive/materials.csv", "100,100\",\"cutting data: 1212",
         "100\",\"cutting data: 1212", "archive/materials.csv:4: DATA holds 309 numbers, 310 expected"},
        {"a starter material without a group", "realism/groups.csv", "\n1018,", "\nno such,",
         "realism/groups.csv: '1018' of"},
        {"a cited range upside down", "realism/ranges.csv", "*,4,HSS,4,,passes,14,16,",
         "*,4,HSS,4,,passes,14,12,", "realism/ranges.csv:7: LOW must be 0 or more and not above HIGH"},
    };
    for (const auto& k : cases) {
        zbtest::TempRoot root;
        // A fresh copy of all sources per case keeps one edit from reaching the next case.
        const std::string src = root.Folder("src"), out = root.Folder("out");
        fs::copy(kSources, src, fs::copy_options::recursive);
        // A library from an earlier build stays as it was.
        { std::ofstream(out + "material.mdb") << "earlier"; }
        std::string content = zbtest::TempRoot::Read(src + k.file);
        auto at = content.find(k.replace);
        ASSERT_NE(at, std::string::npos) << k.name;
        content.replace(at, k.replace.size(), k.with);
        { std::ofstream(src + k.file, std::ios::binary) << content; }

        auto result = Shell(Quoted(ZELBRIN_BUILD_LIBRARY_EXE) + " " + Quoted(src) + " " + Quoted(out) + " " +
                            Quoted(out));
        // A failed build exits with 1, leaves the earlier library untouched and writes no archive.
        EXPECT_EQ(result.status, 1) << k.name;
        EXPECT_NE(result.text.find(k.expected), std::string::npos) << k.name << "\n" << result.text;
        EXPECT_EQ(zbtest::TempRoot::Read(out + "material.mdb"), "earlier") << k.name;
        EXPECT_FALSE(fs::exists(out + "matarc.mdb")) << k.name;
    }
}

TEST(StarterLibrary, DumpShowsTheTemplateDrillTable) {
    auto help = Shell(Quoted(ZELBRIN_DUMP_EXE) + " --help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.text.find("Usage: zelbrin-dump"), std::string::npos);

    auto drill = Shell(Quoted(ZELBRIN_DUMP_EXE) + " --material 1212 --class 1 --op 11 --tool hss " +
                       Quoted(kData + "material.mdb"));
    EXPECT_EQ(drill.status, 0) << drill.text;
    EXPECT_NE(
        drill.text.find(
            "Material 1 \"1212\", class 1 \"Standard production\", operation 11 \"Drill\", tool \"HSS\""),
        std::string::npos)
        << drill.text;
    EXPECT_NE(drill.text.find("Drill diameter | Speed (SFM) Feed (IPR) Peck Dias"), std::string::npos)
        << drill.text;

    // The CSV of the text-format copy: one line per cell, the same values as the binary file.
    auto csvText = Shell(Quoted(ZELBRIN_DUMP_EXE) + " --csv --material 1212 --op Drill " +
                         Quoted(kData + "material-text.mdb"));
    auto csvBinary = Shell(Quoted(ZELBRIN_DUMP_EXE) + " --csv --material 1212 --op Drill " +
                           Quoted(kData + "material.mdb"));
    EXPECT_EQ(csvText.status, 0);
    EXPECT_EQ(csvText.text, csvBinary.text);
    EXPECT_NE(csvText.text.find("1,1212,1,Standard production,11,Drill,HSS,1,"), std::string::npos);

    // An unknown material exits with 1 and names the material in the message.
    auto none = Shell(Quoted(ZELBRIN_DUMP_EXE) + " --material 'no such' " + Quoted(kData + "material.mdb"));
    EXPECT_EQ(none.status, 1);
    EXPECT_NE(none.text.find("no material 'no such'"), std::string::npos);
}
