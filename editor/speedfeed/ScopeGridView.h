// ScopeGridView, the check-box grid `OptionGrid` of the scope dialogs: column headers "All" and
// "Current", one row per item of its ScopeGrid, a check box in each cell. A click on a box, or
// Space on the active cell, turns the row over (ScopeGrid::Click) under the dialog's location
// for failures ("SFADD-OptionGrid_ButtonClicked"...). The grid is as large as its cells, without
// scroll bars.
//
// Ownership: a child widget of its dialog; it keeps its ScopeGrid. Thread affinity: the
// user-interface thread.
#pragma once

#include "editor/speedfeed/ScopeGrid.h"

#include <QString>
#include <QTableWidget>

namespace zb {

class ScopeGridView : public QTableWidget {
    Q_OBJECT

public:
    // rows: the items in their order; location: where a failing click is reported.
    ScopeGridView(std::vector<ScopeItem> rows, const QString& location, QWidget* parent = nullptr);

    const ScopeGrid& Grid() const { return grid_; }
    // A click on a box (1-based row, column 1 All or 2 Current), as the mouse gives it.
    void ClickBox(int row, int column);
    // Sets a row by item and shows it.
    void SetCurrent(ScopeItem item, bool current);

signals:
    void Changed();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ShowBoxes();
    void FitToCells();

    ScopeGrid grid_;
    QString location_;
};

} // namespace zb
