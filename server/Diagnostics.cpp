/*
 * Keeps every per-thread flag and the debug window in one thread_local record, so each thread
 * starts with quiet errors on, raising off, data format 0 and no window. EnsureDebugWindow creates
 * the window lazily, and ShowDebugWindow and AppendDebugLine both go through it. Each show,
 * appended line or close is then passed by Notify to the single process-wide hook. Only that hook
 * is shared between threads, which is why it alone sits behind a mutex.
 */
#include "server/Diagnostics.h"

#include <memory>
#include <mutex>

namespace zb {

namespace {

struct ThreadState {
    bool quietErrors = true;
    bool raiseErrors = false;
    int dataFormat = 0;
    std::unique_ptr<DebugWindow> debugWindow;
};

// One record per thread, so changing a flag here affects every object on the calling thread and no
// object on any other thread.
thread_local ThreadState tState;

std::mutex gHookMutex;
DebugWindowHook gHook;

// Copies the hook under the lock and calls it after the lock is released, so a hook may itself
// call SetDebugWindowHook without waiting on a lock its own thread already holds.
void Notify(DebugWindowEvent event, const DebugWindow& window) {
    DebugWindowHook hook;
    {
        std::lock_guard lock(gHookMutex);
        if (!gHook) return;
        hook = gHook;
    }
    try {
        hook(event, window);
    } catch (...) {
        // A host's display failing is no reason to fail a lookup.
    }
}

} // namespace

bool QuietErrors() noexcept {
    return tState.quietErrors;
}
void SetQuietErrors(bool quiet) noexcept {
    tState.quietErrors = quiet;
}
bool RaiseErrorsFlag() noexcept {
    return tState.raiseErrors;
}
void SetRaiseErrorsFlag(bool raise) noexcept {
    tState.raiseErrors = raise;
}
int DataFormatFlag() noexcept {
    return tState.dataFormat;
}
void SetDataFormatFlag(int format) noexcept {
    tState.dataFormat = format;
}

DebugWindowHook SetDebugWindowHook(DebugWindowHook hook) {
    std::lock_guard lock(gHookMutex);
    DebugWindowHook previous = std::move(gHook);
    gHook = std::move(hook);
    return previous;
}

const DebugWindow* ThreadDebugWindow() noexcept {
    return tState.debugWindow.get();
}

DebugWindow& EnsureDebugWindow() {
    if (!tState.debugWindow) tState.debugWindow = std::make_unique<DebugWindow>();
    return *tState.debugWindow;
}

void ShowDebugWindow() {
    DebugWindow& window = EnsureDebugWindow();
    window.visible = true;
    Notify(DebugWindowEvent::Shown, window);
}

void AppendDebugLine(const std::string& line) {
    DebugWindow& window = EnsureDebugWindow();
    // Reserves the CR LF pair and the line together, so the two appends below grow the buffer at
    // most once.
    window.DebugText.reserve(window.DebugText.size() + line.size() + 2);
    window.DebugText += "\r\n";
    window.DebugText += line;
    Notify(DebugWindowEvent::LineAdded, window);
}

void CloseDebugWindow() {
    if (!tState.debugWindow) return;
    // Moving the window out first means ThreadDebugWindow already answers nullptr while the Closed
    // hook runs, and the window is destroyed when this function returns.
    std::unique_ptr<DebugWindow> window = std::move(tState.debugWindow);
    window->visible = false;
    Notify(DebugWindowEvent::Closed, *window);
}

} // namespace zb
