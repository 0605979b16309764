// Run-wide flags of the editor. All of them belong to the user-interface thread.
#pragma once

namespace zb {

// The library is reached through a connection string from settings.ini rather than the file
// in the data folder.
extern bool SqlModeFlag;
// The program runs from a development folder (its own folder is named SOURCE).
extern bool DevelopmentRun;
// Debug mode, switched from the debug window; makes the error trap report what it otherwise
// settles silently.
extern bool DebugModeFlag;
// Set when Escape is pressed in a window that uses KeyFunctions; long runs poll and clear it.
extern bool EscapeFlag;

} // namespace zb
