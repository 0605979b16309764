#include "editor/shell/EndProgram.h"

#include <cstdio>
#include <cstdlib>
#include <map>

namespace zb {

namespace {
std::map<int, std::function<void()>>& Closers() {
    static std::map<int, std::function<void()>> closers;
    return closers;
}
int gNextId = 1;
EndProgramHook gHook;
} // namespace

int AddCloser(std::function<void()> closer) {
    int id = gNextId++;
    Closers()[id] = std::move(closer);
    return id;
}

void RemoveCloser(int id) {
    Closers().erase(id);
}

void EndProgram(int exitCode) {
    // Closers may remove themselves; run a copy, latest first.
    auto closers = Closers();
    for (auto it = closers.rbegin(); it != closers.rend(); ++it) {
        try {
            it->second();
        } catch (...) {
        }
    }
    if (gHook) {
        gHook(exitCode);
        return;
    }
    std::fflush(nullptr);
    // At once: no static destructors and no event loop unwinding with windows still open.
    std::_Exit(exitCode);
}

EndProgramHook SetEndProgramHook(EndProgramHook hook) {
    EndProgramHook previous = std::move(gHook);
    gHook = std::move(hook);
    return previous;
}

} // namespace zb
