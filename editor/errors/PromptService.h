// The one service behind every question the editor asks its user: prompts and message boxes,
// the error window's answer, the error information dialog, the printer setup and the choice of
// a file to print into. The widget service shows the real windows and waits for them with a
// local event loop, so other events (timers, host commands, other windows) keep running; the
// scripted service answers from a script so that tests can drive the routines that ask.
//
// Ownership: SetPromptService does not take ownership; the installer keeps the service alive
// while it is installed. Thread affinity: the user-interface thread only.
#pragma once

#include "platform/UiHooks.h"

#include <QString>

#include <optional>

class QPrinter;

namespace zb {

// GetInput's question: a title, a message, optionally one input field (maxLength > 0) and the
// buttons of a button specification ("&Yes+|&No-").
struct PromptRequest {
    QString title;
    QString message;
    QString defaultInput;
    int maxLength = 0;
    QString restriction;
    QString buttons;
};

struct PromptReply {
    QString text;   // the input field's text ("" after the cancel button)
    int button = 0; // the number of the button pressed, from 1; 0 for none (Ctrl+C)
};

// What the error window shows for one reported error.
struct ErrorWindowRequest {
    QString program;
    QString exeFile;
    std::optional<QString> fileDate; // none: the window keeps the date it showed last
    QString location;
    int errorNumber = 0;
    QString description;
    QString options; // "R", "I", "A" enable Retry, Ignore, Abort (case-sensitive)
};

// The details the error information dialog starts from, and what the user typed.
struct ErrorInfoRequest {
    QString name;
    QString phone;
    QString fax;
};
struct ErrorInfoReply {
    bool ok = false;
    QString name;
    QString phone;
    QString fax;
    QString description;
};

class PromptService {
public:
    virtual ~PromptService() = default;

    // The prompt window (GetInput, ShowMessage, NoticeMessage, ErrorMessage).
    virtual PromptReply Prompt(const PromptRequest& request) = 0;
    // The error window: answers "R", "I" or "A". Print and Exit are handled while it is open.
    virtual QString ErrorWindow(const ErrorWindowRequest& request) = 0;
    // The error information dialog of the error report.
    virtual ErrorInfoReply ErrorInformation(const ErrorInfoRequest& request) = 0;
    // The printer setup dialog; false when the user cancels.
    virtual bool PrinterSetup(QPrinter& printer) = 0;
    // The file to print into when no printer is installed; "" when the user cancels.
    virtual QString PrintFileName(const QString& suggestedPath) = 0;
    // A system message box (style and answer as platform/UiHooks.h numbers them).
    virtual int MessageBox(const QString& text, const QString& title, int style) = 0;
    virtual void PlaySystemSound(Sound sound) = 0;
};

// The installed service; the widget service until another is installed.
PromptService& Prompts();
// Installs a service (nullptr: back to the widget service); answers the previous one.
PromptService* SetPromptService(PromptService* service);

// Installs a service for the lifetime of a scope (tests).
class ScopedPromptService {
public:
    explicit ScopedPromptService(PromptService& service) : previous_(SetPromptService(&service)) {}
    ~ScopedPromptService() { SetPromptService(previous_); }
    ScopedPromptService(const ScopedPromptService&) = delete;
    ScopedPromptService& operator=(const ScopedPromptService&) = delete;

private:
    PromptService* previous_;
};

} // namespace zb
