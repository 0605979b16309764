// The keyboard commands shared by every window of the editor (except the error window): each
// window passes its key-down here first. "ctrl q" asks whether to end the program, "escape"
// sets EscapeFlag and goes on to the window; "ctrl a" and "ctrl d" run the actions that the
// main window and the command channel install. A consumed key comes back as key code 0 with
// no shift. User-interface thread only.
#pragma once

#include <functional>

class QWidget;
class QKeyEvent;

namespace zb {

void KeyFunctions(QWidget* window, int& keyCode, int& shift);

// Runs KeyFunctions for a Qt key event; answers true when the key was consumed. The
// platform's editing shortcuts (select all, copy, cut, paste, undo, redo) are left to an
// editable text field that has the focus, so Ctrl+A there selects its text instead of
// showing About.
bool KeyFunctionsConsumed(QWidget* window, const QKeyEvent* event);

// A text field the user can type into (line, plain or rich text field, spin box).
bool IsEditableTextField(const QWidget* widget);
// Whether the key is one of the platform's editing shortcuts and the focus is in an editable
// text field, which then handles it.
bool IsFieldEditingKey(const QKeyEvent* event);

// Key preview: the window sees the key presses of all its controls before they do and runs
// KeyFunctions on them, once per key stroke (a key a control leaves unaccepted travels on to
// its parents as the same event; only its first receiver counts). A consumed key goes no
// further. The filter is a child of the window and goes with it.
void InstallKeyPreview(QWidget* window);

using KeyAction = std::function<void(QWidget* window)>;
// "ctrl a" (the About notice) and "ctrl d" (switching debug mode); empty: the key passes on.
void SetAboutAction(KeyAction action);
void SetDebugSwitchAction(KeyAction action);

} // namespace zb
