// SFGlobalForm, the dialog of the global change of speeds and feeds (caption text 157): the
// scope grid, then SpeedFrame and FeedFrame, each with its direction (SpeedPlus "+",
// SpeedMinus "--"; FeedPlus, FeedMinus) and its percentage field (SpeedChangeField,
// FeedChangeField, "0" at first, the whole text selected when the field gets the focus). OK
// refuses a decrease of more than 50 percent (525) and otherwise gives the selection's query
// text ("SELECT * FROM SFTABLE WHERE MATINDEX>0" for every table).
//
// Ownership and lifetime as ScopeDialog. Thread affinity: the user-interface thread.
#pragma once

#include "editor/speedfeed/ScopeDialog.h"
#include "library/table/GlobalChange.h"

class QLineEdit;
class QRadioButton;

namespace zb {

class SFGlobalForm : public ScopeDialog {
    Q_OBJECT

public:
    explicit SFGlobalForm(QWidget* parent = nullptr);

    // The factors of the percentages as they stand (refusal 525 for a decrease beyond 50).
    GlobalChangeFactors Factors() const;

protected:
    bool Acceptable() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QRadioButton* speedMinus_ = nullptr;
    QRadioButton* feedMinus_ = nullptr;
    QLineEdit* speedField_ = nullptr;
    QLineEdit* feedField_ = nullptr;
};

} // namespace zb
