// Printed reports: a report is a PageSource (its pages, each painted on request), and one set of
// routines puts any source on a printer (PrintReport: the printer setup first, then the pages
// with the abort message), into a preview (PreviewReport) or into a PDF file (ExportReport).
// The material and archive lists print through GridPageSource, which lays a grid out over as
// many pages as it needs (GridPageLayout) with column and row headers on every page, a border,
// grid lines and a page header. A further report (one speed/feed table a page, the debug
// window's text) only adds a PageSource of its own.
//
// User-interface thread only.
#pragma once

#include "editor/materials/GridPageLayout.h"

#include <QFont>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <set>
#include <vector>

class QPainter;
class QPrinter;
class QRectF;
class QTableView;
class QWidget;

namespace zb {

class PageSource {
public:
    virtual ~PageSource() = default;
    // The print job's name (and the PDF file's suggested name).
    virtual QString JobName() const = 0;
    // Lays the report out on the printer's page (pageRect: the printable area in device
    // pixels); answers the number of pages, 0 when there is nothing to print.
    virtual int Paginate(QPrinter& printer, const QRectF& pageRect) = 0;
    // Paints one page (from 0). False stops the report after the pages printed so far.
    virtual bool PaintPage(QPainter& painter, int page, const QRectF& pageRect) = 0;

    // Runs before the first layout, once per source: the questions a report asks before it
    // prints (how many tables). False prints nothing.
    virtual bool Prepare() { return true; }
    // Runs before each page is begun: false stops the report after the pages printed so far.
    virtual bool StartPage(int /*page*/) { return true; }
    // After the last page, or when the report stopped or failed.
    virtual void Finished() {}
    // The status text of a print with the pages printed so far, Escape stopping it (text 162);
    // empty for a report that shows its own progress.
    virtual QString AbortMessage() const;
};

// What a grid print shows: texts by printed column and row (from 0), the widths the grid shows
// its columns in (twips).
struct GridContent {
    QStringList headers;
    std::vector<double> widthsTwips;
    std::vector<int> alignments; // Qt::Alignment per column
    int rowCount = 0;
    std::function<QString(int row, int column)> cell; // "\n" breaks a text into lines
    std::function<QString(int row)> rowHeader;
    QFont font;
    // Optional, per cell: an alignment instead of the column's, a shaded background (the fixed
    // cells of a grid), a bold font.
    std::function<int(int row, int column)> cellAlignment;
    std::function<bool(int row, int column)> shaded;
    std::function<bool(int row, int column)> bold;
};

// The visible columns of a table view (but those left out), its row headers and its font.
GridContent ContentOfView(const QTableView& view, const std::set<int>& leaveOut = {});

struct GridPrintOptions {
    QString pageHeader;
    bool columnHeaders = true;
    bool rowHeaders = true;
    bool border = true;
    bool gridLines = true;
    // Columns as wide as their widest text (a name is never cut), at most 40 % of a page wide,
    // longer texts wrapped in their row; else as the grid shows them, texts cut to fit.
    bool fitColumns = true;
    int maxPages = 0; // 0: every page of the layout; 1: the first only
};

class GridPageSource : public PageSource {
public:
    GridPageSource(GridContent content, QString jobName, GridPrintOptions options);
    QString JobName() const override { return jobName_; }
    int Paginate(QPrinter& printer, const QRectF& pageRect) override;
    bool PaintPage(QPainter& painter, int page, const QRectF& pageRect) override;
    const GridPageLayout& Layout() const { return *layout_; }

private:
    GridContent content_;
    QString jobName_;
    GridPrintOptions options_;
    std::unique_ptr<GridPageLayout> layout_;
    std::vector<double> widths_;     // device pixels
    std::vector<double> rowHeights_; // device pixels, by row
    double perTwip_ = 1;
    double rowHeight_ = 0, headerHeight_ = 0, rowHeaderWidth_ = 0, pageHeaderHeight_ = 0;
};

// A list grid as the print command prints it: page header text 28, column and row headers,
// border and grid lines, every row.
std::unique_ptr<PageSource> GridReport(const QTableView& grid, const QString& jobName,
                                       const std::set<int>& leaveOut = {});

enum class PrintOutcome { Printed, Stopped, Empty, Failed };

// Paints every page of the source on a printer that is set up. With an abort message the status
// window shows it with the pages printed so far, and Escape stops the job (the pages not yet
// sent are dropped; an unfinished PDF file is removed). A source that stops itself (StartPage,
// PaintPage) keeps the pages printed so far.
PrintOutcome PrintPages(PageSource& source, QPrinter& printer, const QString& abortMessage = {});

// The print command: the printer setup (cancel prints nothing), then the pages with the abort
// message (text 162) while the window is busy; a printer that cannot be used is reported.
void PrintReport(QWidget* window, PageSource& source);
// The pages in a print preview window, from which they can be printed.
void PreviewReport(QWidget* window, PageSource& source);
// The pages into a PDF file the user chooses, whether or not there is a printer.
void ExportReport(QWidget* window, PageSource& source);

} // namespace zb
