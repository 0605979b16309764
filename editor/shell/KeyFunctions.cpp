#include "editor/shell/KeyFunctions.h"

#include "editor/errors/Prompts.h"
#include "editor/shell/EndProgram.h"
#include "editor/shell/Keys.h"
#include "editor/shell/LanguageTexts.h"
#include "editor/shell/RunFlags.h"
#include "library/GuardedSteps.h"

#include <QKeyEvent>

namespace zb {

namespace {
KeyAction gAbout;
KeyAction gDebugSwitch;
} // namespace

void SetAboutAction(KeyAction action) {
    gAbout = std::move(action);
}
void SetDebugSwitchAction(KeyAction action) {
    gDebugSwitch = std::move(action);
}

void KeyFunctions(QWidget* window, int& keyCode, int& shift) {
    Procedure proc{"LIBRARY4-KeyFunctions", "RI"};
    proc.step([&] {
        QString name = KeyText(keyCode, shift);
        auto consume = [&] {
            keyCode = 0;
            shift = 0;
        };
        if (name == QLatin1String("ctrl a") && gAbout) {
            consume();
            gAbout(window);
        } else if (name == QLatin1String("ctrl d") && gDebugSwitch) {
            consume();
            gDebugSwitch(window);
        } else if (name == QLatin1String("ctrl q")) {
            consume();
            if (ShowMessage(267, LangText(226), YesNoButtons) == 1) EndProgram(0);
        } else if (name == QLatin1String("escape")) {
            EscapeFlag = true;
        }
    });
}

bool KeyFunctionsConsumed(QWidget* window, const QKeyEvent* event) {
    int key = VirtualKeyCode(event);
    if (key == 0) return false;
    int shift = ShiftState(event->modifiers());
    KeyFunctions(window, key, shift);
    return key == 0;
}

} // namespace zb
