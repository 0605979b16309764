// A prompt service that answers from a script, for tests of the routines that ask the user.
// Every question is recorded; a question the script has no answer for (or an answer of
// another kind) is recorded as unexpected and answered as if cancelled, so a test asserts
// Unexpected().isEmpty() and Unused() == 0 at its end.
//
// Error-window answers are letters: "R", "I", "A"; "P" prints the error report (through the
// same routine as the Print button, asking this service in turn) and "X" presses Exit, each
// followed by the letter that finally answers ("PI": print, then Ignore).
//
// Ownership: plain object, installed with ScopedPromptService. User-interface thread only.
#pragma once

#include "editor/errors/PromptService.h"

#include <QStringList>

#include <deque>
#include <vector>

namespace zb {

class ScriptedPromptService : public PromptService {
public:
    enum class Kind { Prompt, ErrorWindow, ErrorInformation, PrinterSetup, PrintFileName, MessageBox };

    struct Question {
        Kind kind;
        QString title;
        QString message;
        QString buttons;          // prompts: the button specification
        QString defaultInput;     // prompts
        ErrorWindowRequest error; // error window
        int style = 0;            // message boxes
    };

    // Answers, taken in the order given.
    ScriptedPromptService& AnswerPrompt(int button, const std::optional<QString>& input = std::nullopt);
    ScriptedPromptService& AnswerErrorWindow(const QString& letters);
    ScriptedPromptService& AnswerErrorInformation(bool ok, const QString& description,
                                                  const QString& name = {}, const QString& phone = {},
                                                  const QString& fax = {});
    ScriptedPromptService& AnswerPrinterSetup(bool ok);
    ScriptedPromptService& AnswerPrintFile(const QString& path);
    ScriptedPromptService& AnswerMessageBox(int id);

    const std::vector<Question>& Asked() const { return asked_; }
    const QStringList& Unexpected() const { return unexpected_; }
    int Unused() const { return static_cast<int>(script_.size()); }
    const std::vector<Sound>& Sounds() const { return sounds_; }

    PromptReply Prompt(const PromptRequest& request) override;
    QString ErrorWindow(const ErrorWindowRequest& request) override;
    ErrorInfoReply ErrorInformation(const ErrorInfoRequest& request) override;
    bool PrinterSetup(QPrinter& printer) override;
    QString PrintFileName(const QString& suggestedPath) override;
    int MessageBox(const QString& text, const QString& title, int style) override;
    void PlaySystemSound(Sound sound) override;

private:
    struct Answer {
        Kind kind;
        int number = 0;
        bool ok = false;
        std::optional<QString> text;
        ErrorInfoReply info;
    };
    std::optional<Answer> Take(Kind kind, const QString& what);

    std::deque<Answer> script_;
    std::vector<Question> asked_;
    QStringList unexpected_;
    std::vector<Sound> sounds_;
};

} // namespace zb
