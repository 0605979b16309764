// The printed text reports of the editor (the error report, the debug window's print) laid out
// as lines on pages, in one style: Times New Roman; a title with a text at the right edge of
// the same line; sections headed in bold underlined 12 points; rows whose bold label ends at
// one column for the whole report (2,000 twips from the left edge, further right when a label
// is wider) followed by two blanks and the plain value; plain and wrapped text; a closing
// line at the bottom of the last page. User-interface thread only.
#pragma once

#include <QFont>
#include <QString>

#include <vector>

class QPaintDevice;
class QPainter;

namespace zb {

class ReportLines {
public:
    // `device` (the printer) measures the texts; widths and heights are in its pixels.
    ReportLines(const QPaintDevice* device, double pageWidth);

    static QFont Font(double points, bool bold, bool underline);

    // The title centred on the page width, `right` ending at the right edge of the same line.
    void Title(const QString& title, const QFont& titleFont, const QString& right, const QFont& rightFont);
    void Heading(const QString& text);
    void Row(const QString& label, const QString& value);
    // One plain line, cut at the page's edge.
    void Text(const QString& text);
    // Plain text broken into lines of the page width (ParsePrintString, at most 100 lines).
    void Wrapped(const QString& text);
    // Each text line of a long text, broken where it is wider than the page; lines are never
    // dropped.
    void Paragraphs(const QString& text);
    void Empty(int count = 1);
    // Centred at the bottom of the last page, on a page of its own when the last one is full.
    void Closing(const QString& text);

    // Distributes the lines over pages of this height; answers the number of pages.
    int Paginate(double pageHeight);
    void PaintPage(QPainter& painter, int page) const;

private:
    struct Run {
        QFont font;
        QString text;
        enum Place { Left, Centre, Right, LabelEnd, AfterLabel } place = Left;
    };
    struct Line {
        std::vector<Run> runs;
        double height = 0;
        int page = 0;
        double y = 0;
    };
    double Width(const QFont& font, const QString& text) const;
    double Height(const QFont& font) const;
    void Add(std::vector<Run> runs, double height);

    const QPaintDevice* device_;
    double pageWidth_;
    double perTwip_;
    double labelColumn_;
    std::vector<Line> lines_;
    QString closing_;
    int closingPage_ = 0;
    double closingY_ = 0;
    QFont heading_, label_, plain_;
};

} // namespace zb
