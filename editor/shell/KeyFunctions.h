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

// Runs KeyFunctions for a Qt key event; answers true when the key was consumed.
bool KeyFunctionsConsumed(QWidget* window, const QKeyEvent* event);

using KeyAction = std::function<void(QWidget* window)>;
// "ctrl a" (the About notice) and "ctrl d" (switching debug mode); empty: the key passes on.
void SetAboutAction(KeyAction action);
void SetDebugSwitchAction(KeyAction action);

} // namespace zb
