#include "editor/dde/WindowCommand.h"

#include "editor/dde/SendKeys.h"
#include "editor/errors/ErrorMessage.h"
#include "editor/shell/EndProgram.h"
#include "editor/shell/FormPlacement.h"
#include "editor/shell/LanguageTexts.h"
#include "editor/shell/RunFlags.h"

#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace zb {

bool WindowCommand(QWidget* window, const QString& command, int& reply) {
    const QString word = command.toLower();
    QPointer<QWidget> target(window);
    reply = 0;
    if (word == QLatin1String("nothing")) return true;
    if (word.startsWith(QLatin1String("sendkeys "))) {
        // The keys keep their letter case: "+" and capitals mean Shift.
        reply = SendKeys(command.mid(9), window);
        return true;
    }
    if (word == QLatin1String("end")) {
        QTimer::singleShot(0, [] { EndProgram(0); });
        return true;
    }
    if (!window) return false;
    if (word == QLatin1String("refresh")) {
        window->repaint();
    } else if (word == QLatin1String("unload")) {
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
    if (DebugModeFlag) ErrorMessage(LangText(315) + word + LangText(79) + caption + "'");
    return -1;
}

int FormLinkExecute(QWidget* window, const char* location, const QString& command, const OwnCommands& own,
                    TrapHandler handler) {
    int reply = -1;
    Procedure proc{location, "RI"};
    if (handler) proc.handler(std::move(handler));
    proc.filter([&reply](const RuntimeError& error, int) -> std::optional<char> {
        reply = error.Number();
        return std::nullopt;
    });
    proc.step([&] {
        if (WindowCommand(window, command, reply)) return;
        const ParsedCommand parsed = ParseCommand(command);
        if (own)
            if (std::optional<int> answered = own(parsed)) {
                reply = *answered;
                return;
            }
        if (parsed.word == QLatin1String("debug mode change")) {
            reply = 0;
            return;
        }
        reply = UnknownCommand(parsed.word, window ? window->windowTitle() : QString());
    });
    return reply;
}

namespace {
QLineEdit* DdeTextBox(QWidget* window) {
    return window ? window->findChild<QLineEdit*>(QStringLiteral("DDE"), Qt::FindDirectChildrenOnly)
                  : nullptr;
}
} // namespace

void AddDdeTextBox(QWidget* window, std::function<int(const QString&)> execute) {
    if (!window || DdeTextBox(window)) return;
    auto* box = new QLineEdit(window);
    box->setObjectName(QStringLiteral("DDE"));
    box->setMaxLength(1 << 30);
    box->setFocusPolicy(Qt::NoFocus);
    box->hide();
    QObject::connect(box, &QLineEdit::textChanged, box,
                     [box, execute = std::move(execute)](const QString& text) {
                         if (text.isEmpty()) return;
                         execute(text);
                         box->clear();
                     });
}

bool PutDdeText(QWidget* window, const QString& command) {
    QLineEdit* box = DdeTextBox(window);
    if (!box) return false;
    // The same text again must run again.
    box->clear();
    box->setText(command);
    return true;
}

} // namespace zb
