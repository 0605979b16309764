/*
 * Adapts the material list model to the archive: records come from OpenArchiveList, column 0 shows
 * a tick held in ticked_, and the material fields move one column to the right. Material cells
 * lose their editable flag unless typingAllowed_ is set. The tick column is never editable through
 * the view and changes through SetTicked only.
 */
#include "editor/materials/ArchiveListModel.h"

#include "library/db/ArchiveRecords.h"

namespace zb {

ArchiveListModel::ArchiveListModel(Connection& archive, bool hideTemplate, QObject* parent)
    : MaterialListModel(archive, hideTemplate, parent) {
    locations_ = {"ZELBRIN-ArchiveGrid_DataFill", "ZELBRIN-ArchiveGrid_Change", "ZELBRIN-ArchiveData_Error"};
}

Recordset ArchiveListModel::OpenRecords() {
    return OpenArchiveList(ListConnection(), HideTemplate());
}

int ArchiveListModel::ViewColumn(int fieldColumn) const {
    // For example, field Name1 shows at view column Name1+1, and fields outside Name1..HpMill have
    // no column (-1).
    return fieldColumn >= Name1 && fieldColumn <= HpMill ? fieldColumn + 1 : -1;
}

int ArchiveListModel::FieldColumn(int viewColumn) const {
    // This is the inverse of ViewColumn: the selection column and anything past HpMill+1 give -1.
    return viewColumn > SelectColumn && viewColumn <= HpMill + 1 ? viewColumn - 1 : -1;
}

QVariant ArchiveListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    if (index.column() != SelectColumn) return MaterialListModel::data(index, role);
    switch (role) {
    case Qt::CheckStateRole:
        // Every other role answers nothing, so the column shows only the check box.
        return IsTicked(index.row()) ? Qt::Checked : Qt::Unchecked;
    case Qt::TextAlignmentRole:
        return int(Qt::AlignCenter);
    default:
        return {};
    }
}

bool ArchiveListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid()) return false;
    if (index.column() != SelectColumn) return MaterialListModel::setData(index, value, role);
    if (role != Qt::CheckStateRole) return false;
    // Any value other than Qt::Checked unticks the row.
    SetTicked(index.row(), value.toInt() == Qt::Checked);
    return true;
}

Qt::ItemFlags ArchiveListModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    // The grid toggles the tick itself (click, double click, Space).
    if (index.column() == SelectColumn) return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    Qt::ItemFlags f = MaterialListModel::flags(index);
    // When typing is off, the base class's editable flag is removed.
    if (!typingAllowed_) f &= ~Qt::ItemIsEditable;
    return f;
}

void ArchiveListModel::SetTicked(int row, bool ticked) {
    // Rows out of range are ignored, and an unchanged tick emits no signal.
    if (row < 0 || row >= rowCount()) return;
    if (ticked == IsTicked(row)) return;
    if (ticked)
        ticked_.insert(row);
    else
        ticked_.erase(row);
    emit dataChanged(index(row, SelectColumn), index(row, SelectColumn), {Qt::CheckStateRole});
}

void ArchiveListModel::ClearTicks() {
    // The set is cleared explicitly because a moved-from set is valid but unspecified. The signals
    // go out only after the set is empty, so views read the rows as unticked.
    const std::set<int> rows = std::move(ticked_);
    ticked_.clear();
    for (int row : rows)
        emit dataChanged(index(row, SelectColumn), index(row, SelectColumn), {Qt::CheckStateRole});
}

std::optional<std::string> ArchiveListModel::ArchiveData(int row, const std::string& name1) const {
    Recordset& records = Records();
    // This moves the shared record set's current position to the row.
    records.Move(row);
    // Answers nothing when the row now carries another name, for example after the records were
    // read again.
    if (!NameListed({FieldText(records["NAME1"])}, name1)) return std::nullopt;
    return FieldText(records["DATA"]);
}

} // namespace zb
