#include "editor/speedfeed/SFPrintForm.h"

namespace zb {

SFPrintForm::SFPrintForm(QWidget* parent)
    : ScopeDialog(QStringLiteral("SFPrintForm"), QStringLiteral("SFPRINT"), 394, parent) {}

QString SFPrintForm::QueryText(const SFScope& scope) const {
    // The print names every table without a condition.
    if (scope == SFScope{}) return QStringLiteral("SELECT * FROM SFTABLE");
    return ScopeDialog::QueryText(scope);
}

} // namespace zb
