/*
 * Holds the answer in tag_ and lets a caller wait for it. SetTag emits Answered for a non-empty
 * tag, and WaitForAnswer runs events in WaitForSignal until that signal arrives. Escape and the
 * window's close both go to the subclass's Cancel, which sets the tag.
 */
#include "editor/speedfeed/SFDialog.h"

#include "editor/dde/WindowCommand.h"
#include "editor/errors/WaitForSignal.h"
#include "editor/shell/FormPlacement.h"
#include "editor/shell/KeyFunctions.h"
#include "library/steps/GuardedSteps.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLayout>

namespace zb {

SFDialog::SFDialog(const QString& objectName, const QString& location, QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), location_(location) {
    setObjectName(objectName);
    // The dialog is kept on close, so its owner can read Tag afterwards and show it again.
    setAttribute(Qt::WA_DeleteOnClose, false);
    InstallKeyPreview(this);
}

void SFDialog::SetTag(const QString& tag) {
    tag_ = tag;
    // An empty tag emits nothing, so it cannot end a wait.
    if (!tag_.isEmpty()) emit Answered();
}

QString SFDialog::WaitForAnswer() {
    tag_.clear();
    show();
    PositionForm(this, QStringLiteral("C"));
    BringToFront(this);
    // This covers an answer set while the dialog was being shown or placed, before the wait began;
    // otherwise the signal would already have passed.
    if (tag_.isEmpty()) WaitForSignal(this, &SFDialog::Answered);
    return tag_;
}

void SFDialog::SetHelpTopic(int topic) {
    setProperty("HelpContextID", topic);
}

int SFDialog::LinkExecute(const QString& command) {
    // -1 is what the caller gets if the step does not set a reply.
    int reply = -1;
    Procedure proc{Location("Form_LinkExecute"), "RI"};
    proc.step([&] {
        if (WindowCommand(this, command, reply)) return;
        ParsedCommand parsed = ParseCommand(command);
        // A command that WindowCommand does not handle gets 0 for "debug mode change", and
        // UnknownCommand's result for anything else.
        reply = parsed.word == QLatin1String("debug mode change") ? 0 : UnknownCommand(parsed.word, windowTitle());
    });
    return reply;
}

std::string SFDialog::Location(const char* handler) const {
    return location_.toStdString() + "-" + handler;
}

void SFDialog::FixSize() {
    if (layout()) layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void SFDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        Cancel();
        return;
    }
    QWidget::keyPressEvent(event);
}

void SFDialog::closeEvent(QCloseEvent* event) {
    // The window manager's close counts as Cancel.
    if (tag_.isEmpty()) Cancel();
    QWidget::closeEvent(event);
}

} // namespace zb
