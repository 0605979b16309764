// SFPrintForm, the dialog choosing the speed/feed tables to print (caption text 394): the scope
// grid with OK and Cancel. OK gives the selection's query text, "SELECT * FROM SFTABLE" when
// every row is on All.
//
// Ownership and lifetime as ScopeDialog. Thread affinity: the user-interface thread.
#pragma once

#include "editor/speedfeed/ScopeDialog.h"

namespace zb {

class SFPrintForm : public ScopeDialog {
    Q_OBJECT

public:
    explicit SFPrintForm(QWidget* parent = nullptr);

protected:
    QString QueryText(const SFScope& scope) const override;
};

} // namespace zb
