/*
 * Draws the current table's curves into a chart view, but only on a later turn of the event loop.
 * Show and Clear copy what to draw and call Schedule. Schedule marks the chart stale and, while it
 * is visible, queues a single zero-delay timer. The timer and showEvent both lead to Draw, which
 * rebuilds every series and axis from scratch. scheduled_ keeps at most one draw pending, and
 * stale_ remembers a change made while hidden so that showing the chart draws it.
 */
#include "editor/speedfeed/SFChart.h"

#include "library/table/TableCurves.h"

#include <QChart>
#include <QLineSeries>
#include <QTimer>
#include <QValueAxis>

#include <algorithm>

namespace zb {

SFChart::SFChart(QWidget* parent) : QChartView(parent) {
    setObjectName(QStringLiteral("SFChart"));
    setFocusPolicy(Qt::NoFocus);
    setRenderHint(QPainter::Antialiasing);
    chart()->legend()->setAlignment(Qt::AlignBottom);
    chart()->setMargins(QMargins(2, 2, 2, 2));
}

void SFChart::Show(const SFGridLayout& layout, const SpeedFeedTable& table) {
    layout_ = layout;
    table_ = table;
    Schedule();
}

void SFChart::Clear() {
    layout_ = SFGridLayout();
    table_ = SpeedFeedTable{};
    Schedule();
}

void SFChart::Schedule() {
    stale_ = true;
    // stale_ is set even when hidden, so showEvent can pick the change up later. Several Show
    // calls in one turn queue only one timer.
    if (scheduled_ || !isVisible()) return;
    scheduled_ = true;
    QTimer::singleShot(0, this, [this] {
        scheduled_ = false;
        // Visibility is checked again because the chart may have been hidden before the timer
        // fired.
        if (stale_ && isVisible()) Draw();
    });
}

void SFChart::showEvent(QShowEvent* event) {
    QChartView::showEvent(event);
    if (stale_) Schedule();
}

void SFChart::Draw() {
    stale_ = false;
    QChart* c = chart();
    c->removeAllSeries();
    for (QAbstractAxis* axis : c->axes())
        c->removeAxis(axis), delete axis;
    const TableCurves curves = CurvesOf(layout_, table_);
    // The counts are reset before the early return, so a table without curves reports 0 curves and
    // 0 points and shows only its title.
    curves_ = 0;
    points_ = 0;
    c->setTitle(QString::fromStdString(layout_.Definition().Name));
    if (curves.curves.empty()) return;

    auto* x = new QValueAxis;
    x->setTitleText(QString::fromStdString(curves.xTitle));
    x->setLabelFormat(QStringLiteral("%.4g"));
    c->addAxis(x, Qt::AlignBottom);
    // A y axis exists only when its title is non-empty; index 0 is on the left, 1 on the right.
    QValueAxis* y[2] = {nullptr, nullptr};
    for (int a = 0; a < 2; ++a) {
        if (curves.axisTitle[a].empty()) continue;
        y[a] = new QValueAxis;
        y[a]->setTitleText(QString::fromStdString(curves.axisTitle[a]));
        y[a]->setLabelFormat(QStringLiteral("%.4g"));
        c->addAxis(y[a], a == 0 ? Qt::AlignLeft : Qt::AlignRight);
    }
    // range[0] is x, and range[1 + curve.axis] is the y range of axis 0 or 1. Each starts inverted
    // so the first point sets both ends.
    double range[3][2] = {{1e300, -1e300}, {1e300, -1e300}, {1e300, -1e300}};
    for (const TableCurve& curve : curves.curves) {
        auto* series = new QLineSeries;
        series->setName(QString::fromStdString(curve.name));
        series->setPointsVisible(true);
        for (auto [px, py] : curve.points) {
            series->append(px, py);
            range[0][0] = std::min(range[0][0], px);
            range[0][1] = std::max(range[0][1], px);
            range[1 + curve.axis][0] = std::min(range[1 + curve.axis][0], py);
            range[1 + curve.axis][1] = std::max(range[1 + curve.axis][1], py);
        }
        c->addSeries(series);
        series->attachAxis(x);
        // A curve whose own axis has no title goes on the left axis, else the right one; with
        // neither it is attached to x only.
        if (QValueAxis* axis = y[curve.axis] ? y[curve.axis] : y[0] ? y[0] : y[1]) series->attachAxis(axis);
        ++curves_;
        points_ += static_cast<int>(curve.points.size());
    }
    // Axes from 0, so that a value far off its curve shows as far off.
    auto fit = [](QValueAxis* axis, const double* r) {
        if (!axis) return;
        // An axis that got no points still has its inverted range and is given 0 to 1.
        if (r[0] > r[1]) {
            axis->setRange(0, 1);
            return;
        }
        // For example, values 20 to 80 give 0 to 84, and values -5 to -1 give -5 to 1, before nice
        // numbers round the ends.
        axis->setRange(std::min(0.0, r[0]), r[1] > 0 ? r[1] * 1.05 : 1);
        axis->applyNiceNumbers();
    };
    fit(x, range[0]);
    fit(y[0], range[1]);
    fit(y[1], range[2]);
}

} // namespace zb
