// The prompt service that shows the editor's real windows: PromptForm for prompts (one window
// kept for the run, a new one for each nested prompt), ErrorForm for the error window,
// ErrorInfoForm for the error information, Qt's printer and file dialogs, and message boxes.
// Every wait runs a local event loop. Ownership: the service owns the windows it keeps; they
// are top-level widgets and go with the application. User-interface thread only.
#pragma once

#include "editor/errors/PromptService.h"

#include <QPointer>

namespace zb {

class PromptForm;
class ErrorForm;

class WidgetPromptService : public PromptService {
public:
    WidgetPromptService() = default;
    ~WidgetPromptService() override;
    WidgetPromptService(const WidgetPromptService&) = delete;
    WidgetPromptService& operator=(const WidgetPromptService&) = delete;

    PromptReply Prompt(const PromptRequest& request) override;
    QString ErrorWindow(const ErrorWindowRequest& request) override;
    ErrorInfoReply ErrorInformation(const ErrorInfoRequest& request) override;
    bool PrinterSetup(QPrinter& printer) override;
    QString PrintFileName(const QString& suggestedPath) override;
    int MessageBox(const QString& text, const QString& title, int style) override;
    void PlaySystemSound(Sound sound) override;

    // The depth of open prompts and the windows in use (tests).
    int PromptDepth() const { return depth_; }
    PromptForm* FirstPromptWindow() const;

private:
    int depth_ = 0;
    QPointer<PromptForm> firstPrompt_;
    QPointer<ErrorForm> errorForm_;
};

} // namespace zb
