/*
 * Add stamps each text with the time; a text containing "@cls" in any case empties the buffer, and
 * text over Limit is cut to its last Kept characters, reported as Replaced.
 */
#include "editor/dde/DebugText.h"

namespace zb {

DebugTextBuffer::Change DebugTextBuffer::Add(const QString& text, const QTime& now) {
    last_ = now.toString(QStringLiteral("HH:mm:ss")) + QLatin1Char(':') + text;
    if (last_.contains(QLatin1String("@cls"), Qt::CaseInsensitive)) {
        text_.clear();
        last_.clear();
        return Change::Replaced;
    }
    Change change = Change::Appended;
    if (text_.size() > Limit) {
        text_ = text_.right(Kept);
        change = Change::Replaced;
    }
    if (!text_.isEmpty()) text_ += QLatin1String("\r\n");
    text_ += last_;
    return change;
}

} // namespace zb
