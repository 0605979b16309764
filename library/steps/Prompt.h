// Questions and notices of library routines (compaction, installation) that need an answer
// from the user. They go through the platform message-box hook (platform/UiHooks.h), which the
// editor points at its prompt service; without it the question is written to standard error
// and answered with the style's default (OK, Yes, Abort; Cancel for Retry/Cancel).
//
// Thread affinity: as the message-box hook's (process-wide, replaceable at any time).
#pragma once

#include "platform/UiHooks.h"

#include <string>

namespace zb {

using PromptHook = MessageBoxHook;

// Asks through the message-box hook: text, title, style (MsgBoxStyle) -> MsgBoxResult.
inline int Prompt(const std::string& text, const std::string& title, int style) {
    return ShowMessageBox(text, title, style);
}

// Installs a hook for the lifetime of a scope (tests, a batch run without questions).
class ScopedPromptHook {
public:
    explicit ScopedPromptHook(PromptHook hook) : previous_(SetMessageBoxHook(std::move(hook))) {}
    ~ScopedPromptHook() { SetMessageBoxHook(std::move(previous_)); }
    ScopedPromptHook(const ScopedPromptHook&) = delete;
    ScopedPromptHook& operator=(const ScopedPromptHook&) = delete;

private:
    PromptHook previous_;
};

} // namespace zb
