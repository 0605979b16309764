/*
 * Holds the run's numbered language texts and builds the dialog button specifications from them.
 * SetGlobalVariables has to run after the language files are loaded, because it reads the captions
 * once and the button strings are copies that do not follow later changes.
 */
#include "editor/shell/LanguageTexts.h"

#include "platform/UiHooks.h"

namespace zb {

LanguageTextTable LanguageTexts;

QString OkButtons;
QString OkCancelButtons;
QString RetryCancelButtons;
QString YesNoButtons;
QString NoDefaultYesNoButtons;
QString YesNoCancelButtons;

QString LangText(int number) {
    return QString::fromStdString(LanguageTexts.Text(number));
}

bool LoadModuleTextFile(const QString& path) {
    if (LoadLanguageFile(path.toStdString(), LanguageTexts)) return true;
    // No language texts yet, so no numbered title either.
    ShowMessageBox("Language file " + path.toStdString() + " NOT found", "", MbOkOnly);
    return false;
}

void SetGlobalVariables() {
    const std::pair<int, const char*> defaults[] = {
        {60, "&OK"}, {42, "&Cancel"}, {65, "&Retry"}, {73, "&Yes"}, {74, "&No"}, {66, "Cancel"},
    };
    for (auto [number, text] : defaults)
        if (LanguageTexts.Text(number).empty()) LanguageTexts.Set(number, text);
    OkButtons = LangText(60);
    // With the default captions this gives "&OK+|&Cancel-". NoDefaultYesNoButtons gives
    // "&Yes|&No+-", and YesNoCancelButtons ends in an unmarked "Cancel-".
    OkCancelButtons = LangText(60) + "+|" + LangText(42) + "-";
    RetryCancelButtons = LangText(65) + "+|" + LangText(42) + "-";
    YesNoButtons = LangText(73) + "+|" + LangText(74) + "-";
    NoDefaultYesNoButtons = LangText(73) + "|" + LangText(74) + "+-";
    YesNoCancelButtons = LangText(73) + "+|" + LangText(74) + "|" + LangText(66) + "-";
}

} // namespace zb
