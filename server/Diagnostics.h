// The server's per-thread state and its debug window.
//
// A few flags are shared by every FeedSpeedClass object created on one thread and are separate
// for every thread (objects are apartment-threaded: used only by their creating thread):
// QuietErrors, the RaiseErrors flag, the data-format flag read from HEADERTABLE, and the debug
// window. The debug window is a text buffer (DebugText) that the host reads; a process-wide
// hook lets a host with a display show it. Nothing here blocks or needs a display.
#pragma once

#include <functional>
#include <string>

namespace zb {

// Title of the boxes the server shows about itself (settings not found, super-debug lines).
inline constexpr const char* kServerTitle = "ZELBRIN32";

// Per-thread flags.
bool QuietErrors() noexcept;
void SetQuietErrors(bool quiet) noexcept;
bool RaiseErrorsFlag() noexcept;
void SetRaiseErrorsFlag(bool raise) noexcept;
int DataFormatFlag() noexcept;
void SetDataFormatFlag(int format) noexcept;

// The thread's debug window ("DebugForm"): at most one per thread, created on first need.
struct DebugWindow {
    std::string caption = "QPXFS32.DLL Debug output";
    std::string DebugText;
    bool visible = false;
};

enum class DebugWindowEvent { Shown, LineAdded, Closed };

// Called on the thread that owns the window: when it is shown, after each line, and when it is
// closed (the window passed is about to be discarded). Process-wide; an empty function removes
// the hook. Answers the previous hook.
using DebugWindowHook = std::function<void(DebugWindowEvent event, const DebugWindow& window)>;
DebugWindowHook SetDebugWindowHook(DebugWindowHook hook);

// The calling thread's window, or nullptr when it has none.
const DebugWindow* ThreadDebugWindow() noexcept;
// Creates the thread's window if it has none (not shown).
DebugWindow& EnsureDebugWindow();
// Creates the window if needed and shows it without waiting.
void ShowDebugWindow();
// Appends "CR LF & line" to DebugText (creating the window if needed, not showing it).
void AppendDebugLine(const std::string& line);
// Closes and discards the thread's window; its text is lost.
void CloseDebugWindow();

} // namespace zb
