// The speed/feed tab of the main window (SpeedFeedFrame): the material, operation, class and
// tool lists with their selection cascade, the grid SFGrid with the table of the selection,
// the note line, the quick change, the structure commands and the chart. It translates the
// widgets' events into calls on the plain pieces: CurrentSFTable (the table being edited and
// its open row), SFGridLayout (the grid of an operation), TableEdits.h (structure edits and
// ChangeSpeedFeed) and the queries of SpeedFeedQueries.h.
//
// Select is the one selection routine of the commands "set material", "set operation",
// "set class" and "set tool", used by the start-up's "/GANTREL" selection and the command
// channel alike.
//
// Ownership: a child of the main window's tab control; it keeps its widgets and the current
// table. Thread affinity: the user-interface thread.
#pragma once

#include "library/table/CurrentSFTable.h"
#include "library/table/SFGridLayout.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <map>
#include <optional>

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QSplitter;

namespace zb {

class SFChart;
class SFGrid;
class SFGridModel;

class SpeedFeedFrame : public QWidget {
    Q_OBJECT

public:
    enum class SelectionList { Material, Operation, Class, Tool };

    explicit SpeedFeedFrame(QWidget* parent = nullptr);
    ~SpeedFeedFrame() override;

    // The main window's SetToolBar, run when the tab changes which commands it offers.
    void SetToolBarHook(std::function<void()> setToolBar) { setToolBar_ = std::move(setToolBar); }
    // The row of the material grid's active cell (0-based, -1 for none), which the material
    // list follows when the tab is activated.
    void SetMaterialRowSource(std::function<int()> row) { materialRow_ = std::move(row); }
    void SetPopupMenu(QMenu* menu);
    // Captions from the language texts (start-up).
    void SetCaptions();

    // The tab's activation: first-time set-up, list filling, selection and load.
    void Activate();
    bool Loaded() const { return loaded_; }

    // The selection cascade.
    void MaterialList_Click();
    void OperationList_Click();
    void ClassList_Click();
    void ToolList_Click();

    void LoadTools();
    void LoadSF();
    void SaveSF();
    void ShowData();
    // layoutFlag: whether the window's resizing should follow the kind; the frame follows the
    // window through its layouts, so it changes nothing here.
    void SetGridFormat(int opIndex, bool layoutFlag);
    void ClearGrid();
    void SFGrid_Change(int column, int row, const QString& text);

    // Structure commands on the grid's active cell, and the quick change (0 "+", 1 "-").
    void InsertRow();
    void DeleteRow();
    void InsertColumn();
    void DeleteColumn();
    void ChangeButton_Click(int index);

    // Selects an entry as "set material", "set operation", "set class" and "set tool" do:
    // material and tool by name; operation and class by number when the value reads above 0,
    // otherwise by name. A name without a match is reported (509/102); an empty value does
    // nothing. The selection runs the list's click handling (the table is loaded).
    void Select(SelectionList list, const QString& value);

    // The tab's own say on a command's enabling (ID in lower case); nothing leaves it to the
    // main window's rule for the tab.
    std::optional<bool> ToolEnabled(const QString& lowerId) const;

    void SetChartVisible(bool visible);
    bool ChartVisible() const;
    // Writes a cell edit still open in the grid.
    void CommitPendingEdit();

    // The keys of the lists' selection (0 and "" where a list has none): the current items of
    // the scope dialogs.
    SFKeys SelectedKeys() const;
    CurrentSFTable& Current() { return current_; }
    int CurrentOperation() const { return currentOp_; }
    const SFGridLayout& Layout() const { return layout_; }
    // MATINDEX of the template material "1212" met while filling the material list (0: none).
    int TemplateIndex() const { return templateIndex_; }

    QComboBox* MaterialList() const { return materialList_; }
    QComboBox* OperationList() const { return operationList_; }
    QComboBox* ClassList() const { return classList_; }
    QComboBox* ToolList() const { return toolList_; }
    SFGrid* Grid() const { return grid_; }
    SFGridModel* Model() const { return model_; }
    SFChart* Chart() const { return chart_; }
    QLabel* NoteLine() const { return noteLine_; }
    QLineEdit* ChangeField() const { return changeField_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void BuildWidgets();
    void SetTool(const char* lowerId, bool enabled);
    void UpdateToolBar();
    // Redraws the chart from the current record.
    void UpdateChart();
    // Shows no table: the record let go of, the grid empty and disabled.
    void NoTable();
    void Busy(bool busy);
    // A material or class selection: the tools of the new selection, and its table.
    void ToolsFollow(const QComboBox* list, int& remembered, const char* location);
    // A structure command at the active cell: the edit of the data row or column pair there.
    void StructureCommand(const char* location, bool onRows, bool (*edit)(SpeedFeedTable&, int));

    QComboBox* materialList_ = nullptr;
    QComboBox* operationList_ = nullptr;
    QComboBox* classList_ = nullptr;
    QComboBox* toolList_ = nullptr;
    QLabel* matLabel_ = nullptr;
    QLabel* opLabel_ = nullptr;
    QLabel* classLabel_ = nullptr;
    QLabel* toolLabel_ = nullptr;
    QLabel* quickChangeLabel_ = nullptr;
    QRadioButton* speedOption_ = nullptr;
    QRadioButton* feedOption_ = nullptr;
    QLineEdit* changeField_ = nullptr;
    QPushButton* changeButton_[2] = {nullptr, nullptr};
    QLabel* noteLine_ = nullptr;
    SFGrid* grid_ = nullptr;
    SFGridModel* model_ = nullptr;
    SFChart* chart_ = nullptr;
    QSplitter* splitter_ = nullptr;

    CurrentSFTable current_;
    SFGridLayout layout_;
    int currentOp_ = 0;
    // Selected position + 1 when each list's change was last handled (0: none).
    int rememberedMaterial_ = 0, rememberedOperation_ = 0, rememberedClass_ = 0, rememberedTool_ = 0;
    int templateIndex_ = 0;
    bool loaded_ = false;
    bool shown_ = false;
    std::map<QString, bool> tools_;
    std::function<void()> setToolBar_;
    std::function<int()> materialRow_;
};

} // namespace zb
