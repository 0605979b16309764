/*
 * Serves a fixed grid of kGridRows by kGridColumns cells to the view. Text fills cache_ on first
 * use, from a literal when one is set, otherwise from the layout and the record. SetLayout and
 * SetTable reset the model and drop the cache and all literals. RefreshCell and SetLiteral clear
 * one slot and emit dataChanged for that cell only. setData stores nothing; it passes typed text
 * on as CellTyped.
 */
#include "editor/speedfeed/SFGridModel.h"

#include <QApplication>
#include <QBrush>
#include <QFont>
#include <QPalette>

namespace zb {

namespace {
// Row-major index from 1-based coordinates; column 1 row 2 gives kGridColumns. Callers check the
// range first.
std::size_t Slot(int column, int row) {
    return static_cast<std::size_t>((row - 1) * kGridColumns + (column - 1));
}
} // namespace

SFGridModel::SFGridModel(QObject* parent) : QAbstractTableModel(parent) {}

void SFGridModel::Invalidate() {
    cache_.fill(std::nullopt);
}

void SFGridModel::SetLayout(const SFGridLayout& layout) {
    beginResetModel();
    layout_ = layout;
    // A new layout drops the record pointer, so flags marks no cell editable until SetTable is
    // called.
    table_ = nullptr;
    literals_.clear();
    Invalidate();
    endResetModel();
}

void SFGridModel::SetTable(const SpeedFeedTable* table) {
    beginResetModel();
    table_ = table;
    literals_.clear();
    Invalidate();
    endResetModel();
}

void SFGridModel::Refresh() {
    // Resetting with the same pointer clears the cache and every literal, so all cells are
    // formatted again.
    SetTable(table_);
}

void SFGridModel::RefreshCell(int column, int row) {
    if (column < 1 || column > kGridColumns || row < 1 || row > kGridRows) return;
    literals_.erase({column, row});
    // Emptying the optional makes the next Text build the cell again from the record.
    cache_[Slot(column, row)].reset();
    QModelIndex i = index(row - 1, column - 1);
    emit dataChanged(i, i);
}

void SFGridModel::SetLiteral(int column, int row, const QString& text) {
    if (column < 1 || column > kGridColumns || row < 1 || row > kGridRows) return;
    // The literal wins over the layout text until RefreshCell, SetTable or SetLayout removes it.
    literals_[{column, row}] = text;
    cache_[Slot(column, row)].reset();
    QModelIndex i = index(row - 1, column - 1);
    emit dataChanged(i, i);
}

QString SFGridModel::Text(int column, int row) const {
    if (column < 1 || column > kGridColumns || row < 1 || row > kGridRows) return {};
    // cache_ is mutable so that this const method can fill it.
    std::optional<QString>& cached = cache_[Slot(column, row)];
    if (!cached) {
        if (auto literal = literals_.find({column, row}); literal != literals_.end()) {
            cached = literal->second;
        } else {
            // With no record, the layout is given this empty one, so only its titles and headings
            // appear.
            static const SpeedFeedTable empty{};
            // Two-line headings are stored with CR LF; the grid breaks lines at LF.
            cached = QString::fromStdString(layout_.Text(table_ ? *table_ : empty, column, row))
                         .replace(QLatin1String("\r\n"), QLatin1String("\n"));
        }
    }
    return *cached;
}

int SFGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kGridRows;
}

int SFGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kGridColumns;
}

QVariant SFGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const int column = index.column() + 1, row = index.row() + 1;
    // The role is looked up once per call and used for alignment, background and font.
    const GridRole cellRole = layout_.Role(column, row);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return Text(column, row);
    case Qt::TextAlignmentRole:
        // Headings and markers are centred, titles go left, and headers and values go right.
        if (cellRole == GridRole::Heading || cellRole == GridRole::Marker)
            return QVariant(Qt::AlignHCenter | Qt::AlignVCenter);
        if (cellRole == GridRole::ColTitle || cellRole == GridRole::RowTitle)
            return QVariant(Qt::AlignLeft | Qt::AlignVCenter);
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    case Qt::BackgroundRole:
        // Titles, headings and markers are the grid's fixed frame; headers are typed like
        // values but stand apart.
        switch (cellRole) {
        case GridRole::ColTitle:
        case GridRole::RowTitle:
        case GridRole::Heading:
        case GridRole::Marker:
        // Cells without a role get the button brush like the fixed frame.
        case GridRole::None:
            return QApplication::palette().brush(QPalette::Button);
        case GridRole::RowHeader:
        case GridRole::ColumnHeader:
            return QBrush(QColor(255, 250, 220));
        case GridRole::Value:
            break;
        }
        // Values return no brush, so the view's own background shows.
        return {};
    case Qt::FontRole:
        if (cellRole == GridRole::Heading || cellRole == GridRole::ColTitle ||
            cellRole == GridRole::RowTitle) {
            QFont font = QApplication::font();
            font.setBold(true);
            return font;
        }
        return {};
    default:
        return {};
    }
}

Qt::ItemFlags SFGridModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // A cell is editable only when there is a record and the layout lets it be entered; everything
    // else stays selectable but read-only.
    if (table_ && layout_.Enterable(index.column() + 1, index.row() + 1)) f |= Qt::ItemIsEditable;
    return f;
}

bool SFGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    // Flags are checked again, so a direct setData on a read-only cell, or with no record, returns
    // false.
    if (!index.isValid() || role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable)) return false;
    // True is returned although the shown text stays the same until the owner refreshes the cell.
    emit CellTyped(index.column() + 1, index.row() + 1, value.toString());
    return true;
}

} // namespace zb
