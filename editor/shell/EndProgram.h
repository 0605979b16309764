// Ending the editor at once (the error window's Exit, Ctrl+Q answered Yes, a start-up that
// cannot go on): every registered closer runs (the library connection, open files), the log
// and standard streams are flushed, and the process ends without the normal closing steps
// and without saving. User-interface thread only.
#pragma once

#include <functional>

namespace zb {

// Registers something to close when the program ends at once; answers an id for removal.
int AddCloser(std::function<void()> closer);
void RemoveCloser(int id);

// Runs the closers and ends the process with the exit code. Does not return, unless a test
// has replaced the ending with SetEndProgramHook.
void EndProgram(int exitCode = 0);

// Tests replace the process end (the closers still run); answers the previous hook.
using EndProgramHook = std::function<void(int exitCode)>;
EndProgramHook SetEndProgramHook(EndProgramHook hook);

} // namespace zb
