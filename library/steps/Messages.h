// What library code needs from the editor without depending on it: the numbered language
// texts, the foreseen-failure message (ErrorMessage) and the debug trace. Each is a hook the
// editor installs at start-up; code and tests without the editor install their own.
// Hooks are process-wide (the editor has one UI thread; the server does not use them).
#pragma once

#include <functional>
#include <string>

namespace zb {

using LanguageTextProvider = std::function<std::string(int number)>;
using ErrorMessageHandler = std::function<void(const std::string& message)>;
using DebugTraceHandler = std::function<void(const std::string& line)>;

LanguageTextProvider SetLanguageTextProvider(LanguageTextProvider provider);
ErrorMessageHandler SetErrorMessageHandler(ErrorMessageHandler handler);
DebugTraceHandler SetDebugTraceHandler(DebugTraceHandler handler);

// Language text n; "" when no provider is installed or the number is not defined.
std::string LanguageText(int number);

// Reports a foreseen failure to the user. Without a handler: a message box through the
// platform hook (which by default writes to standard error).
void ErrorMessage(const std::string& message);

// A trace line for the debug window; dropped when no handler is installed (debug mode off).
void DebugTrace(const std::string& line);
// Whether a trace handler is installed, so callers can skip building trace text.
bool DebugTraceEnabled();

} // namespace zb
