/*
 * Moves the preferences tab's values between the program's settings and a PreferenceValues record.
 * CurrentPreferences reads them and WritePreferences stores them back, with the vendor section
 * derived from the application mode. LanguageNames lists the choices for the language.
 * FolderProblems checks the typed folders and returns one message line for each problem it finds.
 */
#include "editor/shell/Preferences.h"

#include "editor/shell/LanguageTexts.h"
#include "editor/shell/ProgramSettings.h"
#include "editor/shell/RunFlags.h"
#include "library/files/FileExists.h"
#include "library/files/Settings.h"
#include "platform/Paths.h"
#include "platform/Variant.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace zb {

PreferenceValues CurrentPreferences() {
    const ProgramSettingsRecord& ps = ProgramSettings;
    PreferenceValues v;
    v.workingFolder = ps.WorkingPath;
    v.programFolder = ps.ProgramPath;
    v.dataFolder = ps.DataPath;
    const double metric =
        ReadIniNumber(SettingsFile().toStdString(), "settings", "metric mode", Variant(std::int16_t(-2)));
    // Maps the stored value to the three-way entry. A missing key reads as the default -2 and
    // gives 0, any nonzero value gives 1, and zero gives 2. These indexes match the strings
    // written by WritePreferences.
    v.metricEntry = metric == -2 ? 0 : metric != 0 ? 1 : 2;
    v.language = ReadSetting("settings", "language");
    // Keeps the mode within 0..2, the same range VendorOfMode and the write step expect.
    v.applicationMode = std::clamp<int>(ps.ApplicationMode, 0, 2);
    return v;
}

QStringList LanguageNames(const QString& programFolder) {
    // The folder name is appended without a separator, so programFolder must already end in one.
    // Each subfolder of LANG counts as one language.
    const QString lang = QString::fromStdString(FindNoCase(programFolder.toStdString() + "LANG"));
    QStringList names =
        QDir(lang).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    return names;
}

VendorDetails VendorOfMode(int applicationMode) {
    // Only mode 0 gets the default vendor. Modes 1 and 2 share the partner details.
    if (applicationMode == 0)
        return {DefaultVendorName, DefaultVendorPhone, DefaultVendorFax, DefaultVendorWeb};
    return {PartnerVendorName, PartnerVendorPhone, PartnerVendorFax, PartnerVendorWeb};
}

void WritePreferences(const PreferenceValues& v) {
    WriteSetting("settings", "working directory", v.workingFolder);
    WriteSetting("settings", "program path", v.programFolder);
    WriteSetting("settings", "data path", v.dataFolder);
    // Indexed by metricEntry, so entry 0 writes "-2", which CurrentPreferences reads back as 0.
    const char* metric[] = {"-2", "True", "False"};
    WriteSetting("settings", "metric mode", QLatin1String(metric[std::clamp(v.metricEntry, 0, 2)]));
    WriteSetting("settings", "language", v.language);
    WriteSetting("settings", "application", QString::number(v.applicationMode));
    // The vendor section is rewritten from the mode on every save, replacing what was stored.
    const VendorDetails vendor = VendorOfMode(v.applicationMode);
    WriteSetting("vendor", "name", vendor.name);
    WriteSetting("vendor", "phone", vendor.phone);
    WriteSetting("vendor", "fax", vendor.fax);
    WriteSetting("vendor", "web", vendor.web);
}

QStringList FolderProblems(const PreferenceValues& v) {
    QStringList problems;
    auto check = [&](int label, const QString& typed, bool needsLibrary) {
        // Read as the next start will read it: trimmed, "\" taken as "/".
        const QString folder = QString::fromStdString(NormalizeFolder(typed.toStdString()));
        // An empty field is not checked.
        if (folder.isEmpty()) return;
        const QString line = LangText(label) + QStringLiteral(" ") + typed.trimmed() + QStringLiteral(" - ");
        if (!QFileInfo(folder).isDir()) problems << line + LangText(961);
        // A library reached through a connection string is not a file of the data folder.
        else if (needsLibrary && !SqlModeFlag &&
                 !FileExists(FileInFolder(folder, "material.mdb").toStdString()))
            problems << line + LangText(962);
    };
    check(518, v.workingFolder, false);
    check(398, v.programFolder, false);
    // Only the data folder must contain the library.
    check(189, v.dataFolder, true);
    return problems;
}

} // namespace zb
