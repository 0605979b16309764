// The editor's log, zelbrin.log in the working folder: one entry a line, each ended by CR LF,
// the file opened, appended to and closed for every line so that nothing is lost when the
// program ends abruptly. Writing never fails towards the caller. User-interface thread.
#pragma once

#include <QString>

namespace zb {

// The log file of the working folder (the current folder while none is known).
QString LogFilePath();

// Appends one line. Line breaks inside the text are written as blanks, so every entry stays
// one line of the file.
void WriteLogLine(const QString& text);

// Deletes the log (start-up of the standard program).
void DeleteLogFile();

} // namespace zb
