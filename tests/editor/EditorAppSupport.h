// For the tests of the editor's main window and material list: a program folder with the
// English texts and help, a data folder with a fresh copy of the staged starter library (or a
// library the test builds), settings.ini in the working folder, and a main window loaded on
// them.
#pragma once

#include "tests/editor/TestSupport.h"

#include "editor/shell/MainWindow.h"
#include "library/db/Database.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <string>

namespace zbtest {

// The staged starter library and archive of the build.
QString StarterLibrary();
QString StarterArchive();
// The rows the material list shows of the starter library.
int StarterMaterialCount();

class EditorSetup {
public:
    // Program folder <root>program/ (also the executable's folder), data folder <root>data/
    // with a copy of the starter library, settings.ini with both folders, "language=ENGLISH",
    // "metric mode=False" after the extra lines given (which win); the working folder is made current.
    explicit EditorSetup(EditorFixture& fx, const std::string& extraSettings = {});
    ~EditorSetup();

    // Writes settings.ini again with other extra lines.
    void WriteSettings(const std::string& extraSettings);

    // A main window that has run its load with the command line; nullptr-safe to call again
    // (each call makes a new window).
    zb::MaterialLibraryForm* Start(const QString& commandLine = {});
    zb::MaterialLibraryForm* Form() const { return form_.get(); }
    // Starts a second window in the same run (the first stays).
    std::unique_ptr<zb::MaterialLibraryForm> StartAnother(const QString& commandLine, bool* loaded = nullptr);

    // A connection of the test's own to the data folder's library.
    zb::Connection OpenLibrary() const;
    long long Count(const std::string& sql, const std::vector<zb::Variant>& params = {}) const;

    EditorFixture& fx;
    QString program;
    QString data;
    QString library; // data + "material.mdb"

private:
    std::unique_ptr<zb::MaterialLibraryForm> form_;
};

// A PDF file's text read back with pdftotext, one entry a page, blanks collapsed.
QStringList PdfPages(const QString& pdf);

// The row of the material list showing a common name; -1 when none does.
int RowNamed(zb::MaterialLibraryForm* form, const QString& name);

// A library of `count` materials named "MAT00001"... plus the template, for the tests of large
// libraries; written over the setup's library.
void WriteLargeLibrary(const QString& path, int count);

} // namespace zbtest
