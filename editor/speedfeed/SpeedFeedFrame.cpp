/*
 * Builds and drives the speed/feed tab: four selection lists (material, operation, class, tool)
 * with a quick-change panel on the left, and on the right a splitter with the grid, its note line
 * and the chart. A selection in a list runs its click handler, which saves the open table, refills
 * the tool list for the chosen material, class and operation, and selects a tool. That tool
 * selection opens the record in current_ and shows it through the model and the chart. Grid edits,
 * quick changes and row or column commands change current_'s table and mark it dirty, and SaveSF
 * writes it. Toolbar states are kept in tools_ and pushed out through setToolBar_.
 */
#include "editor/speedfeed/SpeedFeedFrame.h"

#include "editor/dde/SelectListItem.h"
#include "editor/errors/ErrorMessage.h"
#include "editor/errors/FormStatus.h"
#include "editor/shell/FormPlacement.h"
#include "editor/shell/LanguageTexts.h"
#include "editor/shell/ProgramSettings.h"
#include "editor/shell/Startup.h"
#include "editor/speedfeed/SFChart.h"
#include "editor/speedfeed/SFGrid.h"
#include "editor/speedfeed/SFGridModel.h"
#include "library/db/SpeedFeedQueries.h"
#include "library/numbers/NumberFormat.h"
#include "library/steps/GuardedSteps.h"
#include "library/steps/Messages.h"
#include "library/table/OperationTable.h"
#include "library/table/TableEdits.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <vector>

namespace zb {

namespace {

// Blocks a list's signals while it is filled: Qt selects the first entry added, the lists
// here start without a selection.
void FillList(QComboBox* list, const std::vector<ListEntry>& entries) {
    // clear() and addItem would otherwise emit currentIndexChanged and run the click handlers
    // halfway through a fill. Setting the index to -1 while still blocked leaves the list
    // unselected without running them either.
    QSignalBlocker block(list);
    list->clear();
    for (const ListEntry& e : entries)
        list->addItem(QString::fromStdString(e.text), e.number);
    list->setCurrentIndex(-1);
}

// Yields the number stored with the selected entry, or 0 when nothing is selected. LoadTools and
// SelectedKeys treat 0 as a missing key.
int Number(const QComboBox* list) {
    return list->currentIndex() < 0 ? 0 : list->currentData().toInt();
}

} // namespace

// Every toolbar id named here starts disabled. An id that was never set is absent from tools_, so
// ToolEnabled reports nullopt for it rather than false.
SpeedFeedFrame::SpeedFeedFrame(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("SpeedFeedFrame"));
    BuildWidgets();
    for (const char* id : {"id_insertrow", "id_deleterow", "id_insertcolumn", "id_deletecolumn",
                           "id_axialdoctable", "id_deletetool", "id_copy", "id_paste"})
        tools_[QLatin1String(id)] = false;
}

SpeedFeedFrame::~SpeedFeedFrame() = default;

// The signals are connected at the end, so building the widgets runs no click handler.
void SpeedFeedFrame::BuildWidgets() {
    auto* frame = new QWidget(this);
    frame->setObjectName(QStringLiteral("SelectionFrame"));
    frame->setFixedWidth(TwipsToPixels(4575, this));
    auto* form = new QGridLayout(frame);
    form->setContentsMargins(0, 0, 0, 0);
    // Creates a label and combo box pair in the given form row. The label becomes the box's buddy,
    // so the label's mnemonic moves the focus to the box.
    auto list = [&](const char* label, const char* name, QLabel*& labelWidget, QComboBox*& box, int row) {
        labelWidget = new QLabel(frame);
        labelWidget->setObjectName(QLatin1String(label));
        box = new QComboBox(frame);
        box->setObjectName(QLatin1String(name));
        box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        box->setMaxVisibleItems(20);
        labelWidget->setBuddy(box);
        form->addWidget(labelWidget, row, 0);
        form->addWidget(box, row, 1);
    };
    list("MatLabel", "MaterialList", matLabel_, materialList_, 0);
    list("OpLabel", "OperationList", opLabel_, operationList_, 1);
    list("ClassLabel", "ClassList", classLabel_, classList_, 2);
    list("ToolLabel", "ToolList", toolLabel_, toolList_, 3);
    form->setColumnStretch(1, 1);

    auto* quick = new QWidget(frame);
    quick->setObjectName(QStringLiteral("QuickChangeFrame"));
    auto* quickLayout = new QGridLayout(quick);
    quickLayout->setContentsMargins(0, 8, 0, 0);
    quickChangeLabel_ = new QLabel(quick);
    quickChangeLabel_->setObjectName(QStringLiteral("QuickChangeLabel"));
    speedOption_ = new QRadioButton(quick);
    speedOption_->setObjectName(QStringLiteral("SpeedOption"));
    feedOption_ = new QRadioButton(quick);
    feedOption_->setObjectName(QStringLiteral("FeedOption"));
    speedOption_->setChecked(true);
    changeField_ = new QLineEdit(QStringLiteral("10"), quick);
    changeField_->setObjectName(QStringLiteral("ChangeField"));
    changeField_->setAlignment(Qt::AlignRight);
    changeField_->setMaximumWidth(TwipsToPixels(900, this));
    // Lets eventFilter select the whole percentage when the field gains the focus.
    changeField_->installEventFilter(this);
    auto* percent = new QLabel(QStringLiteral("%"), quick);
    percent->setObjectName(QStringLiteral("PercentLabel"));
    for (int i = 0; i < 2; ++i) {
        changeButton_[i] = new QPushButton(i == 0 ? QStringLiteral("+") : QStringLiteral("-"), quick);
        changeButton_[i]->setObjectName(QStringLiteral("ChangeButton%1").arg(i));
        changeButton_[i]->setMaximumWidth(TwipsToPixels(500, this));
        // Each button passes its index. ChangeButton_Click treats index 1, the "-" button, as a
        // decrease.
        connect(changeButton_[i], &QPushButton::clicked, this, [this, i] { ChangeButton_Click(i); });
    }
    quickLayout->addWidget(quickChangeLabel_, 0, 0, 1, 4);
    quickLayout->addWidget(speedOption_, 1, 0, 1, 2);
    quickLayout->addWidget(feedOption_, 1, 2, 1, 2);
    quickLayout->addWidget(changeField_, 2, 0);
    quickLayout->addWidget(percent, 2, 1);
    quickLayout->addWidget(changeButton_[0], 2, 2);
    quickLayout->addWidget(changeButton_[1], 2, 3);
    quickLayout->setColumnStretch(4, 1);
    form->addWidget(quick, 4, 0, 1, 2);
    // The empty stretching row 5 keeps the lists and the quick-change panel at the top of the
    // frame.
    form->setRowStretch(5, 1);

    auto* gridPane = new QWidget(this);
    auto* gridLayout = new QVBoxLayout(gridPane);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    gridLayout->setSpacing(2);
    // The frame owns the model, and the grid shows it. The grid stays disabled until LoadSF has
    // opened a table.
    model_ = new SFGridModel(this);
    grid_ = new SFGrid(gridPane);
    grid_->SetGridModel(model_);
    grid_->setEnabled(false);
    noteLine_ = new QLabel(gridPane);
    noteLine_->setObjectName(QStringLiteral("NoteLine"));
    noteLine_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    noteLine_->setWordWrap(true);
    gridLayout->addWidget(grid_, 1);
    gridLayout->addWidget(noteLine_);

    chart_ = new SFChart(this);
    splitter_ = new QSplitter(Qt::Vertical, this);
    splitter_->setObjectName(QStringLiteral("SFSplitter"));
    splitter_->addWidget(gridPane);
    splitter_->addWidget(chart_);
    // Gives the grid and the chart a 3:2 share of any change in size.
    splitter_->setStretchFactor(0, 3);
    splitter_->setStretchFactor(1, 2);
    splitter_->setChildrenCollapsible(false);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    // The grid stands 4700 twips from the tab's left edge, beside the 4575-twip frame.
    layout->setSpacing(TwipsToPixels(125, this));
    layout->addWidget(frame);
    layout->addWidget(splitter_, 1);

    // A list's selection runs its click handling, whether the user or a command made it.
    connect(materialList_, &QComboBox::currentIndexChanged, this, [this] { MaterialList_Click(); });
    connect(operationList_, &QComboBox::currentIndexChanged, this, [this] { OperationList_Click(); });
    connect(classList_, &QComboBox::currentIndexChanged, this, [this] { ClassList_Click(); });
    connect(toolList_, &QComboBox::currentIndexChanged, this, [this] { ToolList_Click(); });
    connect(grid_, &SFGrid::Changed, this, &SpeedFeedFrame::SFGrid_Change);
    // Leaving the grid writes a dirty table, so an edit is not lost when the focus moves
    // elsewhere.
    connect(grid_, &SFGrid::FocusLost, this, &SpeedFeedFrame::SaveSF);
}

void SpeedFeedFrame::SetPopupMenu(QMenu* menu) {
    grid_->SetPopupMenu(menu);
}

void SpeedFeedFrame::SetCaptions() {
    // Each widget is paired with the number of its language text. Every caption is set under its
    // own IgnoreFailure, so one failing text does not stop the rest.
    const std::pair<QWidget*, int> captions[] = {
        {quickChangeLabel_, 63}, {matLabel_, 58},     {opLabel_, 61},     {classLabel_, 43},
        {toolLabel_, 72},        {speedOption_, 438}, {feedOption_, 274},
    };
    for (auto [widget, text] : captions)
        IgnoreFailure([&] {
            if (auto* label = qobject_cast<QLabel*>(widget))
                label->setText(LangText(text));
            else if (auto* option = qobject_cast<QRadioButton*>(widget))
                option->setText(LangText(text));
        });
}

// The selection is deferred with a zero-time single shot, so it runs after the focus event has
// been fully handled.
bool SpeedFeedFrame::eventFilter(QObject* watched, QEvent* event) {
    // The percentage is selected as a whole when the field receives the focus.
    if (watched == changeField_ && event->type() == QEvent::FocusIn)
        QTimer::singleShot(0, changeField_, [this] { changeField_->selectAll(); });
    return QWidget::eventFilter(watched, event);
}

// The splitter's height is only meaningful once the tab is shown, so the sizes are set on the
// first show only. For a 500-pixel splitter that gives 300 pixels to the grid and 200 to the
// chart.
void SpeedFeedFrame::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (shown_) return;
    shown_ = true;
    // The grid above, the chart below in the smaller part; the user moves the bar as needed.
    const int height = splitter_->height();
    splitter_->setSizes({height * 3 / 5, height - height * 3 / 5});
}

// Disables or enables the whole top-level window, not only this tab.
void SpeedFeedFrame::Busy(bool busy) {
    if (busy)
        DisableForm(window());
    else
        EnableForm(window());
}

void SpeedFeedFrame::SetTool(const char* lowerId, bool enabled) {
    tools_[QLatin1String(lowerId)] = enabled;
}

std::optional<bool> SpeedFeedFrame::ToolEnabled(const QString& lowerId) const {
    auto it = tools_.find(lowerId);
    if (it == tools_.end()) return std::nullopt;
    return it->second;
}

void SpeedFeedFrame::UpdateToolBar() {
    if (setToolBar_) setToolBar_();
}

// Only the first activation sets the grid format, loads the operation array and fills the
// operation list. Every activation rebuilds the material and class lists from the library,
// restores selections, and ends with LoadSF for the tool those selections left selected.
void SpeedFeedFrame::Activate() {
    Procedure proc{"ZELBRIN-ViewTab_TabActivate", "RI"};
    Busy(true);
    if (!loaded_) {
        proc.step([&] {
            DebugTrace("Configuring SFGrid");
            SetGridFormat(0, false);
        });
        proc.step([&] {
            DebugTrace("Loading SFOp array");
            EnsureSFOps(ProgramSettings.ApplicationMode, MetricModeFlag);
        });
        proc.step([&] {
            DebugTrace("Loading OperationList");
            std::vector<ListEntry> ops;
            // Operations are numbered from 1 and those with an empty name are skipped. Each entry
            // carries its operation number, so Number(operationList_) yields the index into SFOp.
            for (int op = 1; op <= kOperationCount; ++op)
                if (!SFOp[static_cast<std::size_t>(op)].Name.empty())
                    ops.push_back({SFOp[static_cast<std::size_t>(op)].Name, op});
            // A sorted list: by name, without regard to letter case.
            std::stable_sort(ops.begin(), ops.end(), [](const ListEntry& a, const ListEntry& b) {
                return QString::fromStdString(a.text).compare(QString::fromStdString(b.text),
                                                              Qt::CaseInsensitive) < 0;
            });
            FillList(operationList_, ops);
        });
    }
    proc.step([&] {
        DebugTrace("Loading MaterialList");
        // templateIndex_ receives the number of the last entry whose text is exactly "1212", or 0
        // when there is none.
        std::vector<ListEntry> materials = MaterialListEntries(LibraryConnection(), TemplateHidden());
        templateIndex_ = 0;
        for (const ListEntry& m : materials)
            if (m.text == "1212") templateIndex_ = m.number;
        FillList(materialList_, materials);
        // A rebuilt list has no handled position yet: its first selection loads the tools.
        rememberedMaterial_ = 0;
    });
    proc.step([&] {
        DebugTrace("Loading ClassList");
        FillList(classList_, ClassListEntries(LibraryConnection()));
        rememberedClass_ = 0;
    });
    proc.step([&] {
        // Selecting here runs the list's click handler. The class list always reloads its tools,
        // because rememberedClass_ was just reset to 0. The operation list changes only if it had
        // no selection.
        if (classList_->currentIndex() < 0 && classList_->count() > 0) classList_->setCurrentIndex(0);
        if (operationList_->currentIndex() < 0 && operationList_->count() > 0)
            operationList_->setCurrentIndex(0);
    });
    // The material chosen on the material list tab (both lists share filter and order).
    proc.step([&] {
        // With no materialRow_ callback, or a row outside the list, the first material is taken.
        // For example, row 7 in a five-entry list gives index 0.
        const int row = materialRow_ ? materialRow_() : -1;
        materialList_->setCurrentIndex(row >= 0 && row < materialList_->count() ? row : 0);
    });
    proc.step([&] { LoadSF(); });
    Busy(false);
    loaded_ = true;
}

// The positions are zero-based, and -1 marks a list with nothing selected.
ListPositions SpeedFeedFrame::Positions() const {
    ListPositions p;
    p.material = materialList_->currentIndex();
    p.tool = toolList_->currentIndex();
    p.operation = operationList_->currentIndex();
    p.classPosition = classList_->currentIndex();
    return p;
}

void SpeedFeedFrame::SetPasteEnabled(bool enabled) {
    SetTool("id_paste", enabled);
    UpdateToolBar();
}

// The rebuilt list's remembered position is 0, so the selection below always reloads the tools. A
// class number that is no longer present falls back to the first entry, and an empty list stays at
// -1.
void SpeedFeedFrame::ReloadClasses(int classIndex) {
    Procedure proc{"ZELBRIN-LoadClasses", "RI"};
    proc.step([&] {
        FillList(classList_, ClassListEntries(LibraryConnection()));
        rememberedClass_ = 0;
    });
    const int at = FindListNumber(classList_, classIndex);
    // The selection runs the class list's handling: the tools and the table follow.
    proc.step([&] { classList_->setCurrentIndex(at >= 0 ? at : classList_->count() > 0 ? 0 : -1); });
}

// An unselected list leaves its number at 0 and the tool name empty. LoadSF asks keys.Complete()
// before opening anything.
SFKeys SpeedFeedFrame::SelectedKeys() const {
    SFKeys keys;
    keys.matIndex = Number(materialList_);
    keys.classIndex = Number(classList_);
    keys.opIndex = Number(operationList_);
    if (toolList_->currentIndex() >= 0) keys.toolName = toolList_->currentText().toStdString();
    return keys;
}

// The position is 1-based, with 0 meaning no selection, so a rebuilt list whose remembered value
// is 0 always counts as changed. The open table is saved before LoadTools, whose tool selection
// loads another table. The position is remembered after the steps run.
void SpeedFeedFrame::ToolsFollow(const QComboBox* list, int& remembered, const char* location) {
    const int position = list->currentIndex() + 1;
    if (position == remembered) return;
    Procedure proc{location, "RI"};
    proc.step([&] { SaveSF(); });
    proc.step([&] { LoadTools(); });
    remembered = position;
    UpdateToolBar();
}

void SpeedFeedFrame::MaterialList_Click() {
    ToolsFollow(materialList_, rememberedMaterial_, "ZELBRIN-MaterialList_Click");
}

void SpeedFeedFrame::ClassList_Click() {
    ToolsFollow(classList_, rememberedClass_, "ZELBRIN-ClassList_Click");
}

// A new operation also changes the grid's layout. Updates stay off while the format changes and
// the tools reload, so the grid redraws once. The axial DOC table command is enabled for operation
// number 9 only.
void SpeedFeedFrame::OperationList_Click() {
    const int position = operationList_->currentIndex() + 1;
    if (position == rememberedOperation_) return;
    Procedure proc{"ZELBRIN-OperationList_Click", "RI"};
    proc.step([&] { SaveSF(); });
    grid_->setUpdatesEnabled(false);
    proc.step([&] {
        currentOp_ = Number(operationList_);
        SetTool("id_axialdoctable", currentOp_ == 9);
        SetGridFormat(currentOp_, true);
    });
    proc.step([&] { LoadTools(); });
    grid_->setUpdatesEnabled(true);
    rememberedOperation_ = position;
    UpdateToolBar();
}

// The position is recorded even when it becomes 0, so clearing the list counts as a change. For
// example, when LoadTools sets -1 while tool 3 is selected, 0 is stored, and its later selection
// of index 2 (position 3) differs from 0 and loads the table.
void SpeedFeedFrame::ToolList_Click() {
    const int position = toolList_->currentIndex() + 1;
    if (position == rememberedTool_) return;
    rememberedTool_ = position;
    if (position == 0) return;
    Procedure proc{"ZELBRIN-ToolList_Click", "RI"};
    proc.step([&] { SaveSF(); });
    proc.step([&] { LoadSF(); });
    UpdateToolBar();
}

void SpeedFeedFrame::LoadTools(const std::optional<QString>& preferred) {
    Procedure proc{"ZELBRIN-LoadTools", "RI"};
    // The name to keep selected is taken before the list is cleared: the preferred name if one is
    // given, otherwise the current text.
    const QString noted =
        preferred ? *preferred : toolList_->currentIndex() >= 0 ? toolList_->currentText() : QString();
    toolList_->setEnabled(true);
    // With any of the three lists unselected, the tool list is left as it is, and enabled.
    if (materialList_->currentIndex() < 0 || classList_->currentIndex() < 0 ||
        operationList_->currentIndex() < 0)
        return;
    const int m = Number(materialList_), c = Number(classList_), o = Number(operationList_);
    // Clearing the selection runs ToolList_Click with position 0, so the selection made below is
    // seen as a change and loads a table.
    proc.step([&] { toolList_->setCurrentIndex(-1); });
    if (m != 0 && c != 0 && o != 0) {
        Busy(true);
        proc.step([&] {
            std::vector<ListEntry> tools;
            for (std::string& name : ToolNames(LibraryConnection(), m, c, o))
                tools.push_back({std::move(name), 0});
            FillList(toolList_, tools);
        });
        Busy(false);
    }
    if (toolList_->count() > 0) {
        SetTool("id_deletetool", true);
        SetTool("id_copy", true);
        // The same tool stays selected across materials, classes and operations when there
        // is one of that name (compared exactly); otherwise the first. One selection, so one
        // table is loaded.
        const int same =
            noted.isEmpty() ? -1 : toolList_->findText(noted, Qt::MatchExactly | Qt::MatchCaseSensitive);
        proc.step([&] { toolList_->setCurrentIndex(same >= 0 ? same : 0); });
    } else {
        toolList_->setEnabled(false);
        SetTool("id_deletetool", false);
        SetTool("id_copy", false);
        // The grid must not go on showing, and saving into, the table of the previous selection.
        proc.step([&] { NoTable(); });
    }
}

// Saving comes before closing, so a pending edit is written. The model then gets no table, and the
// grid is disabled.
void SpeedFeedFrame::NoTable() {
    SaveSF();
    current_.Close();
    model_->SetTable(nullptr);
    grid_->setEnabled(false);
    if (chart_) chart_->Clear();
}

// The table already open is saved first. Without a complete set of keys nothing else happens, and
// the open table stays shown.
void SpeedFeedFrame::LoadSF() {
    SaveSF();
    const SFKeys keys = SelectedKeys();
    if (!keys.Complete()) return;
    Procedure proc{"ZELBRIN-LoadSF", "RIAX"};
    // The error window must not find the window busy.
    proc.filter([this](const RuntimeError&, int) -> std::optional<char> {
        Busy(false);
        return std::nullopt;
    });
    proc.step([&] {
        // The layout kind decides the structure commands: above 0 enables the row commands, and
        // above 1 also the column commands. For example, kind 1 enables insert and delete row
        // only.
        const int kind = layout_.Kind();
        SetTool("id_insertrow", kind > 0);
        SetTool("id_deleterow", kind > 0);
        SetTool("id_insertcolumn", kind > 1);
        SetTool("id_deletecolumn", kind > 1);
    });
    Busy(true);
    bool found = false;
    proc.step([&] { found = current_.Open(LibraryConnection(), keys); });
    if (found) {
        // The emptied record, loaded and shown in one redraw of the grid.
        proc.step([&] {
            current_.Load();
            ShowData();
            grid_->setEnabled(true);
            grid_->SetActiveCell(kFirstDataColumn, kFirstDataRow);
            grid_->ScrollHome();
        });
    } else if (!proc.left()) {
        proc.step([&] {
            ErrorMessage("S&F record not found! [MATINDEX]=" + std::to_string(keys.matIndex) +
                         " AND [CLASSINDEX]=" + std::to_string(keys.classIndex) + " AND [OPINDEX]=" +
                         std::to_string(keys.opIndex) + " AND [TOOLNAME]='" + keys.toolName + "'");
            NoTable();
        });
    }
    Busy(false);
    if (proc.left()) {
        // Abort: no tool is selected, so no table is shown.
        QSignalBlocker block(toolList_);
        toolList_->setCurrentIndex(-1);
        rememberedTool_ = 0;
        NoTable();
    }
    UpdateToolBar();
}

void SpeedFeedFrame::SaveSF() {
    // Without a change nothing is written, so callers may call this before every load.
    if (!current_.Dirty()) return;
    // One row is written in a moment: no busy state, which would grey out and repaint the whole
    // window for every typed cell.
    Procedure proc{"ZELBRIN-SaveSF", "RI"};
    // The table's size is fixed before the record is written.
    proc.step([&] { layout_.FixTableSize(current_.Table()); });
    // A failed write keeps the dirty flag, so the change is written with the next save.
    proc.step([&] { current_.Write(); });
}

void SpeedFeedFrame::ShowData() {
    // The grid shows every value of the record; cells that the table's rows and columns leave
    // out are not part of it any more once it is redrawn.
    SpeedFeedTable& t = current_.Table();
    // Only cells inside rows 0..Rows and columns 0..Cols survive. For example, with Rows 3 and
    // Cols 2, Cell[3][2] and Cell[0][2] are kept, while Cell[4][0] and Cell[0][3] become 0.
    for (int i = 0; i <= kMaxTableRows; ++i)
        for (int j = 0; j <= kMaxTableCols; ++j) {
            const bool rowIn = i == 0 || i <= t.Rows;
            const bool colIn = j == 0 || j <= t.Cols;
            if (!(rowIn && colIn)) t.Cell[i][j] = 0;
        }
    model_->SetTable(current_.IsOpen() ? &t : nullptr);
    UpdateChart();
}

// The model is refreshed with updates off, so the grid repaints once.
void SpeedFeedFrame::ClearGrid() {
    grid_->setUpdatesEnabled(false);
    model_->Refresh();
    grid_->setUpdatesEnabled(true);
}

// An operation number outside 1..kOperationCount, such as the 0 passed by Activate, gives a
// default layout. The second parameter is not used.
void SpeedFeedFrame::SetGridFormat(int opIndex, bool) {
    const bool known = opIndex >= 1 && opIndex <= kOperationCount;
    layout_ = known ? SFGridLayout(SFOp[static_cast<std::size_t>(opIndex)], opIndex) : SFGridLayout();
    grid_->SetOperation(opIndex);
    model_->SetLayout(layout_);
    const QFontMetrics metrics(grid_->font());
    // The cell margin is twice the style's focus-frame margin plus 6 pixels.
    const int margin = 2 * grid_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid_) + 6;
    // Every data column, grid columns 2 and up, is as wide as eight digits plus the margin.
    const int eight = metrics.horizontalAdvance(QStringLiteral("00000000")) + margin;
    for (int c = 1; c <= kGridColumns; ++c) {
        grid_->setColumnHidden(c - 1, !layout_.ColumnVisible(c));
        if (c >= 2) grid_->setColumnWidth(c - 1, eight);
    }
    // Column 1 holds the titles and the markers: as wide as the longer title, wrapped beyond
    // fourteen characters.
    const sf::OperationDef& def = layout_.Definition();
    int titleWidth = std::max(metrics.horizontalAdvance(QString::fromStdString(def.RowTitle)),
                              metrics.horizontalAdvance(QString::fromStdString(def.ColTitle)));
    // The title width is kept between six and fourteen digit widths. A longer title wraps within
    // that width.
    titleWidth = std::clamp(titleWidth, metrics.horizontalAdvance(QStringLiteral("000000")),
                            metrics.horizontalAdvance(QStringLiteral("00000000000000")));
    grid_->setColumnWidth(0, titleWidth + margin);
    for (int r = 1; r <= kGridRows; ++r)
        grid_->setRowHidden(r - 1, !layout_.RowVisible(r));
    const int line = metrics.lineSpacing();
    // The first two grid rows are two text lines tall, plus 6 pixels.
    grid_->setRowHeight(0, 2 * line + 6);
    grid_->setRowHeight(1, 2 * line + 6);
    noteLine_->setText(QString::fromStdString(def.Notes));
    if (chart_) chart_->Clear();
}

void SpeedFeedFrame::UpdateChart() {
    if (current_.IsOpen())
        chart_->Show(layout_, current_.Table());
    else
        chart_->Clear();
}

// layout_.Enter parses the typed text into the table. A Literal result shows the returned text in
// the cell, and every other result redraws the cell from the table. A Refused entry leaves the
// record unchanged and unsaved. Every accepted cell is written at once.
void SpeedFeedFrame::SFGrid_Change(int column, int row, const QString& text) {
    if (!current_.IsOpen()) return;
    Procedure proc{"ZELBRIN-SFGrid_Change", "RI"};
    CellEntry entry;
    // The cell's own text is formatted, so the cursor stays where the user took it (Tab, Enter).
    proc.step([&] { entry = layout_.Enter(current_.Table(), column, row, text.toStdString()); });
    if (entry.result == CellEntry::Literal)
        model_->SetLiteral(column, row, QString::fromStdString(entry.literal));
    else
        model_->RefreshCell(column, row);
    if (entry.result == CellEntry::Refused) return;
    proc.step([&] {
        current_.SetDirty();
        SaveSF();
        UpdateToolBar();
    });
    UpdateChart();
}

// The active grid row or column is turned into a data row or column pair before edit runs. When
// edit returns false nothing changed, so there is no redraw and no dirty flag. The table is only
// marked dirty, and the next SaveSF writes it.
void SpeedFeedFrame::StructureCommand(const char* location, bool onRows, bool (*edit)(SpeedFeedTable&, int)) {
    Procedure proc{location, "RI"};
    proc.step([&] {
        // Only on the table's data area: a data row for the row commands, a data column for the
        // column commands.
        const int at = onRows ? grid_->ActiveRow() : grid_->ActiveColumn();
        if (!current_.IsOpen() || at < (onRows ? kFirstDataRow : kFirstDataColumn)) return;
        if (!edit(current_.Table(), onRows ? DataRowOfGridRow(at) : ColumnPairOfGridColumn(at))) return;
        ClearGrid();
        ShowData();
        current_.SetDirty();
    });
}

void SpeedFeedFrame::InsertRow() {
    StructureCommand("ZELBRIN-InsertRow", true, zb::InsertRow);
}

void SpeedFeedFrame::DeleteRow() {
    StructureCommand("ZELBRIN-DeleteRow", true, zb::DeleteRow);
}

void SpeedFeedFrame::InsertColumn() {
    StructureCommand("ZELBRIN-InsertColumn", false, zb::InsertColumn);
}

void SpeedFeedFrame::DeleteColumn() {
    StructureCommand("ZELBRIN-DeleteColumn", false, zb::DeleteColumn);
}

// QuickChange turns the percentage, the direction and the speed/feed choice into factors. A
// nonzero refusal shows its language text and returns the focus to the field. Without an open
// table nothing changes. Otherwise the factors are applied using the current operation's
// definition, and the table is saved and redrawn.
void SpeedFeedFrame::ChangeButton_Click(int index) {
    Procedure proc{"ZELBRIN-ChangeButton_Click", "RI"};
    QuickChangeFactors q;
    proc.step([&] {
        q = QuickChange(TextValue(changeField_->text().toStdString()), index == 1, speedOption_->isChecked());
    });
    if (proc.left()) return;
    if (q.refusal != 0) {
        ErrorMessage(LangText(q.refusal));
        changeField_->setFocus();
        return;
    }
    if (!current_.IsOpen()) return;
    Busy(true);
    proc.step([&] {
        ChangeSpeedFeed(current_.Table(), SFOp[static_cast<std::size_t>(currentOp_)], q.speed, q.feed);
        current_.SetDirty();
    });
    proc.step([&] { SaveSF(); });
    proc.step([&] { ShowData(); });
    Busy(false);
}

void SpeedFeedFrame::Select(SelectionList list, const QString& value) {
    if (value.isEmpty()) return;
    // The operation and class lists are chosen by number when the value is a positive number. A
    // whole number selects the entry carrying it; for example "7" selects the entry numbered 7,
    // and "7.5" selects nothing. Any other value is matched as text. The material and tool lists
    // are always matched as text.
    const double number = TextValue(value.toStdString());
    switch (list) {
    case SelectionList::Material:
        SelectListItem(QStringLiteral("material list"), materialList_, value);
        break;
    case SelectionList::Operation:
        if (number > 0) {
            // Nothing happens for a number no entry carries (a fraction included).
            if (int at = number == std::trunc(number)
                             ? FindListNumber(operationList_, static_cast<int>(number))
                             : -1;
                at >= 0)
                operationList_->setCurrentIndex(at);
        } else {
            SelectListItem(QStringLiteral("operation list"), operationList_, value);
        }
        break;
    case SelectionList::Class:
        if (number > 0) {
            if (int at =
                    number == std::trunc(number) ? FindListNumber(classList_, static_cast<int>(number)) : -1;
                at >= 0)
                classList_->setCurrentIndex(at);
        } else {
            SelectListItem(QStringLiteral("class list"), classList_, value);
        }
        break;
    case SelectionList::Tool:
        SelectListItem(QStringLiteral("tool list"), toolList_, value);
        break;
    }
}

void SpeedFeedFrame::SetChartVisible(bool visible) {
    chart_->setVisible(visible);
}

bool SpeedFeedFrame::ChartVisible() const {
    // isHidden answers for the chart itself. Unlike isVisible, it does not depend on whether the
    // tab is shown at that moment.
    return !chart_->isHidden();
}

void SpeedFeedFrame::CommitPendingEdit() {
    grid_->CommitPendingEdit();
}

} // namespace zb
