// Printed reports: the paging of a grid (plain arithmetic), the material list and the archive
// printed into PDF files and read back page by page (every name on some page, the headers of
// its columns and the page header on every page, the selection column left out), a cancelled
// setup printing nothing, Escape stopping a print, and the preview showing the same pages.
#include "tests/editor/EditorAppSupport.h"

#include "editor/errors/ScriptedPromptService.h"
#include "editor/errors/StatusWindow.h"
#include "editor/materials/ArchiveGrid.h"
#include "editor/materials/ArchiveListModel.h"
#include "editor/materials/GridPageLayout.h"
#include "editor/materials/InstallPage.h"
#include "editor/materials/MaterialGrid.h"
#include "editor/materials/ReportPrinting.h"
#include "editor/shell/LanguageTexts.h"
#include "editor/shell/RunFlags.h"
#include "library/db/LibraryQueries.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

using namespace zb;

// Registers both types with Qt's meta-type system, so pageLayout_data can add them as data columns
// and pageLayout can read them back with QFETCH.
Q_DECLARE_METATYPE(zb::GridPageMetrics)
Q_DECLARE_METATYPE(std::vector<zb::GridPage>)

namespace {

// The pages a grid print lays out on a default PDF page (the size the printed file has).
std::vector<GridPage> PagesOf(const QTableView& grid, const std::set<int>& leaveOut = {}) {
    GridPrintOptions options;
    // CheckGridPages expects this same text at the start of every extracted page.
    options.pageHeader = LangText(28);
    GridPageSource source(ContentOfView(grid, leaveOut), "layout", options);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    // The rectangle starts at the origin and has the printable area's size in device pixels at the
    // printer's resolution, so the layout is the one a default PDF print gets.
    const QRectF page(QPointF(0, 0), printer.pageLayout().paintRectPixels(printer.resolution()).size());
    source.Paginate(printer, page);
    return source.Layout().Pages();
}

// Every printed page shows the page header and the headers of its columns; every row's cell
// of the first printed column is on the page that holds it.
void CheckGridPages(const QStringList& pages, const QTableView& grid, const std::set<int>& leaveOut = {}) {
    // Content and layout leave out the same columns, so column 0 of the content is the first
    // printed column and header indices match the page's column range.
    const GridContent content = ContentOfView(grid, leaveOut);
    const std::vector<GridPage> layout = PagesOf(grid, leaveOut);
    QCOMPARE(pages.size(), qsizetype(layout.size()));
    for (std::size_t i = 0; i < layout.size(); ++i) {
        const QString& text = pages[qsizetype(i)];
        const GridPage& p = layout[i];
        QVERIFY2(text.startsWith(LangText(28)), qPrintable(QString("page %1").arg(i + 1)));
        // Headers are compared after simplified(), so line breaks or runs of spaces inside a
        // header need not survive text extraction.
        for (int c = p.firstColumn; c < p.firstColumn + p.columnCount; ++c)
            QVERIFY2(text.contains(content.headers[c].simplified()),
                     qPrintable(QString("page %1 lacks header %2: %3").arg(i + 1).arg(content.headers[c], text.left(400))));
        // Only pages of the first column band hold column 0, so rows are checked there; pages
        // further across are checked for their headers alone.
        if (p.firstColumn != 0) continue;
        for (int r = p.firstRow; r < p.firstRow + p.rowCount; ++r)
            QVERIFY2(text.contains(content.cell(r, 0).simplified()),
                     qPrintable(QString("page %1 lacks row %2").arg(i + 1).arg(content.cell(r, 0))));
    }
}

// Decides the print path: materialListPrinted runs only without a printer, and
// cancelledSetupPrintsNothing scripts the file dialog or the printer setup accordingly.
bool NoPrinters() {
    return QPrinterInfo::availablePrinterNames().isEmpty();
}

// Three pages; Escape is pressed while the first one prints.
class EscapeSource : public PageSource {
public:
    int painted = 0;
    QString JobName() const override { return "escape"; }
    int Paginate(QPrinter&, const QRectF&) override { return 3; }
    bool PaintPage(QPainter& painter, int page, const QRectF& rect) override {
        painter.drawText(rect, QString("page %1").arg(page + 1));
        ++painted;
        // Set after every painted page, as a pressed Escape would set it.
        EscapeFlag = true;
        return true;
    }
};

} // namespace

class PrintTest : public QObject {
    Q_OBJECT

private slots:
    // Every row has a column header 1 high and a row header 2 wide; GridPage values read first
    // row, row count, first column, column count. In "one page", 2 + 10 + 10 = 22 fits width 30
    // and 1 + 5 = 6 fits height 10; "exactly full" reaches both edges (2 + 10 + 18 = 30, 1 + 9 =
    // 10).
    void pageLayout_data() {
        QTest::addColumn<GridPageMetrics>("metrics");
        QTest::addColumn<std::vector<GridPage>>("pages");
        auto m = [](std::vector<double> widths, int rows, double pageWidth, double pageHeight, double rowHeight = 1) {
            GridPageMetrics g;
            g.columnWidths = std::move(widths);
            g.rowCount = rows;
            g.rowHeight = rowHeight;
            g.columnHeaderHeight = 1;
            g.rowHeaderWidth = 2;
            g.pageWidth = pageWidth;
            g.pageHeight = pageHeight;
            return g;
        };
        QTest::newRow("one page") << m({10, 10}, 5, 30, 10) << std::vector<GridPage>{{0, 5, 0, 2}};
        QTest::newRow("exactly full") << m({10, 18}, 9, 30, 10) << std::vector<GridPage>{{0, 9, 0, 2}};
        // Height 10 less the header leaves 9 rows a page, so 20 rows split 9, 9, 2.
        QTest::newRow("rows over pages")
            << m({10}, 20, 30, 10) << std::vector<GridPage>{{0, 9, 0, 1}, {9, 9, 0, 1}, {18, 2, 0, 1}};
        // Only two columns fit width 25 (2 + 10 + 10 = 22, a third makes 32), and every row of the
        // first band is laid out before the second band starts.
        QTest::newRow("down, then across")
            << m({10, 10, 10}, 12, 25, 10)
            << std::vector<GridPage>{{0, 9, 0, 2}, {9, 3, 0, 2}, {0, 9, 2, 1}, {9, 3, 2, 1}};
        // A column wider than the page gets a page to itself; the other two fit together (2 + 5 +
        // 5 = 12).
        QTest::newRow("column wider than a page")
            << m({50, 5, 5}, 2, 20, 10) << std::vector<GridPage>{{0, 2, 0, 1}, {0, 2, 1, 2}};
        // Rows 30 high exceed the page, so each row still gets a page of its own.
        QTest::newRow("row higher than a page")
            << m({5}, 2, 20, 10, 30) << std::vector<GridPage>{{0, 1, 0, 1}, {1, 1, 0, 1}};
        // Without rows each column band still gets one page for its headers; without columns there
        // is no page at all.
        QTest::newRow("no rows: the headers") << m({10, 10, 10}, 0, 25, 10)
                                               << std::vector<GridPage>{{0, 0, 0, 2}, {0, 0, 2, 1}};
        QTest::newRow("no columns") << m({}, 4, 25, 10) << std::vector<GridPage>{};
        // rowHeights replace the uniform height: with 9 units a page, 2 + 5 = 7 fits and adding 3
        // makes 10, so rows 0 and 1 fill the first page and 3 + 4 + 1 = 8 the second.
        GridPageMetrics wrapped = m({10}, 5, 30, 10);
        wrapped.rowHeights = {2, 5, 3, 4, 1};
        QTest::newRow("rows of their own heights") << wrapped << std::vector<GridPage>{{0, 2, 0, 1}, {2, 3, 0, 1}};
    }
    void pageLayout() {
        QFETCH(GridPageMetrics, metrics);
        QFETCH(std::vector<GridPage>, pages);
        GridPageLayout layout(metrics);
        QVERIFY(layout.Pages() == pages);
        // The last row of each non-empty page, in that page's first column, must map back to that
        // page's index.
        for (std::size_t i = 0; i < pages.size(); ++i)
            if (pages[i].rowCount > 0)
                QCOMPARE(layout.PageOf(pages[i].firstRow + pages[i].rowCount - 1, pages[i].firstColumn), int(i));
        // A row one past the end lies on no page and gives -1.
        QCOMPARE(layout.PageOf(metrics.rowCount, 0), -1);
    }

    // Without a printer the print goes to a PDF file the user names. Every material is on some
    // page; a list of hundreds keeps the column headers, row numbers and page header on every page.
    void materialListPrinted_data() {
        // pagesOfRows is the least number of pages the first column band must take.
        QTest::addColumn<int>("materials"); // 0: the starter library
        QTest::addColumn<int>("pagesOfRows");
        QTest::newRow("starter library") << 0 << 1;
        QTest::newRow("300 materials") << 300 << 5;
    }
    void materialListPrinted() {
        QFETCH(int, materials);
        QFETCH(int, pagesOfRows);
        // With a printer installed the print command goes to it instead of asking for a file.
        if (!NoPrinters()) QSKIP("a printer is installed; the PDF path is taken without one");
        zbtest::EditorFixture fx;
        zbtest::EditorSetup setup(fx);
        if (materials > 0) zbtest::WriteLargeLibrary(setup.library, materials);
        MaterialLibraryForm* form = setup.Start();
        ScriptedPromptService script;
        ScopedPromptService scope(script);
        const QString pdf = fx.working + "materials.pdf";
        script.AnswerPrintFile(pdf);
        form->ToolBar_ToolClick("ID_Print");
        QVERIFY2(script.Unexpected().isEmpty(), qPrintable(script.Unexpected().join("; ")));
        QCOMPARE(script.Asked().size(), std::size_t(1));
        // The one question asked is the file dialog, whose proposed name is the working folder,
        // LangText(358) and ".pdf".
        QCOMPARE(script.Asked()[0].message, fx.working + LangText(358) + ".pdf");
        const QStringList pages = zbtest::PdfPages(pdf);
        CheckGridPages(pages, *form->MatGrid());
        int firstBand = 0;
        // Pages whose first column is 0 make up the first column band; 300 materials must fill at
        // least five.
        for (const GridPage& p : PagesOf(*form->MatGrid()))
            firstBand += p.firstColumn == 0;
        QVERIFY2(firstBand >= pagesOfRows, qPrintable(QString("%1 pages of rows").arg(firstBand)));
        // The last row's number stands on the last page of the first band.
        QVERIFY(pages[firstBand - 1].contains(QString::number(form->MatGrid()->Model()->rowCount())));
        Connection c = setup.OpenLibrary();
        const QString all = pages.join(' ');
        // Each material name must appear somewhere in the joined text of all pages.
        for (const std::string& name : MaterialNameList(c, 1, false))
            QVERIFY2(all.contains(QString::fromStdString(name)), name.c_str());
        // After printing no status window stays open and the form is enabled again.
        QCOMPARE(OpenStatusWindows(), 0);
        QVERIFY(form->isEnabled());
    }

    // Exported without asking for a printer; the tick column is not printed.
    void archiveExported() {
        zbtest::EditorFixture fx;
        zbtest::EditorSetup setup(fx);
        MaterialLibraryForm* form = setup.Start();
        form->ViewTab()->setCurrentIndex(MaterialLibraryForm::InstallTab);
        ArchiveGrid* grid = form->Install()->Grid();
        grid->Archive()->SetTicked(0, true);
        ScriptedPromptService script;
        ScopedPromptService scope(script);
        // Named without an extension; the file written gets ".pdf" added, which is the name
        // PdfPages reads below.
        const QString pdf = fx.working + "archive";
        script.AnswerPrintFile(pdf);
        form->ToolBar_ToolClick("ID_ExportPdf");
        QVERIFY(script.Unexpected().isEmpty());
        QCOMPARE(script.Asked().size(), std::size_t(1));
        QCOMPARE(script.Asked()[0].message, fx.working + LangText(355) + ".pdf");
        const QStringList pages = zbtest::PdfPages(pdf + ".pdf");
        const std::set<int> ticks{ArchiveListModel::SelectColumn};
        // With the select column left out, the first remaining header is LangText(543), so the
        // page checks cover the printed columns only.
        QCOMPARE(ContentOfView(*grid, ticks).headers.value(0), LangText(543));
        CheckGridPages(pages, *grid, ticks);
        QVERIFY(pages.size() > 2);
    }

    void cancelledSetupPrintsNothing() {
        zbtest::EditorFixture fx;
        zbtest::EditorSetup setup(fx);
        MaterialLibraryForm* form = setup.Start();
        ScriptedPromptService script;
        ScopedPromptService scope(script);
        // The print command asks for a file when no printer is installed and opens the printer
        // setup otherwise; either is cancelled. The second file answer cancels the PDF export.
        if (NoPrinters())
            script.AnswerPrintFile("");
        else
            script.AnswerPrinterSetup(false);
        script.AnswerPrintFile("");
        form->ToolBar_ToolClick("ID_Print");
        form->ToolBar_ToolClick("ID_ExportPdf");
        QVERIFY(script.Unexpected().isEmpty());
        // Unused() of 0 means both scripted answers were consumed.
        QCOMPARE(script.Unused(), 0);
        for (const auto& q : script.Asked())
            QVERIFY(q.kind != ScriptedPromptService::Kind::Prompt);
        QVERIFY(QDir(fx.working).entryList({"*.pdf"}).isEmpty());
        QCOMPARE(OpenStatusWindows(), 0);
        QVERIFY(form->isEnabled());
    }

    // Escape during a print stops it: the unfinished file is not left behind.
    void escapeStopsThePrint() {
        zbtest::EditorFixture fx;
        const QString pdf = fx.working + "stopped.pdf";
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        EscapeSource source;
        // With an abort message the flag set by the first page stops the job after that page, and
        // the flag reads false again afterwards.
        QCOMPARE(PrintPages(source, printer, LangText(162)), PrintOutcome::Stopped);
        QCOMPARE(source.painted, 1);
        QVERIFY(!QFile::exists(pdf));
        QVERIFY(!EscapeFlag);
        QCOMPARE(OpenStatusWindows(), 0);
        // Without an abort message nothing polls Escape: every page is printed.
        EscapeSource all;
        QCOMPARE(PrintPages(all, printer, {}), PrintOutcome::Printed);
        QCOMPARE(zbtest::PdfPages(pdf).size(), 3);
        // The last page of the unstopped print leaves the flag set, so it is cleared here.
        EscapeFlag = false;
    }

    void previewShowsThePages() {
        zbtest::EditorFixture fx;
        zbtest::EditorSetup setup(fx);
        MaterialLibraryForm* form = setup.Start();
        int shown = -1;
        zbtest::WindowDriver driver;
        driver.Expect("PrintPreviewForm", [&](QWidget* w) {
            auto* preview = w->findChild<QPrintPreviewWidget*>();
            // Waits for the preview to lay out its pages before reading the count, then closes the
            // dialog with reject.
            QTRY_VERIFY(preview && preview->pageCount() > 0);
            shown = preview->pageCount();
            static_cast<QDialog*>(w)->reject();
        });
        // Queued so the click runs once the wait below is already processing events, letting the
        // driver handle the preview window while it is open.
        QTimer::singleShot(0, form, [form] { form->ToolBar_ToolClick("ID_PrintPreview"); });
        // Ends as soon as the driver has handled the window or reports it missing, after 20
        // seconds at most.
        QTRY_VERIFY_WITH_TIMEOUT(driver.Done() || !driver.Missing().isEmpty(), 20000);
        QVERIFY2(driver.Done(), qPrintable(driver.Report()));
        // The preview must show as many pages as PagesOf lays out for the same grid.
        QCOMPARE(shown, int(PagesOf(*form->MatGrid()).size()));
        QVERIFY(fx.unscripted.Asked().empty());
    }
};

ZB_EDITOR_TEST(PrintTest)
#include "PrintTest.moc"
