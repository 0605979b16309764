// The archive list of the install tab: the material list's model over the archive's own
// record set (OpenArchiveList), with the selection column first and the eleven material
// columns after it (no index: the archive has none). Ticks live in the model only and say
// which rows Install takes. Values typed into a cell are written back to the archive at once,
// as in the material list, while typing is allowed (debug mode); the archive is supplied data,
// so the cells are protected otherwise.
//
// Ownership: keeps a reference to the archive connection, which must outlive it. Thread
// affinity: the user-interface thread.
#pragma once

#include "editor/materials/MaterialListModel.h"

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace zb {

class ArchiveListModel : public MaterialListModel {
    Q_OBJECT

public:
    static constexpr int SelectColumn = 0;

    ArchiveListModel(Connection& archive, bool hideTemplate, QObject* parent = nullptr);

    int ViewColumn(int fieldColumn) const override;
    int FieldColumn(int viewColumn) const override;

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    bool IsTicked(int row) const { return ticked_.count(row) > 0; }
    void SetTicked(int row, bool ticked);
    // A tick becomes none and anything else a tick.
    void ToggleTicked(int row) { SetTicked(row, !IsTicked(row)); }
    // The ticked rows in grid order.
    std::vector<int> TickedRows() const { return {ticked_.begin(), ticked_.end()}; }
    void ClearTicks();

    void SetTypingAllowed(bool allowed) { typingAllowed_ = allowed; }
    bool TypingAllowed() const { return typingAllowed_; }

    // DATA of the archive row shown in a grid row, read again from the archive; nothing when
    // that row no longer carries the name (compared right-trimmed, any letter case). Throws
    // RuntimeError when the archive cannot be read.
    std::optional<std::string> ArchiveData(int row, const std::string& name1) const;

protected:
    Recordset OpenRecords() override;
    // Archive names are the archive's own business: no template or uniqueness rule here.
    bool AcceptName1(int, const QString&, const QString&) override { return true; }

private:
    std::set<int> ticked_;
    bool typingAllowed_ = false;
};

} // namespace zb
