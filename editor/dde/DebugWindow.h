// Debug mode and the debug window LibraryForm: Ctrl+D in any window that uses KeyFunctions
// switches debug mode (SwitchDebugMode); while it is on, trace lines of the editor and the
// library (DebugTrace) are added to the window's text DebugText under the rule of
// DebugTextBuffer. The window's menu "&Functions" clears the text or prints it.
//
// Ownership: the one debug window is a top-level widget created when it is first shown and
// kept for the run; closing it only hides it. User-interface thread only.
#pragma once

#include "editor/dde/DebugText.h"

#include <QMainWindow>

class QAction;
class QPlainTextEdit;

namespace zb {

class PageSource;

class LibraryForm : public QMainWindow {
    Q_OBJECT

public:
    explicit LibraryForm(QWidget* parent = nullptr);

    // "debug mode change" (accepted without effect) and the common commands.
    int LinkExecute(const QString& command);
    // Adds a trace line (DebugTrace), then lets pending events other than input run so that
    // the window shows it.
    void Trace(const QString& text);
    void Clear();
    // The print of the window: a title with the date, the vendor and the customer, the text.
    std::unique_ptr<PageSource> Report() const;
    void Print();

    const DebugTextBuffer& Buffer() const { return buffer_; }
    QPlainTextEdit* DebugText() const { return debugText_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    DebugTextBuffer buffer_;
    QPlainTextEdit* debugText_;
};

// The debug window; nullptr when it was never shown and `create` is false.
LibraryForm* DebugWindow(bool create = false);

// Debug mode on: off, the window hidden and its text emptied. Off: on when PasswordCheck
// accepts, and the window shown (also when it refuses). Then "debug mode change" goes to the
// window in which the switch was made, and to the main window as well, so that its debug
// columns always follow the mode.
void SwitchDebugMode(QWidget* window);

// Whether debug mode may be turned on. Debug mode is not protected: the installation value
// that would ask for a service password is never set, so the check accepts without asking.
bool PasswordCheck();

// Makes Ctrl+D switch debug mode in every window that uses KeyFunctions (once per run).
void InstallDebugMode();

} // namespace zb
