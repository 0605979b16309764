// The start-up routines the main window's load runs in order: the English texts beside the
// program, InitializeSystem (settings, language, the library connection), the clean-up of
// files of older installations, and the library connection that stays open for the run.
// User-interface thread only.
#pragma once

#include "library/db/Database.h"

#include <QString>

namespace zb {

class Procedure;

// The library connection of the run: opened by InitializeSystem, kept until the editor ends
// (closed by the closers of EndProgram). Every statement of the editor on the library goes
// through it.
Connection& LibraryConnection();
// Opens it with LibraryConnectionText (an open one is closed first); throws RuntimeError.
void OpenLibraryConnection();
void CloseLibraryConnection() noexcept;

// The English language file the start-up loads first: <program's own folder>LANG/ENGLISH/
// zelbrin.txt, or the development folder's in a development run (found without regard to
// letter case).
QString EnglishTextFile();

enum class StartupResult { Continue, End, Left };

// Steps 1 to 9 of the system's initialisation, each run under `proc`: pointer, operating
// system, system folders, button captions, title and version, working folder, settings and
// language texts, the SOURCE-folder check, vendor details and the library connection.
// End: a message was shown and the editor must end. Left: the user left the start-up at a
// failing step. socketPath receives this editor's command socket (empty when there is no
// private folder for it), worked out once for the run when the settings are read.
StartupResult InitializeSystem(Procedure& proc, QString& socketPath);

// Removes files of the layout before language folders ("current version" not -1), or writes
// the version into "current version" when it reads -1. Failures are ignored.
void CheckForSystemUpgrade();

// "1212 hidden" of settings.ini.
bool TemplateHidden();

} // namespace zb
