// The frame of the dialogs that choose a set of speed/feed tables by the current selection: the
// scope grid OptionGrid on top (All or Current for material, class, operation and tool), the
// dialog's own controls below it, OKButton and CancelButton at the bottom. What the speed/feed
// dialogs share (frame, centring, key preview, tag, wait, Escape and close as Cancel, window
// commands) is SFDialog's; this adds the scope. The dialog is hidden, not deleted, after each
// use, so that its choices stay for the next use in the run.
//
// The tag is empty while open, "0" after Cancel, the selection's query text after OK, which
// reads the current items at that moment. The text is for the log and the debug trace; the
// selection itself is Scope().
//
// Ownership: a window of its own, kept for the run (KeptDialog). Thread affinity: the
// user-interface thread.
#pragma once

#include "editor/speedfeed/SFDialog.h"
#include "editor/speedfeed/ScopeGridView.h"
#include "library/db/SFScope.h"

#include <QPointer>
#include <QString>

#include <functional>

class QPushButton;
class QVBoxLayout;

namespace zb {

class ScopeDialog : public SFDialog {
    Q_OBJECT

public:
    // location: the prefix of the handlers' locations ("SFGLOBAL"); captionText: the language
    // text of the caption.
    ScopeDialog(const QString& objectName, const QString& location, int captionText, QWidget* parent);

    // Shows the dialog centred, lets events run until it has an answer and answers the tag;
    // currentItems gives the main window's selection when OK is pressed.
    QString WaitForAnswer(std::function<SFKeys()> currentItems);
    // The selection made at OK.
    const SFScope& Scope() const { return scope_; }
    ScopeGridView* OptionGrid() const { return grid_; }

protected:
    // Where a dialog adds its controls, between the grid and the buttons.
    QVBoxLayout* Body() const { return body_; }
    // OK's check of the dialog's own controls; false keeps the dialog open (after saying why).
    virtual bool Acceptable() { return true; }
    // The query text of a selection.
    virtual QString QueryText(const SFScope& scope) const;
    void Cancel() override;

private:
    void OkButtonClick();

    ScopeGridView* grid_ = nullptr;
    QVBoxLayout* body_ = nullptr;
    QPushButton* okButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    std::function<SFKeys()> currentItems_;
    SFScope scope_;
};

class Procedure;
class SpeedFeedFrame;

// The first steps of a command that asks for a scope, each a step of `proc`: the table being
// edited saved, the dialog shown with the main window disabled (events running), then the dialog
// hidden and the main window enabled. Answers the tag: "0" after Cancel, empty when a step
// failed and was passed over.
QString AskScope(Procedure& proc, QWidget* mainWindow, SpeedFeedFrame* frame, ScopeDialog* form);

// The one dialog of a kind for the run, made at its first use and kept, hidden, until `owner`
// (the main window) goes. A window of its own, not a child of the main window, which is
// disabled while the dialog is open.
template <class Form> Form* KeptDialog(QWidget* owner) {
    static QPointer<Form> kept;
    if (!kept) {
        Form* form = new Form();
        kept = form;
        if (owner) QObject::connect(owner, &QObject::destroyed, form, [form] { delete form; });
    }
    return kept;
}

} // namespace zb
