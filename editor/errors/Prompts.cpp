/*
 * Splits option and button strings and runs one prompt through the installed prompt service.
 * GetInput puts in the default buttons, sends a PromptRequest to Prompts(), and then builds its
 * answer from the reply and the parsed button list. ShowMessage and NoticeMessage are thin layers
 * over GetInput. The shared PromptResult carries the pressed button from GetInput back to
 * ShowMessage, so it is reset before each prompt and read right after it.
 */
#include "editor/errors/Prompts.h"

#include "editor/errors/ErrorMessage.h"
#include "editor/errors/PromptService.h"
#include "editor/shell/LanguageTexts.h"
#include "library/steps/GuardedSteps.h"

namespace zb {

// Written by every GetInput call: set to 0 in its first step, then to the reply's button once the
// service answers.
int PromptResult = 0;

QStringList ParseOptionString(const QString& text, const QString& delimiter) {
    QStringList list;
    Procedure proc{"LIBRARY3-ParseOptionString", "RI"};
    proc.step([&] {
        if (delimiter.isEmpty()) {
            list << text;
            return;
        }
        qsizetype start = 0;
        for (;;) {
            qsizetype at = text.indexOf(delimiter, start);
            if (at < 0) {
                list << text.mid(start);
                return;
            }
            list << text.mid(start, at - start);
            start = at + delimiter.size();
            // Worked example with "|": "a|b|" gives "a", then "b", and then start 4 equals the
            // size 4, so no empty third item is added. "" gives one empty item, because indexOf
            // finds nothing and mid(0) is "".
            if (start >= text.size()) return; // nothing after the last delimiter
        }
    });
    return list;
}

ButtonSpec ParseButtonSpec(const QString& buttonList) {
    ButtonSpec parsed;
    QStringList labels = ParseOptionString(buttonList, QStringLiteral("|"));
    // Labels past the twentieth are dropped before numbering, so button numbers run from 1 to at
    // most 20.
    if (labels.size() > 20) labels = labels.mid(0, 20);
    for (QString label : labels) {
        // Numbers follow list order from 1. A later mark of the same kind replaces an earlier one,
        // so "A+|B+" makes button 2 the default.
        int number = static_cast<int>(parsed.captions.size()) + 1;
        // "+-" (or "-+") marks a button that is both the default and the cancel button.
        if (label.endsWith(QLatin1String("+-")) || label.endsWith(QLatin1String("-+"))) {
            label.chop(2);
            parsed.defaultButton = number;
            parsed.cancelButton = number;
        } else if (label.endsWith(QLatin1Char('+'))) {
            label.chop(1);
            parsed.defaultButton = number;
        } else if (label.endsWith(QLatin1Char('-'))) {
            label.chop(1);
            parsed.cancelButton = number;
        }
        parsed.captions << label;
    }
    return parsed;
}

QString GetInput(const QString& title, const QString& message, const QString& defaultInput, int maxLength,
                 const QString& restriction, QString& buttons) {
    QString result;
    PromptReply reply;
    Procedure proc{"LIBRARY2-GetInput", "RI"};
    proc.step([&] {
        // buttons is a reference, so the caller sees the default list after the call.
        if (buttons.isEmpty()) buttons = OkCancelButtons;
        PromptResult = 0;
    });
    proc.step([&] {
        PromptRequest request{title, message, defaultInput, maxLength, restriction, buttons};
        reply = Prompts().Prompt(request);
    });
    proc.step([&] {
        PromptResult = reply.button;
        // The cancel button always answers an empty string, whatever text came back. Button 0
        // never counts as cancel, even when no label is marked and cancelButton is 0. Example:
        // with "OK+|Cancel-", pressing button 2 answers "".
        result = reply.button != 0 && reply.button == ParseButtonSpec(buttons).cancelButton ? QString()
                                                                                            : reply.text;
    });
    return result;
}

int ShowMessage(int titleNumber, const QString& message, QString buttons) {
    // The return value comes from the global that GetInput has just set, not from GetInput's text.
    GetInput(LangText(titleNumber), message, QString(), 0, QString(), buttons);
    return PromptResult;
}

void NoticeMessage(const QString& message) {
    // The message is lowered first, so "Warning:" also chooses the warning sound.
    SystemSound(message.toLower().contains(QLatin1String("warning")) ? QStringLiteral("warning")
                                                                     : QStringLiteral("beep"));
    ShowMessage(365, message, OkButtons);
}

} // namespace zb
