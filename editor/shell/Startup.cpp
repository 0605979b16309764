/*
 * Keeps the run's library connection in a file-local Connection and runs the start-up chain
 * through the caller's Procedure. It checks a shared end flag after the steps that may stop the
 * editor and returns at once when one of them set it. OpenLibraryConnection registers its closer
 * only on the first open, and CheckForSystemUpgrade and TemplateHidden read settings.ini.
 */
#include "editor/shell/Startup.h"

#include "editor/dde/CommandSocket.h"
#include "editor/errors/ErrorMessage.h"
#include "editor/shell/EndProgram.h"
#include "editor/shell/LanguageTexts.h"
#include "editor/shell/ProgramSettings.h"
#include "editor/shell/RunFlags.h"
#include "editor/shell/ScreenPointer.h"
#include "library/db/MaterialDatabase.h"
#include "library/files/FileExists.h"
#include "library/steps/GuardedSteps.h"
#include "library/numbers/NumberFormat.h"
#include "library/files/Settings.h"
#include "platform/SystemFolders.h"

namespace zb {

namespace {

Connection gLibrary;
// Zero until the first open registers the closer, so reopening adds no second one.
int gCloser = 0;

} // namespace

Connection& LibraryConnection() {
    return gLibrary;
}

void OpenLibraryConnection() {
    // Closing first lets a repeated call replace an open connection.
    CloseLibraryConnection();
    gLibrary = Connection::Open(LibraryConnectionText.toStdString(), OpenMode::ReadWrite);
    if (gCloser == 0) gCloser = AddCloser([] { CloseLibraryConnection(); });
}

void CloseLibraryConnection() noexcept {
    gLibrary.Close();
}

QString EnglishTextFile() {
    // In a development run the executable sits in a SOURCE folder, so the texts come from the
    // development folder.
    const QString folder = IsSourceFolder(Executable().folder) ? DevelopmentFolder() : Executable().folder;
    return FileInFolder(LanguageFolder(folder, QStringLiteral("ENGLISH")), "zelbrin.txt");
}

StartupResult InitializeSystem(Procedure& proc, QString& socketPath) {
    // Set by the steps that may end the editor and checked right after each of them.
    bool end = false;
    proc.step([&] { ShowHourglass(); });
    proc.step([&] { GetWindowsVersion(); });
    proc.step([&] { GetWindowsPaths(); });
    proc.step([&] { SetGlobalVariables(); });
    proc.step([&] {
        ProgramSettings.ProgramTitle = LangText(579);
        ProgramSettings.VersionNumber = EditorVersionNumber;
    });
    proc.step([&] { end = !FindWorkingFolder(); });
    if (end) return StartupResult::End;
    proc.step([&] {
        // The socket path is worked out before the settings so that whether an editor already
        // listens on it can be passed to LoadProgramSettings.
        socketPath = CommandSocketPath(Executable().name);
        bool running = IsCommandSocketLive(socketPath);
        end = !LoadProgramSettings(RegionalSettings::FromSystem(), running);
    });
    if (end) return StartupResult::End;
    proc.step([&] {
        // A current folder that is itself a SOURCE folder shows message 534 and ends the start-up.
        if (IsSourceFolder(QString::fromStdString(NormalizeFolder(CurrentFolder())))) {
            ErrorMessage(LangText(534));
            end = true;
        }
    });
    if (end) return StartupResult::End;
    proc.step([&] { ReadVendorAndConnection(); });
    proc.step([&] { OpenLibraryConnection(); });
    // A leftover compaction copy beside the library is removed; a failure there does not stop the
    // start-up.
    proc.step([&] { IgnoreFailure([] { RemoveCompactionCopy(gLibrary.Path()); }); });
    proc.step([&] { ShowNormalPointer(); });
    return proc.left() ? StartupResult::Left : StartupResult::Continue;
}

void CheckForSystemUpgrade() {
    IgnoreFailure([] {
        const QString program = ProgramSettings.ProgramPath;
        double version =
            ReadIniNumber(SettingsFile().toStdString(), "settings", "current version", Variant(0));
        // A missing key reads as the given 0 and goes on to the clean-up; only -1 stores the
        // version, cut to a whole number (5.2 would be stored as "5"), and skips the clean-up.
        if (version == -1) {
            WriteSetting("settings", "current version",
                         QString::number(static_cast<int>(EditorVersionNumber)));
            return;
        }
        if (program.isEmpty()) return;
        const QString english = LanguageFolder(program, QStringLiteral("ENGLISH"));
        // Old files are deleted only when both the top-level text file and its English copy exist.
        if (FileExists(FileInFolder(program, "zelbrin.txt").toStdString()) &&
            FileExists(FileInFolder(english, "zelbrin.txt").toStdString())) {
            for (const char* name : {"zelbrin.txt", "zelbrin.hlp", "gantrel.hlp", "api.doc"}) {
                std::string path = FileInFolder(program, name).toStdString();
                if (FileExists(path)) KillFile(path);
            }
        }
        // Only the retired Windows program of that name; a program built for this system is kept.
        std::string gantrel = FileInFolder(program, "gantrel.exe").toStdString();
        if (FileExists(gantrel)) KillFile(gantrel);
    });
}

bool TemplateHidden() {
    // Any non-zero number counts as hidden.
    return ReadIniNumber(SettingsFile().toStdString(), "settings", "1212 hidden") != 0;
}

} // namespace zb
