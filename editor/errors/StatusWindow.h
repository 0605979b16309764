// The status window: a message and up to two progress rows shown during long runs, driven by
// MessageWindow and its wrappers. Up to ten status windows are open at once; a caller keeps
// the handle (1..10) that StatusShow gave it, 0 meaning none. The window's own keys go to
// KeyFunctions, and Escape also sets EscapeFlag, which long runs poll.
//
// Controls (object names): MessageBox, FromXLabel, XStatus, ToXLabel, FromYLabel, YStatus,
// ToYLabel. Ownership: the windows belong to the status slots. User-interface thread only.
#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QProgressBar;

namespace zb {

class StatusForm : public QWidget {
    Q_OBJECT

public:
    explicit StatusForm(QWidget* parent = nullptr);

    // "debug mode change" (accepted without effect) and the common commands.
    int LinkExecute(const QString& command);

    void SetMessage(const QString& message);
    // Shows the row with 0 of `maximum` (maximum > 0), or hides it.
    void SetupRow(bool y, double maximum);
    // Shows `value` of the row's maximum as a percentage (at most 100).
    void UpdateRow(bool y, double value);
    int Percent(bool y) const;
    bool RowVisible(bool y) const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Relayout();

    QLabel* messageBox_;
    QLabel* from_[2];
    QProgressBar* bar_[2];
    QLabel* to_[2];
};

// The command routine: "show" (gives the handle), "update status", "update text", "hide".
// Failures go to the error trap under "STATUS-MessageWindow".
void MessageWindow(const QString& command, const QString& text, int& handle, double x = 0, double y = 0);

// The wrappers, which ignore every failure of their own.
int StatusShow(const QString& message, double xMaximum = 0, double yMaximum = 0);
void StatusUpdate(int handle, const QString& message, double x, double y = 0);
void StatusText(int handle, const QString& message);
void StatusHide(int handle);

// The status window as the progress reporter of long library routines (library/steps/Status.h).
// EscapeRequested answers EscapeFlag and clears it.
class StatusReporter;
StatusReporter& EditorStatusReporter();

// The window behind a handle (nullptr when none) and the count of open ones.
StatusForm* StatusWindow(int handle);
int OpenStatusWindows();

} // namespace zb
