#include "editor/materials/MaterialGrid.h"

#include "editor/materials/MaterialListModel.h"
#include "editor/shell/FormPlacement.h"
#include "editor/shell/ProgramSettings.h"
#include "library/db/MaterialRecords.h"

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLineEdit>
#include <QMenu>
#include <QStyle>
#include <QToolTip>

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
    combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // A choice in the list is written at once, as the grid's combo cells do.
    connect(combo, &QComboBox::activated, this, [this, combo] {
        emit const_cast<ClassComboDelegate*>(this)->commitData(combo);
        emit const_cast<ClassComboDelegate*>(this)->closeEditor(combo);
    });
    return combo;
}

void ClassComboDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                              const QModelIndex& index) const {
    QStyledItemDelegate::updateEditorGeometry(editor, option, index);
    // A narrow Type column must not cut off the longest class name in the editor.
    QRect r = editor->geometry();
    r.setWidth(std::max(r.width(), editor->sizeHint().width()));
    editor->setGeometry(r);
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
    // No empty band at the right: the last column takes what the window has left.
    horizontalHeader()->setStretchLastSection(true);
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
    // The grid always has a current row while it has rows: New copies that row's tables, so
    // it must never fall back to no material at all. A reset (after an addition or a
    // deletion) clears the view's current cell; the command that caused it may then choose
    // another.
    connect(model, &QAbstractItemModel::modelReset, this, &MaterialGrid::KeepCurrentRow);
    setItemDelegateForColumn(GridColumn(MaterialListModel::Class), new ClassComboDelegate(this));
    for (int c : {MaterialListModel::Density, MaterialListModel::MetricDensity, MaterialListModel::HpTurn,
                  MaterialListModel::HpDrill, MaterialListModel::HpMill})
        setItemDelegateForColumn(GridColumn(c), new NumberDelegate(this));
    // Design widths, widened where the language's header would not fit.
    for (int c = 0; c < model->columnCount(); ++c)
        setColumnWidth(c, std::max(TwipsToPixels(DesignWidth(c), this), HeaderWidth(c)));
    const int inchDensity = GridColumn(MaterialListModel::Density);
    const int metricDensity = GridColumn(MaterialListModel::MetricDensity);
    // The metric density column takes the inch column's width in metric mode: that width must
    // show either header in full.
    setColumnWidth(inchDensity, std::max(columnWidth(inchDensity), HeaderWidth(metricDensity)));
    setColumnHidden(metricDensity, true);
    if (GridColumn(MaterialListModel::MatIndex) >= 0) setColumnHidden(GridColumn(MaterialListModel::MatIndex), true);
    if (metricMode) {
        setColumnWidth(metricDensity, columnWidth(inchDensity));
        setColumnHidden(inchDensity, true);
        setColumnHidden(metricDensity, false);
    }
    KeepCurrentRow();
    if (!storeWidths_) return;
    for (int c = 0; c < model->columnCount(); ++c) {
        if (isColumnHidden(c) || columnWidth(c) <= 0) continue;
        double current = PixelsToTwips(columnWidth(c), this);
        double stored = ReadMaterialColumnWidth(c + 1, current);
        if (std::isfinite(stored) && stored >= kMinStoredWidth && stored <= kMaxStoredWidth)
            setColumnWidth(c, TwipsToPixels(stored, this));
    }
}

int MaterialGrid::HeaderWidth(int column) const {
    if (!model()) return 0;
    const int margin = 2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, horizontalHeader()) + 8;
    const QString header = model()->headerData(column, Qt::Horizontal).toString();
    return header.isEmpty() ? 0 : horizontalHeader()->fontMetrics().horizontalAdvance(header) + margin;
}

QString MaterialGrid::CellToolTip(const QModelIndex& index) const {
    if (!index.isValid()) return {};
    const QString text = index.data(Qt::DisplayRole).toString();
    if (text.isEmpty()) return {};
    // Only a text the cell cuts off needs its tool tip.
    const int margin = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1);
    if (fontMetrics().horizontalAdvance(text) + margin <= visualRect(index).width()) return {};
    return text;
}

bool MaterialGrid::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QString tip = CellToolTip(indexAt(help->pos()));
        if (tip.isEmpty()) {
            QToolTip::hideText();
            event->ignore();
        } else {
            QToolTip::showText(help->globalPos(), tip, viewport(), visualRect(indexAt(help->pos())));
        }
        return true;
    }
    return QTableView::viewportEvent(event);
}

void MaterialGrid::KeepCurrentRow() {
    if (!model_ || currentIndex().isValid() || model_->rowCount() == 0) return;
    SetActiveCell(0, 0);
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

void MaterialGrid::SaveColumnWidths() {
    if (!storeWidths_ || !model_) return;
    // The last column's stretched width says how wide the window was, not how wide the user
    // wants the column: store the width it has without stretching.
    QHeaderView* header = horizontalHeader();
    const bool stretch = header->stretchLastSection();
    header->setStretchLastSection(false);
    for (int c = 0; c < model_->columnCount(); ++c)
        if (!isColumnHidden(c))
            WriteMaterialColumnWidth(c + 1, std::round(PixelsToTwips(columnWidth(c), this)));
    header->setStretchLastSection(stretch);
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
