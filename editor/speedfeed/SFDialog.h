// What the speed/feed tab's small dialogs have in common: a fixed frame without control box,
// centred when shown, key preview (KeyFunctions), the result in the tag text (empty while open),
// a wait that lets events run until the tag is set, Escape and the window manager's close
// answering as Cancel does, and the window commands of the command channel.
//
// A dialog sets its answer with SetTag; WaitForAnswer clears the tag, shows the dialog centred
// and returns the answer. Ownership: a top-level widget owned by the command that shows it.
// Thread affinity: the user-interface thread.
#pragma once

#include <QString>
#include <QWidget>

namespace zb {

class SFDialog : public QWidget {
    Q_OBJECT

public:
    // objectName: the dialog's name ("ToolAddDeleteForm"); location: its handlers' prefix for
    // failures ("SFADD").
    SFDialog(const QString& objectName, const QString& location, QWidget* parent = nullptr);

    QString Tag() const { return tag_; }
    // Sets the answer; a non-empty one ends the wait.
    void SetTag(const QString& tag);
    // Clears the tag, shows the dialog centred and in front, lets events run until it has an
    // answer and returns it. The dialog stays shown; the caller hides it.
    QString WaitForAnswer();

    void SetHelpTopic(int topic);
    // The window's own commands: the common ones and "debug mode change" (no effect here);
    // others answer -1. Failures are reported under "<location>-Form_LinkExecute".
    int LinkExecute(const QString& command);

signals:
    void Answered();

protected:
    // What Escape and closing the window do (Cancel).
    virtual void Cancel() = 0;
    // The handler location "<prefix>-<name>".
    std::string Location(const char* handler) const;
    // Fixes the size to the laid-out contents.
    void FixSize();

    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QString tag_;
    QString location_;
};

} // namespace zb
