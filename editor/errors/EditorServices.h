// Connects the editor to the hooks of the layers below it, at start-up and in tests: the
// library's ErrorMessage handler and LanguageText provider, the error trap as the guarded-steps
// handler of the calling (user-interface) thread, the platform's message-box and sound hooks
// and the library's prompt hook, all answered through the installed prompt service, and the
// status window as the reporter of long library routines. Call on the user-interface thread
// (the trap handler is per thread); the other hooks are process-wide.
#pragma once

namespace zb {

void InstallEditorServices();
// Removes them again (tests).
void RemoveEditorServices();

} // namespace zb
