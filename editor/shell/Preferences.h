// What the preferences tab edits and writes: the three folders, the number system, the
// language and the system mode, read for the tab's first activation and written to
// settings.ini by SavePreferences (with the vendor whose details the error reports carry).
// Also the check of the typed folders made before the editor restarts on them. Plain
// routines without widgets; user-interface thread only (they use the run's settings).
#pragma once

#include <QString>
#include <QStringList>

namespace zb {

struct PreferenceValues {
    QString workingFolder;
    QString programFolder;
    QString dataFolder;
    // MetricList: 0 the regional settings, 1 metric, 2 inch.
    int metricEntry = 0;
    // The language folder's name; "" for the regional settings (the list's first entry).
    QString language;
    // The system mode 0, 1 or 2.
    int applicationMode = 0;
    bool operator==(const PreferenceValues&) const = default;
};

// The values the tab shows when it is first activated: the folders of ProgramSettings,
// "metric mode" (-2 the regional settings, 0 inch, any other metric), "language" and the
// application mode of the run.
PreferenceValues CurrentPreferences();

// The names of the language folders in <program folder>LANG/ (folders only, found without
// regard to the letter case of "LANG"), sorted.
QStringList LanguageNames(const QString& programFolder);

struct VendorDetails {
    QString name, phone, fax, web;
};
// The firm whose details the error reports carry: the maker in mode 0, the partner firm in
// modes 1 and 2.
VendorDetails VendorOfMode(int applicationMode);

// Writes every preference key of section "settings" and the four keys of section "vendor".
void WritePreferences(const PreferenceValues& values);

// The typed folders that would not work: one line per folder that does not exist, and for a
// data folder that exists but holds no library. Each line names the field (its label text) and
// the folder as typed. Empty when everything is in place.
QStringList FolderProblems(const PreferenceValues& values);

} // namespace zb
