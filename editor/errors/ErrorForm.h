// The error window: what failed, where, and the choice of Retry, Ignore, Abort, Exit, or
// printing an error report. One window serves every report: it is created at the first
// reported error and kept, hidden, between reports; a report that arrives while another waits
// refills it, and the one answer ends both waits.
//
// Controls (object names): ProgramField, EXEField, DateField, LocationField, NumberField,
// DescriptionField, Directions, RetryButton, IgnoreButton, AbortButton, PrintButton,
// ExitButton and the explanations RetryMsg, IgnoreMsg, AbortMsg, PrintMsg, ExitMsg.
// Keys: r, i, a press Retry, Ignore, Abort and e, x press Exit, each only when enabled.
//
// Ownership: the widget prompt service creates and keeps the window. User-interface thread.
#pragma once

#include "editor/errors/PromptService.h"

#include <QWidget>

class QLabel;
class QPushButton;

namespace zb {

class ErrorForm : public QWidget {
    Q_OBJECT

public:
    explicit ErrorForm(QWidget* parent = nullptr);

    // Clears the answer and fills the window from a report (the date only when given).
    void Fill(const ErrorWindowRequest& request);
    // Shows the window and lets events run until it has an answer ("R", "I" or "A").
    QString WaitForAnswer();
    const QString& Answer() const { return answer_; }

    // The report as the window shows it, for the printed error report.
    ErrorWindowRequest Shown() const;

    // The window's command handler: "debug mode change" is accepted; others answer -1.
    int LinkExecute(const QString& command);

signals:
    void Answered();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void SetAnswer(const QString& letter);
    bool HandleKey(QKeyEvent* event);
    void Print();
    void Exit();

    QLabel* programField_;
    QLabel* exeField_;
    QLabel* dateField_;
    QLabel* locationField_;
    QLabel* numberField_;
    QLabel* descriptionField_;
    QLabel* directions_;
    QPushButton* retryButton_;
    QPushButton* ignoreButton_;
    QPushButton* abortButton_;
    QPushButton* printButton_;
    QPushButton* exitButton_;
    ErrorWindowRequest request_;
    QString answer_;
};

} // namespace zb
