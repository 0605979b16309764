// The chart beside the speed/feed grid: the current table's curves (TableCurves.h) in display
// units, speeds on the left axis and feeds on the right for a table with row headers, one
// curve per column header for a table with column headers. It redraws after the events that
// changed the table have been handled, at most once per turn of the event loop, and only
// while it is visible; it never takes the focus.
//
// Ownership: a child widget of the tab; it keeps a copy of the table it draws. Thread
// affinity: the user-interface thread.
#pragma once

#include "library/table/SFGridLayout.h"

#include <QChartView>

namespace zb {

class SFChart : public QChartView {
    Q_OBJECT

public:
    explicit SFChart(QWidget* parent = nullptr);

    // The table to draw (copied); drawn on the next turn of the event loop.
    void Show(const SFGridLayout& layout, const SpeedFeedTable& table);
    // Nothing to draw.
    void Clear();
    // Draws now what Show gave (tests, and the first showing).
    void Draw();
    // The number of curves and points drawn last (tests).
    int CurveCount() const { return curves_; }
    int PointCount() const { return points_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Schedule();
    SFGridLayout layout_;
    SpeedFeedTable table_{};
    bool scheduled_ = false;
    bool stale_ = true;
    int curves_ = 0;
    int points_ = 0;
};

} // namespace zb
