/*
 * Reports foreseen failures and plays named sounds. Each step runs inside IgnoreFailure, so a
 * failing sound, log write or prompt is dropped instead of passed on to the caller.
 */
#include "editor/errors/ErrorMessage.h"

#include "editor/errors/Log.h"
#include "editor/errors/Prompts.h"
#include "editor/shell/LanguageTexts.h"
#include "library/steps/GuardedSteps.h"
#include "platform/UiHooks.h"

namespace zb {

void SystemSound(const QString& name) {
    IgnoreFailure([&] {
        // Matching is exact and case-sensitive, so "Error" plays nothing.
        if (name == QLatin1String("error"))
            PlaySound(Sound::Error);
        else if (name == QLatin1String("warning"))
            PlaySound(Sound::Warning);
        else if (name == QLatin1String("beep"))
            PlaySound(Sound::Beep);
    });
}

void ShowErrorMessage(const std::string& message) {
    IgnoreFailure([&] {
        QString text = QString::fromStdString(message);
        SystemSound(QStringLiteral("error"));
        WriteLogLine("EMSG=" + text);
        ShowMessage(256, text, OkButtons);
    });
}

void ErrorMessage(const QString& message) {
    // Goes through the library's std::string ErrorMessage rather than calling ShowErrorMessage
    // directly.
    ErrorMessage(message.toStdString());
}

} // namespace zb
