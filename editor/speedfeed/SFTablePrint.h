// The speed/feed table print: the tables a scope selects, one a page, each headed by the names
// of its material, class, operation and tool. SFTablePages is the report's PageSource, so the
// print command, the print preview and the PDF export print it alike: before the first page it
// answers an empty selection with message 372 and asks before printing more than one table
// (396/131/29); while it prints, the status window names each table, and Escape between two
// tables asks whether to stop (149/225), keeping the pages printed so far.
//
// Each page shows the grid of its table as the speed/feed tab shows it (titles, headings, row
// and column headers, values; the fixed cells shaded), only the rows and columns that hold
// the table, and never more than one page of it.
//
// Ownership: the source keeps a reference to the library connection and the operation table,
// which outlive it. Thread affinity: the user-interface thread.
#pragma once

#include "editor/materials/ReportPrinting.h"
#include "library/db/SFScope.h"
#include "library/db/SpeedFeedQueries.h"
#include "library/table/OperationTable.h"
#include "library/table/SpeedFeedTable.h"

#include <QRectF>
#include <QString>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zb {

class SFGridModel;

// The entries of the tab's material, class and operation lists, where a printed table finds the
// names of its keys.
struct SFPrintLists {
    std::vector<ListEntry> materials;
    std::vector<ListEntry> classes;
    std::vector<ListEntry> operations;
};

struct SFTableNames {
    QString material, className, operation, tool;
};
// The first entry whose number is the key's; "?" when no entry has it.
SFTableNames NamesOf(const SFPrintLists& lists, int matIndex, int classIndex, int opIndex, const QString& tool);
// The page heading: text 362, material, text 1, class, text 3, operation, text 4, tool.
QString SFTableHeading(const SFTableNames& names);
// The status window while the table prints: text 397, the names one a line (operation and tool
// joined by " - "), text 392.
QString SFTableStatusText(const SFTableNames& names);

// The grid of a table as it prints: the visible cells of the rows and columns the table holds,
// in the texts, alignments and fonts of the model showing it, the cells with a background
// shaded. The model must outlive the content.
GridContent SFTableContent(const SFGridModel& model, const SpeedFeedTable& table, const QFont& font);

class SFTablePages : public PageSource {
public:
    SFTablePages(Connection& connection, SFScope scope, SFPrintLists lists, const sf::OperationTable& ops);
    ~SFTablePages() override;

    QString JobName() const override;
    QString AbortMessage() const override { return {}; }
    bool Prepare() override;
    int Paginate(QPrinter& printer, const QRectF& pageRect) override;
    bool StartPage(int page) override;
    bool PaintPage(QPainter& painter, int page, const QRectF& pageRect) override;
    void Finished() override;

    // The tables selected (after Prepare).
    int Tables() const { return rows_.IsOpen() ? rows_.RecordCount() : 0; }

private:
    Connection& connection_;
    SFScope scope_;
    SFPrintLists lists_;
    const sf::OperationTable& ops_;
    Recordset rows_; // the selection's key set, read when the report is prepared
    std::optional<bool> prepared_;
    QPrinter* printer_ = nullptr;
    QRectF pageRect_;
    SpeedFeedTable table_{};
    std::unique_ptr<SFGridModel> model_;
    std::unique_ptr<GridPageSource> page_;
    int status_ = 0;
};

class SpeedFeedFrame;
class SFPrintForm;

// The print command on the speed/feed tab: the table being edited saved, the tables chosen in
// SFPrintForm (the main window disabled meanwhile); nothing after Cancel.
std::unique_ptr<PageSource> SFTableReport(QWidget* mainWindow, SpeedFeedFrame* frame);
// The dialog of the run, made at its first use and kept, hidden, until `owner` goes.
SFPrintForm* PrintForm(QWidget* owner);

} // namespace zb
