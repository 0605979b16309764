/*
 * Prints, exports to PDF and previews a page source, with a grid page source that lays a table
 * view out over pages. ContentOfView snapshots a view's visible columns: headers, widths in twips,
 * alignments and callbacks that read cells and row headers from the model at print time.
 * GridPageSource::Paginate converts twips to printer units, measures rows and, when fitting,
 * column widths and wrapped row heights, then builds a GridPageLayout whose pages PaintPage draws.
 * PrintPages drives any PageSource in the order Prepare, Paginate, then StartPage and PaintPage
 * per page, with Finished called on every way out; PrintReport, ExportReport and PreviewReport
 * wrap it with setup and error reporting.
 */
#include "editor/materials/ReportPrinting.h"

#include "editor/errors/ErrorMessage.h"
#include "editor/errors/ErrorReport.h"
#include "editor/errors/FormStatus.h"
#include "editor/errors/StatusWindow.h"
#include "editor/shell/FormPlacement.h"
#include "editor/shell/LanguageTexts.h"
#include "editor/shell/RunFlags.h"
#include "library/steps/GuardedSteps.h"

#include <QCoreApplication>
#include <QFile>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTableView>

#include <algorithm>
#include <cmath>

namespace zb {

namespace {

// Room around a cell's text, in twips.
constexpr double kCellPadding = 60;
// Smallest row header and fitted column, in twips; Paginate turns them into printer units with
// perTwip_.
constexpr double kMinRowHeaderWidth = 450;
constexpr double kMinColumnWidth = 400;
// The widest a fitted column gets, as a share of the page's width; longer texts wrap.
constexpr double kWidestColumnShare = 0.4;
// Pen widths in twips for the grid lines and the outer border.
constexpr double kGridLineTwips = 8;
constexpr double kBorderTwips = 20;
// The page header size is in points, not twips.
constexpr double kPageHeaderPoints = 12;

// The printed size is clamped to 7 to 12 points: a 14-point grid font prints at 12 and a 6-point
// one at 7.
QFont PrintFont(QFont font) {
    // A pixel-sized screen font would come out tiny at a printer's resolution.
    const double points = font.pointSizeF() > 0 ? font.pointSizeF() : 9;
    font.setPointSizeF(std::clamp(points, 7.0, 12.0));
    return font;
}

// Bold at a fixed 12 points whatever the grid font; Paginate reserves twice its line height for it
// above the grid.
QFont PageHeaderFont(const QFont& base) {
    QFont f = base;
    f.setPointSizeF(kPageHeaderPoints);
    f.setBold(true);
    return f;
}

QFont BoldFont(QFont f) {
    f.setBold(true);
    return f;
}

// The widest line of a text and the height of all its lines.
QSizeF TextBlock(const QFontMetricsF& metrics, const QString& text) {
    // A single-line text is measured directly; with line breaks the height is one line height plus
    // one line spacing for each further line, so three lines give height plus two line spacings.
    if (!text.contains(QLatin1Char('\n'))) return {metrics.horizontalAdvance(text), metrics.height()};
    const QStringList lines = text.split(QLatin1Char('\n'));
    double width = 0;
    for (const QString& line : lines)
        width = std::max(width, metrics.horizontalAdvance(line));
    return {width, metrics.height() + (lines.size() - 1) * metrics.lineSpacing()};
}

} // namespace

// PrintReport and ExportReport pass this text to PrintPages; an empty text there means no status
// window and no escape check.
QString PageSource::AbortMessage() const {
    return LangText(162);
}

// leaveOut holds model columns; hidden columns and columns of zero width are left out too. The
// cell and row-header lambdas hold the model pointer and read at print time, so the model must
// outlive the content, and a cell's column number is a position among the kept columns, mapped
// back through columns.
GridContent ContentOfView(const QTableView& view, const std::set<int>& leaveOut) {
    GridContent content;
    const QAbstractItemModel* model = view.model();
    content.font = view.font();
    if (!model) return content;
    std::vector<int> columns;
    for (int c = 0; c < model->columnCount(); ++c)
        if (!view.isColumnHidden(c) && view.columnWidth(c) > 0 && !leaveOut.count(c)) columns.push_back(c);
    for (int c : columns) {
        content.headers << model->headerData(c, Qt::Horizontal).toString();
        // Widths are kept in twips so the page keeps the proportions the grid shows, whatever the
        // screen's resolution.
        content.widthsTwips.push_back(PixelsToTwips(view.columnWidth(c), &view));
        content.alignments.push_back(int(Qt::AlignLeft | Qt::AlignVCenter));
    }
    content.rowCount = model->rowCount();
    content.cell = [model, columns](int row, int column) {
        const QModelIndex index = model->index(row, columns[static_cast<std::size_t>(column)]);
        return index.data(Qt::DisplayRole).toString();
    };
    // Alignment as the grid shows it, taken from the first row (columns align alike throughout).
    if (content.rowCount > 0)
        for (std::size_t i = 0; i < columns.size(); ++i) {
            const QVariant a = model->index(0, columns[i]).data(Qt::TextAlignmentRole);
            if (a.isValid()) content.alignments[i] = a.toInt();
        }
    content.rowHeader = [model](int row) { return model->headerData(row, Qt::Vertical).toString(); };
    return content;
}

// The printable font is set once here, so Paginate measures with the same font PaintPage draws
// with.
GridPageSource::GridPageSource(GridContent content, QString jobName, GridPrintOptions options)
    : content_(std::move(content)), jobName_(std::move(jobName)), options_(std::move(options)) {
    content_.font = PrintFont(content_.font);
}

// Resolution is in dots per inch and an inch has 1440 twips, so perTwip_ is device units per twip:
// at 1200 dpi it is about 0.833, and the 60-twip cell padding becomes 50 units.
int GridPageSource::Paginate(QPrinter& printer, const QRectF& pageRect) {
    perTwip_ = printer.resolution() / 1440.0;
    const double pad = kCellPadding * perTwip_;
    const QFontMetricsF metrics(content_.font, &printer);
    const QFontMetricsF boldMetrics(BoldFont(content_.font), &printer);
    auto metricsOf = [&](int row, int column) -> const QFontMetricsF& {
        return content_.bold && content_.bold(row, column) ? boldMetrics : metrics;
    };
    // Every row starts at one line plus padding above and below; fitted columns can only raise a
    // row's height.
    rowHeight_ = metrics.height() + 2 * pad;
    headerHeight_ = options_.columnHeaders ? rowHeight_ : 0;
    rowHeaderWidth_ = 0;
    if (options_.rowHeaders) {
        double widest = 0;
        // The row header is sized from the last row's header text only, the longest one when rows
        // are numbered, and never below the minimum width.
        if (content_.rowCount > 0 && content_.rowHeader)
            widest = metrics.horizontalAdvance(content_.rowHeader(content_.rowCount - 1));
        rowHeaderWidth_ = std::max(kMinRowHeaderWidth * perTwip_, widest + 2 * pad);
    }
    pageHeaderHeight_ = 0;
    if (!options_.pageHeader.isEmpty())
        pageHeaderHeight_ = QFontMetricsF(PageHeaderFont(content_.font), &printer).height() * 2;

    // Column widths: as the grid shows them, or as wide as the widest text up to 40 % of the page;
    // a longer text wraps onto more lines of its row.
    widths_.clear();
    rowHeights_.assign(static_cast<std::size_t>(std::max(content_.rowCount, 0)), rowHeight_);
    // A fitted column gets at most 40 % of the width beside the row headers: a 9000-unit page with
    // a 400-unit row header caps a column at 3440 units.
    const double widestColumn = (pageRect.width() - rowHeaderWidth_) * kWidestColumnShare;
    for (std::size_t c = 0; c < content_.widthsTwips.size(); ++c) {
        if (!options_.fitColumns) {
            widths_.push_back(content_.widthsTwips[c] * perTwip_);
            continue;
        }
        // Each cell's unwrapped block is measured once and kept for the height pass below, with
        // the bold metrics for cells the bold callback marks.
        std::vector<QSizeF> blocks(rowHeights_.size());
        double widest = options_.columnHeaders ? metrics.horizontalAdvance(content_.headers.value(int(c))) : 0;
        for (int r = 0; r < content_.rowCount; ++r) {
            blocks[std::size_t(r)] = TextBlock(metricsOf(r, int(c)), content_.cell(r, int(c)));
            widest = std::max(widest, blocks[std::size_t(r)].width());
        }
        // A little over the measured width, so that rounding never cuts the last letter.
        const double slack = (2 * kCellPadding + 10) * perTwip_;
        // A column is the widest text plus slack, at least the minimum width, at most the cap;
        // std::min is applied last, so a cap below the minimum width wins.
        const double width = std::min(widestColumn, std::max(std::ceil(widest) + slack, kMinColumnWidth * perTwip_));
        widths_.push_back(width);
        for (int r = 0; r < content_.rowCount; ++r) {
            double height = blocks[std::size_t(r)].height();
            // Only a text wider than its column is measured again wrapped at the column's width
            // less the slack; a row ends as tall as its tallest cell in any column, plus padding.
            if (blocks[std::size_t(r)].width() + slack > width)
                height = metricsOf(r, int(c))
                             .boundingRect(QRectF(0, 0, width - slack, 1e9), Qt::TextWordWrap, content_.cell(r, int(c)))
                             .height();
            rowHeights_[std::size_t(r)] = std::max(rowHeights_[std::size_t(r)], height + 2 * pad);
        }
    }

    // The layout gets the page height less the page header, so the header's band is kept free on
    // every page.
    GridPageMetrics m;
    m.columnWidths = widths_;
    m.rowCount = content_.rowCount;
    m.rowHeight = rowHeight_;
    m.rowHeights = rowHeights_;
    m.columnHeaderHeight = headerHeight_;
    m.rowHeaderWidth = rowHeaderWidth_;
    m.pageWidth = pageRect.width();
    m.pageHeight = pageRect.height() - pageHeaderHeight_;
    layout_ = std::make_unique<GridPageLayout>(m);
    // No columns means no pages, which PrintPages treats as Empty; maxPages caps the count
    // returned while the layout keeps all its pages.
    if (widths_.empty()) return 0;
    const int pages = layout_->PageCount();
    return options_.maxPages > 0 ? std::min(pages, options_.maxPages) : pages;
}

bool GridPageSource::PaintPage(QPainter& painter, int pageNumber, const QRectF& pageRect) {
    // A page number outside the layout, or a call before Paginate, returns false, which PrintPages
    // treats as a stop.
    if (!layout_ || pageNumber < 0 || pageNumber >= layout_->PageCount()) return false;
    const GridPage& page = layout_->Pages()[static_cast<std::size_t>(pageNumber)];
    painter.save();
    if (pageHeaderHeight_ > 0) {
        painter.setFont(PageHeaderFont(content_.font));
        painter.drawText(QRectF(pageRect.left(), pageRect.top(), pageRect.width(), pageHeaderHeight_ / 2),
                         Qt::AlignHCenter | Qt::AlignVCenter, options_.pageHeader);
    }
    const QFont boldFont = BoldFont(content_.font);
    painter.setFont(content_.font);
    const QFontMetricsF plainMetrics(content_.font, painter.device());
    const QFontMetricsF boldMetrics(boldFont, painter.device());
    const double left = pageRect.left();
    const double top = pageRect.top() + pageHeaderHeight_;
    const double pad = kCellPadding * perTwip_;

    // Where the page's rows and columns begin, and where the grid ends.
    std::vector<double> rowTops{top + headerHeight_};
    // rowTops ends with page.rowCount + 1 edges, the last being the grid's bottom; row heights are
    // indexed by the absolute row, firstRow + r.
    for (int r = 0; r < page.rowCount; ++r)
        rowTops.push_back(rowTops.back() + rowHeights_[static_cast<std::size_t>(page.firstRow + r)]);
    std::vector<double> columnLefts{left + rowHeaderWidth_};
    for (int c = 0; c < page.columnCount; ++c)
        columnLefts.push_back(columnLefts.back() + widths_[static_cast<std::size_t>(page.firstColumn + c)]);
    const double right = columnLefts.back();
    const double bottom = rowTops.back();

    // A text that fits is centred vertically; one that does not wraps from the top when columns
    // were fitted, since Paginate made the row tall enough, and is otherwise cut with an ellipsis
    // at the right. The extra unit of width absorbs rounding so a text measured to fit is not cut.
    auto text = [&](const QRectF& cell, int alignment, const QString& s, bool bold = false) {
        const QRectF inner = cell.adjusted(pad, pad, -pad, -pad);
        const QFontMetricsF& cellMetrics = bold ? boldMetrics : plainMetrics;
        painter.setFont(bold ? boldFont : content_.font);
        if (TextBlock(cellMetrics, s).width() <= inner.width() + 1) {
            painter.drawText(inner, alignment | Qt::AlignVCenter, s);
        } else if (options_.fitColumns) {
            painter.drawText(inner, alignment | Qt::AlignTop | Qt::TextWordWrap, s);
        } else {
            painter.drawText(inner, alignment | Qt::AlignVCenter,
                             cellMetrics.elidedText(s, Qt::ElideRight, inner.width()));
        }
    };

    // Header shading first, so that lines and texts stand on it.
    const QColor shade(225, 225, 225);
    if (headerHeight_ > 0) painter.fillRect(QRectF(left, top, right - left, headerHeight_), shade);
    if (rowHeaderWidth_ > 0) painter.fillRect(QRectF(left, top, rowHeaderWidth_, bottom - top), shade);

    for (int c = 0; c < page.columnCount; ++c) {
        const auto column = static_cast<std::size_t>(page.firstColumn + c);
        const double x = columnLefts[std::size_t(c)];
        const double w = widths_[column];
        if (headerHeight_ > 0)
            text(QRectF(x, top, w, headerHeight_), Qt::AlignHCenter, content_.headers.value(int(column)));
        for (int r = 0; r < page.rowCount; ++r) {
            const int row = page.firstRow + r;
            const QRectF cell(x, rowTops[std::size_t(r)], w, rowTops[std::size_t(r) + 1] - rowTops[std::size_t(r)]);
            if (content_.shaded && content_.shaded(row, int(column))) painter.fillRect(cell, shade);
            // A per-cell alignment callback overrides the column's alignment; only its horizontal
            // part is passed on, because the text lambda sets the vertical placement itself.
            const int alignment = content_.cellAlignment ? content_.cellAlignment(row, int(column))
                                                         : content_.alignments[column];
            text(cell, alignment & Qt::AlignHorizontal_Mask, content_.cell(row, int(column)),
                 content_.bold && content_.bold(row, int(column)));
        }
    }
    if (rowHeaderWidth_ > 0 && content_.rowHeader)
        for (int r = 0; r < page.rowCount; ++r)
            text(QRectF(left, rowTops[std::size_t(r)], rowHeaderWidth_,
                        rowTops[std::size_t(r) + 1] - rowTops[std::size_t(r)]),
                 Qt::AlignRight, content_.rowHeader(page.firstRow + r));

    if (options_.gridLines) {
        painter.setPen(QPen(Qt::black, kGridLineTwips * perTwip_));
        // Without a row header the first vertical line, the grid's left edge, is not drawn, and
        // without a column header the first horizontal line, the grid's top; those edges are left
        // to the border.
        for (std::size_t c = rowHeaderWidth_ > 0 ? 0 : 1; c < columnLefts.size(); ++c)
            painter.drawLine(QPointF(columnLefts[c], top), QPointF(columnLefts[c], bottom));
        for (std::size_t r = headerHeight_ > 0 ? 0 : 1; r < rowTops.size(); ++r)
            painter.drawLine(QPointF(left, rowTops[r]), QPointF(right, rowTops[r]));
    }
    if (options_.border) {
        painter.setPen(QPen(Qt::black, kBorderTwips * perTwip_));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(left, top, right - left, bottom - top));
    }
    painter.restore();
    return true;
}

std::unique_ptr<PageSource> GridReport(const QTableView& grid, const QString& jobName, const std::set<int>& leaveOut) {
    GridPrintOptions options;
    options.pageHeader = LangText(28);
    return std::make_unique<GridPageSource>(ContentOfView(grid, leaveOut), jobName, options);
}

namespace {

// Drops what has not been sent: the job, or an unfinished PDF file.
void AbandonJob(QPrinter& printer, QPainter& painter) {
    // The PDF's name is read before the abort, and the file removed only after the painter has
    // ended.
    const QString pdf = printer.outputFormat() == QPrinter::PdfFormat ? printer.outputFileName() : QString();
    printer.abort();
    painter.end();
    if (!pdf.isEmpty()) QFile::remove(pdf);
}

} // namespace

// Finish calls source.Finished on every return, including Empty, Failed and Stopped. The page
// rectangle has the paintable area's size in device units at the printer's resolution.
PrintOutcome PrintPages(PageSource& source, QPrinter& printer, const QString& abortMessage) {
    struct Finish {
        PageSource& source;
        ~Finish() { source.Finished(); }
    } finish{source};
    if (!source.Prepare()) return PrintOutcome::Empty;
    const QRectF pageRect(QPointF(0, 0), printer.pageLayout().paintRectPixels(printer.resolution()).size());
    const int pages = source.Paginate(printer, pageRect);
    if (pages <= 0) return PrintOutcome::Empty;
    QPainter painter;
    if (!painter.begin(&printer)) return PrintOutcome::Failed;
    // With no abort message no status window is shown and status stays 0, which also skips the
    // escape check below.
    const int status = abortMessage.isEmpty() ? 0 : StatusShow(abortMessage, pages);
    // EscapeFlag is cleared before the first page so an earlier key press does not stop this job.
    if (status) EscapeFlag = false;
    PrintOutcome outcome = PrintOutcome::Printed;
    for (int page = 0; page < pages; ++page) {
        if (!source.StartPage(page)) {
            outcome = PrintOutcome::Stopped;
            if (page == 0) {
                // Not one page painted: no empty page goes out.
                StatusHide(status);
                AbandonJob(printer, painter);
                return outcome;
            }
            break;
        }
        // The painter opens the first page when it begins, so newPage is needed only from the
        // second page on.
        if (page > 0 && !printer.newPage()) {
            outcome = PrintOutcome::Failed;
            break;
        }
        if (!source.PaintPage(painter, page, pageRect)) {
            outcome = PrintOutcome::Stopped;
            break;
        }
        if (!status) continue;
        StatusUpdate(status, QString(), page + 1);
        QCoreApplication::processEvents();
        // An escape after the last page is ignored, since everything has already been painted.
        if (EscapeFlag && page + 1 < pages) {
            // The user stopped the job: what has not been sent is dropped.
            EscapeFlag = false;
            StatusHide(status);
            AbandonJob(printer, painter);
            return PrintOutcome::Stopped;
        }
    }
    StatusHide(status);
    // painter.end finishes the job; if it fails the outcome is Failed even when every page was
    // painted.
    if (!painter.end()) return PrintOutcome::Failed;
    return outcome;
}

namespace {

// Only a failure gives a message, so an empty or stopped job is silent; the message names the
// output file when there is one, else the printer.
void ReportFailure(PrintOutcome outcome, const QPrinter& printer) {
    if (outcome != PrintOutcome::Failed) return;
    const QString where = printer.outputFileName().isEmpty() ? printer.printerName() : printer.outputFileName();
    ErrorMessage(LangText(901) + where);
}

// The printer (or file) chosen by `setUp`, then the pages while the window is busy.
void SetUpAndPrint(QWidget* window, PageSource& source, const char* location,
                   bool (*setUp)(QPrinter& printer, const QString& documentName)) {
    // Setup and printing are separate steps of one Procedure: a setup that does not complete
    // returns before the window is disabled, and the failure message is skipped when the print
    // step itself did not complete.
    Procedure proc{location, "RI"};
    QPrinter printer(QPrinter::HighResolution);
    bool ready = false;
    proc.step([&] { ready = setUp(printer, source.JobName()); });
    if (!ready) return;
    DisableForm(window);
    PrintOutcome outcome = PrintOutcome::Failed;
    bool ran = proc.step([&] { outcome = PrintPages(source, printer, source.AbortMessage()); });
    EnableForm(window);
    if (ran) ReportFailure(outcome, printer);
}

} // namespace

void PrintReport(QWidget* window, PageSource& source) {
    SetUpAndPrint(window, source, "ZELBRIN-PrintReport", PrintSetup);
}

void ExportReport(QWidget* window, PageSource& source) {
    SetUpAndPrint(window, source, "ZELBRIN-ExportReport", ChoosePdfFile);
}

// The source is prepared here once, and PrintPages prepares it again for each paint request the
// preview dialog makes, with Finished after each; every outcome is discarded and no abort message
// is passed, so no status window appears.
void PreviewReport(QWidget* window, PageSource& source) {
    Procedure proc{"ZELBRIN-PreviewReport", "RI"};
    bool ready = false;
    proc.step([&] { ready = source.Prepare(); });
    if (!ready) return;
    proc.step([&] {
        QPrinter printer(QPrinter::HighResolution);
        printer.setDocName(source.JobName());
        QPrintPreviewDialog preview(&printer, window);
        preview.setObjectName(QStringLiteral("PrintPreviewForm"));
        preview.setWindowTitle(source.JobName());
        // The preview opens at 90 % of the window's size.
        if (window) preview.resize(window->size() * 0.9);
        QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                         [&source](QPrinter* target) { PrintPages(source, *target); });
        preview.exec();
    });
}

} // namespace zb
