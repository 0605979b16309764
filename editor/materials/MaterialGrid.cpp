#include "editor/materials/MaterialGrid.h"

#include "editor/materials/MaterialListModel.h"
#include "editor/shell/FormPlacement.h"
#include "editor/shell/ProgramSettings.h"
#include "library/db/MaterialRecords.h"

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QStyle>

#include <algorithm>
#include <cmath>

namespace zb {

namespace {

// Design widths of columns 1 to 12, in twips.
constexpr double kDesignWidths[MaterialListModel::ColumnCount] = {1900, 1300, 1000, 1000, 3000, 1500,
                                                                  1150, 1150, 1150, 1150, 1150, 700};
// Stored widths outside this range are ignored (a damaged settings file must not hide a column).
constexpr double kMinStoredWidth = 60;
constexpr double kMaxStoredWidth = 30000;
// The archive grid's selection column, in twips.
constexpr double kSelectionWidth = 450;

} // namespace

QValidator::State NumberTextValidator::validate(QString& input, int&) const {
    for (QChar c : input)
        if (!c.isDigit() && !QStringLiteral(".,eE+- ").contains(c)) return Invalid;
    return MaterialListModel::IsNumberText(input) ? Acceptable : Intermediate;
}

QWidget* ClassComboDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                          const QModelIndex&) const {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QStringLiteral("ClassCombo"));
    for (int i = 0; i < kMaterialClassCount; ++i)
        combo->addItem(MaterialListModel::ClassName(i), i);
    // A choice in the list is written at once, as the grid's combo cells do.
    connect(combo, &QComboBox::activated, this, [this, combo] {
        emit const_cast<ClassComboDelegate*>(this)->commitData(combo);
        emit const_cast<ClassComboDelegate*>(this)->closeEditor(combo);
    });
    return combo;
}

void ClassComboDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    auto* combo = static_cast<QComboBox*>(editor);
    combo->setCurrentIndex(combo->findData(index.data(Qt::EditRole).toInt()));
}

void ClassComboDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                      const QModelIndex& index) const {
    auto* combo = static_cast<QComboBox*>(editor);
    if (combo->currentIndex() >= 0) model->setData(index, combo->currentData(), Qt::EditRole);
}

QWidget* NumberDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                      const QModelIndex& index) const {
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        line->setValidator(new NumberTextValidator(line));
        line->setAlignment(Qt::AlignRight);
    }
    return editor;
}

MaterialGrid::MaterialGrid(QWidget* parent) : QTableView(parent) {
    setObjectName(QStringLiteral("MatGrid"));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    setAlternatingRowColors(true);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    horizontalHeader()->setMinimumSectionSize(12);
    // Row heights are fixed so the view never reads rows it does not show.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    verticalHeader()->setDefaultAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

int MaterialGrid::GridColumn(int fieldColumn) const {
    return model_ ? model_->ViewColumn(fieldColumn) : fieldColumn;
}

double MaterialGrid::DesignWidth(int gridColumn) const {
    const int field = model_ ? model_->FieldColumn(gridColumn) : gridColumn;
    return field >= 0 && field < MaterialListModel::ColumnCount ? kDesignWidths[field] : kSelectionWidth;
}

void MaterialGrid::InitializeGridSettings(MaterialListModel* model, bool metricMode) {
    metric_ = metricMode;
    model->setParent(this);
    setModel(model);
    if (model_ && model_ != model) model_->deleteLater();
    model_ = model;
    setItemDelegateForColumn(GridColumn(MaterialListModel::Class), new ClassComboDelegate(this));
    for (int c : {MaterialListModel::Density, MaterialListModel::MetricDensity, MaterialListModel::HpTurn,
                  MaterialListModel::HpDrill, MaterialListModel::HpMill})
        setItemDelegateForColumn(GridColumn(c), new NumberDelegate(this));
    // Design widths, widened where the language's header would not fit.
    const int margin = 2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, horizontalHeader()) + 8;
    for (int c = 0; c < model->columnCount(); ++c) {
        const QString header = model->headerData(c, Qt::Horizontal).toString();
        const int needed = header.isEmpty() ? 0 : horizontalHeader()->fontMetrics().horizontalAdvance(header) + margin;
        setColumnWidth(c, std::max(TwipsToPixels(DesignWidth(c), this), needed));
    }
    const int inchDensity = GridColumn(MaterialListModel::Density);
    const int metricDensity = GridColumn(MaterialListModel::MetricDensity);
    setColumnHidden(metricDensity, true);
    if (GridColumn(MaterialListModel::MatIndex) >= 0) setColumnHidden(GridColumn(MaterialListModel::MatIndex), true);
    if (metricMode) {
        setColumnWidth(metricDensity, columnWidth(inchDensity));
        setColumnHidden(inchDensity, true);
        setColumnHidden(metricDensity, false);
    }
    if (!storeWidths_) return;
    for (int c = 0; c < model->columnCount(); ++c) {
        if (isColumnHidden(c) || columnWidth(c) <= 0) continue;
        double current = PixelsToTwips(columnWidth(c), this);
        double stored = ReadMaterialColumnWidth(c + 1, current);
        if (std::isfinite(stored) && stored >= kMinStoredWidth && stored <= kMaxStoredWidth)
            setColumnWidth(c, TwipsToPixels(stored, this));
    }
}

void MaterialGrid::SetDebugColumns(bool debug) {
    auto show = [&](int column) {
        if (column < 0) return;
        if (debug && columnWidth(column) <= 0) setColumnWidth(column, TwipsToPixels(DesignWidth(column), this));
        setColumnHidden(column, !debug);
    };
    show(GridColumn(metric_ ? MaterialListModel::Density : MaterialListModel::MetricDensity));
    show(GridColumn(MaterialListModel::MatIndex));
}

void MaterialGrid::SaveColumnWidths() const {
    if (!storeWidths_ || !model_) return;
    for (int c = 0; c < model_->columnCount(); ++c)
        if (!isColumnHidden(c))
            WriteMaterialColumnWidth(c + 1, std::round(PixelsToTwips(columnWidth(c), this)));
}

void MaterialGrid::CommitPendingEdit() {
    if (state() != QAbstractItemView::EditingState) return;
    QWidget* editor = indexWidget(currentIndex());
    if (!editor) {
        // Editors opened by the delegate are children of the viewport with the focus.
        for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
            if (w->parentWidget() == viewport()) {
                editor = w;
                break;
            }
    }
    if (!editor) return;
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
}

int MaterialGrid::ActiveRow() const {
    QModelIndex i = currentIndex();
    return i.isValid() ? i.row() : -1;
}

int MaterialGrid::ActiveColumn() const {
    QModelIndex i = currentIndex();
    return i.isValid() ? i.column() : -1;
}

void MaterialGrid::SetActiveCell(int row, int column) {
    if (!model_ || row < 0 || row >= model_->rowCount()) return;
    if (column < 0 || column >= model_->columnCount() || isColumnHidden(column)) column = 0;
    QModelIndex i = model_->index(row, column);
    setCurrentIndex(i);
    scrollTo(i);
}

void MaterialGrid::contextMenuEvent(QContextMenuEvent* event) {
    QModelIndex i = indexAt(viewport()->mapFromGlobal(event->globalPos()));
    if (i.isValid()) setCurrentIndex(i);
    if (popup_) popup_->exec(event->globalPos());
}

} // namespace zb
