/*
 * Builds the speed/feed table print. SFTableReport asks for a scope through the kept SFPrintForm
 * and, unless the answer is empty or "0", makes an SFTablePages from the library connection, the
 * chosen scope and copies of the tab's list entries. SFTablePages is then driven as a PageSource.
 * Prepare opens the selection's key rows once and decides whether to print at all. Paginate
 * records the printer and page rectangle and answers one page per table. StartPage moves to a
 * table, loads it into the one SFGridModel and builds a one-page GridPageSource, which PaintPage
 * draws. Finished, which the destructor also calls, hides the status window and drops that page.
 */
#include "editor/speedfeed/SFTablePrint.h"

#include "editor/errors/ErrorMessage.h"
#include "editor/errors/Prompts.h"
#include "editor/errors/StatusWindow.h"
#include "editor/shell/LanguageTexts.h"
#include "editor/shell/ProgramSettings.h"
#include "editor/shell/RunFlags.h"
#include "editor/shell/Startup.h"
#include "editor/speedfeed/SFGridModel.h"
#include "editor/speedfeed/SFPrintForm.h"
#include "editor/speedfeed/SpeedFeedFrame.h"
#include "library/numbers/NumberFormat.h"
#include "library/steps/GuardedSteps.h"
#include "library/steps/Messages.h"
#include "library/table/SFGridLayout.h"
#include "library/table/SFLib.h"

#include <QApplication>
#include <QBrush>
#include <QComboBox>
#include <QCoreApplication>
#include <QFont>
#include <QPrinter>

#include <algorithm>

namespace zb {

namespace {

// Linear search that answers the first match, so with entries {"A",3} and {"B",3}, key 3 gives
// "A".
QString NameOf(const std::vector<ListEntry>& entries, int number) {
    for (const ListEntry& e : entries)
        if (e.number == number) return QString::fromStdString(e.text);
    return QStringLiteral("?");
}

// Takes each item's text and its data read as an int; an item whose data is not a number gets 0
// from QVariant::toInt.
std::vector<ListEntry> EntriesOf(const QComboBox* list) {
    std::vector<ListEntry> entries;
    for (int i = 0; i < list->count(); ++i)
        entries.push_back({list->itemText(i).toStdString(), list->itemData(i).toInt()});
    return entries;
}

} // namespace

SFTableNames NamesOf(const SFPrintLists& lists, int matIndex, int classIndex, int opIndex, const QString& tool) {
    return {NameOf(lists.materials, matIndex), NameOf(lists.classes, classIndex), NameOf(lists.operations, opIndex),
            tool};
}

QString SFTableHeading(const SFTableNames& n) {
    return LangText(362) + n.material + LangText(1) + n.className + LangText(3) + n.operation + LangText(4) + n.tool;
}

QString SFTableStatusText(const SFTableNames& n) {
    return LangText(397) + "\n" + n.material + "\n" + n.className + "\n" + n.operation + " - " + n.tool + "\n" +
           LangText(392);
}

GridContent SFTableContent(const SFGridModel& model, const SpeedFeedTable& table, const QFont& font) {
    const SFGridLayout& layout = model.Layout();
    // The rows and columns that hold the table: its rows under the titles; the operation's
    // columns, and for a table with column headers only the pairs it has.
    const int lastRow = kFirstDataRow - 1 + (layout.Kind() == 0 ? 1 : std::clamp<int>(table.Rows, 0, kMaxTableRows));
    const int lastColumn =
        layout.Kind() == 2 ? kFirstDataColumn - 1 + std::clamp<int>(table.Cols, 0, kMaxTableCols) : kGridColumns;
    // Both vectors hold 1-based grid numbers of the visible rows and columns; printed row i is
    // grid row rows[i], so hidden rows leave no gaps on the page.
    std::vector<int> rows, columns;
    for (int r = 1; r <= lastRow; ++r)
        if (layout.RowVisible(r)) rows.push_back(r);
    for (int c = 1; c <= lastColumn; ++c)
        if (layout.ColumnVisible(c)) columns.push_back(c);

    GridContent content;
    content.font = font;
    content.rowCount = static_cast<int>(rows.size());
    // Every printed column gets an empty header, 1200 twips and right, vertically centred
    // alignment; the cell alignment callback below can change the alignment of single cells.
    for (std::size_t i = 0; i < columns.size(); ++i) {
        content.headers << QString();
        content.widthsTwips.push_back(1200);
        content.alignments.push_back(int(Qt::AlignRight | Qt::AlignVCenter));
    }
    const SFGridModel* m = &model;
    // The lambdas take the model by pointer and the two vectors by value, so the content still
    // works after this function returns. index turns 1-based grid numbers into the model's 0-based
    // (row, column), while Text takes (column, row) 1-based.
    auto index = [m, rows, columns](int row, int column) {
        return m->index(rows[static_cast<std::size_t>(row)] - 1, columns[static_cast<std::size_t>(column)] - 1);
    };
    content.cell = [m, rows, columns](int row, int column) {
        return m->Text(columns[static_cast<std::size_t>(column)], rows[static_cast<std::size_t>(row)]);
    };
    content.cellAlignment = [index](int row, int column) {
        return index(row, column).data(Qt::TextAlignmentRole).toInt();
    };
    // A cell is shaded whenever the model gives it any background value, whatever its colour.
    content.shaded = [index](int row, int column) { return index(row, column).data(Qt::BackgroundRole).isValid(); };
    content.bold = [index](int row, int column) {
        const QVariant f = index(row, column).data(Qt::FontRole);
        return f.isValid() && f.value<QFont>().bold();
    };
    return content;
}

SFTablePages::SFTablePages(Connection& connection, SFScope scope, SFPrintLists lists, const sf::OperationTable& ops)
    : connection_(connection), scope_(std::move(scope)), lists_(std::move(lists)), ops_(ops),
      model_(std::make_unique<SFGridModel>()) {}

SFTablePages::~SFTablePages() {
    Finished();
}

QString SFTablePages::JobName() const {
    return LangText(394);
}

bool SFTablePages::Prepare() {
    // The first answer is cached in prepared_, so later calls neither reopen the rows nor ask
    // again.
    if (prepared_) return *prepared_;
    rows_ = OpenSFScope(connection_, scope_, LockType::ReadOnly);
    // No tables gives an error and false. More than one asks first and goes on only when the
    // answer is 1. Exactly one prints without asking.
    if (Tables() == 0) {
        ErrorMessage(LangText(372));
        prepared_ = false;
    } else if (Tables() > 1) {
        prepared_ = ShowMessage(396, LangText(131) + QString::number(Tables()) + LangText(29), YesNoButtons) == 1;
    } else {
        prepared_ = true;
    }
    return *prepared_;
}

int SFTablePages::Paginate(QPrinter& printer, const QRectF& pageRect) {
    printer_ = &printer;
    pageRect_ = pageRect;
    // Before Prepare, or after a refused Prepare, the report has 0 pages.
    return prepared_ && *prepared_ ? Tables() : 0;
}

bool SFTablePages::StartPage(int page) {
    // Pages out of range, and any call before Paginate, are refused.
    if (page < 0 || page >= Tables() || !printer_) return false;
    if (!status_) {
        // The status window is made on the first started page, with Tables() as its range.
        // EscapeFlag is cleared at that moment so that an Escape pressed earlier does not stop
        // this print.
        EscapeFlag = false;
        status_ = StatusShow(LangText(397) + "\n" + LangText(392), Tables());
    }
    // The page number is the record position in the selection.
    rows_.Move(page);
    auto key = [this](const char* field) { return static_cast<int>(FieldNumber(rows_[field])); };
    const int op = key("OPINDEX");
    const SFTableNames names = NamesOf(lists_, key("MATINDEX"), key("CLASSINDEX"), op,
                                       QString::fromStdString(FieldText(rows_["TOOLNAME"])));
    StatusUpdate(status_, SFTableStatusText(names), page + 1);
    if (EscapeFlag) {
        // An answer of 1 stops the print with the pages printed so far; any other answer clears
        // the flag and printing goes on.
        if (ShowMessage(149, LangText(225), YesNoButtons) == 1) return false;
        EscapeFlag = false;
    }

    // The table as the tab would show it (LoadSFData, SetGridFormat, ShowData).
    table_ = SpeedFeedTable{};
    LoadSFData(rows_, table_);
    const bool known = op >= 1 && op <= kOperationCount;
    // An operation number outside 1..kOperationCount gets a default layout.
    model_->SetLayout(known ? SFGridLayout(ops_[static_cast<std::size_t>(op)], op) : SFGridLayout());
    // The model points at the member table_, so the pointer stays valid from page to page.
    model_->SetTable(&table_);

    GridPrintOptions options;
    options.pageHeader = SFTableHeading(names);
    options.columnHeaders = false;
    options.rowHeaders = false;
    options.maxPages = 1; // a table larger than the page prints its first page only
    // The grid content is built anew for each table and paginated on the same printer and
    // rectangle as the report.
    page_ = std::make_unique<GridPageSource>(SFTableContent(*model_, table_, QApplication::font()), JobName(), options);
    page_->Paginate(*printer_, pageRect_);
    // Lets the status window repaint and pending input be handled between two tables.
    QCoreApplication::processEvents();
    return true;
}

bool SFTablePages::PaintPage(QPainter& painter, int, const QRectF& pageRect) {
    // The page argument is ignored because the current GridPageSource holds one page, its page 0.
    // Before any StartPage this answers false.
    return page_ && page_->PaintPage(painter, 0, pageRect);
}

void SFTablePages::Finished() {
    if (status_) StatusHide(status_);
    // Clearing status_ and page_ means a second call hides nothing and paints nothing.
    status_ = 0;
    page_.reset();
}

SFPrintForm* PrintForm(QWidget* owner) {
    return KeptDialog<SFPrintForm>(owner);
}

std::unique_ptr<PageSource> SFTableReport(QWidget* mainWindow, SpeedFeedFrame* frame) {
    Procedure proc{"ZELBRIN-PrintReport", "RI"};
    SFPrintForm* form = nullptr;
    proc.step([&] { form = PrintForm(mainWindow); });
    // The form is null when the step that makes it failed.
    if (!form) return nullptr;
    const QString answer = AskScope(proc, mainWindow, frame, form);
    // Empty means a step failed, and "0" means Cancel; neither makes a report.
    if (answer.isEmpty() || answer == QLatin1String("0")) return nullptr;
    DebugTrace("PrintReport: " + answer.toStdString());
    std::unique_ptr<PageSource> report;
    proc.step([&] {
        // The entries are copied from the tab's lists at this moment, so the names printed do not
        // follow later changes to those lists.
        SFPrintLists lists{EntriesOf(frame->MaterialList()), EntriesOf(frame->ClassList()),
                           EntriesOf(frame->OperationList())};
        report = std::make_unique<SFTablePages>(LibraryConnection(), form->Scope(), std::move(lists),
                                                EnsureSFOps(ProgramSettings.ApplicationMode, MetricModeFlag));
    });
    return report;
}

} // namespace zb
