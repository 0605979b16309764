// Starting a program detached, without waiting for it.
#pragma once

#include <string>
#include <vector>

namespace zb {

enum class WindowStyle { Normal, Minimized };

// Starts `program` with `args` in a new session and answers its process id. The new process
// is not a child that must be reaped. Failure throws RuntimeError with the run-time's
// number: 53 (file not found), 70 (permission denied), 5 (anything else).
// "<folder>/zelbrin.exe" style names are resolved to the program of that base name
// without ".exe" in the same folder when the exact name does not exist.
int StartDetached(const std::string& program, const std::vector<std::string>& args = {},
                  WindowStyle style = WindowStyle::Normal);

// Whether a process id is alive (used by tests).
bool ProcessAlive(int pid);

} // namespace zb
