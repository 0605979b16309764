// The prompt window: a message, optionally one input field, and a row of buttons built from a
// button list. GetInput (through the widget prompt service) fills it, shows it and
// waits for a button; the window never blocks other events while it waits.
//
// Controls (object names): MessageBox (the message panel), VBMessageBox (the word-wrapping
// label used for long messages), InputField, OptionButton0 (the hidden template button) and
// OptionButton1.. (the buttons of the button list, numbered from 1).
//
// Ownership: a plain top-level widget; the prompt service owns the windows it creates.
// Thread affinity: the user-interface thread.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QKeyEvent;

namespace zb {

class PromptForm : public QWidget {
    Q_OBJECT

public:
    explicit PromptForm(QWidget* parent = nullptr);

    // The window's own commands: "set keys" TAB button list, "set restriction" TAB text, and
    // "debug mode change" (accepted, no effect). Answers 0 when handled, -1 for any other.
    int LinkExecute(const QString& command);

    // The message: shorter than 256 characters into the panel, longer into the wrapping label.
    void SetMessage(const QString& message);
    // The input field: shown with the default selected when maxLength > 0, hidden otherwise.
    void SetInput(const QString& defaultInput, int maxLength);
    void SetRestriction(const QString& restriction);
    // Builds the buttons of a button list, widens the window to the row and centres it.
    void SetupControls(const QString& buttonList);

    // Shows the window and lets events run until a button answers; answers its number
    // (0: none, as after Ctrl+C).
    int WaitForAnswer();
    // Shown and still without an answer.
    bool IsWaiting() const { return waiting_ && answer_ < 0; }
    QString InputText() const;

    int ButtonCount() const { return static_cast<int>(buttons_.size()); }
    QPushButton* Button(int number) const;
    int DefaultButton() const { return defaultButton_; }
    int CancelButton() const { return cancelButton_; }
    const QString& Restriction() const { return restriction_; }

    // Presses button `number` (0: answer without a button).
    void PressButton(int number);

signals:
    void Answered(int button);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool HandleKey(QKeyEvent* event);
    // Escape's button: the cancel button, else the only button; none otherwise.
    void PressEscapeButton();
    void FocusFirst();
    void Relayout();
    void ClearButtons();
    int Px(double twips) const;

    QLabel* messageBox_ = nullptr;
    QLabel* vbMessageBox_ = nullptr;
    QLineEdit* inputField_ = nullptr;
    QPushButton* template_ = nullptr;
    std::vector<QPointer<QPushButton>> buttons_;
    QString message_;
    QString restriction_;
    int maxLength_ = 0;
    int defaultButton_ = 0;
    int cancelButton_ = 0;
    int answer_ = -1;
    bool waiting_ = false;
    int rememberedPointer_ = 0;
    int windowWidthTwips_ = 0;
};

} // namespace zb
