#include "platform/UiHooks.h"

#include <cstdio>
#include <mutex>

namespace zb {

namespace {

struct Hooks {
    std::mutex mutex;
    MessageBoxHook messageBox;
    SoundHook sound;
};

Hooks& TheHooks() {
    static Hooks hooks;
    return hooks;
}

int FirstButton(int style) {
    switch (style & MbButtonMask) {
    case MbAbortRetryIgnore:
        return IdAbort;
    case MbYesNoCancel:
    case MbYesNo:
        return IdYes;
    case MbRetryCancel:
        // Nobody is there to fix the cause: retrying on our own would loop for ever.
        return IdCancel;
    default:
        return IdOk;
    }
}

int DefaultMessageBox(const std::string& text, const std::string& title, int style) {
    // One write, so lines of several threads do not mix.
    std::string line = title + ": " + text + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
    return FirstButton(style);
}

} // namespace

MessageBoxHook SetMessageBoxHook(MessageBoxHook hook) {
    Hooks& hooks = TheHooks();
    std::lock_guard<std::mutex> lock(hooks.mutex);
    std::swap(hooks.messageBox, hook);
    return hook;
}

SoundHook SetSoundHook(SoundHook hook) {
    Hooks& hooks = TheHooks();
    std::lock_guard<std::mutex> lock(hooks.mutex);
    std::swap(hooks.sound, hook);
    return hook;
}

// The hook is copied under the lock and called outside it, so a hook may show a dialog for
// as long as it likes, or replace the hooks itself, without blocking other threads.
int ShowMessageBox(const std::string& text, const std::string& title, int style) {
    MessageBoxHook hook;
    {
        Hooks& hooks = TheHooks();
        std::lock_guard<std::mutex> lock(hooks.mutex);
        hook = hooks.messageBox;
    }
    return hook ? hook(text, title, style) : DefaultMessageBox(text, title, style);
}

void PlaySound(Sound sound) {
    SoundHook hook;
    {
        Hooks& hooks = TheHooks();
        std::lock_guard<std::mutex> lock(hooks.mutex);
        hook = hooks.sound;
    }
    if (hook) hook(sound);
}

} // namespace zb
