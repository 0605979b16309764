// The command words every window of the editor accepts, and the parsing of a window's own
// commands (a word, optionally a TAB and an argument). User-interface thread only.
#pragma once

#include <QString>

class QWidget;

namespace zb {

// The common commands: "refresh", "unload", "end", "show", "hide", "restore", "minimize",
// "maximize", "nothing", compared with the whole text in lower case. Answers true when the
// text was one of them, with the reply set (0). Closing and ending happen after the reply has
// gone out (they would otherwise end the program before answering).
bool WindowCommand(QWidget* window, const QString& command, int& reply);

// A window's own command: the word in lower case (trimmed when a TAB follows it) and the rest
// after the first TAB with its letter case kept.
struct ParsedCommand {
    QString word;
    QString argument;
};
ParsedCommand ParseCommand(const QString& command);

// An unknown command: reply -1; in debug mode also ErrorMessage with texts 315 and 79.
int UnknownCommand(const QString& word, const QString& caption);

} // namespace zb
