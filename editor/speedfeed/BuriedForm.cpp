/*
 * Builds the two feed-factor dialogs over one AxialDepthTable. BuriedForm loads the stored text of
 * the current end-mill table into table_ and mirrors it into a QTableWidget. It checks each typed
 * cell before taking it into table_ and writes table_.StoredText() back on OK. Its Global button
 * makes a ChngEndMillForm that holds a reference to the same table_ and writes its text to the
 * tables its scope grid selects. Each database action runs in a Procedure step between DisableForm
 * and EnableForm, and both dialogs answer by setting their tag.
 */
#include "editor/speedfeed/BuriedForm.h"

#include "editor/errors/ErrorMessage.h"
#include "editor/errors/FormStatus.h"
#include "editor/shell/FormPlacement.h"
#include "editor/shell/LanguageTexts.h"
#include "editor/shell/ScreenPointer.h"
#include "editor/speedfeed/ScopeGridView.h"
#include "library/db/SFTableCopies.h"
#include "library/numbers/NumberFormat.h"
#include "library/steps/GuardedSteps.h"
#include "library/steps/Messages.h"
#include "platform/UiHooks.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace zb {

namespace {

QPushButton* Button(QWidget* parent, const char* name, int text) {
    // The caption is a language text; the object name lets the control be found by name.
    auto* button = new QPushButton(LangText(text), parent);
    button->setObjectName(QLatin1String(name));
    return button;
}

} // namespace

// ---------------------------------------------------------------- the global change

ChngEndMillForm::ChngEndMillForm(Connection& connection, const AxialDepthTable& table, const SFKeys& current,
                                 QWidget* parent)
    : SFDialog(QStringLiteral("ChngEndMillForm"), QStringLiteral("SFMILL2"), parent), connection_(connection),
      table_(table), current_(current) {
    ShowHourglass();
    setWindowTitle(LangText(297));
    grid_ = new ScopeGridView({ScopeItem::Material, ScopeItem::Class, ScopeItem::Tool},
                              QStringLiteral("SFMILL2-OptionGrid_ButtonClicked"), this);
    QPushButton* ok = Button(this, "OKButton", 60);
    ok->setDefault(true);
    QPushButton* cancel = Button(this, "CancelButton", 42);
    connect(ok, &QPushButton::clicked, this, &ChngEndMillForm::OkButtonClick);
    connect(cancel, &QPushButton::clicked, this, &ChngEndMillForm::Cancel);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid_, 0, Qt::AlignHCenter);
    layout->addLayout(buttons);
    FixSize();
    ShowNormalPointer();
}

SFScope ChngEndMillForm::Scope() const {
    SFScope fixed;
    // The fixed part of the scope; the grid's choices for material, class and tool, starting from
    // current_, are merged into it.
    fixed.operation = 9;
    return grid_->Grid().Scope(current_, fixed);
}

void ChngEndMillForm::OkButtonClick() {
    Procedure proc{Location("OKButton_Click"), "RI"};
    DisableForm(this);
    proc.step([&] {
        const SFScope scope = Scope();
        DebugTrace(SFScopeQueryText(scope, SFScopeText::OperationFirstQuery));
        // table_ refers to BuriedForm's table, so the text written is what is on screen now,
        // unsaved edits included.
        SetEMillRatios(connection_, scope, table_.StoredText());
    });
    EnableForm(this);
    // The tag is set even when the step failed, so the dialog answers either way.
    SetTag(QStringLiteral("0"));
}

void ChngEndMillForm::Cancel() {
    SetTag(QStringLiteral("0"));
}

// ---------------------------------------------------------------- the table of one end mill

BuriedForm::BuriedForm(Connection& connection, const SFKeys& current, QWidget* parent)
    : SFDialog(QStringLiteral("BuriedForm"), QStringLiteral("SFMILL1"), parent), connection_(connection),
      current_(current) {
    // The system's own decimal separator shows in the cells; the stored text always has ".".
    const QString point = QLocale().decimalPoint();
    // Only a one-character ASCII separator fits in a char; any other separator falls back to ".".
    // A system using a comma gives ','.
    separator_ = point.size() == 1 && point[0].unicode() < 128 ? static_cast<char>(point[0].unicode()) : '.';
    setWindowTitle(LangText(233));

    auto* frame = new QFrame(this);
    frame->setFrameStyle(QFrame::Box | QFrame::Sunken);
    auto* instruction = new QLabel(LangText(383), frame);
    instruction->setObjectName(QStringLiteral("InstructionLabel"));
    instruction->setWordWrap(true);
    // An item is made for every cell up front so that ShowTable can always set its text.
    grid_ = new QTableWidget(AxialDepthTable::kRows, AxialDepthTable::kColumns, frame);
    grid_->setObjectName(QStringLiteral("BuriedGrid"));
    grid_->setHorizontalHeaderLabels({LangText(563), LangText(564)});
    grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    // Any edit trigger, so typing in a selected cell starts editing at once.
    grid_->setEditTriggers(QAbstractItemView::AllEditTriggers);
    for (int r = 0; r < AxialDepthTable::kRows; ++r)
        for (int c = 0; c < AxialDepthTable::kColumns; ++c) {
            auto* item = new QTableWidgetItem;
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grid_->setItem(r, c, item);
        }
    auto* frameLayout = new QVBoxLayout(frame);
    frameLayout->addWidget(instruction);
    frameLayout->addWidget(grid_, 1);

    QPushButton* ok = Button(this, "OKButton", 60);
    ok->setDefault(true);
    QPushButton* insert = Button(this, "InsertButton", 55);
    QPushButton* remove = Button(this, "DeleteButton", 46);
    QPushButton* global = Button(this, "GlobalButton", 51);
    QPushButton* cancel = Button(this, "CancelButton", 42);
    connect(ok, &QPushButton::clicked, this, &BuriedForm::OkButtonClick);
    connect(insert, &QPushButton::clicked, this, &BuriedForm::InsertButtonClick);
    connect(remove, &QPushButton::clicked, this, &BuriedForm::DeleteButtonClick);
    connect(global, &QPushButton::clicked, this, &BuriedForm::GlobalButtonClick);
    connect(cancel, &QPushButton::clicked, this, &BuriedForm::Cancel);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {ok, insert, remove, global, cancel})
        buttons->addWidget(b);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame, 1);
    layout->addLayout(buttons);
    setFixedSize(TwipsToPixels(5430, this), TwipsToPixels(5385, this));

    // Load runs before itemChanged is connected, so filling the grid never counts as typing.
    Load();
    connect(grid_, &QTableWidget::itemChanged, this, &BuriedForm::CellChanged);
    grid_->setCurrentCell(0, 0);
}

BuriedForm::~BuriedForm() = default;

void BuriedForm::Load() {
    Procedure proc{Location("Form_Load"), "RI"};
    proc.step([&] {
        std::optional<std::string> stored = ReadEMillRatios(connection_, current_);
        // No stored text for the current keys fails the step as a missing record.
        if (!stored) throw RuntimeError(ErrDbNoCurrentRecord);
        // The stored text becomes cells shown with this system's separator.
        table_ = AxialDepthTable::FromStored(*stored, separator_);
    });
    ShowTable();
}

void BuriedForm::ShowTable() {
    // Blocked signals keep every setText from reaching CellChanged.
    QSignalBlocker block(grid_);
    // The table counts rows and columns from 1, the grid from 0.
    for (int r = 1; r <= AxialDepthTable::kRows; ++r)
        for (int c = 1; c <= AxialDepthTable::kColumns; ++c)
            grid_->item(r - 1, c - 1)->setText(QString::fromStdString(table_.Cell(r, c)));
}

void BuriedForm::CellChanged(QTableWidgetItem* item) {
    const int row = item->row() + 1, column = item->column() + 1;
    // Surrounding spaces are dropped before the check, so " 12 " is taken as "12".
    const std::string typed = TrimText(item->text().toStdString());
    if (std::optional<std::string> fault = AxialCellFault(typed)) {
        // The cell keeps what it held; the message comes once the cell's editor has closed.
        QSignalBlocker block(grid_);
        // The old text comes back from table_, which was not changed.
        item->setText(QString::fromStdString(table_.Cell(row, column)));
        QTimer::singleShot(0, this, [message = *fault] { ErrorMessage(message); });
        return;
    }
    table_.SetCell(row, column, typed);
    // The cell is rewritten only when trimming changed it (" 5" becomes "5"); the blocker keeps
    // that from re-entering CellChanged.
    if (item->text().toStdString() != typed) {
        QSignalBlocker block(grid_);
        item->setText(QString::fromStdString(typed));
    }
}

void BuriedForm::OkButtonClick() {
    Procedure proc{Location("OKButton_Click"), "RI"};
    DisableForm(this);
    proc.step([&] { WriteEMillRatios(connection_, current_, table_.StoredText()); });
    EnableForm(this);
    // Tag 1 after OK whether or not the write succeeded.
    SetTag(QStringLiteral("1"));
}

void BuriedForm::InsertButtonClick() {
    IgnoreFailure([&] {
        // The 1-based row passed is the current grid row plus one; with no current row (-1) it is
        // row 1.
        const int row = std::max(grid_->currentRow(), 0) + 1;
        if (!table_.InsertRow(row)) {
            // The last row holds data and would be lost.
            PlaySound(Sound::DefaultBeep);
            return;
        }
        ShowTable();
    });
}

void BuriedForm::DeleteButtonClick() {
    IgnoreFailure([&] {
        // With no cell selected nothing is deleted.
        if (grid_->currentRow() < 0) return;
        table_.DeleteRow(grid_->currentRow() + 1);
        ShowTable();
    });
}

void BuriedForm::GlobalButtonClick() {
    Procedure proc{Location("GlobalButton_Click"), "RI"};
    DisableForm(this);
    proc.step([&] {
        // The global dialog is made only now and gets table_ by reference, so it sees every edit
        // made so far.
        global_ = std::make_unique<ChngEndMillForm>(connection_, table_, current_);
        ShowNormalPointer();
        // Waits here for the global dialog's answer while this form stays disabled.
        global_->WaitForAnswer();
    });
    EnableForm(this);
    // Hidden and released on every path, also when making it failed and global_ stayed empty.
    if (global_) global_->hide();
    global_.reset();
}

void BuriedForm::Cancel() {
    SetTag(QStringLiteral("1"));
}

} // namespace zb
