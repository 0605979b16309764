// Installing an archive material into a small library: every table rescaled exactly as
// ScaleArchiveTable scales the template's, the cutting tables by class, the refusals and
// messages, DATA that cannot be read, and an install left part-way leaving no material behind.
#include "library/db/ArchiveRecords.h"

#include "library/db/LibraryQueries.h"
#include "library/db/LibrarySchema.h"
#include "library/numbers/NumberFormat.h"
#include "library/steps/GuardedSteps.h"
#include "library/steps/Messages.h"
#include "library/steps/Status.h"
#include "library/table/ArchiveScaling.h"
#include "library/table/SFLib.h"

#include "../fixtures/EngineFixture.h"
#include "../fixtures/RecordedMessages.h"

#include <gtest/gtest.h>

#include <map>
#include <tuple>
#include <vector>

using namespace zb;

namespace {

using TableKey = std::tuple<int, int, std::string>; // class, operation, tool

SpeedFeedTable MakeTable(int rows, int cols, float seed) {
    SpeedFeedTable t{};
    t.Rows = static_cast<std::int16_t>(rows);
    t.Cols = static_cast<std::int16_t>(cols);
    for (int c = 1; c <= cols; ++c)
        t.Cell[0][c] = 0.25f * static_cast<float>(c);
    for (int r = 1; r <= rows; ++r) {
        t.Cell[r][0] = 0.1f * static_cast<float>(r);
        for (int c = 1; c <= cols; ++c)
            t.Cell[r][c] = c % 2 ? seed * 10 + static_cast<float>(r) : seed * 0.001f * static_cast<float>(r);
    }
    return t;
}

// A DATA text: every speed percentage s and every feed percentage f, with group 11 kind 1
// (drill, HSS) at 80 / 110.
std::string Data(int s, int f) {
    std::string out;
    for (int g = 1; g <= kCoefficientGroups; ++g)
        for (int k = 1; k <= kToolKinds; ++k) {
            const bool drill = g == 11 && k == 1;
            out += (out.empty() ? "" : ",") + std::to_string(drill ? 80 : s) + "," + std::to_string(drill ? 110 : f);
        }
    return out;
}

// A library on the engine of the test, in the encoding that engine keeps (binary in a file,
// text on PostgreSQL); the run-wide encoding follows it for the test.
struct Library {
    zbtest::TestDatabase database;
    Connection db;
    int savedFormat = SFDataFormat;
    std::map<TableKey, SpeedFeedTable> templateTables;
    zbtest::RecordedMessages recorded;
    std::vector<std::string>& messages = recorded.messages;
    std::vector<std::string> trapped;
    std::string trapAnswer = "A";
    TrapHandler savedTrap;

    explicit Library(zbtest::Engine engine) : database(engine), db(database.Open()) {
        SFDataFormat = db.HoldsNulCharacters() ? SFFormatBinary : SFFormatText;
        db.Execute("INSERT INTO MATTABLE (MATINDEX, NAME1, CLASS) VALUES (1, '1212', 0), (2, 'EXISTING ', 0)");
        const std::tuple<int, std::string, int, int> kinds[] = {
            {11, "HSS", 6, 3}, {11, "NITRIDE", 5, 3}, {9, "CARBIDE", 4, 6}, {31, "STANDARD", 3, 3},
            {39, "STANDARD", 3, 4}, {40, "STANDARD", 3, 2}, {43, "STANDARD", 2, 2}, {1, "MYSTERY", 2, 2}};
        float seed = 1;
        for (int cls : {1, 2})
            for (const auto& [op, tool, rows, cols] : kinds) {
                SpeedFeedTable t = MakeTable(rows, cols, seed++);
                SFTexts texts;
                SaveSFData(texts, t);
                db.Execute("INSERT INTO SFTABLE VALUES (1, ?, ?, ?, ?, ?, ?, '')",
                           {cls, op, tool, texts.rowData, texts.colData, texts.sfData});
                LoadSFData(texts, templateTables[{cls, op, tool}]);
            }
        savedTrap = SetTrapHandler([this](const std::string& location, const RuntimeError& e, const std::string&) {
            trapped.push_back(location + " " + std::to_string(e.Number()));
            return trapAnswer;
        });
    }
    ~Library() {
        SetTrapHandler(savedTrap);
        SFDataFormat = savedFormat;
    }
    long long Count(const std::string& sql, const std::vector<Variant>& params = {}) {
        return zbtest::CountOf(db, sql, params);
    }
    std::map<TableKey, SpeedFeedTable> Tables(int matIndex) {
        std::map<TableKey, SpeedFeedTable> out;
        auto st = db.Query("SELECT CLASSINDEX, OPINDEX, TOOLNAME, ROWDATA, COLDATA, SFDATA FROM SFTABLE WHERE MATINDEX=?",
                           {matIndex});
        while (st.Next()) {
            SFTexts texts{st.ColumnText(3), st.ColumnText(4), st.ColumnText(5)};
            LoadSFData(texts, out[{st.ColumnWhole(0), st.ColumnWhole(1), st.ColumnText(2)}]);
        }
        return out;
    }
};

MaterialFields Fields(const std::string& name, int materialClass) {
    MaterialFields f;
    f.name1 = name;
    f.name2 = "UNS";
    f.classIndex = materialClass;
    f.density = 0.098f;
    f.hpTurn = 0.25f;
    return f;
}

void ExpectSameCells(const SpeedFeedTable& actual, const SpeedFeedTable& expected, const std::string& what) {
    ASSERT_EQ(actual.Rows, expected.Rows) << what;
    ASSERT_EQ(actual.Cols, expected.Cols) << what;
    for (int r = 0; r <= actual.Rows; ++r)
        for (int c = 0; c <= actual.Cols; ++c)
            EXPECT_EQ(actual.Cell[r][c], RoundToStored(expected.Cell[r][c])) << what << " (" << r << "," << c << ")";
}

class ArchiveInstall : public testing::TestWithParam<zbtest::Engine> {
protected:
    void SetUp() override {
        if (GetParam() == zbtest::Engine::PostgreSQL) ZB_REQUIRE_POSTGRES();
    }
};
ZB_BOTH_ENGINES(ArchiveInstall);

} // namespace

TEST_P(ArchiveInstall, EveryTableIsTheTemplateScaledByTheMaterialsData) {
    Library lib(GetParam());
    const std::string data = Data(90, 120);
    InstallResult r = InstallArchiveMaterial(lib.db, Fields("ALU 6082", 2), data, 1);
    ASSERT_TRUE(r.installed);
    EXPECT_EQ(r.newIndex, 3);
    EXPECT_TRUE(lib.messages.empty());
    EXPECT_TRUE(lib.trapped.empty());
    EXPECT_EQ(lib.Count("SELECT count(*) FROM MATTABLE WHERE MATINDEX=3 AND NAME1='ALU 6082' AND NAME2='UNS' AND "
                        "CLASS=2"),
              1);
    auto installed = lib.Tables(3);
    ASSERT_EQ(installed.size(), lib.templateTables.size());
    const ArchiveCoefficients coefficients = DecodeArchiveCoefficients(data);
    for (const auto& [key, templateTable] : lib.templateTables) {
        SpeedFeedTable expected = templateTable;
        ScaleArchiveTable(expected, std::get<1>(key), std::get<2>(key), coefficients, 2);
        ExpectSameCells(installed.at(key), expected, std::to_string(std::get<1>(key)) + " " + std::get<2>(key));
    }
    // Spot checks against the rules themselves: the drill's speed x 0.8, feed x 1.1; waterjet
    // of an aluminum is the aluminum block whatever the template held.
    const SpeedFeedTable& drill = installed.at({1, 11, "HSS"});
    EXPECT_EQ(drill.Cell[1][1], static_cast<float>(RoundPlaces(lib.templateTables.at({1, 11, "HSS"}).Cell[1][1] * 0.8, 0)));
    const SpeedFeedTable& waterjet = installed.at({2, 43, "STANDARD"});
    EXPECT_EQ(waterjet.Rows, 16);
    EXPECT_FLOAT_EQ(waterjet.Cell[1][1], 148.31f);
}

TEST_P(ArchiveInstall, RefusalsAndMissingArchiveData) {
    Library lib(GetParam());
    const long long before = lib.Count("SELECT count(*) FROM SFTABLE");
    // The library's name check ignores letter case.
    EXPECT_FALSE(InstallArchiveMaterial(lib.db, Fields("1212", 0), Data(100, 100), 1).installed);
    ASSERT_EQ(lib.messages.size(), 1u);
    EXPECT_EQ(lib.messages[0], "<462>1212<75>");
    EXPECT_EQ(lib.Count("SELECT count(*) FROM SFTABLE"), before);

    // No archive row: the material keeps the template's tables, and the user is told.
    lib.messages.clear();
    InstallResult r = InstallArchiveMaterial(lib.db, Fields("GONE", 0), std::nullopt, 1);
    EXPECT_TRUE(r.installed);
    EXPECT_EQ(lib.messages, std::vector<std::string>{"<165>GONE<25>"});
    auto tables = lib.Tables(r.newIndex);
    for (const auto& [key, templateTable] : lib.templateTables)
        ExpectSameCells(tables.at(key), templateTable, std::get<2>(key));

    // The install's own name check: right-trimmed, any letter case.
    std::vector<std::string> names{"1212", "EXISTING ", "o'hara"};
    EXPECT_TRUE(NameListed(names, "existing"));
    EXPECT_TRUE(NameListed(names, "O'HARA  "));
    EXPECT_FALSE(NameListed(names, " EXISTING"));
    EXPECT_FALSE(NameListed(names, "EXIST"));
}

// DATA that is not what it should be installs with what can be read, 0 for the rest.
TEST_P(ArchiveInstall, UnreadableDataFieldsReadZero) {
    struct Case {
        const char* data;
        std::string answer;
        int s11, f11, s12;
        std::size_t trapped;
    };
    const Case cases[] = {
        {"abc,12x, 7 ,,9", "A", 0, 12, 7, 0},                 // text reads 0 or its leading number
        {"50,99999,60", "I", 50, 0, 60, 1},                   // beyond 16 bits: trapped, Ignore reads 0
        {"50,99999,60", "A", 50, 0, 0, 1},                    // Abort leaves the rest 0 ...
        {"", "A", 0, 0, 0, 0},
    };
    for (const auto& k : cases) {
        Library lib(GetParam());
        lib.trapAnswer = k.answer;
        SCOPED_TRACE(k.data);
        Procedure guard{"X-Decode", "RI"};
        ArchiveCoefficients c = DecodeArchiveCoefficients(k.data, &guard);
        EXPECT_EQ(c.S[1][1], k.s11);
        EXPECT_EQ(c.F[1][1], k.f11);
        EXPECT_EQ(c.S[1][2], k.s12);
        EXPECT_EQ(lib.trapped.size(), k.trapped);
    }
    // ... and so does an install with it: the material goes again rather than keep copies of
    // the template's tables under its name.
    Library lib(GetParam());
    lib.trapAnswer = "A";
    InstallResult r = InstallArchiveMaterial(lib.db, Fields("BAD DATA", 0), "50,99999,60", 1);
    EXPECT_FALSE(r.installed);
    EXPECT_EQ(lib.trapped, std::vector<std::string>{"ZELBRIN-InstallMaterial_Click 6"});
    EXPECT_EQ(lib.Count("SELECT count(*) FROM MATTABLE WHERE NAME1='BAD DATA'"), 0);
    lib.trapped.clear();
    lib.trapAnswer = "I";
    r = InstallArchiveMaterial(lib.db, Fields("BAD DATA", 0), "50,99999,60", 1);
    EXPECT_TRUE(r.installed);
    EXPECT_EQ(lib.Count("SELECT count(*) FROM SFTABLE WHERE MATINDEX=?", {r.newIndex}),
              static_cast<long long>(lib.templateTables.size()));
}

// A table the install has no rule for fails in the middle of the rescale: Abort removes the
// material with every table (nothing changed), Ignore keeps the material with that one table
// as the template had it.
TEST_P(ArchiveInstall, InstallLeftPartWayLeavesNoMaterial) {
    for (const std::string answer : {"A", "I"}) {
        Library lib(GetParam());
        SCOPED_TRACE(answer);
        SFTexts texts;
        SaveSFData(texts, MakeTable(2, 2, 7));
        lib.db.Execute("INSERT INTO SFTABLE VALUES (1, 1, 36, 'STANDARD', ?, ?, ?, '')",
                       {texts.rowData, texts.colData, texts.sfData});
        const long long materials = lib.Count("SELECT count(*) FROM MATTABLE");
        const long long tables = lib.Count("SELECT count(*) FROM SFTABLE");
        lib.trapAnswer = answer;
        InstallResult r = InstallArchiveMaterial(lib.db, Fields("HALF", 1), Data(100, 100), 1);
        ASSERT_EQ(lib.trapped.size(), 1u);
        EXPECT_EQ(lib.trapped[0], "ZELBRIN-InstallMaterial_Click 9");
        EXPECT_EQ(r.left, answer == "A"); // the user ended the whole install
        if (answer == "A") {
            EXPECT_FALSE(r.installed);
            EXPECT_EQ(lib.Count("SELECT count(*) FROM MATTABLE"), materials);
            EXPECT_EQ(lib.Count("SELECT count(*) FROM SFTABLE"), tables);
        } else {
            EXPECT_TRUE(r.installed);
            EXPECT_EQ(lib.Count("SELECT count(*) FROM SFTABLE WHERE MATINDEX=?", {r.newIndex}),
                      static_cast<long long>(lib.templateTables.size()) + 1);
            // The tables after the failing one were still done.
            EXPECT_EQ(lib.Tables(r.newIndex).at({1, 43, "STANDARD"}).Rows, 16);
        }
    }
}

// Escape in the status window during the rescale stops the install without a trace.
TEST_P(ArchiveInstall, EscapeStopsTheInstall) {
    struct EscapeAfter : StatusReporter {
        int rows = 0;
        void Update(int value) override { rows = value; }
        bool EscapeRequested() override { return rows == 3; }
    } status;
    Library lib(GetParam());
    const long long materials = lib.Count("SELECT count(*) FROM MATTABLE");
    const long long tables = lib.Count("SELECT count(*) FROM SFTABLE");
    StatusReporter* previous = SetStatusReporter(&status);
    InstallResult r = InstallArchiveMaterial(lib.db, Fields("STOPPED", 0), Data(100, 100), 1);
    SetStatusReporter(previous);
    EXPECT_FALSE(r.installed);
    EXPECT_TRUE(r.left);
    EXPECT_EQ(status.rows, 3);
    EXPECT_TRUE(lib.trapped.empty());
    EXPECT_EQ(lib.Count("SELECT count(*) FROM MATTABLE"), materials);
    EXPECT_EQ(lib.Count("SELECT count(*) FROM SFTABLE"), tables);
}

TEST(ArchiveRecords, ArchiveListInNameOrderOptionallyWithoutTheTemplate) {
    zbtest::TempRoot root;
    std::string script = zbtest::TempRoot::Read(std::string(ZELBRIN_SOURCE_DIR) + "/data/schema.sql");
    Connection arc = CreateDatabaseFile(root.Path() + "MatArc.mdb", script, "archive");
    arc.Execute("INSERT INTO MATTABLE (NAME1, DATA) VALUES ('zinc', '1'), ('1212', '2'), ('Brass', '3'), (NULL, '4')");
    auto names = [&](bool hide) {
        std::vector<std::string> out;
        Recordset rs = OpenArchiveList(arc, hide);
        for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext())
            out.push_back(FieldText(rs["NAME1"]) + "/" + FieldText(rs["DATA"]));
        return out;
    };
    EXPECT_EQ(names(false), (std::vector<std::string>{"/4", "1212/2", "Brass/3", "zinc/1"}));
    EXPECT_EQ(names(true), (std::vector<std::string>{"Brass/3", "zinc/1"}));
    // The connection string names the file in capitals; the file is found in any case.
    Connection byString = Connection::Open(ArchiveConnectionString(root.Path()), OpenMode::ReadOnly);
    EXPECT_EQ(byString.Path(), root.Path() + "MatArc.mdb");
}
