/*
 * Holds a process-wide prompt hook under a mutex. Prompt copies the hook under the lock and calls
 * the copy unlocked, so a hook may itself call SetPromptHook without deadlock; with no hook set,
 * ShowMessageBox answers.
 */
#include "library/Prompt.h"

#include "platform/UiHooks.h"

#include <mutex>

namespace zb {

namespace {
std::mutex gMutex;
PromptHook gHook;
} // namespace

PromptHook SetPromptHook(PromptHook hook) {
    std::lock_guard lock(gMutex);
    PromptHook previous = std::move(gHook);
    gHook = std::move(hook);
    return previous;
}

int Prompt(const std::string& text, const std::string& title, int style) {
    PromptHook hook;
    {
        std::lock_guard lock(gMutex);
        hook = gHook;
    }
    if (hook) return hook(text, title, style);
    return ShowMessageBox(text, title, style);
}

} // namespace zb
