// SelectListItem, how a command selects a list entry by its text: the value's text before its
// first TAB is compared with each entry's text before its first TAB, both right-trimmed and
// without regard to letter case, and the first match becomes the selected entry, which runs
// the list's selection handling as a click would. No match, with a label and a value that are
// not empty, is reported with message 509, the label, " (", the value and message 102.
// User-interface thread only.
#pragma once

#include <QString>

class QComboBox;

namespace zb {

// Answers whether an entry was selected.
bool SelectListItem(const QString& label, QComboBox* list, const QString& value);

// The position of the first entry of a list whose number (Qt::UserRole) equals `number`;
// -1 when none does.
int FindListNumber(const QComboBox* list, int number);

} // namespace zb
