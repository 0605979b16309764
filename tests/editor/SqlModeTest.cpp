// The editor in SQL mode on a shared library on PostgreSQL (the starter library copied to a
// schema of the test cluster that scripts/with-postgres.sh starts): "/REPAIR" ignored, the
// server's library listed and named, cells written to the server, a row another session changed
// reported as a conflict, the caption of a development run. Without a cluster it skips (under
// CI it fails).
#include "tests/editor/EditorAppSupport.h"

#include "editor/materials/MaterialGrid.h"
#include "tests/editor/GridTyping.h"
#include "editor/materials/MaterialListModel.h"
#include "editor/shell/LanguageTexts.h"
#include "editor/shell/ProgramSettings.h"
#include "editor/shell/RunFlags.h"
#include "library/db/LibraryCopy.h"
#include "library/table/SFLib.h"
#include "platform/Process.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include <cstdlib>
#include <filesystem>
#include <random>

using namespace zb;
using zbtest::RowNamed;
using zbtest::TypeIntoCell;

namespace {

QString ServerOrSkip() {
    const char* server = std::getenv("ZELBRIN_TEST_POSTGRES");
    return server && *server ? QString::fromLocal8Bit(server) : QString();
}

bool UnderCi() {
    const char* ci = std::getenv("CI");
    return ci && *ci && std::string(ci) != "false";
}

#define REQUIRE_SERVER(server)                                                                                 \
    const QString server = ServerOrSkip();                                                                     \
    if (server.isEmpty()) {                                                                                    \
        if (UnderCi()) QFAIL("no PostgreSQL server: run the tests through scripts/with-postgres.sh");          \
        QSKIP("no PostgreSQL server: run the tests through scripts/with-postgres.sh (scripts/test.sh does)"); \
    }

// The starter library in a schema of its own on the test cluster, dropped at the end.
struct SharedLibrary {
    std::string admin;
    std::string name;
    std::string connection;
    explicit SharedLibrary(const QString& server) : admin(server.toStdString()) {
        std::random_device rd;
        name = "zbe_" + std::to_string(rd() % 1000000);
        Connection::Open(admin, OpenMode::ReadWrite).Execute("CREATE SCHEMA " + name);
        connection = admin + " options='-csearch_path=" + name + ",public'";
        CopyLibrary(zbtest::StarterLibrary().toStdString(), connection, {});
    }
    ~SharedLibrary() {
        try {
            Connection::Open(admin, OpenMode::ReadWrite).Execute("DROP SCHEMA " + name + " CASCADE");
        } catch (...) {
        }
    }
    QString Stored(const char* field, int matIndex) const {
        Connection c = Connection::Open(connection, OpenMode::ReadOnly);
        Statement st = c.Query(std::string("SELECT ") + field + " FROM MATTABLE WHERE MATINDEX=?", {matIndex});
        return st.Next() ? QString::fromStdString(FieldText(st.Column(0))) : QStringLiteral("<none>");
    }
};

} // namespace

class SqlModeTest : public QObject {
    Q_OBJECT

private slots:
    void sharedLibraryOnTheServer() {
        REQUIRE_SERVER(server);
        SharedLibrary shared(server);
        zbtest::EditorFixture fx;
        zbtest::EditorSetup setup(fx, "SQL Connection String=" + shared.connection + "\r\n");
        std::filesystem::remove(setup.library.toStdString());  // the file is not what is read
        ScriptedPromptService script;
        ScopedPromptService scope(script);
        script.AnswerErrorWindow("I").AnswerPrompt(1);

        MaterialLibraryForm* form = setup.Start("/repair");
        QVERIFY(SqlModeFlag);
        // "/REPAIR" ignored: nothing asked, nothing compacted, the switch left as it was.
        QCOMPARE(form->StartupCommandLine().Text(), QString("/REPAIR"));
        QCOMPARE(form->windowTitle(), QString("Ambrevo Material Library 11.0.0"));  // not a development run
        QCOMPARE(SFDataFormat, 1);
        QCOMPARE(form->MatGrid()->model()->rowCount(), zbtest::StarterMaterialCount());
        auto* label = form->findChild<QLabel*>("QPXLabel");
        QVERIFY(label);
        QVERIFY2(label->text().contains("Library: PostgreSQL database 'postgres'"), qPrintable(label->text()));

        MaterialGrid* grid = form->MatGrid();
        MaterialListModel* model = grid->Model();
        const int row = RowNamed(form, "1045");
        QVERIFY(row >= 0);
        const int index = model->MaterialIndexAt(row);
        TypeIntoCell(grid, row, MaterialListModel::Name2, "G10450-SHARED");
        QCOMPARE(shared.Stored("NAME2", index), QString("G10450-SHARED"));

        // Another estimator's editor changed the row since this one showed it.
        Connection other = Connection::Open(shared.connection, OpenMode::ReadWrite);
        other.Execute("UPDATE MATTABLE SET DESCRIPTION='changed by a colleague' WHERE MATINDEX=?", {index});
        TypeIntoCell(grid, row, MaterialListModel::Description, "mine");
        QCOMPARE(shared.Stored("DESCRIPTION", index), QString("changed by a colleague"));
        QCOMPARE(model->Text(row, MaterialListModel::Description), QString("changed by a colleague"));
        // A name another material has, in another letter case, is refused on the server too.
        TypeIntoCell(grid, row, MaterialListModel::Name1, "6061-t6");
        QCOMPARE(shared.Stored("NAME1", index), QString("1045"));

        QVERIFY2(script.Unexpected().isEmpty(), qPrintable(script.Unexpected().join("; ")));
        QCOMPARE(script.Asked().size(), std::size_t(2));
        QCOMPARE(script.Asked()[0].error.errorNumber, 3197);
        QCOMPARE(script.Asked()[1].message, LangText(462) + "6061-t6" + LangText(75));
    }

    // A development run shows that it works in SQL mode.
    void developmentRunCaption() {
        REQUIRE_SERVER(server);
        SharedLibrary shared(server);
        zbtest::EditorFixture fx;
        zbtest::EditorSetup setup(fx);
        const std::string dev = fx.root.Folder("dev");
        const std::string work = dev + "ZELBRIN110/";
        std::filesystem::create_directories(work + "LANG");
        std::filesystem::copy(setup.program.toStdString() + "LANG", work + "LANG",
                              std::filesystem::copy_options::recursive);
        fx.root.Write("dev/ZELBRIN110/settings.ini",
                      "[settings]\r\nSQL Connection String=" + shared.connection + "\r\nprogram path=" +
                          setup.program.toStdString() + "\r\ndata path=" + setup.data.toStdString() +
                          "\r\nlanguage=ENGLISH\r\n");
        ::setenv("ZELBRIN_DEVELOPMENT_ROOT", dev.c_str(), 1);
        SetProgramExecutable(QString::fromStdString(fx.root.Folder("Source")) + "zelbrin");
        MaterialLibraryForm* form = setup.Start();
        ::unsetenv("ZELBRIN_DEVELOPMENT_ROOT");
        QVERIFY(DevelopmentRun);
        QCOMPARE(form->windowTitle(), QString("Ambrevo Material Library 11.0.0 (SQL Mode)"));
        QCOMPARE(form->MatGrid()->model()->rowCount(), zbtest::StarterMaterialCount());
    }
};

ZB_EDITOR_TEST(SqlModeTest)
#include "SqlModeTest.moc"
