// The model behind SFGrid: the grid of a speed/feed table as its layout describes it (32 rows,
// 22 columns, counted from 1 in the routines and from 0 by Qt). Texts come from the layout
// and the current record, formatted when a cell is first shown and kept until the record
// changes, so that showing another table costs no more than resetting the model. The model
// holds no SQL and never changes the record: a typed text goes out as CellTyped, and the tab
// that owns the record says which cells to show again.
//
// A "~" literal typed into a cell stores 0 but is shown as typed until the grid is redrawn.
//
// Ownership: the record belongs to the caller (the tab's CurrentSFTable) and must outlive its
// use here. Thread affinity: the user-interface thread.
#pragma once

#include "library/table/SFGridLayout.h"

#include <QAbstractTableModel>
#include <QString>

#include <array>
#include <map>
#include <optional>
#include <utility>

namespace zb {

class SFGridModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit SFGridModel(QObject* parent = nullptr);

    // The layout of the operation shown (SetGridFormat); the grid shows no table until
    // SetTable is called again.
    void SetLayout(const SFGridLayout& layout);
    const SFGridLayout& Layout() const { return layout_; }
    // The record shown; nullptr shows the layout's titles only.
    void SetTable(const SpeedFeedTable* table);
    // Everything again from the record (ShowData), without the literals.
    void Refresh();
    // One cell again from the record, or with a literal text.
    void RefreshCell(int column, int row);
    void SetLiteral(int column, int row, const QString& text);

    // The text of a grid cell (1-based) as it is shown.
    QString Text(int column, int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Emits CellTyped for an enterable cell; the record is not touched here.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

signals:
    // The user typed text into a header or value cell (1-based column and row).
    void CellTyped(int column, int row, const QString& text);

private:
    void Invalidate();
    SFGridLayout layout_;
    const SpeedFeedTable* table_ = nullptr;
    mutable std::array<std::optional<QString>, kGridRows * kGridColumns> cache_;
    std::map<std::pair<int, int>, QString> literals_;
};

} // namespace zb
