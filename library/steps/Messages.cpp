/*
 * Holds three process-wide hooks behind one mutex: language texts, error messages and debug trace.
 * Each setter swaps in the new hook and returns the old one. Readers copy the hook under the lock
 * and call it after the lock is released, so a hook may call these functions or replace hooks
 * without deadlocking.
 */
#include "library/steps/Messages.h"

#include "platform/UiHooks.h"

#include <mutex>

namespace zb {

namespace {
std::mutex gMutex;
LanguageTextProvider gLanguage;
ErrorMessageHandler gErrorMessage;
DebugTraceHandler gTrace;

template <typename T>
T Swap(T& slot, T value) {
    std::lock_guard lock(gMutex);
    T previous = std::move(slot);
    slot = std::move(value);
    return previous;
}

template <typename T>
T Copy(const T& slot) {
    std::lock_guard lock(gMutex);
    return slot;
}
} // namespace

LanguageTextProvider SetLanguageTextProvider(LanguageTextProvider provider) { return Swap(gLanguage, std::move(provider)); }
ErrorMessageHandler SetErrorMessageHandler(ErrorMessageHandler handler) { return Swap(gErrorMessage, std::move(handler)); }
DebugTraceHandler SetDebugTraceHandler(DebugTraceHandler handler) { return Swap(gTrace, std::move(handler)); }

std::string LanguageText(int number) {
    auto provider = Copy(gLanguage);
    // With no provider every text is empty, so messages built from text numbers lose those parts.
    return provider ? provider(number) : std::string();
}

void ErrorMessage(const std::string& message) {
    auto handler = Copy(gErrorMessage);
    if (handler) {
        handler(message);
        return;
    }
    // With no handler the message falls back to the error sound and an OK-only box titled with
    // language text 256.
    PlaySound(Sound::Error);
    ShowMessageBox(message, LanguageText(256), MbOkOnly);
}

void DebugTrace(const std::string& line) {
    auto handler = Copy(gTrace);
    if (handler) handler(line);
}

// Checks only whether a hook is set, without copying it, so callers can skip building trace lines.
bool DebugTraceEnabled() {
    std::lock_guard lock(gMutex);
    return static_cast<bool>(gTrace);
}

} // namespace zb
