/*
 * Runs the common window commands, splits a window's own command into word and argument, and
 * answers unknown words. WindowCommand handles "nothing" and "end" even without a window; the
 * others act on the given window. "end" and "unload" are deferred to the event loop.
 */
#include "editor/dde/WindowCommand.h"

#include "editor/errors/ErrorMessage.h"
#include "editor/shell/EndProgram.h"
#include "editor/shell/FormPlacement.h"
#include "editor/shell/LanguageTexts.h"
#include "editor/shell/RunFlags.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace zb {

bool WindowCommand(QWidget* window, const QString& command, int& reply) {
    // The whole command is lower-cased but not trimmed, so "Show " with a trailing blank matches
    // no word.
    const QString word = command.toLower();
    QPointer<QWidget> target(window);
    reply = 0;
    if (word == QLatin1String("nothing")) return true;
    if (word == QLatin1String("end")) {
        // A zero-delay timer lets the reply go back before the program ends.
        QTimer::singleShot(0, [] { EndProgram(0); });
        return true;
    }
    if (!window) return false;
    if (word == QLatin1String("refresh")) {
        window->repaint();
    } else if (word == QLatin1String("unload")) {
        // The close waits for the event loop with the window as context, and the QPointer check
        // skips it if the window is gone by then.
        QTimer::singleShot(0, window, [target] {
            if (target) target->close();
        });
    } else if (word == QLatin1String("show")) {
        // Back from the task bar as it was before, a maximised window still maximised.
        if (window->isMinimized()) window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
        window->show();
        BringToFront(window);
    } else if (word == QLatin1String("hide")) {
        window->hide();
    } else if (word == QLatin1String("restore")) {
        window->showNormal();
        BringToFront(window);
    } else if (word == QLatin1String("minimize")) {
        window->showMinimized();
    } else if (word == QLatin1String("maximize")) {
        window->showMaximized();
    } else {
        return false;
    }
    return true;
}

// For example, "Select \tSteel A" gives word "select" and argument "Steel A"; without a TAB the
// whole text is the word, lower-cased but not trimmed.
ParsedCommand ParseCommand(const QString& command) {
    ParsedCommand parsed;
    qsizetype tab = command.indexOf(QLatin1Char('\t'));
    if (tab < 0) {
        parsed.word = command.toLower();
    } else {
        parsed.word = command.left(tab).trimmed().toLower();
        parsed.argument = command.mid(tab + 1);
    }
    return parsed;
}

int UnknownCommand(const QString& word, const QString& caption) {
    // The reply is -1 in every mode; only the message depends on debug mode.
    if (DebugModeFlag) ErrorMessage(LangText(315) + word + LangText(79) + caption + "'");
    return -1;
}

} // namespace zb
