// What the shared library on PostgreSQL must do beyond what both engines share: compare and
// sort texts exactly as the file does, survive a lost connection without losing what was
// committed, and take its password from where PostgreSQL keeps passwords.
#include "library/db/LibraryQueries.h"
#include "library/db/MaterialRecords.h"
#include "library/steps/GuardedSteps.h"
#include "library/steps/Messages.h"
#include "library/steps/Status.h"

#include "../fixtures/EngineFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <sys/stat.h>

using namespace zb;

namespace {

class TextOrder : public zbtest::EngineTest {};
ZB_BOTH_ENGINES(TextOrder);

long long Count(Connection& c, const std::string& sql, const std::vector<Variant>& params = {}) {
    auto st = c.Query(sql, params);
    st.Next();
    return st.ColumnInt64(0);
}

} // namespace

// One list of answers for both engines: letters compare without case (ASCII only, as the file's
// NOCASE), everything else in byte order; nulls first; equal names in the order they were added.
TEST_P(TextOrder, NamesCompareAndSortAsInTheFile) {
    auto c = database().Open();
    const std::vector<std::string> names = {"brass",  "_under", "Zinc", "BRASS", "-dash", "#7 alloy", "[x]",
                                            "\xC3\xA9tain", "\xC3\x89TAIN", "~tilde", "a b", "a", "", "1212"};
    int index = 1;
    for (const std::string& name : names)
        zbtest::AddMaterialRow(c, index++, name);
    c.Execute("INSERT INTO MATTABLE (MATINDEX, NAME1) VALUES (99, NULL)");
    EXPECT_EQ(MaterialNameList(c, 1, false),
              (std::vector<std::string>{"", "", "#7 alloy", "-dash", "1212", "[x]", "_under", "a", "a b", "brass",
                                        "BRASS", "Zinc", "~tilde", "\xC3\x89TAIN", "\xC3\xA9tain"}));
    // The editor's list starts at "*": "#" sorts before it, "-" after.
    std::vector<std::string> listed;
    auto rs = OpenMaterialList(c, true);
    for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) listed.push_back(FieldText(rs["NAME1"]));
    EXPECT_EQ(listed, (std::vector<std::string>{"-dash", "[x]", "_under", "a", "a b", "brass", "BRASS", "Zinc",
                                                "~tilde", "\xC3\x89TAIN", "\xC3\xA9tain"}));
    EXPECT_EQ(FindMaterialIndex(c, "ZINC"), 3);
    // Letters beyond ASCII keep their case: "éTAIN" is "étain" but not "ÉTAIN".
    EXPECT_EQ(Count(c, "SELECT count(*) FROM MATTABLE WHERE NAME1=?", {"\xC3\xA9TAIN"}), 1);
    EXPECT_EQ(Count(c, "SELECT count(*) FROM MATTABLE WHERE NAME1=?", {"bRaSs"}), 2);
    EXPECT_EQ(Count(c, "SELECT count(*) FROM MATTABLE WHERE NAME1 LIKE ?", {"A%"}), 2);
}

TEST(SqlMode, ALostConnectionInABatchKeepsWhatWasCommittedAndSaysSo) {
    ZB_REQUIRE_POSTGRES();
    zbtest::TestDatabase lib(zbtest::Engine::PostgreSQL);
    Connection c = lib.Open();
    zbtest::AddMaterialRow(c, 1, "1212");
    {
        Transaction t(c);
        for (int op = 1; op <= 120; ++op) zbtest::AddTableRow(c, 1, 1, op, "HSS", "1\t2", "3", "4\t5");
        t.Commit();
    }
    auto pid = c.Query("SELECT pg_backend_pid()");
    ASSERT_TRUE(pid.Next());
    const std::int64_t backend = pid.ColumnInt64(0);

    // The server ends the editor's session while the 75th table is copied (batches of 50).
    struct Terminator : StatusReporter {
        std::int64_t backend = 0;
        void Update(int value) override {
            if (value == 75) zbtest::PostgresSchema::Admin().Execute("SELECT pg_terminate_backend(CAST(? AS integer), 5000)", {static_cast<double>(backend)});
        }
    } status;
    status.backend = backend;
    StatusReporter* previousStatus = SetStatusReporter(&status);
    std::vector<RuntimeError> reports;
    ScopedTrapHandler trap([&](const std::string&, const RuntimeError& e, const std::string&) {
        reports.push_back(e);
        return reports.size() == 1 ? std::string("R") : std::string("A");  // retry once, then leave
    });
    LanguageTextProvider previousTexts = SetLanguageTextProvider([](int) { return std::string(); });
    MaterialFields fields;
    fields.name1 = "COPY";
    AddMaterialResult result = AddMaterial(c, fields, 1);
    SetLanguageTextProvider(previousTexts);
    SetStatusReporter(previousStatus);

    ASSERT_EQ(reports.size(), 2u);  // the retry inside the lost batch fails too: no half batch
    for (const RuntimeError& e : reports) {
        EXPECT_EQ(e.Number(), ErrDbConnectionFailed);
        EXPECT_NE(e.Description().find("was lost"), std::string::npos) << e.Description();
        EXPECT_NE(e.Description().find("Everything committed before is kept"), std::string::npos) << e.Description();
    }
    Connection check = lib.Open(OpenMode::ReadOnly);
    EXPECT_EQ(Count(check, "SELECT count(*) FROM MATTABLE WHERE NAME1='COPY'"), 1);
    EXPECT_EQ(Count(check, "SELECT count(*) FROM SFTABLE WHERE MATINDEX=?", {result.newIndex}), 50);
    // The same connection opens again for the next command.
    EXPECT_EQ(Count(c, "SELECT count(*) FROM SFTABLE WHERE MATINDEX=1"), 120);
}

// The password comes from the PostgreSQL password file or environment, never from settings.ini.
TEST(SqlMode, PasswordsComeFromThePasswordFileOrTheEnvironment) {
    ZB_REQUIRE_POSTGRES();
    zbtest::TempRoot root;
    std::random_device rd;
    const std::string password = "pw" + std::to_string(rd()) + std::to_string(rd());
    Connection admin = zbtest::PostgresSchema::Admin();
    admin.Execute("DROP ROLE IF EXISTS zelbrin_password");
    // A role's password cannot be a bound value; this one is made of digits and letters only.
    admin.Execute("CREATE ROLE zelbrin_password LOGIN PASSWORD '" + password + "'");
    const std::string as = zbtest::PostgresServer() + " user=zelbrin_password";
    auto who = [&] {
        Connection c = Connection::Open(as, OpenMode::ReadOnly);
        auto st = c.Query("SELECT current_user");
        st.Next();
        return st.ColumnText(0);
    };
    struct Environment {
        ~Environment() {
            ::unsetenv("PGPASSFILE");
            ::unsetenv("PGPASSWORD");
        }
    } restore;

    ::setenv("PGPASSFILE", (root.Path() + "none").c_str(), 1);
    try {
        who();
        ADD_FAILURE() << "connected without a password";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.Number(), ErrDbConnectionFailed);
        EXPECT_NE(e.Description().find("~/.pgpass"), std::string::npos) << e.Description();
    }

    std::string file = root.Write("pgpass", "*:*:*:zelbrin_password:" + password + "\n");
    ::chmod(file.c_str(), 0600);
    ::setenv("PGPASSFILE", file.c_str(), 1);
    EXPECT_EQ(who(), "zelbrin_password");

    ::setenv("PGPASSFILE", (root.Path() + "none").c_str(), 1);
    ::setenv("PGPASSWORD", password.c_str(), 1);
    EXPECT_EQ(who(), "zelbrin_password");
}
