// Message boxes and sounds for code without Qt. The host (the editor, a test, a program that
// loads the server) installs callbacks; the defaults write to standard error and never block.
// Hooks are process-wide and may be replaced at any time; calls are thread-safe.
#pragma once

#include <functional>
#include <string>

namespace zb {

// Buttons and icons as the run-time numbers them.
enum MsgBoxStyle : int {
    MbOkOnly = 0, MbOkCancel = 1, MbAbortRetryIgnore = 2, MbYesNoCancel = 3, MbYesNo = 4, MbRetryCancel = 5,
    MbCritical = 16, MbQuestion = 32, MbExclamation = 48, MbInformation = 64,
    MbButtonMask = 7, MbIconMask = 112,
};
enum MsgBoxResult : int { IdOk = 1, IdCancel = 2, IdAbort = 3, IdRetry = 4, IdIgnore = 5, IdYes = 6, IdNo = 7 };

enum class Sound { Error, Warning, Beep, DefaultBeep };

using MessageBoxHook = std::function<int(const std::string& text, const std::string& title, int style)>;
using SoundHook = std::function<void(Sound)>;

// Installs a hook; an empty function restores the default. Answers the previous hook.
MessageBoxHook SetMessageBoxHook(MessageBoxHook hook);
SoundHook SetSoundHook(SoundHook hook);

// Shows a message box through the hook. The default writes "title: text" to standard error
// and answers the first button of the style (OK, Abort, Yes), but Cancel for Retry/Cancel, so
// that an unattended failure never retries for ever.
int ShowMessageBox(const std::string& text, const std::string& title, int style);
void PlaySound(Sound sound);

} // namespace zb
