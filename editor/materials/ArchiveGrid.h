// ArchiveGrid, the install tab's grid over the archive list: the material grid's cells, widths
// and density columns, with the selection column first. A double click or Space ticks or
// unticks the active row, as does a click into the selection column. Typing into cells is allowed in
// debug mode only (SetDebugColumns), when a typed value is written back to the archive at once.
//
// Ownership: a child widget of the install page; the model belongs to the grid. Thread
// affinity: the user-interface thread.
#pragma once

#include "editor/materials/MaterialGrid.h"

namespace zb {

class ArchiveListModel;

class ArchiveGrid : public MaterialGrid {
    Q_OBJECT

public:
    explicit ArchiveGrid(QWidget* parent = nullptr);

    ArchiveListModel* Archive() const;
    // Both density columns, and typing into the archive, in debug mode.
    void SetDebugColumns(bool debug) override;
    // Ticks or unticks the active row.
    void ToggleActiveRow();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

} // namespace zb
