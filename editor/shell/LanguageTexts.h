// The editor's numbered language texts and the button specifications built from them.
// Every caption and message the system numbers comes from here. User-interface thread only.
#pragma once

#include "library/files/LanguageFile.h"

#include <QString>

namespace zb {

// The run's table, filled at start-up (English first, then the chosen language over it).
extern LanguageTextTable LanguageTexts;

// Text n as a QString ("" when undefined).
QString LangText(int number);

// Loads a language file into LanguageTexts. A missing file shows the plain message box
// "Language file <path> NOT found" and answers false; the caller ends the editor.
bool LoadModuleTextFile(const QString& path);

// Button specifications ("|" between buttons, "+" after the default, "-" after the cancel
// button), built by SetGlobalVariables.
extern QString OkButtons;
extern QString OkCancelButtons;
extern QString RetryCancelButtons;
extern QString YesNoButtons;
// Yes and No with No as the default: for questions whose Yes destroys something, so that
// Enter alone never does.
extern QString NoDefaultYesNoButtons;
extern QString YesNoCancelButtons;

// Gives the button captions 60, 42, 65, 73, 74 and 66 their defaults when the language texts
// leave them empty, then builds the specifications above.
void SetGlobalVariables();

} // namespace zb
