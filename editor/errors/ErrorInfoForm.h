// The error information dialog of an error report: the user's name, phone and fax (filled with
// the stored details) and a description of what the user was doing. OK with an empty
// description is refused with a message and the dialog stays open.
//
// Controls (object names): NameField, PhoneField, FaxField, DescriptionField, OKButton,
// CancelButton. Ownership: created for each report by the widget prompt service and deleted
// after it. User-interface thread only.
#pragma once

#include "editor/errors/PromptService.h"

#include <QWidget>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace zb {

class ErrorInfoForm : public QWidget {
    Q_OBJECT

public:
    explicit ErrorInfoForm(const ErrorInfoRequest& request, QWidget* parent = nullptr);

    // Shows the dialog and lets events run until OK or Cancel.
    ErrorInfoReply WaitForAnswer();

    int LinkExecute(const QString& command);

signals:
    void Answered();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void Ok();
    void Cancel();

    QLineEdit* nameField_;
    QLineEdit* phoneField_;
    QLineEdit* faxField_;
    QPlainTextEdit* descriptionField_;
    QPushButton* okButton_;
    QPushButton* cancelButton_;
    bool answered_ = false;
    bool ok_ = false;
};

} // namespace zb
