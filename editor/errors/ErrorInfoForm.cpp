/*
 * Builds the error information dialog: name, phone and fax line edits filled from the request, a
 * description editor, and OK and Cancel buttons. WaitForAnswer shows the dialog and runs events
 * until Ok or Cancel emits Answered. The reply is read from the fields only after that, so it
 * carries whatever the user typed. The answered_ flag makes the first answer final, and later
 * clicks or closes are ignored.
 */
#include "editor/errors/ErrorInfoForm.h"

#include "editor/errors/ErrorMessage.h"
#include "editor/errors/KeyCheck.h"
#include "editor/errors/WaitForSignal.h"
#include "editor/shell/FormPlacement.h"
#include "editor/shell/HelpTopics.h"
#include "editor/shell/KeyFunctions.h"
#include "editor/shell/LanguageTexts.h"
#include "editor/shell/ScreenPointer.h"
#include "library/steps/GuardedSteps.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace zb {

ErrorInfoForm::ErrorInfoForm(const ErrorInfoRequest& request, QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("ErrorInfoForm"));
    setWindowTitle(LangText(250));
    setProperty("HelpContextID", HelpTopic::ErrorInformation);
    // Sizes are given in twips and converted for this widget's screen.
    auto px = [this](double twips) { return TwipsToPixels(twips, this); };

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(px(120), px(120), px(120), px(120));
    grid->setVerticalSpacing(px(60));
    // Each label is the buddy of its line edit, so the label's mnemonic moves focus to that field.
    auto field = [&](int row, const QString& label, const char* name, const QString& value) {
        auto* l = new QLabel(label, this);
        auto* f = new QLineEdit(value, this);
        f->setObjectName(QLatin1String(name));
        l->setBuddy(f);
        grid->addWidget(l, row, 0);
        grid->addWidget(f, row, 1);
        return f;
    };
    nameField_ = field(0, LangText(542), "NameField", request.name);
    phoneField_ = field(1, LangText(384), "PhoneField", request.phone);
    faxField_ = field(2, LangText(271), "FaxField", request.fax);

    auto* prompt = new QLabel(LangText(387), this);
    prompt->setWordWrap(true);
    grid->addWidget(prompt, 3, 0, 1, 2);
    descriptionField_ = new QPlainTextEdit(this);
    descriptionField_->setObjectName(QStringLiteral("DescriptionField"));
    descriptionField_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab leaves the description editor instead of typing a tab character into it.
    descriptionField_->setTabChangesFocus(true);
    descriptionField_->setMinimumHeight(px(1000));
    descriptionField_->setMaximumHeight(px(1800));
    grid->addWidget(descriptionField_, 4, 0, 1, 2);
    prompt->setBuddy(descriptionField_);

    okButton_ = new QPushButton(LangText(60), this);
    okButton_->setObjectName(QStringLiteral("OKButton"));
    cancelButton_ = new QPushButton(LangText(42), this);
    cancelButton_->setObjectName(QStringLiteral("CancelButton"));
    for (QPushButton* b : {okButton_, cancelButton_}) {
        b->setAutoDefault(false);
        b->setMinimumWidth(px(1200));
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(okButton_);
    buttons->addSpacing(px(240));
    buttons->addWidget(cancelButton_);
    buttons->addStretch();
    grid->addLayout(buttons, 5, 0, 1, 2);

    connect(okButton_, &QPushButton::clicked, this, [this] { Ok(); });
    connect(cancelButton_, &QPushButton::clicked, this, [this] { Cancel(); });

    auto* check = new KeyCheckFilter(this);
    // The description editor is not in the watched set; only the three line edits and the two
    // buttons are.
    for (QWidget* w :
         std::initializer_list<QWidget*>{nameField_, phoneField_, faxField_, okButton_, cancelButton_})
        check->Watch(w);
    InstallKeyPreview(this);

    // Width and height are both fixed, and the height is taken from the finished layout, so the
    // dialog cannot be resized.
    setFixedWidth(px(6975 - 120));
    setFixedHeight(LayoutHeight(this));
    PositionForm(this, QStringLiteral("C"));
}

ErrorInfoReply ErrorInfoForm::WaitForAnswer() {
    show();
    BringToFront(this);
    nameField_->setFocus();
    ShowNormalPointer();
    // An answer can already arrive while these events run. The check below then skips the wait,
    // which would otherwise wait for an Answered signal that has already been sent.
    QCoreApplication::processEvents();
    if (!answered_) WaitForSignal(this, &ErrorInfoForm::Answered);
    // The fields are returned on Cancel too, so callers must check ok before using them.
    ErrorInfoReply reply;
    reply.ok = ok_;
    reply.name = nameField_->text();
    reply.phone = phoneField_->text();
    reply.fax = faxField_->text();
    reply.description = descriptionField_->toPlainText();
    return reply;
}

void ErrorInfoForm::Ok() {
    if (answered_) return;
    // A description that is empty or only whitespace is refused. The message is shown, focus goes
    // back to the editor, and the dialog keeps waiting.
    if (descriptionField_->toPlainText().trimmed().isEmpty()) {
        ErrorMessage(LangText(538));
        descriptionField_->setFocus();
        return;
    }
    ok_ = true;
    answered_ = true;
    emit Answered();
}

void ErrorInfoForm::Cancel() {
    if (answered_) return;
    ok_ = false;
    answered_ = true;
    emit Answered();
}

void ErrorInfoForm::closeEvent(QCloseEvent* event) {
    // No close box; a close from the window manager counts as Cancel.
    event->ignore();
    // Once the dialog has answered, Cancel returns at once, so later close requests do nothing and
    // the window stays until it is deleted.
    Cancel();
}

int ErrorInfoForm::LinkExecute(const QString& command) {
    // The command is trimmed and lowercased first, so " Debug Mode Change " gives 0 and any other
    // text gives -1.
    return command.trimmed().toLower() == QLatin1String("debug mode change") ? 0 : -1;
}

} // namespace zb
