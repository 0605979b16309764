/*
 * Finds list entries: SelectListItem by the key text before the first TAB, compared without letter
 * case, and FindListNumber by the number stored in an entry's data.
 */
#include "editor/dde/SelectListItem.h"

#include "editor/errors/ErrorMessage.h"
#include "editor/shell/LanguageTexts.h"

#include <QComboBox>

namespace zb {

namespace {
// The text before the first TAB, right-trimmed.
QString Key(const QString& text) {
    // section gives the whole text when there is no TAB; for example, "Steel  \tgrade" gives
    // "Steel".
    QString key = text.section(QLatin1Char('\t'), 0, 0);
    while (!key.isEmpty() && key.back().isSpace())
        key.chop(1);
    return key;
}
} // namespace

bool SelectListItem(const QString& label, QComboBox* list, const QString& value) {
    if (!list) return false;
    const QString wanted = Key(value);
    for (int i = 0; i < list->count(); ++i) {
        // The first match wins when several entries have the same key.
        if (Key(list->itemText(i)).compare(wanted, Qt::CaseInsensitive) == 0) {
            list->setCurrentIndex(i);
            return true;
        }
    }
    // An empty label or value fails silently, without a message.
    if (!label.isEmpty() && !value.isEmpty())
        ErrorMessage(LangText(509) + label + QStringLiteral(" (") + value + LangText(102));
    return false;
}

// itemData reads Qt::UserRole; an entry with no data reads as 0, so looking up 0 can match such an
// entry.
int FindListNumber(const QComboBox* list, int number) {
    if (!list) return -1;
    for (int i = 0; i < list->count(); ++i)
        if (list->itemData(i).toInt() == number) return i;
    return -1;
}

} // namespace zb
