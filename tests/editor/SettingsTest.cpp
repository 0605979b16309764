// Settings files: the working-folder rule and its one redirection, the start-up log lines,
// metric mode and decimal symbol sources, the language folder fallback, the published working
// folder, registry values, vendor details and connection, window placement in twips.
#include "tests/editor/TestSupport.h"

#include "editor/errors/ScriptedPromptService.h"
#include "editor/shell/FormPlacement.h"
#include "editor/shell/LanguageTexts.h"
#include "editor/shell/ProgramSettings.h"
#include "editor/shell/RegistrySettings.h"
#include "editor/shell/RunFlags.h"
#include "library/files/FileExists.h"
#include "library/files/Settings.h"
#include "library/numbers/NumberFormat.h"
#include "platform/AppSettings.h"
#include "platform/Ini.h"
#include "platform/Registry.h"
#include "platform/SystemFolders.h"

#include <QScreen>
#include <QTest>
#include <QWidget>

#include <cstdlib>

using namespace zb;

namespace {
// Registry key for the regional settings, written in the current-user hive by metricMode; the
// backslashes separate registry keys, not folders.
const char* kIntl = "Control Panel\\International";

// A program folder with an English language file, and settings.ini in the working folder.
struct SettingsSetup {
    // Creates the program and data folders, an English language file that holds text 579, and
    // work/settings.ini with program path and data path; settingsBody is appended inside the same
    // [settings] section, so callers pass whole lines ending in CRLF. Folder returns paths ending
    // in a separator, which the concatenations here and in the tests rely on. Pointing the
    // executable into the program folder makes the loader treat that folder as the program's own.
    explicit SettingsSetup(zbtest::EditorFixture& fx, const std::string& settingsBody = {}) : fx(fx) {
        program = QString::fromStdString(fx.root.Folder("program"));
        fx.root.Write("program/LANG/ENGLISH/zelbrin.txt", "#0579 \"Test Library\"\r\n");
        data = QString::fromStdString(fx.root.Folder("data"));
        fx.root.Write("work/settings.ini", "[settings]\r\nprogram path=" + program.toStdString() +
                                               "\r\ndata path=" + data.toStdString() + "\r\n" + settingsBody);
        SetProgramExecutable(program + "zelbrin");
    }
    // Puts back the real executable path so that later tests no longer see the test program
    // folder.
    ~SettingsSetup() { SetProgramExecutable(QCoreApplication::applicationFilePath()); }
    // Held by reference, so the setup must not outlive the fixture whose folders it writes into.
    zbtest::EditorFixture& fx;
    QString program;
    QString data;
};

// Stands in for the system's regional settings when passed to LoadProgramSettings; the defaults
// are English and ".", so each test changes only the language or the decimal symbol it examines.
RegionalSettings Regional(QLocale::Language language = QLocale::English, const QString& decimal = ".") {
    RegionalSettings r;
    r.language = language;
    r.decimalSymbol = decimal;
    return r;
}
} // namespace

// Each private slot runs as one test, and a slot ending in _data supplies the rows that the slot
// of the same name reads with QFETCH.
class SettingsTest : public QObject {
    Q_OBJECT

private slots:
    // Each row pairs a "metric mode" line in settings.ini with a registry iMeasure value. A value
    // from the file wins. A value of -2, or no line at all, defers to the registry, where "1"
    // gives inch and "0" or no value gives metric.
    void metricMode_data() {
        QTest::addColumn<QString>("ini");      // "metric mode" line, "" for none
        QTest::addColumn<QString>("iMeasure"); // registry value, "" for none
        QTest::addColumn<bool>("metric");
        QTest::addColumn<QString>("log");
        // The words are read regardless of letter case, and the log names the file as the source.
        QTest::newRow("true word") << "metric mode=true"
                                   << "1" << true << "MetricModeFlag from INI file=True";
        QTest::newRow("False word") << "metric mode=False"
                                    << "0" << false << "MetricModeFlag from INI file=False";
        // A numeric 0 is read as False, the same as the word.
        QTest::newRow("zero") << "metric mode=0"
                              << "0" << false << "MetricModeFlag from INI file=False";
        // Here iMeasure is "1", so the region gives inch and the flag is False.
        QTest::newRow("-2 follows region, inch")
            << "metric mode=-2"
            << "1" << false << "MetricModeFlag from regional settings=False";
        QTest::newRow("missing follows region, metric")
            << ""
            << "0" << true << "MetricModeFlag from regional settings=True";
        QTest::newRow("no iMeasure means metric")
            << ""
            << "" << true << "MetricModeFlag from regional settings=True";
    }
    // Runs the loader for one row and checks the flag and the log line naming where it came from.
    void metricMode() {
        QFETCH(QString, ini);
        QFETCH(QString, iMeasure);
        QFETCH(bool, metric);
        QFETCH(QString, log);
        zbtest::EditorFixture fx;
        SettingsSetup setup(fx, ini.toStdString() + "\r\n");
        // Writes the key only when the row gives a value, so the last row tests an absent key; 0
        // is the success result of the write.
        if (!iMeasure.isEmpty())
            QCOMPARE(SetRegistryText(Hive::CurrentUser, kIntl, "iMeasure", iMeasure.toStdString()), 0L);
        // Presets the flag to the opposite of the expected value, so the comparison proves the
        // loader set it rather than left it alone.
        MetricModeFlag = !metric;
        QVERIFY(LoadProgramSettings(Regional()));
        QCOMPARE(MetricModeFlag, metric);
        // On failure the whole log is printed, so a wrong source line can be read at once.
        QVERIFY2(fx.ReadLog().contains(log + "\r\n"), qPrintable(fx.ReadLog()));
    }

    // The start-up lines, word for word, and the log of the standard program started afresh.
    void startupLogLines() {
        zbtest::EditorFixture fx;
        // The user name has spaces on both sides, which the loader trims.
        SettingsSetup setup(fx,
                            "language=ENGLISH\r\nmetric mode=False\r\napplication=2\r\nmy name= Ann \r\n");
        // Leaves a log from an earlier run under the same program name; the exact comparison below
        // shows that the loader replaces it rather than appending to it.
        fx.root.Write("work/zelbrin.log", "old run\r\n");
        QVERIFY(LoadProgramSettings(Regional()));
        QString w = fx.working, p = setup.program, d = setup.data;
        // The expected lines in order: executable name, working, program and data folders,
        // language and its folder, metric mode, and decimal symbol. Each ends in CRLF.
        QCOMPARE(fx.ReadLog(), "App.EXEName=zelbrin\r\nPathname.Working=" + w + "\r\nPathname.Program=" + p +
                                   "\r\nPathname.Data=" + d +
                                   "\r\nLanguage from INI file=ENGLISH\r\n"
                                   "Pathname.Language=" +
                                   p +
                                   "LANG/ENGLISH/\r\nMetricModeFlag from INI file=False\r\n"
                                   "Decimal=.\r\n");
        // application=2 is stored as a 16-bit value.
        QCOMPARE(ProgramSettings.ApplicationMode, std::int16_t(2));
        QCOMPARE(ProgramSettings.UserName, QString("Ann"));
        // Text 579 comes from the test file while text 60 keeps its built-in value, so the file
        // overlays the texts rather than replacing all of them.
        QCOMPARE(LangText(579), QString("Test Library")); // loaded over the English texts
        QCOMPARE(LangText(60), QString("&OK"));

        // Another program name keeps the log of earlier runs.
        SetProgramExecutable(setup.program + "zelbrin-tool");
        // Loads again under a different executable name in the same working folder.
        QVERIFY(LoadProgramSettings(Regional()));
        // The first run's lines stay at the start and the new run's lines are added after them.
        QVERIFY(fx.ReadLog().startsWith("App.EXEName=zelbrin\r\n"));
        QVERIFY(fx.ReadLog().contains("App.EXEName=zelbrin-tool\r\n"));
    }

    // Work's settings.ini only redirects to second, and second's own settings.ini then supplies
    // the paths.
    void workingDirectoryRedirectedOnce() {
        zbtest::EditorFixture fx;
        SettingsSetup setup(fx);
        QString second = QString::fromStdString(fx.root.Folder("second"));
        QString third = QString::fromStdString(fx.root.Folder("third"));
        // This data path uses '/' and has no final separator; the loader adds one, as the later
        // comparison with "/third/data/" shows.
        fx.root.Write("third/settings.ini", "[settings]\r\ndata path=/third/data\r\nprogram path=" +
                                                setup.program.toStdString() + "\r\n");
        // A "\" folder from an old settings file, without its final separator.
        fx.root.Write("second/settings.ini", "[settings]\r\nprogram path=" + setup.program.toStdString() +
                                                 "\r\ndata path= " + setup.data.toStdString() +
                                                 "sub\\lib \r\n");
        // chopped(1) drops the final separator; the comparison below shows the loader adds it
        // back.
        fx.root.Write("work/settings.ini",
                      "[settings]\r\nworking directory=" + second.chopped(1).toStdString() + "\r\n");
        QVERIFY(LoadProgramSettings(Regional()));
        QCOMPARE(ProgramSettings.WorkingPath, second);
        QCOMPARE(ProgramSettings.ProgramPath, setup.program);
        // The data path from second's file is trimmed of its spaces, its backslashes become '/',
        // and a final '/' is added. So data + "sub\lib " becomes data + "sub/lib/".
        QCOMPARE(ProgramSettings.DataPath, setup.data + "sub/lib/");

        // A second redirection is taken as the working folder without being followed.
        ProgramSettings.WorkingPath = fx.working;
        // Now second itself points on to third. Work's redirection leads to second, and second's
        // target third becomes the working folder. The paths are then read from third's
        // settings.ini.
        fx.root.Write("second/settings.ini",
                      "[settings]\r\nworking directory=" + third.toStdString() + "\r\n");
        LoadProgramSettings(Regional());
        QCOMPARE(ProgramSettings.WorkingPath, third);
        // This is third's data path with the final '/' added.
        QCOMPARE(ProgramSettings.DataPath, QString("/third/data/"));

        // An empty key keeps the folder settings.ini was found in.
        ProgramSettings.WorkingPath = fx.working;
        // An empty "working directory" key; the program path is given so that loading can succeed.
        fx.root.Write("work/settings.ini", "[settings]\r\nworking directory=\r\nprogram path=" +
                                               setup.program.toStdString() + "\r\n");
        QVERIFY(LoadProgramSettings(Regional()));
        QCOMPARE(ProgramSettings.WorkingPath, fx.working);
        // The loader also makes the chosen working folder the process's current folder.
        QCOMPARE(QString::fromStdString(CurrentFolder()), fx.working);
    }

    // Each row gives the regional symbol, the "decimal character" key, the symbol expected and the
    // log line expected last.
    void decimalSymbol_data() {
        QTest::addColumn<QString>("regional");
        QTest::addColumn<QString>("ini"); // "" no key, " " a blank key
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<QString>("lastLog");
        QTest::newRow("regional") << ","
                                  << ""
                                  << ","
                                  << "Decimal=,";
        // A key holding only a blank counts as absent, so the regional symbol is used.
        QTest::newRow("blank key falls back") << ","
                                              << " "
                                              << ","
                                              << "Decimal=,";
        // A key with a character overrides the region, and the log names the file as the source.
        QTest::newRow("from ini") << ","
                                  << "."
                                  << "."
                                  << "Decimal from INI file=.";
        // With neither a key nor a regional symbol, the loader logs the invalid symbol and falls
        // back to ".".
        QTest::newRow("empty regional") << ""
                                        << ""
                                        << "."
                                        << "Invalid decimal symbol, re-set to .";
    }
    void decimalSymbol() {
        QFETCH(QString, regional);
        QFETCH(QString, ini);
        QFETCH(QString, symbol);
        QFETCH(QString, lastLog);
        zbtest::EditorFixture fx;
        // An empty ini value writes no key at all, while " " writes a key holding a blank.
        SettingsSetup setup(fx, ini.isEmpty() ? std::string()
                                              : "decimal character=" + ini.toStdString() + "\r\n");
        QVERIFY(LoadProgramSettings(Regional(QLocale::English, regional)));
        QCOMPARE(ProgramSettings.DecimalSymbol, symbol);
        // The decimal line is the last start-up line, so endsWith is enough to check it.
        QVERIFY2(fx.ReadLog().endsWith(lastLog + "\r\n"), qPrintable(fx.ReadLog()));
    }

    void languageFolderFallback() {
        zbtest::EditorFixture fx;
        SettingsSetup setup(fx);
        // German is the regional language, but the program folder has no German language files.
        QVERIFY(LoadProgramSettings(Regional(QLocale::German)));
        QString p = setup.program;
        // The log shows the regional language being picked, its folder being tried and its file
        // reported missing, and the English folder being taken instead.
        QVERIFY(fx.ReadLog().contains("Language from regional settings=GERMAN\r\nPathname.Language=" + p +
                                      "LANG/GERMAN/\r\n" + p +
                                      "LANG/GERMAN/zelbrin.txt not found!\r\n"
                                      "Pathname.Language=" +
                                      p + "LANG/ENGLISH/\r\n"));
        QCOMPARE(ProgramSettings.LanguagePath, p + "LANG/ENGLISH/");

        // No language file in any of the three folders: the message, and the caller ends.
        QFile::remove(p + "LANG/ENGLISH/zelbrin.txt");
        // The scripted service answers the error message instead of a dialog; ScopedPromptService
        // installs it for the rest of this test.
        ScriptedPromptService script;
        ScopedPromptService scope(script);
        script.AnswerPrompt(1);
        // French has no folder and the English file is now gone, so loading fails.
        QVERIFY(!LoadProgramSettings(Regional(QLocale::French)));
        QCOMPARE(script.Asked().size(), std::size_t(1));
        QCOMPARE(script.Asked()[0].title, LangText(256));
        // The folder named in the message is the program folder itself, the last place searched.
        QCOMPARE(script.Asked()[0].message, "The language file 'zelbrin.txt' can not be found in folder '" +
                                                p + "', the program can not continue.");
        // The message is logged with EMSG= right after the last not-found line.
        QVERIFY(fx.ReadLog().contains(p + "zelbrin.txt not found!\r\nEMSG=The language file"));
    }

    void workingFolderRule() {
        zbtest::EditorFixture fx;
        // Saves the current folder so it can be restored at the end, since this test changes it.
        QString before = QString::fromStdString(CurrentFolder());
        QString program = QString::fromStdString(fx.root.Folder("program"));
        SetProgramExecutable(program + "zelbrin");
        ScriptedPromptService script;
        ScopedPromptService scope(script);

        // The current folder wins when it holds settings.ini (any letter case).
        fx.root.Write("cwd/SETTINGS.INI", "[settings]\r\n");
        SetCurrentFolder(fx.root.Path() + "cwd");
        // The upper-case SETTINGS.INI is still found.
        QVERIFY(FindWorkingFolder());
        QCOMPARE(ProgramSettings.WorkingPath, QString::fromStdString(fx.root.Path() + "cwd/"));
        QVERIFY(!DevelopmentRun);

        // Otherwise the program's folder, which must hold one.
        SetCurrentFolder(fx.root.Folder("elsewhere"));
        script.AnswerPrompt(1);
        // The program folder has no settings.ini yet, so the message is shown and the call returns
        // false.
        QVERIFY(!FindWorkingFolder());
        QCOMPARE(script.Asked().back().message, "settings.ini does not exist in the " + program + " folder.");
        fx.root.Write("program/settings.ini", "[settings]\r\n");
        QVERIFY(FindWorkingFolder());
        QCOMPARE(ProgramSettings.WorkingPath, program);

        // A program folder named SOURCE is a development run with its own working folder.
        QString dev = QString::fromStdString(fx.root.Folder("dev"));
        ::setenv("ZELBRIN_DEVELOPMENT_ROOT", dev.toLocal8Bit().constData(), 1);
        // The folder name "Source" matches SOURCE regardless of letter case. The working folder
        // then lies under the root given by the environment variable.
        SetProgramExecutable(QString::fromStdString(fx.root.Folder("Source")) + "zelbrin");
        script.AnswerPrompt(1);
        QVERIFY(!FindWorkingFolder());
        QVERIFY(DevelopmentRun);
        // The message is built from two language texts around the expected folder, dev +
        // "ZELBRIN110/".
        QCOMPARE(script.Asked().back().message, LangText(468) + dev + "ZELBRIN110/" + LangText(103));
        fx.root.Write("dev/ZELBRIN110/settings.ini", "[settings]\r\n");
        QVERIFY(FindWorkingFolder());
        QCOMPARE(ProgramSettings.WorkingPath, dev + "ZELBRIN110/");
        ::unsetenv("ZELBRIN_DEVELOPMENT_ROOT");

        // Restores the current folder and the executable changed above.
        SetCurrentFolder(before.toStdString());
        SetProgramExecutable(QCoreApplication::applicationFilePath());
        // Confirms that every prompt shown had a scripted answer.
        QVERIFY(script.Unexpected().isEmpty());
    }

    // The three places the feed/speed server and the host programs look for settings.ini.
    void publishWorkingFolder() {
        zbtest::EditorFixture fx;
        // Fills WindowsPath, which must end in '/'.
        GetWindowsPaths();
        QVERIFY(ProgramSettings.WindowsPath.endsWith('/'));
        // Publishes the working folder under the key ZELBRIN.EXE in "working directories" in three
        // places: the registry, QPX.INI in the Windows folder, and the application settings.
        PublishWorkingFolder();
        const std::string w = fx.working.toStdString();
        RegValue value;
        QCOMPARE(
            RegQueryValue(Hive::CurrentUser, "Software\\Ambrevo\\working directories", "ZELBRIN.EXE", value),
            0L);
        // The value is stored as a registry string.
        QCOMPARE(value.type, RegSz);
        QCOMPARE(value.text, w);
        QCOMPARE(ReadIniSetting(NormalizeFolder(WindowsFolder()) + "QPX.INI", "working directories",
                                "ZELBRIN.EXE"),
                 w);
        QCOMPARE(GetAppSetting("Ambrevo Systems", "working directories", "ZELBRIN.EXE"), w);
    }

    void vendorAndConnection() {
        zbtest::EditorFixture fx;
        // With no vendor section and no connection string, the defaults apply.
        ProgramSettings.DataPath = "/srv/library/";
        ReadVendorAndConnection();
        QCOMPARE(ProgramSettings.CompanyName, QString("Material Library User"));
        QCOMPARE(ProgramSettings.VendorName, QString("Ambrevo Systems, Inc."));
        QCOMPARE(ProgramSettings.VendorPhone, QString(DefaultVendorPhone));
        QVERIFY(!SqlModeFlag);
        // The connection text is built from DataPath and MATERIAL.MDB, outside SQL mode.
        QCOMPARE(LibraryConnectionText,
                 QString("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/srv/library/MATERIAL.MDB;"
                         "Persist Security Info=False"));

        // A vendor section and an SQL connection string are added: the string is used as written
        // and SQL mode is on.
        fx.root.Write("work/settings.ini",
                      "[vendor]\r\nname=Cutting Data Ltd.\r\nweb=example.org\r\n[settings]\r\n"
                      "SQL Connection String=Provider=Other;Data Source=/x/lib.db\r\n");
        ReadVendorAndConnection();
        QCOMPARE(ProgramSettings.VendorName, QString("Cutting Data Ltd."));
        QCOMPARE(ProgramSettings.VendorWeb, QString("example.org"));
        QVERIFY(SqlModeFlag);
        QCOMPARE(LibraryConnectionText, QString("Provider=Other;Data Source=/x/lib.db"));
    }

    void registrySettings() {
        zbtest::EditorFixture fx;
        ScriptedPromptService script;
        ScopedPromptService scope(script);
        // A missing key returns the given default, or empty text when none is given.
        QCOMPARE(GetRegistrySetting(Hive::CurrentUser, "Software\\Nobody", "x", Variant("dflt")),
                 Variant("dflt"));
        QCOMPARE(GetRegistrySetting(Hive::CurrentUser, "Software\\Nobody", "x"), Variant(std::string()));

        // Each case pairs a written value with the registry type chosen for it. Whole numbers,
        // including 7.0 and a 16-bit -3, become DWORD, while 2.5 stays text.
        struct Case {
            Variant value;
            int type;
        } cases[] = {{Variant("text"), RegSz},
                     {Variant(std::int32_t(42)), RegDword},
                     {Variant(7.0), RegDword},
                     {Variant(2.5), RegSz},
                     {Variant(std::int16_t(-3)), RegDword}};
        for (const Case& c : cases) {
            int type = 0;
            QCOMPARE(SetRegistrySetting(Hive::CurrentUser, "Software\\Test", "v", c.value, type), 0L);
            QCOMPARE(type, c.type);
            Variant back = GetRegistrySetting(Hive::CurrentUser, "Software\\Test", "v");
            // Compared by display text, since the value read back may hold a different type from
            // the one written.
            QCOMPARE(back.DisplayText(), c.value.DisplayText());
        }
        // The last case written, -3, reads back as a number.
        QCOMPARE(GetRegistryNumber(Hive::CurrentUser, "Software\\Test", "v"), -3);

        // A hive that cannot be read: the message, and the empty text.
        QVERIFY(script.Asked().empty());
        std::string hive = RegistryHiveFile(Hive::CurrentUser);
        // Rewrites the hive file with an unterminated section header so it cannot be read. substr
        // removes the root prefix because Write takes a path relative to the root.
        fx.root.Write(hive.substr(fx.root.Path().size()), "[Control Panel\r\n");
        script.AnswerPrompt(1);
        // The failed read gives empty text and exactly one message.
        QCOMPARE(GetRegistrySetting(Hive::CurrentUser, "Software\\Test", "v"), Variant(std::string()));
        QCOMPARE(script.Asked().size(), std::size_t(1));
        QCOMPARE(script.Asked()[0].message,
                 QString("Error code 13 returned by RegOpenKey in function GetRegistrySetting"));
        QVERIFY(script.Unexpected().isEmpty());
    }

    void formPlacement() {
        zbtest::EditorFixture fx;
        QWidget window;
        window.resize(300, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Twips per pixel come from the screen's logical DPI at 1440 twips per inch, so 96 dpi
        // gives 15.
        const double t = TwipsPerPixel(&window);
        QCOMPARE(t, 1440.0 / window.screen()->logicalDotsPerInch());

        // The client area is stored, in twips.
        window.setGeometry(TwipsToPixels(1200), TwipsToPixels(600), TwipsToPixels(3000), TwipsToPixels(2100));
        // QTRY_COMPARE waits, since the window system may apply the new geometry later.
        QTRY_COMPARE(NormalPlacementTwips(&window), QRectF(1200, 600, 3000, 2100));
        SaveFormPlacement(&window, "ZELBRIN");
        QCOMPARE(
            QString::fromStdString(ReadIniSetting(SettingsFile().toStdString(), "form sizes", "ZELBRIN")),
            QString("1200, 600, 3000, 2100"));

        // Restoring puts it back; a window partly off the screen is centred after the move.
        window.move(0, 0);
        window.resize(300, 200);
        RestoreFormPlacement(&window, "ZELBRIN");
        QTRY_COMPARE(NormalPlacementTwips(&window), QRectF(1200, 600, 3000, 2100));

        const QRect screen = window.screen()->virtualGeometry();
        const double screenWidth = screen.width() * t;
        WriteIniSetting(SettingsFile().toStdString(), "form sizes", "ZELBRIN",
                        Variant(std::to_string(int(screenWidth) - 1500) + ", 150, 3000, 2100"));
        RestoreFormPlacement(&window, "ZELBRIN");
        QRect avail = window.screen()->availableGeometry();
        // After the move the window is centred horizontally in the available area.
        QTRY_COMPARE(window.frameGeometry().x(),
                     avail.x() + (avail.width() - window.frameGeometry().width()) / 2);

        // Wider than the screen: the width stays as it was; unreadable fields read 0.
        window.resize(300, 200);
        WriteIniSetting(SettingsFile().toStdString(), "form sizes", "ZELBRIN",
                        Variant("x, 0, " + std::to_string(int(screenWidth) + 1500) + ", 1500"));
        RestoreFormPlacement(&window, "ZELBRIN");
        QTRY_COMPARE(window.width(), 300);
        // The height of 1500 twips is still applied, even though the width is not.
        QCOMPARE(window.height(), TwipsToPixels(1500, &window));

        // An empty key leaves the window as designed.
        QRect before = window.frameGeometry();
        // No value is stored under OTHER.
        RestoreFormPlacement(&window, "OTHER");
        QCOMPARE(window.frameGeometry(), before);
    }

    void fileExists_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("exists");
        // Paths are relative to a root holding lib/Material.mdb and lib/[a].txt.
        QTest::newRow("file") << "lib/Material.mdb" << true;
        QTest::newRow("other letter case") << "lib/MATERIAL.MDB" << true;
        QTest::newRow("folder") << "lib" << true;
        QTest::newRow("missing") << "lib/matarc.mdb" << false;
        QTest::newRow("pattern") << "lib/*.MDB" << true;
        QTest::newRow("question mark") << "lib/Material.md?" << true;
        // Only the folder lib sits at the root, and the pattern finds nothing there.
        QTest::newRow("pattern matches folders only") << "*" << false;
        // "[a].*" matches the file whose name starts with [a], and "a.*" does not, so brackets are
        // taken literally.
        QTest::newRow("bracket is no wildcard") << "lib/[a].*" << true;
        QTest::newRow("bracket class not matched") << "lib/a.*" << false;
        QTest::newRow("empty") << "" << false;
    }
    void fileExists() {
        QFETCH(QString, path);
        QFETCH(bool, exists);
        zbtest::TempRoot root;
        root.Write("lib/Material.mdb", "x");
        root.Write("lib/[a].txt", "x");
        // The empty row passes an empty string rather than the root folder, which would exist.
        std::string full = path.isEmpty() ? std::string() : root.Path() + path.toStdString();
        QCOMPARE(FileExists(full), exists);
    }

    void materialColumnWidths() {
        zbtest::EditorFixture fx;
        // With nothing stored, the given default of 12.5 comes back.
        QCOMPARE(ReadMaterialColumnWidth(3, 12.5), 12.5);
        WriteMaterialColumnWidth(3, 18.25);
        QCOMPARE(ReadMaterialColumnWidth(3, 12.5), 18.25);
        // The width is written to settings.ini as "18.25" under "column width 3" in the [zelbrin]
        // section.
        QCOMPARE(
            QString::fromStdString(ReadIniSetting(SettingsFile().toStdString(), "zelbrin", "column width 3")),
            QString("18.25"));
    }
};

ZB_EDITOR_TEST(SettingsTest)
#include "SettingsTest.moc"
