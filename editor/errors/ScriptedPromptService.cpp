/*
 * Answers prompt-service questions from a queue of scripted answers and records each question.
 * Every handler first adds a Question to the asked list, then calls Take with its own kind. Take
 * gives the front answer only when its kind matches; otherwise it logs a line to the unexpected
 * list and leaves the queue as it is. Each handler builds its reply from the answer, or, when
 * there is none, from a fallback that stands for cancelling. Answers are used strictly in order,
 * so one mismatch leaves the rest of the script waiting for a question of the front's kind.
 */
#include "editor/errors/ScriptedPromptService.h"

#include "editor/errors/ErrorReport.h"
#include "editor/errors/Prompts.h"
#include "editor/shell/EndProgram.h"

namespace zb {

namespace {
// Kind names are used only in the texts logged by Take.
const char* KindName(ScriptedPromptService::Kind kind) {
    switch (kind) {
    case ScriptedPromptService::Kind::Prompt:
        return "prompt";
    case ScriptedPromptService::Kind::ErrorWindow:
        return "error window";
    case ScriptedPromptService::Kind::ErrorInformation:
        return "error information";
    case ScriptedPromptService::Kind::PrinterSetup:
        return "printer setup";
    case ScriptedPromptService::Kind::PrintFileName:
        return "print file";
    case ScriptedPromptService::Kind::MessageBox:
        return "message box";
    }
    return "?";
}
} // namespace

ScriptedPromptService& ScriptedPromptService::AnswerPrompt(int button, const std::optional<QString>& input) {
    script_.push_back({Kind::Prompt, button, false, input, {}});
    return *this;
}

ScriptedPromptService& ScriptedPromptService::AnswerErrorWindow(const QString& letters) {
    script_.push_back({Kind::ErrorWindow, 0, false, letters, {}});
    return *this;
}

ScriptedPromptService& ScriptedPromptService::AnswerErrorInformation(bool ok, const QString& description,
                                                                     const QString& name,
                                                                     const QString& phone,
                                                                     const QString& fax) {
    // The scripted reply is stored whole and handed back as it is by ErrorInformation.
    script_.push_back({Kind::ErrorInformation, 0, ok, std::nullopt, {ok, name, phone, fax, description}});
    return *this;
}

ScriptedPromptService& ScriptedPromptService::AnswerPrinterSetup(bool ok) {
    script_.push_back({Kind::PrinterSetup, 0, ok, std::nullopt, {}});
    return *this;
}

ScriptedPromptService& ScriptedPromptService::AnswerPrintFile(const QString& path) {
    script_.push_back({Kind::PrintFileName, 0, false, path, {}});
    return *this;
}

ScriptedPromptService& ScriptedPromptService::AnswerMessageBox(int id) {
    script_.push_back({Kind::MessageBox, id, false, std::nullopt, {}});
    return *this;
}

std::optional<ScriptedPromptService::Answer> ScriptedPromptService::Take(Kind kind, const QString& what) {
    // A mismatched kind leaves the front answer in place, so it still waits for a question of its
    // own kind.
    if (script_.empty() || script_.front().kind != kind) {
        unexpected_ << QStringLiteral("%1: %2").arg(QLatin1String(KindName(kind)), what);
        return std::nullopt;
    }
    Answer a = script_.front();
    script_.pop_front();
    return a;
}

PromptReply ScriptedPromptService::Prompt(const PromptRequest& request) {
    asked_.push_back(
        {Kind::Prompt, request.title, request.message, request.buttons, request.defaultInput, {}, 0});
    auto a = Take(Kind::Prompt, request.title + QStringLiteral(" / ") + request.message);
    ButtonSpec parsed = ParseButtonSpec(request.buttons);
    PromptReply reply;
    // Without an input field (maxLength 0) the text is empty. With one, the default input stands
    // unless the script gives a text.
    reply.text = request.maxLength > 0 ? request.defaultInput : QString();
    if (!a) {
        // No answer acts like the cancel button. When the list marks no cancel button, that is
        // button 0.
        reply.button = parsed.cancelButton;
    } else {
        reply.button = a->number;
        if (a->text) reply.text = *a->text;
    }
    // Cancel clears even scripted text. Example: with buttons "OK|Cancel-", AnswerPrompt(2, "x")
    // answers button 2 with "".
    if (reply.button != 0 && reply.button == parsed.cancelButton) reply.text.clear();
    return reply;
}

QString ScriptedPromptService::ErrorWindow(const ErrorWindowRequest& request) {
    Question q{Kind::ErrorWindow, request.program, request.description, {}, {}, request, 0};
    asked_.push_back(q);
    auto a = Take(Kind::ErrorWindow,
                  request.location + QStringLiteral(" #") + QString::number(request.errorNumber));
    // No answer, or an answer without letters, gives "A".
    if (!a || !a->text) return QStringLiteral("A");
    for (QChar c : *a->text) {
        if (c == QLatin1Char('P')) {
            // The error window's answer has already been popped, so any questions the report
            // routine asks this service are answered by the entries queued after it.
            PrintErrorReport(request, nullptr);
        } else if (c == QLatin1Char('X')) {
            EndProgram(0);
        } else {
            // Only what the window offers can answer.
            if (!request.options.contains(c)) {
                unexpected_ << QStringLiteral("error window: %1 is not enabled by \"%2\"")
                                   .arg(c)
                                   .arg(request.options);
                // A letter the window does not offer is logged and skipped. Example: "RI" with
                // options "I" answers "I".
                continue;
            }
            return QString(c);
        }
    }
    // Letters that end with only P or X also fall back to "A".
    return QStringLiteral("A");
}

ErrorInfoReply ScriptedPromptService::ErrorInformation(const ErrorInfoRequest& request) {
    asked_.push_back({Kind::ErrorInformation, request.name, {}, {}, {}, {}, 0});
    auto a = Take(Kind::ErrorInformation, request.name);
    // A missing answer gives a default-constructed reply.
    if (!a) return {};
    return a->info;
}

bool ScriptedPromptService::PrinterSetup(QPrinter&) {
    asked_.push_back({Kind::PrinterSetup, {}, {}, {}, {}, {}, 0});
    auto a = Take(Kind::PrinterSetup, {});
    // A missing answer counts as a cancelled setup.
    return a && a->ok;
}

QString ScriptedPromptService::PrintFileName(const QString& suggestedPath) {
    asked_.push_back({Kind::PrintFileName, {}, suggestedPath, {}, {}, {}, 0});
    auto a = Take(Kind::PrintFileName, suggestedPath);
    // An empty path stands for no file chosen.
    return a && a->text ? *a->text : QString();
}

int ScriptedPromptService::MessageBox(const QString& text, const QString& title, int style) {
    asked_.push_back({Kind::MessageBox, title, text, {}, {}, {}, style});
    auto a = Take(Kind::MessageBox, title + QStringLiteral(" / ") + text);
    // The fallback is Ignore for an abort/retry/ignore box and Cancel for any other style.
    if (!a) return (style & MbButtonMask) == MbAbortRetryIgnore ? IdIgnore : IdCancel;
    return a->number;
}

void ScriptedPromptService::PlaySystemSound(Sound sound) {
    // Sounds are only recorded here, never played.
    sounds_.push_back(sound);
}

} // namespace zb
