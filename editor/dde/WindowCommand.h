// The command words every window of the editor accepts, the parsing of a window's own
// commands (a word, optionally a TAB and an argument), Form_LinkExecute as every window runs
// it, and each window's invisible DDE text box, through which the editor sends a window a
// command from inside (start-up, prompts, the debug-mode switch). User-interface thread only.
#pragma once

#include "library/steps/GuardedSteps.h"

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace zb {

// The common commands: "refresh", "unload", "end", "show", "hide", "restore", "minimize",
// "maximize", "nothing", compared with the whole text in lower case, and "sendkeys " followed
// by key strokes (SendKeys.h) for the window that has the focus. Answers true when the text
// was one of them, with the reply set (0; 5 for key strokes that cannot be read). Closing and
// ending happen after the reply has gone out (they would otherwise end the program before
// answering).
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

// A window's own commands after the common ones: the reply, or nothing for a word the window
// does not know.
using OwnCommands = std::function<std::optional<int>(const ParsedCommand& parsed)>;

// Form_LinkExecute of a window: WindowCommand first, then the window's own commands, then
// "debug mode change" (accepted without effect unless the window has its own), any other
// word UnknownCommand with the window's caption. Runs as a guarded procedure under the
// window's location ("ZELBRIN-Form_LinkExecute") with Retry and Ignore; a failure's error
// number is the reply. `handler` replaces the error trap (the error window cannot report its
// own failures through itself).
int FormLinkExecute(QWidget* window, const char* location, const QString& command,
                    const OwnCommands& own = {}, TrapHandler handler = {});

// Gives a window its invisible text box "DDE" (DDE_Change): a text put into it runs through
// `execute`, reply ignored, and the box is emptied again.
void AddDdeTextBox(QWidget* window, std::function<int(const QString&)> execute);
// Puts a command into a window's DDE text box, which runs it there. False when the window has
// no such box.
bool PutDdeText(QWidget* window, const QString& command);

} // namespace zb
