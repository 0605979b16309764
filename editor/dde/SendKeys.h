// Key strokes sent by command ("sendkeys "): the key-stroke text hosts have always written
// ("abc", "{F1}", "^d", "+{TAB 3}", "%(fx)", "~" for Enter) turned into key strokes, and their
// delivery to the window that has the keyboard focus as if they had been typed. User-interface
// thread only.
#pragma once

#include <QString>
#include <Qt>

#include <optional>
#include <vector>

class QWidget;

namespace zb {

struct KeyStroke {
    int key = 0; // Qt::Key
    Qt::KeyboardModifiers modifiers;
    QString text; // what the stroke types ("" with Ctrl or Alt, and for keys that type nothing)
    bool operator==(const KeyStroke& o) const {
        return key == o.key && modifiers == o.modifiers && text == o.text;
    }
};

// The strokes of a key-stroke text; nothing when the text is malformed (an unknown or unclosed
// {name}, an unclosed group, a modifier without a key after it).
//   + Shift, ^ Ctrl, % Alt: for the next key or the next group in parentheses
//   ~ Enter; {+} {^} {%} {~} {(} {)} {{} {}} {[} {]} the character itself
//   {ENTER} {TAB} {ESC} {BS} {DEL} {INS} {HOME} {END} {PGUP} {PGDN} {UP} {DOWN} {LEFT} {RIGHT}
//   {F1}..{F16} and the others of the list in SendKeys.cpp; {name n} repeats the key n times
std::optional<std::vector<KeyStroke>> ParseSendKeys(const QString& text);

// Sends the strokes, in order, to the window that has the keyboard focus when each comes
// (`fallback` when no window has it), through the same path as typed keys (shortcuts, the
// windows' key preview), and waits until every one has been handled. A stroke that opens a
// waiting window leaves the following strokes to that window, as typing would. Answers 0, or
// 5 (invalid argument) for a malformed text, which sends nothing.
int SendKeys(const QString& text, QWidget* fallback);

} // namespace zb
