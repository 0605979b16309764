// The editor's run-wide settings: the ProgramSettings record and the routines that find the
// working folder, read settings.ini, publish the working folder for the feed/speed server and
// the host programs, and keep the material grid's column widths. Folders are held in the
// normalised POSIX form (trimmed, letter case kept, a final "/").
//
// All of it belongs to the user-interface thread; the record is filled once at start-up.
#pragma once

#include <QLocale>
#include <QString>

#include <cstdint>

namespace zb {

struct ProgramSettingsRecord {
    QString WorkingPath;
    QString ProgramPath;
    QString DataPath;
    QString TempPath;
    QString WindowsPath;
    QString SystemPath;
    QString LanguagePath;
    float OsVersion = 0;
    QString OsText;
    float VersionNumber = 0;
    QString ProgramTitle;
    QString DecimalSymbol;
    std::int16_t ApplicationMode = 0;
    QString UserName;
    QString UserPhone;
    QString UserFax;
    QString CompanyName;
    QString VendorName;
    QString VendorPhone;
    QString VendorFax;
    QString VendorWeb;
};

extern ProgramSettingsRecord ProgramSettings;

// The connection string of the library, set by ReadVendorAndConnection.
extern QString LibraryConnectionText;

// The editor's version number (written into "current version" and printed in reports).
constexpr float EditorVersionNumber = 11.0f;

// Vendor details used when settings.ini names none.
inline constexpr const char* DefaultVendorName = "Ambrevo Systems, Inc.";
inline constexpr const char* DefaultVendorPhone = "(616) 555-0142";
inline constexpr const char* DefaultVendorFax = "(616) 555-0143";
inline constexpr const char* DefaultVendorWeb = "www.ambrevo.example";
// The partner firm whose details the error reports carry in system modes 1 and 2.
inline constexpr const char* PartnerVendorName = "Varnholt, Inc.";
inline constexpr const char* PartnerVendorPhone = "(248) 555-0167";
inline constexpr const char* PartnerVendorFax = "(248) 555-0168";
inline constexpr const char* PartnerVendorWeb = "www.varnholt.example";

// The running program: its folder (final "/"), full path and name without extension.
// Tests and the demo may set another path, since the deletion of the log and the log lines
// depend on the name.
struct ProgramExecutable {
    QString folder;
    QString path;
    QString name;
};
const ProgramExecutable& Executable();
void SetProgramExecutable(const QString& path);

// The executable's date and time as the error window and About show them (the locale's short
// format); "" when the file is not there.
QString ExecutableDateText();

// A file of a folder, its name found without regard to letter case.
QString FileInFolder(const QString& folder, const char* name);

// A language folder below a program folder: <programFolder>LANG/<language>/, each part found
// without regard to letter case (kept as written where none exists).
QString LanguageFolder(const QString& programFolder, const QString& language);

// Whether a folder (with its final "/") is named SOURCE in any letter case: the program or
// working folder of a development run.
bool IsSourceFolder(const QString& folder);

// settings.ini of the working folder (found without regard to letter case).
QString SettingsFile();

// ReadIniSetting / WriteIniSetting on settings.ini of the working folder.
QString ReadSetting(const char* section, const char* key, const QString& defaultText = {});
void WriteSetting(const char* section, const char* key, const QString& value);

// The folder standing in for the development drive of a development run:
// $ZELBRIN_DEVELOPMENT_ROOT (default "/ZELBRIN/") followed by "ZELBRIN110/".
QString DevelopmentFolder();

// The working-folder rule of start-up. Sets DevelopmentRun and ProgramSettings.WorkingPath, or
// reports the missing settings.ini with ErrorMessage and answers false (the caller ends).
bool FindWorkingFolder();

// Fills the Windows, system and temporary folders from the platform's system folders.
void GetWindowsPaths();

// The operating-system version number and text printed in error reports.
void GetWindowsVersion();

// The user's regional settings that the settings depend on, from the application's locale
// (QLocale's default: the system's unless set otherwise); tests pass their own.
struct RegionalSettings {
    QLocale::Language language = QLocale::English;
    QString decimalSymbol = QStringLiteral(".");
    static RegionalSettings FromSystem();
};

// Reads settings.ini of the working folder into ProgramSettings, MetricModeFlag and the
// language texts, writing the start-up log lines, and hands the regional decimal symbol to the
// number formats. Each step is guarded on its own ("LIBRARY4-LoadProgramSettings", "RI"), so a
// key that fails does not keep the later ones from being read. Answers false (after
// ErrorMessage) when no language file can be found; the caller ends. The log is started afresh
// unless another editor is still running on it (a second start must not wipe the first one's
// log).
bool LoadProgramSettings(const RegionalSettings& regional = RegionalSettings::FromSystem(),
                         bool anotherEditorRunning = false);

// Company name, vendor details and the library connection string (SqlModeFlag).
void ReadVendorAndConnection();

// Writes the working folder to the registry, QPX.INI and the per-user settings store, where
// the feed/speed server and the host programs look for settings.ini.
void PublishWorkingFolder();

// The material grid's column widths, section "zelbrin", keys "column width 1" to "12".
double ReadMaterialColumnWidth(int column, double currentWidth);
void WriteMaterialColumnWidth(int column, double width);

// Empties the record and the flags (tests).
void ResetProgramSettings();

} // namespace zb
