// Questions and notices of library routines (compaction, installation) that need an answer
// from the user. The editor installs its prompt service as the hook; without one the
// question goes to the platform message-box hook, whose default writes it to standard error
// and answers the style's default (OK, Yes, Abort; Cancel for Retry/Cancel).
//
// Thread affinity: the hook is process-wide and may be replaced at any time; calls are
// thread-safe (the hook itself runs on the calling thread).
#pragma once

#include <functional>
#include <string>

namespace zb {

// text, title, style (MsgBoxStyle buttons and icon, platform/UiHooks.h) -> MsgBoxResult.
using PromptHook = std::function<int(const std::string& text, const std::string& title, int style)>;

// Installs a hook (an empty one restores the default) and answers the previous one.
PromptHook SetPromptHook(PromptHook hook);

// Asks through the hook.
int Prompt(const std::string& text, const std::string& title, int style);

// Installs a hook for the lifetime of a scope (tests, a batch run without questions).
class ScopedPromptHook {
public:
    explicit ScopedPromptHook(PromptHook hook) : previous_(SetPromptHook(std::move(hook))) {}
    ~ScopedPromptHook() { SetPromptHook(std::move(previous_)); }
    ScopedPromptHook(const ScopedPromptHook&) = delete;
    ScopedPromptHook& operator=(const ScopedPromptHook&) = delete;

private:
    PromptHook previous_;
};

} // namespace zb
