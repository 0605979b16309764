/*
 * Collects report lines as runs of text, each with a font and a horizontal place, measures them on
 * the given paint device, and paints them page by page. Callers add lines in order, then call
 * Paginate once before any PaintPage. Paginate fills in the page and y of each line, and PaintPage
 * selects and draws lines by those values. The label column is shared by all rows and only grows,
 * so its final value is known only after the last Row.
 */
#include "editor/errors/ReportLines.h"

#include "editor/errors/ErrorReport.h"
#include "library/steps/GuardedSteps.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>

#include <algorithm>

namespace zb {

// perTwip_ turns twips into device pixels at 1,440 twips per inch. At 600 dpi one twip is about
// 0.417 pixels, so the 2,000-twip label column starts near 833 pixels. labelColumn_ relies on
// perTwip_ being set before it, which holds because perTwip_ is declared first.
ReportLines::ReportLines(const QPaintDevice* device, double pageWidth)
    : device_(device), pageWidth_(pageWidth), perTwip_(device->logicalDpiX() / 1440.0),
      labelColumn_(2000 * perTwip_), heading_(Font(12, true, true)), label_(Font(12, true, false)),
      plain_(Font(12, false, false)) {}

QFont ReportLines::Font(double points, bool bold, bool underline) {
    QFont f(QStringLiteral("Times New Roman"));
    f.setStyleHint(QFont::Serif);
    f.setPointSizeF(points);
    f.setBold(bold);
    f.setUnderline(underline);
    return f;
}

double ReportLines::Width(const QFont& font, const QString& text) const {
    // Measured with the target device's metrics, so widths match what that device draws.
    return QFontMetricsF(font, const_cast<QPaintDevice*>(device_)).horizontalAdvance(text);
}

double ReportLines::Height(const QFont& font) const {
    return QFontMetricsF(font, const_cast<QPaintDevice*>(device_)).lineSpacing();
}

void ReportLines::Add(std::vector<Run> runs, double height) {
    Line line;
    line.runs = std::move(runs);
    line.height = height;
    lines_.push_back(std::move(line));
}

void ReportLines::Title(const QString& title, const QFont& titleFont, const QString& right,
                        const QFont& rightFont) {
    // The line takes the taller of the two fonts' spacings, so neither run reaches into the next
    // line.
    Add({{titleFont, title, Run::Centre}, {rightFont, right, Run::Right}},
        std::max(Height(titleFont), Height(rightFont)));
}

void ReportLines::Heading(const QString& text) {
    Add({{heading_, text, Run::Left}}, Height(heading_));
}

void ReportLines::Row(const QString& label, const QString& value) {
    // A label wider than the column (a longer language, a wider font) moves the column for all
    // rows rather than being cut off at the edge.
    labelColumn_ = std::max(labelColumn_, Width(label_, label) + 60 * perTwip_);
    Add({{label_, label, Run::LabelEnd}, {plain_, QStringLiteral("  ") + value, Run::AfterLabel}},
        Height(plain_));
}

void ReportLines::Text(const QString& text) {
    Add({{plain_, text, Run::Left}}, Height(plain_));
}

void ReportLines::Wrapped(const QString& text) {
    for (const QString& line :
         ParsePrintString(text, pageWidth_, [&](const QString& s) { return Width(plain_, s); }))
        Text(line);
}

void ReportLines::Paragraphs(const QString& text) {
    QString rest = text;
    // Every \r\n first becomes \n and then every \n becomes \r\n. This makes all breaks exactly
    // \r\n without turning an existing \r\n into \r\r\n.
    rest.replace(QLatin1String("\r\n"), QLatin1String("\n"))
        .replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    const auto measure = [&](const QString& s) { return Width(plain_, s); };
    // Broken as the description of the error report is, but without its limit of 100 lines.
    qsizetype at = 0;
    while (at < rest.size()) {
        PrintLine line = NextPrintLine(rest.mid(at), pageWidth_, measure);
        Text(line.text);
        // At least one character is consumed on each pass, so a line that takes nothing cannot
        // loop forever.
        at += std::max<qsizetype>(line.consumed, 1);
    }
}

void ReportLines::Empty(int count) {
    for (int i = 0; i < count; ++i)
        Add({}, Height(plain_));
}

void ReportLines::Closing(const QString& text) {
    closing_ = text;
}

int ReportLines::Paginate(double pageHeight) {
    int page = 0;
    double y = 0;
    for (Line& line : lines_) {
        // The y > 0 test keeps a line taller than the page on the current page instead of starting
        // an empty page for it. Example: with page height 1000, a 100-high line at y 950 starts
        // page 2 at y 0.
        if (y > 0 && y + line.height > pageHeight) {
            ++page;
            y = 0;
        }
        line.page = page;
        line.y = y;
        y += line.height;
    }
    if (!closing_.isEmpty()) {
        const double h = Height(plain_);
        // The closing line sits one line height above the bottom, and the body must end one more
        // line above that. So the body has to stop at pageHeight - 2h or earlier. Example: with
        // height 1000 and h 20, a body ending at 965 gives 985 > 980, and the closing line gets a
        // page of its own.
        if (y + h > pageHeight - h) {
            ++page;
            y = 0;
        }
        closingPage_ = page;
        closingY_ = pageHeight - h;
    }
    // Pages are counted from 0, so the count is one more than the last page. An empty report still
    // gives 1.
    return page + 1;
}

void ReportLines::PaintPage(QPainter& painter, int page) const {
    // Every printing step ignores its own failure so that the rest of the report still prints.
    auto draw = [&](const QFont& font, double x, double y, const QString& text) {
        IgnoreFailure([&] {
            painter.setFont(font);
            // line.y is the top of the line; adding the ascent gives the baseline that drawText
            // expects.
            painter.drawText(QPointF(x, y + QFontMetricsF(font, painter.device()).ascent()), text);
        });
    };
    for (const Line& line : lines_) {
        if (line.page != page) continue;
        for (const Run& run : line.runs) {
            double x = 0;
            switch (run.place) {
            case Run::Left:
                x = 0;
                break;
            case Run::Centre:
                x = (pageWidth_ - Width(run.font, run.text)) / 2;
                break;
            case Run::Right:
                x = pageWidth_ - Width(run.font, run.text);
                break;
            case Run::LabelEnd:
                // Uses labelColumn_ at paint time, so every label ends at the final column even if
                // the column grew after this row was added.
                x = labelColumn_ - Width(run.font, run.text);
                break;
            case Run::AfterLabel:
                x = labelColumn_;
                break;
            }
            draw(run.font, x, line.y, run.text);
        }
    }
    if (!closing_.isEmpty() && page == closingPage_)
        draw(plain_, (pageWidth_ - Width(plain_, closing_)) / 2, closingY_, closing_);
}

} // namespace zb
