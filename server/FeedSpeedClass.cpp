// The object as a whole: creation and destruction, locating settings.ini, the paths and the
// last error, starting the editors, and the diagnostics (lines, error boxes, the error report).
#include "server/FeedSpeedClass.h"
#include "platform/AsciiText.h"

#include "server/Diagnostics.h"
#include "server/ServerInternal.h"

#include "library/db/LibraryQueries.h"
#include "library/files/Settings.h"
#include "platform/Paths.h"
#include "platform/Process.h"
#include "platform/Registry.h"
#include "platform/SystemFolders.h"
#include "platform/UiHooks.h"
#include "platform/VbNumbers.h"

#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace zb {

namespace {

// Atomic, because objects on different threads are created and destroyed concurrently.
std::atomic<int> gLiveObjects{0};

// Checked in this order; the first program whose entry names a folder holding settings.ini wins.
const char* const kHostPrograms[] = {"TAVROK.EXE", "PELNOX.EXE", "QUIRAD.EXE", "HOLMERA.EXE", "ZELBRIN.EXE"};

// QPX_DEBUG_MODE switches debug mode on unless it is unset, empty, the word False or a number
// equal to 0.
bool DebugModeFromEnvironment() {
    const char* value = std::getenv("QPX_DEBUG_MODE");
    if (value == nullptr || *value == '\0') return false;
    std::string text = TrimSpaces(value);
    if (EqualsNoCase(text, "false")) return false;
    // Examples: "0.0" gives false, " FALSE " is trimmed and gives false, and "yes" gives true.
    // Numeric text that still fails to convert counts as on.
    if (IsNumericText(text)) {
        try {
            return NumericTextValue(text) != 0.0;
        } catch (...) {
            return true;
        }
    }
    return true;
}

bool SettingsIniIn(const std::string& folder) {
    return IsRegularFile(JoinNoCase(folder, "settings.ini"));
}

// The run-time's error number for a file that cannot be opened.
int FileErrorNumber(int error) {
    // errno values not listed here all map to the device I/O error.
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return ErrPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
        return ErrPathFileAccess;
    case ENOSPC:
        return ErrDiskFull;
    case ENAMETOOLONG:
        return ErrBadFileName;
    default:
        return ErrDeviceIO;
    }
}

} // namespace

std::string TrimSpaces(std::string_view text) {
    // Only the space character is trimmed; tabs and other whitespace stay.
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return std::string(text);
}

double KeyNumber(const Variant& value) {
    switch (value.Type()) {
    case VarType::Empty:
    case VarType::Null:
        throw RuntimeError(ErrTypeMismatch);
    case VarType::String:
        if (!value.IsNumeric()) throw RuntimeError(ErrTypeMismatch);
        break;
    default:
        break;
    }
    double v = value.ToDouble();
    // NaN names no number: the engine would bind it as null.
    if (std::isnan(v)) throw RuntimeError(ErrTypeMismatch);
    return v;
}

double CompareNumber(const Variant& value) {
    // Unlike KeyNumber, Empty reads as 0 here. Null is an invalid use of null rather than a type
    // mismatch.
    if (value.IsEmpty()) return 0;
    if (value.IsNull()) throw RuntimeError(ErrInvalidUseOfNull);
    double v = value.ToDouble();
    // Every comparison with NaN is false: it would pass range checks and choose rows by accident.
    if (std::isnan(v)) throw RuntimeError(ErrTypeMismatch);
    return v;
}

bool NumberEquals(const Variant& value, double x) noexcept {
    // Never throws. Empty, Null, non-numeric values and conversion failures all answer false.
    try {
        return !value.IsEmpty() && !value.IsNull() && value.IsNumeric() && value.ToDouble() == x;
    } catch (...) {
        return false;
    }
}

// ---------------------------------------------------------------------------------------------
// Creation and destruction

FeedSpeedClass::FeedSpeedClass() {
    // Counted first and uncounted last in the destructor, so LiveObjects includes an object for
    // its whole construction and destruction.
    ++gLiveObjects;
    // The flag is per thread, so creating an object switches quiet errors back on for every object
    // already on this thread.
    SetQuietErrors(true);
    PassOver([&] {
        if (DebugModeFromEnvironment()) {
            debugMode_ = true;
            SetQuietErrors(false);
            ShowDebugWindow();
            WriteDebugLine("QPX_DEBUG_MODE=True");
        }
    });
    Trace([] { return std::string("Sub Class_Initialize()"); });
    ClearLastError();
    // Must run before the checks below, which read the dataPath_ and libraryConnection_ it fills.
    PassOver([&] { LocateSettings(); });
    PassOver([&] {
        if (dataPath_.empty()) {
            SetLastError(kErrNoDataPath, "Datapath not found");
        } else if (libraryConnection_.empty() && !IsRegularFile(JoinNoCase(dataPath_, "material.mdb"))) {
            SetLastError(kErrNoDataPath, "material.mdb not found");
        } else {
            double data1 = 0;
            // Reached only when a data path exists and a library is available.
            GetSFData_All(Variant(std::int16_t(-2)), Variant(std::int16_t(0)), Variant(std::int16_t(0)),
                          std::string(), Variant(std::int16_t(0)), Variant(std::int16_t(0)),
                          Variant(std::int16_t(0)), data1);
        }
    });
}

FeedSpeedClass::~FeedSpeedClass() {
    PassOver([&] {
        Trace([] { return std::string("Sub Class_Terminate()"); });
        if (!dataPath_.empty()) {
            double data1 = 0;
            GetSFData_All(Variant(std::int16_t(-1)), Variant(std::int16_t(0)), Variant(std::int16_t(0)),
                          std::string(), Variant(std::int16_t(0)), Variant(std::int16_t(0)),
                          Variant(std::int16_t(0)), data1);
        }
    });
    // Released only after the terminate call above, which runs while the object's members are
    // still in place.
    finder_.reset();
    connection_.Close();
    --gLiveObjects;
}

int FeedSpeedClass::LiveObjects() noexcept {
    return gLiveObjects.load();
}

// The folder of a host program's entry: "\" separators of an old entry read as "/", and a final
// "/" appended unless there is one.
std::string FeedSpeedClass::ProgramEntryFolder(std::string folder) {
    // Example: an entry of "C:\App" becomes "C:/App" and then "C:/App/".
    folder = ToPosixSeparators(folder);
    if (folder.empty() || folder.back() != '/') folder += '/';
    Trace([&] { return "Checking the '" + folder + "' directory for settings.ini"; });
    if (!SettingsIniIn(folder)) {
        Trace([&] { return "Settings.ini not found in the '" + folder + "' directory"; });
        return {};
    }
    return folder;
}

void FeedSpeedClass::LocateSettings() {
    std::string folder;
    for (const char* program : kHostPrograms) {
        Trace([&] { return std::string("Checking registry for ") + program; });
        std::string value = GetRegistrySetting(false, kWorkingDirectoriesKey, program).DisplayText();
        // An entry whose folder lacks settings.ini gives an empty folder, so the loop goes on to
        // the next program.
        if (!value.empty()) folder = ProgramEntryFolder(value);
        if (!folder.empty()) break;
    }
    if (folder.empty())
        folder = ToPosixSeparators(
            GetRegistrySetting(true, "Software\\Varnholt\\Feeds and Speeds", "Feeds and Speeds")
                .DisplayText());
    if (folder.empty()) {
        std::string windows = WindowsFolder();
        // Returning here leaves dataPath_ empty, so the constructor records kErrNoDataPath.
        if (windows.empty()) {
            ShowMessageBox("ZELBRIN32.DLL can not find the windows directory.", kServerTitle, MbOkOnly);
            return;
        }
        if (windows.back() != '/') windows += '/';
        std::string qpxIni = JoinNoCase(windows, "QPX.INI");
        if (IsRegularFile(qpxIni)) {
            for (const char* program : kHostPrograms) {
                Trace([&] { return "Checking '" + windows + "QPX.INI' for " + program; });
                std::string value = ReadIniSetting(qpxIni, "working directories", program, "");
                if (!value.empty()) folder = ProgramEntryFolder(value);
                if (!folder.empty()) break;
            }
        }
    }
    if (folder.empty()) {
        ShowMessageBox(
            "ZELBRIN32.DLL can not find the path to the settings.ini file, please contact technical support.",
            kServerTitle, MbOkOnly);
        return;
    }
    if (!SettingsIniIn(folder)) {
        ShowMessageBox("ZELBRIN32.DLL can not find the settings.ini file in the " + folder +
                           " folder, please contact technical support.",
                       kServerTitle, MbOkOnly);
        return;
    }
    // The paths are assigned only once settings.ini is confirmed. Any earlier return leaves all of
    // them empty.
    workingPath_ = folder;
    std::string settingsFile = JoinNoCase(folder, "settings.ini");
    // Folders written with "\" (an old settings file) read with "/", each with its final "/".
    dataPath_ = NormalizeFolder(ReadIniSetting(settingsFile, "settings", "data path", ""));
    programPath_ = NormalizeFolder(ReadIniSetting(settingsFile, "settings", "program path", ""));
    // Never the editor's "SQL Connection String": a host opts in to the shared library itself.
    libraryConnection_ = ReadIniSetting(settingsFile, "settings", "Server Connection String", "");
    Trace([&] { return "Pathname.Working = " + workingPath_; });
    Trace([&] { return "Pathname.Data = " + dataPath_; });
    Trace([&] { return "Pathname.Program = " + programPath_; });
    if (!libraryConnection_.empty()) Trace([&] { return "Server Connection String = " + libraryConnection_; });
}

Variant FeedSpeedClass::GetRegistrySetting(bool localMachine, const std::string& key,
                                           const std::string& valueName, const Variant& defaultValue) {
    // A failed query keeps the default. A value RegValueToVariant cannot convert answers an empty
    // string instead.
    Variant answer = defaultValue;
    Routine routine(*this, "GetRegistrySetting", "RI");
    RegValue value;
    long result = RegNotFound;
    routine.step([&] {
        result = RegQueryValue(localMachine ? Hive::LocalMachine : Hive::CurrentUser, key, valueName, value);
    });
    routine.step([&] {
        if (result != RegOk) return;
        answer = RegValueToVariant(value).value_or(Variant(std::string()));
    });
    routine.Finish();
    return answer;
}

// ---------------------------------------------------------------------------------------------
// Paths, last error, editors

void FeedSpeedClass::ClearLastError() noexcept {
    lastErrorValue_ = 0;
    lastErrorMessage_.clear();
}

void FeedSpeedClass::SetLastError(std::int32_t number, std::string message) {
    lastErrorValue_ = number;
    lastErrorMessage_ = std::move(message);
}

void FeedSpeedClass::NoteLibraryFailure(const std::exception& failure) noexcept {
    try {
        RuntimeError error = ToRuntimeError(failure);
        // Errors that are not library failures leave the last error untouched. Any exception while
        // converting is swallowed to keep noexcept.
        if (!IsLibraryFailure(error.Number())) return;
        SetLastError(error.Number(), error.Description());
        Trace([&] { return "LastErrorDesc$=" + lastErrorMessage_; });
    } catch (...) {
    }
}

std::int32_t FeedSpeedClass::LastErrorValue() {
    // Does not clear the last error, so it reports the error left by the previous member call.
    Trace([] { return std::string("Function LastErrorValue&()"); });
    return lastErrorValue_;
}

std::string FeedSpeedClass::LastErrorMessage() {
    Trace([] { return std::string("Function LastErrorMessage()"); });
    return lastErrorMessage_;
}

std::int32_t FeedSpeedClass::StartEditor(const char* member, const char* program) {
    ClearLastError();
    std::int32_t pid = 0;
    PassOver([&] {
        Trace([&] { return std::string("Function ") + member + "(0)"; });
        Trace([&] { return "Shell(" + programPath_ + program + ", 1)"; });
        try {
            // programPath_ comes from NormalizeFolder with its final "/", so plain concatenation
            // forms the path.
            pid = StartDetached(programPath_ + program, {}, WindowStyle::Normal);
        } catch (const RuntimeError& e) {
            // Only RuntimeError is caught here; the host reads a failed start as pid 0 together
            // with the last error.
            SetLastError(e.Number(), StandardDescription(e.Number()));
            Trace([&] { return "LastErrorDesc$=" + lastErrorMessage_; });
            pid = 0;
        }
    });
    return pid;
}

std::int32_t FeedSpeedClass::EditSFLibrary() {
    return StartEditor("EditSFLibrary", "Gantrel.exe");
}
std::int32_t FeedSpeedClass::EditMaterialLibrary() {
    return StartEditor("EditMaterialLibrary", "zelbrin.exe");
}

// ---------------------------------------------------------------------------------------------
// Diagnostics

void FeedSpeedClass::WriteDebugLine(const std::string& line) noexcept {
    try {
        // Super debug takes precedence, showing each line as a box instead of adding it to the
        // window. The log file below is written in either case.
        if (superDebugMode_) {
            ShowMessageBox(line, kServerTitle, MbOkOnly);
        } else if (debugMode_) {
            AppendDebugLine(line);
        }
    } catch (...) {
    }
    if (logMode_) {
        // Opened and closed for every line, so the file is complete whenever the host stops.
        if (std::FILE* f = std::fopen(logFile_.c_str(), "ab")) {
            std::fwrite(line.data(), 1, line.size(), f);
            std::fwrite("\r\n", 1, 2, f);
            std::fclose(f);
        }
    }
}

void FeedSpeedClass::ShowError(const std::string& text) noexcept {
    WriteDebugLine(text);
    // The line always reaches the debug output and log first; the beep and the box follow only
    // when errors are not quiet.
    if (QuietErrors()) return;
    try {
        PlaySound(Sound::DefaultBeep);
        ShowMessageBox(text, "Error", MbOkOnly | MbCritical);
    } catch (...) {
    }
}

std::string FeedSpeedClass::ReportError(const std::string& location, const RuntimeError& error,
                                        const std::string& options, std::optional<RuntimeError>& raised) {
    int number = error.Number();
    std::string description = error.Description();
    // Raising takes precedence over quiet mode. The error is handed back through raised, and the
    // answer text is empty.
    if (RaiseErrorsFlag()) {
        raised = RuntimeError(number, description, "ZELBRIN32.DLL: " + location);
        return {};
    }
    if (QuietErrors()) return {};
    bool a = options.find('A') != std::string::npos;
    bool r = options.find('R') != std::string::npos;
    bool i = options.find('I') != std::string::npos;
    // "ARI" gives Abort/Retry/Ignore, "RI" gives Retry/Cancel, and anything else gives OK only.
    // Cancel, OK and a failed box all answer "I".
    int style = MbExclamation | ((a && r && i) ? MbAbortRetryIgnore : (r && i) ? MbRetryCancel : MbOkOnly);
    int answer = IdOk;
    try {
        answer = ShowMessageBox("Error number " + std::to_string(number) + " - " + description +
                                    " has occurred in " + location,
                                "Error in zelbrin32.dll", style);
    } catch (...) {
    }
    switch (answer) {
    case IdAbort:
        return "A";
    case IdRetry:
        return "R";
    default:
        return "I";
    }
}

bool FeedSpeedClass::DebugMode() {
    ClearLastError();
    return debugMode_;
}

void FeedSpeedClass::DebugMode(bool value) {
    ClearLastError();
    PassOver([&] {
        debugMode_ = value;
        // Turning debug mode on switches quiet errors off for every object on this thread, and
        // turning it off switches them back on.
        SetQuietErrors(!value);
        if (value)
            ShowDebugWindow();
        else
            CloseDebugWindow();
        Trace([&] { return std::string("DebugMode property set to ") + BoolText(value); });
    });
}

bool FeedSpeedClass::SuperDebugMode() {
    ClearLastError();
    return superDebugMode_;
}

void FeedSpeedClass::SuperDebugMode(bool value) {
    ClearLastError();
    PassOver([&] {
        Trace([&] { return std::string("Property Let SuperDebugMode(") + BoolText(value) + ")"; });
        superDebugMode_ = value;
        // Unlike DebugMode, this does not show or close the window; lines go to message boxes
        // instead.
        SetQuietErrors(!value);
        Trace([&] { return std::string("SuperDebugMode=") + BoolText(value); });
    });
}

bool FeedSpeedClass::LogMode() {
    ClearLastError();
    return logMode_;
}

void FeedSpeedClass::LogMode(bool value) {
    ClearLastError();
    PassOver([&] {
        Trace([&] { return std::string("Property Let LogMode(") + BoolText(value) + ")"; });
        logMode_ = value;
        if (value) {
            // A new, empty log each time logging is switched on. unlink, not remove: a folder of
            // that name is never deleted.
            ::unlink(logFile_.c_str());
            // errno is cleared after unlink, whose failure is ignored, so FileErrorNumber reads
            // only fopen's error, for example ENOENT giving path not found.
            errno = 0;
            std::FILE* f = logFile_.empty() ? nullptr : std::fopen(logFile_.c_str(), "wb");
            if (f == nullptr) {
                int number = logFile_.empty() ? ErrPathFileAccess : FileErrorNumber(errno);
                SetLastError(number, StandardDescription(number));
                Trace([&] { return "LastErrorDesc$=" + lastErrorMessage_; });
                // Logging stays off whenever the new log file cannot be created.
                logMode_ = false;
            } else {
                std::fclose(f);
            }
        }
        Trace([&] { return std::string("LogMode=") + BoolText(value); });
    });
}

std::string FeedSpeedClass::LogFile() {
    ClearLastError();
    return logFile_;
}

void FeedSpeedClass::LogFile(const std::string& value) {
    ClearLastError();
    // Only the name changes; the file is created when LogMode is next switched on.
    logFile_ = value;
    Trace([&] { return "LogFileName$=" + value; });
}

bool FeedSpeedClass::RaiseErrors() {
    ClearLastError();
    return RaiseErrorsFlag();
}

void FeedSpeedClass::RaiseErrors(bool value) {
    ClearLastError();
    // The flag is per thread, so every object on this thread starts or stops raising errors.
    SetRaiseErrorsFlag(value);
}

} // namespace zb
