/*
 * Holds the run-wide ProgramSettings record and the connection text, and fills them at start-up
 * from settings.ini, the registry and the platform's system folders. SettingsFile is built from
 * WorkingPath. FindWorkingFolder must therefore set that folder before LoadProgramSettings,
 * ReadSetting or WriteSetting touch the file. LoadProgramSettings runs ten guarded steps in order:
 * step 1 may move the working folder, and the language step needs ProgramPath from step 2.
 * ReadVendorAndConnection uses DataPath from those steps. Text moves between Qt and the
 * standard-string file routines through the S and Q helpers.
 */
#include "editor/shell/ProgramSettings.h"

#include "editor/errors/Log.h"
#include "editor/shell/LanguageTexts.h"
#include "editor/shell/RegistrySettings.h"
#include "editor/shell/RunFlags.h"
#include "library/db/Database.h"
#include "library/files/FileExists.h"
#include "library/files/Settings.h"
#include "library/numbers/NumberFormat.h"
#include "library/steps/GuardedSteps.h"
#include "library/steps/Messages.h"
#include "platform/AppSettings.h"
#include "platform/Paths.h"
#include "platform/SystemFolders.h"
#include "platform/VbNumbers.h"

#include <QFileInfo>
#include <QSysInfo>

#include <cstdlib>

namespace zb {

// Default-constructed until start-up fills it; ResetProgramSettings puts it back to this state.
ProgramSettingsRecord ProgramSettings;
QString LibraryConnectionText;

namespace {

ProgramExecutable& TheExecutable() {
    // Built once, on the first call, from the platform's executable path; SetProgramExecutable
    // overwrites this same object, so later Executable calls see the new path.
    static ProgramExecutable exe = [] {
        ProgramExecutable e;
        QFileInfo info(QString::fromStdString(ExecutablePath()));
        e.path = info.absoluteFilePath();
        e.folder = QString::fromStdString(NormalizeFolder(info.absolutePath().toStdString()));
        // completeBaseName drops only the last extension: "/opt/z/zelbrin.exe" gives "zelbrin".
        e.name = info.completeBaseName();
        return e;
    }();
    return exe;
}

// Qt converts through UTF-8 in both directions.
std::string S(const QString& q) {
    return q.toStdString();
}
QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

QString Normalized(const QString& folder) {
    return Q(NormalizeFolder(S(folder)));
}

QString ReadFrom(const QString& file, const char* section, const char* key, const QString& defaultText = {}) {
    return Q(ReadIniSetting(S(file), section, key, S(defaultText)));
}

bool HasLanguageFile(const QString& folder) {
    return FileExists(S(FileInFolder(folder, "zelbrin.txt")));
}

// The language folder and its texts, falling back to English and then to the program folder.
bool ChooseLanguageFolder(const QString& language) {
    // Candidates are tried in order: the chosen language, then ENGLISH, then the program folder
    // itself. For example, GERMAN without zelbrin.txt falls to ENGLISH. The first folder holding
    // the file wins, and a failed text load stops there with false, without trying the next one.
    ProgramSettingsRecord& ps = ProgramSettings;
    const QString candidates[] = {LanguageFolder(ps.ProgramPath, language),
                                  LanguageFolder(ps.ProgramPath, QStringLiteral("ENGLISH")), ps.ProgramPath};
    for (const QString& folder : candidates) {
        WriteLogLine("Pathname.Language=" + folder);
        if (HasLanguageFile(folder)) {
            ps.LanguagePath = folder;
            if (!LoadModuleTextFile(FileInFolder(folder, "zelbrin.txt"))) return false;
            // The button specifications were built from the English texts at start-up; built
            // again, questions and input windows show the chosen language's Yes, No and Cancel.
            SetGlobalVariables();
            return true;
        }
        // Folders end in "/", so plain concatenation gives the file's path for the log.
        WriteLogLine(folder + "zelbrin.txt not found!");
    }
    // Reached only when none of the three folders holds the language file.
    ErrorMessage("The language file 'zelbrin.txt' can not be found in folder '" + S(ps.ProgramPath) +
                 "', the program can not continue.");
    return false;
}

} // namespace

const ProgramExecutable& Executable() {
    return TheExecutable();
}

void SetProgramExecutable(const QString& path) {
    QFileInfo info(path);
    ProgramExecutable& e = TheExecutable();
    e.path = info.absoluteFilePath();
    // Normalised like the first initialisation, so folder always ends in "/".
    e.folder = Normalized(info.absolutePath());
    e.name = info.completeBaseName();
}

QString ExecutableDateText() {
    QFileInfo info(Executable().path);
    return info.exists() ? QLocale().toString(info.lastModified(), QLocale::ShortFormat) : QString();
}

QString FileInFolder(const QString& folder, const char* name) {
    return Q(JoinNoCase(S(folder), name));
}

// ProgramPath ends in "/", so "LANG" is appended directly; "/opt/z/" with FRENCH looks up
// "/opt/z/LANG" (maybe found as "lang"), then its FRENCH folder, and normalisation adds the final
// "/".
QString LanguageFolder(const QString& programFolder, const QString& language) {
    std::string path = FindNoCase(S(programFolder) + "LANG");
    path = FindNoCase(path + "/" + S(language));
    return Normalized(Q(path));
}

// Upper-casing makes "/build/Source/" match; without its final "/" ("/build/Source") the folder
// does not match.
bool IsSourceFolder(const QString& folder) {
    return folder.toUpper().endsWith(QLatin1String("/SOURCE/"));
}

// Empty WorkingPath (before FindWorkingFolder or after a reset) gives a path without a folder.
QString SettingsFile() {
    return FileInFolder(ProgramSettings.WorkingPath, "settings.ini");
}

QString ReadSetting(const char* section, const char* key, const QString& defaultText) {
    return ReadFrom(SettingsFile(), section, key, defaultText);
}

void WriteSetting(const char* section, const char* key, const QString& value) {
    WriteIniSetting(S(SettingsFile()), section, key, Variant(S(value)));
}

QString DevelopmentFolder() {
    const char* root = std::getenv("ZELBRIN_DEVELOPMENT_ROOT");
    // An unset or empty variable falls back to "/ZELBRIN/".
    QString base = Normalized(root && *root ? QString::fromLocal8Bit(root) : QStringLiteral("/ZELBRIN/"));
    // The version is scaled before the cast: 11.0f × 10 gives 110, so the folder ends in
    // "ZELBRIN110/".
    return base + "ZELBRIN" + QString::number(static_cast<int>(EditorVersionNumber * 10)) + "/";
}

// Order of choice: a development run always uses DevelopmentFolder, then the current folder if it
// holds settings.ini, else the executable's folder, which must hold one.
bool FindWorkingFolder() {
    const ProgramExecutable& exe = Executable();
    ProgramSettingsRecord& ps = ProgramSettings;
    DevelopmentRun = IsSourceFolder(exe.folder);
    QString current = Q(CurrentFolder());
    if (DevelopmentRun) {
        ps.WorkingPath = DevelopmentFolder();
    } else if (FileExists(S(FileInFolder(current, "settings.ini")))) {
        ps.WorkingPath = Normalized(current);
    } else {
        ps.WorkingPath = exe.folder;
        if (!FileExists(S(FileInFolder(ps.WorkingPath, "settings.ini")))) {
            ErrorMessage("settings.ini does not exist in the " + S(exe.folder) + " folder.");
            return false;
        }
    }
    // For a development run this is the only check of settings.ini; the other branches already
    // found it.
    if (!FileExists(S(SettingsFile()))) {
        ErrorMessage(S(LangText(468) + ps.WorkingPath + LangText(103)));
        return false;
    }
    return true;
}

void GetWindowsPaths() {
    ProgramSettings.WindowsPath = Normalized(Q(WindowsFolder()));
    ProgramSettings.SystemPath = Normalized(Q(SystemFolder()));
    ProgramSettings.TempPath = Normalized(Q(TempFolder()));
}

void GetWindowsVersion() {
    // Only the first two parts count: "10.0.19045" reads as 10.0, and a lone "6" becomes "6.0";
    // Val takes the leading number.
    QStringList parts = QSysInfo::kernelVersion().split('.');
    QString number = parts.value(0, "0") + "." + parts.value(1, "0");
    ProgramSettings.OsVersion = static_cast<float>(Val(S(number)));
    ProgramSettings.OsText = QSysInfo::prettyProductName() + ", " + QSysInfo::kernelType() + " " +
                             QSysInfo::kernelVersion() + " (" + QSysInfo::currentCpuArchitecture() + ")";
}

RegionalSettings RegionalSettings::FromSystem() {
    // The application's locale: the user's regional settings unless the program chose another.
    QLocale locale;
    RegionalSettings r;
    r.language = locale.language();
    r.decimalSymbol = locale.decimalPoint();
    return r;
}

bool LoadProgramSettings(const RegionalSettings& regional, bool anotherEditorRunning) {
    ProgramSettingsRecord& ps = ProgramSettings;
    // Each step stands alone: a key that cannot be taken (an "application" beyond 16 bits)
    // goes to the trap, and Ignore still reads the keys after it.
    Procedure proc{"LIBRARY4-LoadProgramSettings", "RI"};
    QString file = SettingsFile();
    // Set by the language step and tested right after it, so no later step runs when no language
    // file was found.
    bool end = false;

    // 1. The working folder may send us once to another folder's settings.ini.
    proc.step([&] {
        // An empty key keeps the working folder found by FindWorkingFolder.
        QString folder = Normalized(ReadFrom(file, "settings", "working directory"));
        if (folder.isEmpty()) folder = ps.WorkingPath;
        // The redirect is followed once: /a/ naming /b/, whose settings.ini names /c/, ends on /c/
        // without reading /c/'s key; an empty key in /b/ keeps /b/.
        if (folder != ps.WorkingPath) {
            QString second =
                Normalized(ReadFrom(FileInFolder(folder, "settings.ini"), "settings", "working directory"));
            folder = second.isEmpty() ? folder : second;
        }
        ps.WorkingPath = folder;
        // The file is taken again so every later step reads the settings.ini of the final working
        // folder.
        file = SettingsFile();
    });
    // 2. Program and data folders.
    proc.step([&] {
        ps.ProgramPath = Normalized(ReadFrom(file, "settings", "program path"));
        ps.DataPath = Normalized(ReadFrom(file, "settings", "data path"));
    });
    // 3. A fresh log with the path lines.
    proc.step([&] {
        // The log is deleted only for an executable named ZELBRIN in any letter case, and only
        // when no other editor is running.
        if (Executable().name.toUpper() == "ZELBRIN" && !anotherEditorRunning) DeleteLogFile();
        WriteLogLine("App.EXEName=" + Executable().name);
        WriteLogLine("Pathname.Working=" + ps.WorkingPath);
        WriteLogLine("Pathname.Program=" + ps.ProgramPath);
        WriteLogLine("Pathname.Data=" + ps.DataPath);
    });
    // 4. The language, its folder and texts.
    proc.step([&] {
        QString language = ReadFrom(file, "settings", "language");
        if (language.isEmpty()) {
            // Without a key, French regional settings give FRENCH, German give GERMAN, and every
            // other language gives ENGLISH.
            language = regional.language == QLocale::French   ? QStringLiteral("FRENCH")
                       : regional.language == QLocale::German ? QStringLiteral("GERMAN")
                                                              : QStringLiteral("ENGLISH");
            WriteLogLine("Language from regional settings=" + language);
        } else {
            WriteLogLine("Language from INI file=" + language);
        }
        end = !ChooseLanguageFolder(language);
    });
    if (end) return false;
    // 5. System folders.
    proc.step([&] {
        // Skipped when the folders are already filled, so earlier values are kept.
        if (ps.WindowsPath.isEmpty()) GetWindowsPaths();
    });
    // 6. Units.
    proc.step([&] {
        // -2 is both the default for a missing key and the stored value for "regional settings";
        // either reads iMeasure.
        double metric = ReadIniNumber(S(file), "settings", "metric mode", Variant(std::int16_t(-2)));
        if (metric == -2) {
            MetricModeFlag =
                GetRegistryNumber(Hive::CurrentUser, "Control Panel\\International", "iMeasure") == 0;
            WriteLogLine(QStringLiteral("MetricModeFlag from regional settings=") + BoolText(MetricModeFlag));
        } else {
            // Any stored value other than 0 means metric: 1 and 2 both set the flag, 0 clears it.
            MetricModeFlag = metric != 0;
            WriteLogLine(QStringLiteral("MetricModeFlag from INI file=") + BoolText(MetricModeFlag));
        }
    });
    // 7. The decimal symbol. The number formats write the user's regional symbol; the
    // "decimal character" key only goes to the record and the log.
    proc.step([&] {
        // The regional symbol, cut to 10 characters, goes to the number formats before the key is
        // read. An empty key keeps it for the record, and when both are empty the record gets ".".
        QString symbol = regional.decimalSymbol.left(10);
        SetLocaleDecimalSeparator(S(symbol));
        WriteLogLine("Decimal=" + symbol);
        QString fromIni = ReadFrom(file, "settings", "decimal character");
        if (!fromIni.isEmpty()) {
            symbol = fromIni;
            WriteLogLine("Decimal from INI file=" + symbol);
        }
        if (symbol.isEmpty()) {
            symbol = QStringLiteral(".");
            WriteLogLine("Invalid decimal symbol, re-set to " + symbol);
        }
        ps.DecimalSymbol = symbol;
    });
    // 8. The system mode.
    proc.step([&] {
        // A missing key answers 0.
        ps.ApplicationMode =
            ToInt16(ReadIniNumber(S(file), "settings", "application", Variant(std::int16_t(0))));
    });
    // 9. The user's details for error reports.
    proc.step([&] {
        ps.UserName = ReadFrom(file, "settings", "my name");
        ps.UserPhone = ReadFrom(file, "settings", "my phone");
        ps.UserFax = ReadFrom(file, "settings", "my fax");
    });
    // 10. The working folder becomes the current one.
    proc.step([&] {
        // Compared in normalised form, so the current folder is changed only when it really
        // differs.
        if (!ps.WorkingPath.isEmpty() && Normalized(Q(CurrentFolder())) != ps.WorkingPath)
            SetCurrentFolder(S(ps.WorkingPath));
    });
    return true;
}

void ReadVendorAndConnection() {
    ProgramSettingsRecord& ps = ProgramSettings;
    // Always the same company name, whatever settings.ini holds.
    ps.CompanyName = QStringLiteral("Material Library User");
    // Each missing vendor key falls back to the default vendor constant of the header.
    ps.VendorName = ReadSetting("vendor", "name", DefaultVendorName);
    ps.VendorPhone = ReadSetting("vendor", "phone", DefaultVendorPhone);
    ps.VendorFax = ReadSetting("vendor", "fax", DefaultVendorFax);
    ps.VendorWeb = ReadSetting("vendor", "web", DefaultVendorWeb);
    QString connection = ReadSetting("settings", "SQL Connection String");
    // Any non-empty connection string selects SQL mode; otherwise the library is MATERIAL.MDB in
    // the data folder, whose final "/" makes the plain concatenation a path.
    SqlModeFlag = !connection.isEmpty();
    LibraryConnectionText =
        SqlModeFlag ? connection : Q(LibraryConnectionString(S(ps.DataPath) + "MATERIAL.MDB"));
}

void PublishWorkingFolder() {
    const std::string folder = S(ProgramSettings.WorkingPath);
    SetRegistryText(Hive::CurrentUser, "Software\\Ambrevo\\working directories", "ZELBRIN.EXE", folder);
    std::string windows = S(ProgramSettings.WindowsPath);
    // Without WindowsPath (GetWindowsPaths not run), the platform's folder is taken, and the
    // folder is created before QPX.INI is written into it.
    if (windows.empty()) windows = NormalizeFolder(WindowsFolder());
    MakeFolders(windows);
    WriteIniSetting(JoinNoCase(windows, "QPX.INI"), "working directories", "ZELBRIN.EXE", Variant(folder));
    SaveAppSetting("Ambrevo Systems", "working directories", "ZELBRIN.EXE", folder);
}

double ReadMaterialColumnWidth(int column, double currentWidth) {
    // Column 3 gives key "column width 3"; a missing key answers currentWidth.
    std::string key = "column width " + std::to_string(column);
    return ReadIniNumber(S(SettingsFile()), "zelbrin", key, Variant(currentWidth));
}

void WriteMaterialColumnWidth(int column, double width) {
    std::string key = "column width " + std::to_string(column);
    WriteIniSetting(S(SettingsFile()), "zelbrin", key, Variant(width));
}

void ResetProgramSettings() {
    ProgramSettings = ProgramSettingsRecord{};
    LibraryConnectionText.clear();
    SqlModeFlag = false;
    DevelopmentRun = false;
    MetricModeFlag = false;
    // The number formats go back to "." along with the record.
    SetLocaleDecimalSeparator(".");
}

} // namespace zb
