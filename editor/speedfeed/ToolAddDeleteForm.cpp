/*
 * Builds the scope dialog for adding or deleting a tool: directions, a scope grid over material
 * and class, OK and Cancel, all laid out and sized once in the constructor. Scope joins the fixed
 * operation and tool from the current keys with the grid's material and class choice. OK turns
 * that scope into the tool-condition text and stores it as the tag, while Cancel stores "0".
 */
#include "editor/speedfeed/ToolAddDeleteForm.h"

#include "editor/shell/FormPlacement.h"
#include "editor/shell/LanguageTexts.h"
#include "editor/speedfeed/ScopeGridView.h"
#include "library/steps/GuardedSteps.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zb {

ToolAddDeleteForm::ToolAddDeleteForm(const SFKeys& current, QWidget* parent)
    : SFDialog(QStringLiteral("ToolAddDeleteForm"), QStringLiteral("SFADD"), parent), current_(current) {
    setWindowTitle(LangText(485));
    directions_ = new QLabel(LangText(425), this);
    directions_->setObjectName(QStringLiteral("DirectionsLabel"));
    directions_->setWordWrap(true);
    grid_ = new ScopeGridView({ScopeItem::Material, ScopeItem::Class},
                              QStringLiteral("SFADD-OptionGrid_ButtonClicked"), this);
    okButton_ = new QPushButton(LangText(60), this);
    okButton_->setObjectName(QStringLiteral("OKButton"));
    okButton_->setDefault(true);
    cancelButton_ = new QPushButton(LangText(143), this);
    cancelButton_->setObjectName(QStringLiteral("CancelButton"));
    connect(okButton_, &QPushButton::clicked, this, &ToolAddDeleteForm::OkButtonClick);
    connect(cancelButton_, &QPushButton::clicked, this, &ToolAddDeleteForm::Cancel);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(okButton_);
    buttons->addWidget(cancelButton_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(directions_);
    layout->addWidget(grid_, 0, Qt::AlignHCenter);
    layout->addLayout(buttons);
    // The directions are at least 2400 twips wide, or as wide as the grid at this point if that is
    // wider, so the text never wraps narrower than the grid below it.
    directions_->setFixedWidth(std::max(TwipsToPixels(2400, this), grid_->width()));
    FixSize();
}

void ToolAddDeleteForm::SetDirections(const QString& text) {
    directions_->setText(text);
}

SFScope ToolAddDeleteForm::Scope() const {
    // Operation and tool always come from the current keys; only material and class depend on the
    // grid's choice.
    SFScope fixed;
    fixed.operation = current_.opIndex;
    fixed.tool = current_.toolName;
    return grid_->Grid().Scope(current_, fixed);
}

void ToolAddDeleteForm::OkButtonClick() {
    // With the "RI" options a failing step goes to the trap handler; unless a retry succeeds,
    // SetTag is not reached and the tag keeps its earlier value.
    Procedure proc{Location("OKButton_Click"), "RI"};
    proc.step([&] { SetTag(QString::fromStdString(SFScopeQueryText(Scope(), SFScopeText::ToolCondition))); });
}

void ToolAddDeleteForm::Cancel() {
    SetTag(QStringLiteral("0"));
}

} // namespace zb
