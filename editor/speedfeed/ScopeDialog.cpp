/*
 * Builds the frame shared by the scope dialogs. A ScopeGridView sits on top, an empty body layout
 * for a subclass's controls below it, and OK and Cancel at the bottom. WaitForAnswer stores a
 * callback for the current keys and hands over to SFDialog's wait. OK runs Acceptable, then turns
 * the grid and the keys read at that moment into scope_ and a query text that becomes the tag;
 * Cancel sets the tag to "0". AskScope wraps a dialog in three steps: save the edited table, wait
 * with the main window disabled, then hide the dialog and enable the main window again.
 */
#include "editor/speedfeed/ScopeDialog.h"

#include "editor/errors/FormStatus.h"
#include "editor/shell/LanguageTexts.h"
#include "editor/speedfeed/SpeedFeedFrame.h"
#include "library/steps/GuardedSteps.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace zb {

ScopeDialog::ScopeDialog(const QString& objectName, const QString& location, int captionText, QWidget* parent)
    : SFDialog(objectName, location, parent) {
    setWindowTitle(LangText(captionText));
    // The grid reports failing clicks under the location plus this suffix, so the print form's
    // grid uses "SFPRINT-OptionGrid_ButtonClicked".
    grid_ = new ScopeGridView({ScopeItem::Material, ScopeItem::Class, ScopeItem::Operation, ScopeItem::Tool},
                              location + "-OptionGrid_ButtonClicked", this);
    body_ = new QVBoxLayout;
    okButton_ = new QPushButton(LangText(60), this);
    okButton_->setObjectName(QStringLiteral("OKButton"));
    okButton_->setDefault(true);
    cancelButton_ = new QPushButton(LangText(143), this);
    cancelButton_->setObjectName(QStringLiteral("CancelButton"));
    connect(okButton_, &QPushButton::clicked, this, [this] { OkButtonClick(); });
    connect(cancelButton_, &QPushButton::clicked, this, [this] { Cancel(); });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(okButton_);
    buttons->addWidget(cancelButton_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid_, 0, Qt::AlignHCenter);
    layout->addLayout(body_);
    layout->addLayout(buttons);
    // Called after the whole layout is built, so the fixed size covers the grid, the body and the
    // buttons.
    FixSize();
}

QString ScopeDialog::WaitForAnswer(std::function<SFKeys()> currentItems) {
    currentItems_ = std::move(currentItems);
    return SFDialog::WaitForAnswer();
}

QString ScopeDialog::QueryText(const SFScope& scope) const {
    return QString::fromStdString(SFScopeQueryText(scope));
}

void ScopeDialog::OkButtonClick() {
    Procedure proc{Location("OKButton_Click"), "RI"};
    bool accepted = false;
    proc.step([&] { accepted = Acceptable(); });
    // When the check fails or its step fails, no tag is set, so the wait goes on.
    if (!accepted) return;
    QString query;
    proc.step([&] {
        // Without a callback the grid is resolved against default SFKeys.
        scope_ = grid_->Grid().Scope(currentItems_ ? currentItems_() : SFKeys{});
        query = QueryText(scope_);
    });
    SetTag(query);
}

void ScopeDialog::Cancel() {
    SetTag(QStringLiteral("0"));
}

QString AskScope(Procedure& proc, QWidget* mainWindow, SpeedFeedFrame* frame, ScopeDialog* form) {
    proc.step([&] {
        frame->CommitPendingEdit();
        frame->SaveSF();
    });
    QString answer;
    proc.step([&] {
        DisableForm(mainWindow);
        // The callback reads the frame's selection when OK is pressed, not when the dialog opens.
        answer = form->WaitForAnswer([frame] { return frame->SelectedKeys(); });
    });
    // Hidden before the main window comes back, so that no event meets an answered dialog
    // still on the screen.
    proc.step([&] {
        form->hide();
        EnableForm(mainWindow);
        QCoreApplication::processEvents();
    });
    return answer;
}

} // namespace zb
