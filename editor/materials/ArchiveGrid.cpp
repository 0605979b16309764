#include "editor/materials/ArchiveGrid.h"

#include "editor/materials/ArchiveListModel.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace zb {

ArchiveGrid::ArchiveGrid(QWidget* parent) : MaterialGrid(parent) {
    setObjectName(QStringLiteral("ArchiveGrid"));
    // The archive's widths are not kept: settings.ini has keys for the material grid only.
    storeWidths_ = false;
    // A double click ticks the row instead of opening the cell.
    setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
}

ArchiveListModel* ArchiveGrid::Archive() const {
    return qobject_cast<ArchiveListModel*>(Model());
}

void ArchiveGrid::SetDebugColumns(bool debug) {
    MaterialGrid::SetDebugColumns(debug);
    if (ArchiveListModel* archive = Archive()) archive->SetTypingAllowed(debug);
}

void ArchiveGrid::ToggleActiveRow() {
    if (ArchiveListModel* archive = Archive(); archive && ActiveRow() >= 0) archive->ToggleTicked(ActiveRow());
}

void ArchiveGrid::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier) {
        ToggleActiveRow();
        event->accept();
        return;
    }
    MaterialGrid::keyPressEvent(event);
}

void ArchiveGrid::mousePressEvent(QMouseEvent* event) {
    MaterialGrid::mousePressEvent(event);
    QModelIndex cell = indexAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && cell.isValid() && cell.column() == ArchiveListModel::SelectColumn)
        ToggleActiveRow();
}

void ArchiveGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    QModelIndex cell = indexAt(event->position().toPoint());
    if (!cell.isValid()) {
        MaterialGrid::mouseDoubleClickEvent(event);
        return;
    }
    setCurrentIndex(cell);
    // In the selection column the first click of the two has toggled the row already.
    if (cell.column() != ArchiveListModel::SelectColumn) ToggleActiveRow();
    event->accept();
}

} // namespace zb
