/*
 * Installs and removes the editor's answers to the library and platform hooks. Each hook checks
 * whether it runs on the user-interface thread. There it shows windows or plays sounds. Elsewhere
 * it writes to standard error, or does nothing for sounds. A message box on another thread returns
 * the answer Escape would give, so the caller never waits on an invisible window.
 */
#include "editor/errors/EditorServices.h"

#include "editor/errors/ErrorMessage.h"
#include "editor/errors/ErrorTrap.h"
#include "editor/errors/PromptService.h"
#include "editor/errors/StatusWindow.h"
#include "editor/shell/LanguageTexts.h"
#include "library/steps/GuardedSteps.h"
#include "library/steps/Messages.h"
#include "library/steps/Status.h"
#include "platform/UiHooks.h"

#include <QCoreApplication>
#include <QThread>

#include <cstdio>

namespace zb {

namespace {
// False before the application object exists, as well as on any thread other than the
// application's.
bool OnUiThread() {
    auto* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}
// The answer of a box that nobody can see: what Escape would have chosen.
int EscapeAnswer(int style) {
    // Only the button bits decide the answer; Yes/No/Cancel, OK/Cancel and the other sets fall to
    // Cancel.
    switch (style & MbButtonMask) {
    case MbOkOnly:
        return IdOk;
    case MbAbortRetryIgnore:
        return IdIgnore;
    case MbYesNo:
        return IdNo;
    default:
        return IdCancel;
    }
}
} // namespace

void InstallEditorServices() {
    SetErrorMessageHandler([](const std::string& message) {
        if (OnUiThread()) {
            ShowErrorMessage(message);
        } else {
            // Windows belong to the user-interface thread; elsewhere the message is only logged.
            std::fprintf(stderr, "%s\n", message.c_str());
        }
    });
    SetLanguageTextProvider([](int number) { return LanguageTexts.Text(number); });
    SetTrapHandler(EditorTrapHandler);
    // Off the user-interface thread the box is only logged as "title: text" and answered at once.
    SetMessageBoxHook([](const std::string& text, const std::string& title, int style) {
        if (!OnUiThread()) {
            std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
            return EscapeAnswer(style);
        }
        return Prompts().MessageBox(QString::fromStdString(text), QString::fromStdString(title), style);
    });
    // Sounds asked for on other threads are dropped.
    SetSoundHook([](Sound sound) {
        if (OnUiThread()) Prompts().PlaySystemSound(sound);
    });
    SetStatusReporter(&EditorStatusReporter());
}

void RemoveEditorServices() {
    // Empty functions and a null reporter undo each hook set above.
    SetErrorMessageHandler({});
    SetLanguageTextProvider({});
    SetTrapHandler({});
    SetMessageBoxHook({});
    SetSoundHook({});
    SetStatusReporter(nullptr);
}

} // namespace zb
