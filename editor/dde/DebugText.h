// The text of the debug window and the rule by which trace lines are added to it: each line
// is the time of day, ":" and the text; a line holding "@cls" (in any letter case) empties the
// text instead; a text longer than 30,000 characters is first cut to its last 5,000, so the
// window never grows without end. Lines are separated by CR LF. Plain class without widgets.
#pragma once

#include <QString>
#include <QTime>

namespace zb {

class DebugTextBuffer {
public:
    static constexpr qsizetype Limit = 30000;
    static constexpr qsizetype Kept = 5000;

    enum class Change { Appended, Replaced };
    // Adds a trace line. Appended: the text grew by CR LF (none for the first line) and the
    // line; Replaced: it was emptied or cut first.
    Change Add(const QString& text, const QTime& now = QTime::currentTime());
    // The line Add made last.
    const QString& LastLine() const { return last_; }
    void Clear() { text_.clear(); }
    void SetText(const QString& text) { text_ = text; }
    const QString& Text() const { return text_; }

private:
    QString text_;
    QString last_;
};

} // namespace zb
