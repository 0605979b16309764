/*
 * Builds the global change dialog on ScopeDialog's body: two frames made by one lambda, each with
 * a +/-- pair, a percentage field and a "%" label. Factors passes the direction buttons and field
 * texts to GlobalChangeFactorsOf. Acceptable lets OK through only when that function gives no
 * refusal. The event filter on both fields selects their text when they get the focus.
 */
#include "editor/speedfeed/SFGlobalForm.h"

#include "editor/errors/ErrorMessage.h"
#include "editor/shell/LanguageTexts.h"

#include <QButtonGroup>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

namespace zb {

SFGlobalForm::SFGlobalForm(QWidget* parent)
    : ScopeDialog(QStringLiteral("SFGlobalForm"), QStringLiteral("SFGLOBAL"), 157, parent) {
    // The minus button and the field are returned through references for Factors; the plus button
    // is not kept because minus unchecked already means plus.
    auto frame = [this](const char* name, int caption, const char* plus, const char* minus, const char* field,
                        QRadioButton*& minusButton, QLineEdit*& fieldEdit) {
        auto* box = new QGroupBox(LangText(caption), this);
        box->setObjectName(QLatin1String(name));
        auto* plusButton = new QRadioButton(QStringLiteral("+"), box);
        plusButton->setObjectName(QLatin1String(plus));
        plusButton->setChecked(true);
        minusButton = new QRadioButton(QStringLiteral("--"), box);
        minusButton->setObjectName(QLatin1String(minus));
        // A separate group per frame keeps the speed and feed directions independent of each
        // other.
        auto* group = new QButtonGroup(box);
        group->addButton(plusButton);
        group->addButton(minusButton);
        fieldEdit = new QLineEdit(QStringLiteral("0"), box);
        fieldEdit->setObjectName(QLatin1String(field));
        fieldEdit->setAlignment(Qt::AlignRight);
        // The field is as wide as nine zeros.
        fieldEdit->setMaximumWidth(fontMetrics().horizontalAdvance(QStringLiteral("000000000")));
        // Its focus events go through eventFilter below.
        fieldEdit->installEventFilter(this);
        auto* row = new QHBoxLayout(box);
        row->addWidget(plusButton);
        row->addWidget(minusButton);
        row->addWidget(fieldEdit);
        row->addWidget(new QLabel(QStringLiteral("%"), box));
        Body()->addWidget(box);
    };
    frame("SpeedFrame", 71, "SpeedPlus", "SpeedMinus", "SpeedChangeField", speedMinus_, speedField_);
    frame("FeedFrame", 48, "FeedPlus", "FeedMinus", "FeedChangeField", feedMinus_, feedField_);
}

GlobalChangeFactors SFGlobalForm::Factors() const {
    // The texts are passed unparsed; reading the numbers and the limits is left to
    // GlobalChangeFactorsOf.
    return GlobalChangeFactorsOf(speedMinus_->isChecked(), speedField_->text().toStdString(), feedMinus_->isChecked(),
                                 feedField_->text().toStdString());
}

bool SFGlobalForm::Acceptable() {
    const GlobalChangeFactors f = Factors();
    // A refusal of 0 means accepted; any other value is the number of the text shown as the error.
    if (f.refusal == 0) return true;
    ErrorMessage(LangText(f.refusal));
    return false;
}

bool SFGlobalForm::eventFilter(QObject* watched, QEvent* event) {
    // A percentage field selects its whole text when it gets the focus; after the click that
    // gave it, so the click's cursor does not undo the selection.
    if (event->type() == QEvent::FocusIn && (watched == speedField_ || watched == feedField_)) {
        auto* field = static_cast<QLineEdit*>(watched);
        // The field is the timer's context, so the selection is dropped if the field is gone
        // before the timer fires.
        QTimer::singleShot(0, field, [field] { field->selectAll(); });
    }
    // The event is passed on and not consumed, so the field still gets its focus.
    return ScopeDialog::eventFilter(watched, event);
}

} // namespace zb
