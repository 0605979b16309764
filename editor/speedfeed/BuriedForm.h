// The end-mill feed-factor dialogs. BuriedForm shows the feed-factor table of the current
// end-mill table in its grid BuriedGrid (100 rows: axial depth % and feed %), takes typed cells
// (a number with "." or ","; other text is refused and the cell keeps its text), inserts and
// deletes rows, saves the table with OK and leaves it with Cancel (tag "1" either way). Global
// opens ChngEndMillForm, whose scope grid (Material, Class, Tool, all on Current when it is
// made) chooses the end-mill tables that receive the table on screen when its OK is pressed
// (tag "0" after OK or Cancel). The table logic is AxialDepthTable (library/table).
//
// Controls (object names): BuriedForm: InstructionLabel, BuriedGrid, OKButton, InsertButton,
// DeleteButton, GlobalButton, CancelButton. ChngEndMillForm: OptionGrid, OKButton, CancelButton.
// Ownership: top-level widgets owned by the command (BuriedForm owns its ChngEndMillForm while
// it is open). Thread affinity: the user-interface thread.
#pragma once

#include "editor/speedfeed/SFDialog.h"
#include "library/db/SFScope.h"
#include "library/table/AxialDepthTable.h"

#include <memory>

class QTableWidget;
class QTableWidgetItem;

namespace zb {

class Connection;
class ScopeGridView;

class ChngEndMillForm : public SFDialog {
    Q_OBJECT

public:
    // table: the table on screen, read when OK is pressed; current: the tab's selection.
    ChngEndMillForm(Connection& connection, const AxialDepthTable& table, const SFKeys& current,
                    QWidget* parent = nullptr);

    ScopeGridView* Grid() const { return grid_; }
    // The end-mill tables the choice selects (operation 9 whatever the tab shows).
    SFScope Scope() const;

protected:
    void Cancel() override;

private:
    void OkButtonClick();

    Connection& connection_;
    const AxialDepthTable& table_;
    SFKeys current_;
    ScopeGridView* grid_;
};

class BuriedForm : public SFDialog {
    Q_OBJECT

public:
    // Reads the feed-factor table of the current table (keys) as it is made.
    BuriedForm(Connection& connection, const SFKeys& current, QWidget* parent = nullptr);
    ~BuriedForm() override;

    const AxialDepthTable& Table() const { return table_; }
    QTableWidget* Grid() const { return grid_; }
    // The Global dialog while it is open (nullptr otherwise).
    ChngEndMillForm* GlobalForm() const { return global_.get(); }

protected:
    void Cancel() override;

private:
    void Load();
    void ShowTable();
    void CellChanged(QTableWidgetItem* item);
    void OkButtonClick();
    void InsertButtonClick();
    void DeleteButtonClick();
    void GlobalButtonClick();

    Connection& connection_;
    SFKeys current_;
    AxialDepthTable table_;
    char separator_ = '.';
    QTableWidget* grid_;
    std::unique_ptr<ChngEndMillForm> global_;
};

} // namespace zb
