// The starter databases as the build stages them, the builder's reports on malformed sources,
// and the dump tool.

#include "library/table/ArchiveScaling.h"
#include "library/db/LibraryQueries.h"
#include "library/db/LibraryRecords.h"
#include "library/table/SFLib.h"

#include "../fixtures/Shell.h"
#include "../fixtures/TempRoot.h"

#include <gtest/gtest.h>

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

const std::string kData = std::string(ZELBRIN_STAGE_DIR) + "/data/";
const std::string kProgram = std::string(ZELBRIN_STAGE_DIR) + "/program/";
const std::string kSources = std::string(ZELBRIN_SOURCE_DIR) + "/data/";

// Lines of a source that carry content (no comments, no blank lines).
int ContentLineCount(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        auto first = line.find_first_not_of(" \t\r");
        if (first != std::string::npos && line[first] != '#') ++n;
    }
    return n;
}

int TemplateFileCount() {
    int n = 0;
    for (const auto& e : fs::directory_iterator(kSources + "starter/template"))
        if (e.path().extension() == ".csv") ++n;
    return n;
}

std::map<std::tuple<int, int, int, std::string>, SpeedFeedTable> DecodeAll(const std::string& file) {
    auto c = Connection::OpenFile(file, OpenMode::ReadOnly);
    SFDataFormat = ReadDataFormat(c).value_or(0);
    std::map<std::tuple<int, int, int, std::string>, SpeedFeedTable> tables;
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
    const int classes = ContentLineCount(kSources + "starter/classes.csv") - 1;
    const int templates = TemplateFileCount();
    const int materials = starterNames + 1; // and the template

    EXPECT_EQ(ReadDataFormat(c), SFFormatBinary);
    EXPECT_EQ(TableRowCount(c, "MATTABLE"), materials);
    EXPECT_EQ(TableRowCount(c, "CLASSTABLE"), classes);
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
    EXPECT_EQ(materialClasses.size(), 7u);

    // The template's tools per operation: HSS and carbide throughout, the special ones where
    // they apply.
    std::map<int, std::set<std::string>> tools;
    for (const auto& row : ToolRows(c, 1, 1))
        tools[static_cast<int>(row.opIndex)].insert(row.toolName);
    EXPECT_EQ(tools[11],
              (std::set<std::string>{"CARBIDE", "COBALT", "HSS", "NITRIDE", "OIL DRILL", "SPADE BLADE"}));
    EXPECT_EQ(tools[35], (std::set<std::string>{"AUTOMATIC HONE", "DIAMOND SLEEVE", "MANUAL HONE"}));
    EXPECT_TRUE(tools[1].count("CERAMIC"));

    // Realistic figures: the template's HSS drill, an end mill with its feed factors.
    auto drill = FindSFRecord(c, 1, 1, 11, "HSS");
    ASSERT_TRUE(drill);
    SFDataFormat = SFFormatBinary;
    SpeedFeedTable t;
    LoadSFData(drill->texts, t);
    EXPECT_EQ(t.Cols, 3);
    EXPECT_GE(t.Rows, 10);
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
    EXPECT_EQ(TableRowCount(archive, "MATTABLE"), ContentLineCount(kSources + "archive/materials.csv") - 1);
    EXPECT_GE(TableRowCount(archive, "MATTABLE"), 150);
}

TEST(StarterLibrary, BothEncodingsHoldTheSameTablesAndMaterialsAreScaledAsAnInstall) {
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

    // Each starter material's tables are the template's, scaled by its archive DATA.
    auto lib = Connection::OpenFile(kData + "material.mdb", OpenMode::ReadOnly);
    auto arc = Connection::OpenFile(kProgram + "matarc.mdb", OpenMode::ReadOnly);
    std::map<std::string, ArchiveMaterial> archive;
    for (auto& m : ArchiveMaterials(arc))
        archive[m.identity.name1] = m;
    int checked = 0;
    for (const auto& m : LibraryMaterials(lib)) {
        if (m.matIndex == 1) continue;
        ASSERT_TRUE(archive.count(m.identity.name1)) << m.identity.name1;
        auto coefficients = DecodeArchiveCoefficients(archive[m.identity.name1].data);
        for (const auto& [key, templateTable] : binary) {
            if (std::get<0>(key) != 1) continue;
            SpeedFeedTable expected = templateTable;
            ScaleArchiveTable(expected, std::get<2>(key), std::get<3>(key), coefficients,
                              m.identity.materialClass);
            const SpeedFeedTable& actual =
                binary.at({m.matIndex, std::get<1>(key), std::get<2>(key), std::get<3>(key)});
            ASSERT_EQ(actual.Rows, expected.Rows) << m.identity.name1;
            for (int i = 1; i <= actual.Rows; ++i)
                for (int j = 0; j <= actual.Cols; ++j)
                    ASSERT_EQ(actual.Cell[i][j], RoundToStored(expected.Cell[i][j]))
                        << m.identity.name1 << " op " << std::get<2>(key) << " " << std::get<3>(key);
            ++checked;
        }
    }
    EXPECT_GT(checked, 1000);
}

TEST(StarterLibrary, OpensInTheSqliteShell) {
    if (Shell("command -v sqlite3").status != 0) GTEST_SKIP() << "no sqlite3 shell";
    for (const std::string& file :
         {kData + "material.mdb", kData + "material-text.mdb", kProgram + "matarc.mdb"}) {
        auto out = Shell("sqlite3 -readonly " + Quoted(file) +
                         " 'PRAGMA integrity_check; SELECT count(*) FROM MATTABLE;'");
        EXPECT_EQ(out.status, 0) << file;
        EXPECT_TRUE(out.text.starts_with("ok\n")) << out.text;
    }
    // Case-insensitive text in the shell too.
    auto out = Shell("sqlite3 -readonly " + Quoted(kData + "material.mdb") +
                     " \"SELECT MATINDEX FROM MATTABLE WHERE NAME1='ti-6al-4v'\"");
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
    };
    for (const auto& k : cases) {
        zbtest::TempRoot root;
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

    auto none = Shell(Quoted(ZELBRIN_DUMP_EXE) + " --material 'no such' " + Quoted(kData + "material.mdb"));
    EXPECT_EQ(none.status, 1);
    EXPECT_NE(none.text.find("no material 'no such'"), std::string::npos);
}
