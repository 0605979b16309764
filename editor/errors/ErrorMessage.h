// Foreseen failures and sounds: ErrorMessage (the error sound, an "EMSG=" line in the log and
// the message in a prompt titled text 256 with OkButtons) and SystemSound. The editor installs
// ShowErrorMessage as the library's ErrorMessage handler, so library code reports the same
// way. User-interface thread only.
#pragma once

#include "library/steps/Messages.h"

#include <QString>

namespace zb {

// "error" plays the error sound, "warning" and "beep" the information sound, others nothing.
void SystemSound(const QString& name);

// The handler behind zb::ErrorMessage.
void ShowErrorMessage(const std::string& message);

// QString forms of the library's ErrorMessage(const std::string&).
void ErrorMessage(const QString& message);
inline void ErrorMessage(const char* message) {
    ErrorMessage(std::string(message));
}

} // namespace zb
