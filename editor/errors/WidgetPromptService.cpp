/*
 * Shows the editor's prompts, error windows, printer and file dialogs and message boxes, and
 * returns only once the user has answered. Prompt reuses one PromptForm for the outermost prompt
 * and creates a throwaway one for each nested prompt, telling them apart by depth_. ErrorWindow
 * reuses a single ErrorForm, while ErrorInformation builds a fresh form for each call. Around a
 * prompt the active window is disabled and the mouse pointer saved, and both are put back after
 * the answer.
 */
#include "editor/errors/WidgetPromptService.h"

#include "editor/dde/WindowCommand.h"
#include "editor/errors/ErrorForm.h"
#include "editor/errors/ErrorInfoForm.h"
#include "editor/errors/PromptForm.h"
#include "editor/shell/LanguageTexts.h"
#include "editor/shell/ScreenPointer.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>

#include <memory>

namespace zb {

// A QPointer reads null once Qt has deleted its window, so delete then gets a null pointer and
// does nothing.
WidgetPromptService::~WidgetPromptService() {
    // The windows may already have gone with the application.
    delete firstPrompt_.data();
    delete errorForm_.data();
}

PromptForm* WidgetPromptService::FirstPromptWindow() const {
    return firstPrompt_;
}

PromptReply WidgetPromptService::Prompt(const PromptRequest& request) {
    const int pointer = ScreenMousePointer();
    QPointer<QWidget> active = QApplication::activeWindow();
    if (active && !active->isVisible()) active = nullptr; // a prompt window hidden after its answer
    // The enabled state is remembered so the window goes back to how it was rather than simply
    // being enabled. The window's help topic is handed on to the prompt.
    const bool wasEnabled = active && active->isEnabled();
    const int helpTopic = active ? active->property("HelpContextID").toInt() : 0;
    if (active) active->setEnabled(false);
    ShowHourglass();

    // depth_ counts the prompts open at once. A prompt opened while another one is still waiting
    // finds depth_ above 1 and gets its own window, so the outer prompt's contents are not
    // overwritten.
    ++depth_;
    // A QPointer, so a window deleted during the wait reads null and the checks below skip it.
    QPointer<PromptForm> form;
    if (depth_ == 1) {
        if (!firstPrompt_) firstPrompt_ = new PromptForm();
        form = firstPrompt_;
        QCoreApplication::processEvents();
    } else {
        form = new PromptForm();
    }
    PromptReply reply;
    if (form) {
        form->setProperty("HelpContextID", helpTopic);
        form->setWindowTitle(request.title);
        form->SetInput(request.defaultInput, request.maxLength);
        // The restriction is sent only when a length limit is set.
        if (request.maxLength > 0)
            PutDdeText(form, QStringLiteral("set restriction\t") + request.restriction);
        form->SetMessage(request.message);
        PutDdeText(form, QStringLiteral("set keys\t") + request.buttons);
        reply.button = form->WaitForAnswer();
        reply.text = form->InputText();
    }

    if (active) {
        active->setEnabled(wasEnabled);
        // A window that was hidden while the prompt ran is shown again.
        if (active->isHidden()) active->show();
    }
    SetScreenMousePointer(pointer);
    if (form) {
        form->hide();
        // Only nested windows are deleted; the first one is kept for later prompts.
        if (depth_ > 1) form->deleteLater();
    }
    QCoreApplication::processEvents();
    // depth_ drops only after processEvents, so a prompt started from those events still counts as
    // nested and gets a window of its own.
    --depth_;
    return reply;
}

QString WidgetPromptService::ErrorWindow(const ErrorWindowRequest& request) {
    // Created on first use and then kept for every later error window.
    if (!errorForm_) errorForm_ = new ErrorForm();
    QPointer<ErrorForm> form = errorForm_;
    form->Fill(request);
    QString answer = form->WaitForAnswer();
    // The form may have been deleted during the wait, hence the check.
    if (form) form->hide();
    return answer;
}

ErrorInfoReply WidgetPromptService::ErrorInformation(const ErrorInfoRequest& request) {
    // The unique_ptr deletes the window when the call returns.
    auto form = std::make_unique<ErrorInfoForm>(request);
    ErrorInfoReply reply = form->WaitForAnswer();
    form->hide();
    return reply;
}

bool WidgetPromptService::PrinterSetup(QPrinter& printer) {
    QPrintDialog dialog(&printer, QApplication::activeWindow());
    return dialog.exec() == QDialog::Accepted;
}

QString WidgetPromptService::PrintFileName(const QString& suggestedPath) {
    // The '&' is stripped because the text serves as the dialog's title.
    return QFileDialog::getSaveFileName(QApplication::activeWindow(), LangText(62).remove(QLatin1Char('&')),
                                        suggestedPath, QStringLiteral("PDF (*.pdf)"));
}

int WidgetPromptService::MessageBox(const QString& text, const QString& title, int style) {
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(title);
    box.setText(text);
    box.setTextFormat(Qt::PlainText);
    switch (style & MbIconMask) {
    case MbCritical:
        box.setIcon(QMessageBox::Critical);
        break;
    case MbQuestion:
        box.setIcon(QMessageBox::Question);
        break;
    case MbExclamation:
        box.setIcon(QMessageBox::Warning);
        break;
    case MbInformation:
        box.setIcon(QMessageBox::Information);
        break;
    default:
        box.setIcon(QMessageBox::NoIcon);
        break;
    }
    // Buttons are listed in display order, and the first one becomes the default. For example,
    // MbYesNoCancel makes Yes the default.
    std::vector<std::pair<QMessageBox::StandardButton, int>> buttons;
    switch (style & MbButtonMask) {
    case MbOkCancel:
        buttons = {{QMessageBox::Ok, IdOk}, {QMessageBox::Cancel, IdCancel}};
        break;
    case MbAbortRetryIgnore:
        buttons = {
            {QMessageBox::Abort, IdAbort}, {QMessageBox::Retry, IdRetry}, {QMessageBox::Ignore, IdIgnore}};
        break;
    case MbYesNoCancel:
        buttons = {{QMessageBox::Yes, IdYes}, {QMessageBox::No, IdNo}, {QMessageBox::Cancel, IdCancel}};
        break;
    case MbYesNo:
        buttons = {{QMessageBox::Yes, IdYes}, {QMessageBox::No, IdNo}};
        break;
    case MbRetryCancel:
        buttons = {{QMessageBox::Retry, IdRetry}, {QMessageBox::Cancel, IdCancel}};
        break;
    default:
        buttons = {{QMessageBox::Ok, IdOk}};
        break;
    }
    QMessageBox::StandardButtons set;
    for (auto [b, id] : buttons)
        set |= b;
    box.setStandardButtons(set);
    box.setDefaultButton(buttons.front().first);
    const int pointer = ScreenMousePointer();
    ShowNormalPointer();
    // With standard buttons, exec answers the StandardButton that was clicked.
    auto clicked = static_cast<QMessageBox::StandardButton>(box.exec());
    SetScreenMousePointer(pointer);
    for (auto [b, id] : buttons)
        if (b == clicked) return id;
    // Closed without a button: the box's escape answer.
    if ((style & MbButtonMask) == MbAbortRetryIgnore) return IdIgnore;
    // With OK only, closing answers IdOk; every other set answers IdCancel. For example, MbYesNo
    // closed without a button gives IdCancel.
    return (style & MbButtonMask) == MbOkOnly ? IdOk : IdCancel;
}

void WidgetPromptService::PlaySystemSound(Sound) {
    // Whichever sound is asked for, the same beep plays.
    QApplication::beep();
}

} // namespace zb
