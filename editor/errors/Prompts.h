// Prompts and message boxes: GetInput, ShowMessage and NoticeMessage, all answered through the
// installed prompt service, and ParseOptionString. User-interface thread only.
#pragma once

#include <QString>
#include <QStringList>

namespace zb {

// The number of the button pressed in the last prompt (0 when none).
extern int PromptResult;

// Asks with a message, buttons and, when maxLength > 0, one input field. An empty button
// button list becomes OkCancelButtons and is handed back so. Answers the input field's text
// ("" after the cancel button); the button pressed is left in PromptResult.
QString GetInput(const QString& title, const QString& message, const QString& defaultInput, int maxLength,
                 const QString& restriction, QString& buttons);

// GetInput without an input field, titled by language text; answers PromptResult.
int ShowMessage(int titleNumber, const QString& message, QString buttons);

// A notice titled text 365 with OkButtons, after the "warning" sound when the message speaks
// of a warning and the "beep" sound otherwise.
void NoticeMessage(const QString& message);

// Splits a text at each delimiter: "" gives one empty item, a delimiter at the end adds no
// empty item, two delimiters in a row give an empty item.
QStringList ParseOptionString(const QString& text, const QString& delimiter);

// A button list taken apart: captions without their marks, and the numbers (from 1)
// of the default and the cancel button (0 when none is marked). A label ending in "+-" is
// both.
struct ButtonSpec {
    QStringList captions;
    int defaultButton = 0;
    int cancelButton = 0;
};
ButtonSpec ParseButtonSpec(const QString& buttonList);

} // namespace zb
