/*
 * Builds the on-disk setup that the editor's window tests run against, plus helpers to read its
 * results back. EditorSetup's constructor lays out a program folder and a data folder under the
 * fixture root. It copies in the English texts, the staged starter library and the archive, writes
 * settings.ini, and points the program executable and current folder at them. The destructor drops
 * the window, closes the library connection and restores the executable and folder to the test
 * runner's. Start keeps one window owned by the setup, while StartAnother hands the caller a
 * window of its own. Count opens a fresh connection on every call.
 */
#include "tests/editor/EditorAppSupport.h"

#include "editor/materials/MaterialGrid.h"
#include "editor/materials/MaterialListModel.h"
#include "editor/shell/HelpWindow.h"
#include "editor/shell/ProgramSettings.h"
#include "editor/shell/Startup.h"
#include "library/db/LibrarySchema.h"
#include "library/db/MaterialRecords.h"
#include "platform/SystemFolders.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <filesystem>

namespace zbtest {

// Runs pdftotext with "-layout" and "-" so the text comes back on standard output. It waits up to
// 60 seconds. On a timeout or a non-zero exit it returns one marker entry, so comparisons fail
// visibly instead of throwing.
QStringList PdfPages(const QString& pdf) {
    QProcess p;
    p.start("pdftotext", {"-layout", pdf, "-"});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return {"<pdftotext failed>"};
    // pdftotext separates pages with form feeds. When the text ends with one, the split leaves a
    // blank last entry, which the next line drops.
    QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split('\f');
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) pages.removeLast();
    // Compatibility forms: the font's ligatures ("ﬁ") read as their letters.
    for (QString& page : pages)
        page = page.normalized(QString::NormalizationForm_KC).simplified();
    return pages;
}

QString StarterLibrary() {
    return QStringLiteral(ZELBRIN_STAGE_DIR "/data/material.mdb");
}

QString StarterArchive() {
    return QStringLiteral(ZELBRIN_STAGE_DIR "/program/matarc.mdb");
}

int StarterMaterialCount() {
    // Reads the staged library read-only, not the setup's copy, so the count holds whatever a test
    // has changed.
    zb::Connection c = zb::Connection::OpenFile(StarterLibrary().toStdString(), zb::OpenMode::ReadOnly);
    return zb::OpenMaterialList(c, false).RecordCount();
}

// Folder() results have file names appended directly, so they must end in a separator. copy_file
// with default options fails when the target already exists, so each setup needs a fresh root.
EditorSetup::EditorSetup(EditorFixture& fixture, const std::string& extraSettings) : fx(fixture) {
    program = QString::fromStdString(fx.root.Folder("program"));
    data = QString::fromStdString(fx.root.Folder("data"));
    library = data + "material.mdb";
    const std::string source = ZELBRIN_SOURCE_DIR "/data/LANG/ENGLISH/";
    // copy_file does not create parent folders, so LANG/ENGLISH is made first.
    std::filesystem::create_directories(program.toStdString() + "LANG/ENGLISH");
    for (const char* file : {"zelbrin.txt", "zelbrin.html"})
        std::filesystem::copy_file(source + file, program.toStdString() + "LANG/ENGLISH/" + file);
    std::filesystem::copy_file(StarterLibrary().toStdString(), library.toStdString());
    std::filesystem::copy_file(StarterArchive().toStdString(), program.toStdString() + "matarc.mdb");
    // Runs after program and data are set, since the settings record both paths.
    WriteSettings(extraSettings);
    zb::SetProgramExecutable(program + "zelbrin");
    zb::SetCurrentFolder(fx.working.toStdString());
}

// Each extra line must end in "\r\n", because the text runs straight into "program path=".
void EditorSetup::WriteSettings(const std::string& extraSettings) {
    // The first of two equal keys counts: the test's own lines come first.
    fx.root.Write("work/settings.ini", "[settings]\r\n" + extraSettings + "program path=" +
                                           program.toStdString() + "\r\ndata path=" + data.toStdString() +
                                           "\r\nlanguage=ENGLISH\r\nmetric mode=False\r\n");
}

EditorSetup::~EditorSetup() {
    // The window goes before the library connection is closed, so it never outlives the connection
    // it may still hold.
    form_.reset();
    zb::CloseLibraryConnection();
    zb::HelpFile.clear();
    if (zb::HelpForm* help = zb::HelpWindow()) help->hide();
    zb::SetProgramExecutable(QCoreApplication::applicationFilePath());
    zb::SetCurrentFolder(fx.root.Path());
}

zb::MaterialLibraryForm* EditorSetup::Start(const QString& commandLine) {
    // Destroys the previous window before the new one loads, so only one setup-owned window exists
    // at a time. Load's result is ignored here.
    form_.reset();
    form_ = std::make_unique<zb::MaterialLibraryForm>();
    form_->Load(zb::CommandLine(commandLine));
    return form_.get();
}

std::unique_ptr<zb::MaterialLibraryForm> EditorSetup::StartAnother(const QString& commandLine, bool* loaded) {
    auto form = std::make_unique<zb::MaterialLibraryForm>();
    bool ok = form->Load(zb::CommandLine(commandLine));
    if (loaded) *loaded = ok;
    return form;
}

zb::Connection EditorSetup::OpenLibrary() const {
    return zb::Connection::OpenFile(library.toStdString(), zb::OpenMode::ReadWrite);
}

// Only the first column of the first row is read and Next's result is not checked. The SQL must
// therefore return a row, as SELECT COUNT(*) does.
long long EditorSetup::Count(const std::string& sql, const std::vector<zb::Variant>& params) const {
    zb::Connection c = OpenLibrary();
    zb::Statement st = c.Query(sql, params);
    st.Next();
    return st.ColumnInt64(0);
}

// A linear scan of the Name1 column that returns the first row matching exactly.
int RowNamed(zb::MaterialLibraryForm* form, const QString& name) {
    zb::MaterialListModel* m = form->MatGrid()->Model();
    for (int r = 0; r < m->rowCount(); ++r)
        if (m->Text(r, zb::MaterialListModel::Name1) == name) return r;
    return -1;
}

// Deletes any existing file first, then builds the database from schema.sql. The result holds
// count + 1 materials.
void WriteLargeLibrary(const QString& path, int count) {
    std::filesystem::remove(path.toStdString());
    QFile schemaFile(QStringLiteral(ZELBRIN_SOURCE_DIR "/data/schema.sql"));
    schemaFile.open(QIODevice::ReadOnly);
    zb::Connection c =
        zb::CreateDatabaseFile(path.toStdString(), schemaFile.readAll().toStdString(), "library");
    // All inserts share one transaction, committed at the end.
    zb::Transaction t(c);
    c.Execute("INSERT INTO HEADERTABLE (DATAFORMAT) VALUES (0)");
    c.Execute("INSERT INTO MATTABLE (MATINDEX, NAME1, CLASS, DENSITY) VALUES (1, '1212', 0, 0.2833)");
    // Materials take MATINDEX i + 1 so they follow the row at index 1. Names are padded to five
    // digits, so i = 42 gives "MAT00042".
    for (int i = 1; i <= count; ++i)
        c.Execute(
            "INSERT INTO MATTABLE (MATINDEX, NAME1, NAME2, CLASS, DENSITY, HPTURN, HPDRILL, HPMILL) "
            "VALUES (?, ?, ?, 0, 0.28, 1, 1, 1)",
            {i + 1, QStringLiteral("MAT%1").arg(i, 5, 10, QLatin1Char('0')).toStdString(), std::string("G")});
    t.Commit();
}

} // namespace zbtest
