// Waiting for a window's answer without blocking the editor: a local event loop runs until the
// window signals its answer, so timers, the command socket and other windows keep working
// meanwhile. User-interface thread only.
#pragma once

#include <QEventLoop>
#include <QObject>

namespace zb {

// Lets events run until `sender` emits `signal`.
template <typename Sender, typename Signal> void WaitForSignal(const Sender* sender, Signal signal) {
    QEventLoop loop;
    QObject::connect(sender, signal, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace zb
