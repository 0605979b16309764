// The material list of the first tab: a table model over the library's material record set
// (OpenMaterialList), one row per material, twelve columns as the grid shows them. Rows are
// read from the record set when they are first shown and kept (a library of thousands of
// materials opens at once). A cell edited in the grid is written back to its row at once
// through the record set's optimistic update; a row changed by someone else since it was shown
// is reported as a conflict (3197) through the error trap. The template material keeps its
// name, a second material of the same name is refused, and so are the values the add dialog
// refuses (no name left, a density or unit power of 0 or below; MaterialChecks.h).
//
// Ownership: the model keeps a reference to the connection, which must outlive it (the run's
// library connection). Thread affinity: the user-interface thread.
#pragma once

#include "library/db/Database.h"

#include <QAbstractTableModel>
#include <QString>

#include <array>
#include <optional>
#include <set>
#include <unordered_map>

namespace zb {

class MaterialListModel : public QAbstractTableModel {
    Q_OBJECT

public:
    // Grid columns 1 to 12, 0-based.
    enum Column : int {
        Name1,
        Name2,
        Name3,
        Name4,
        Description,
        Class,
        Density,
        MetricDensity,
        HpTurn,
        HpDrill,
        HpMill,
        MatIndex,
        ColumnCount
    };

    MaterialListModel(Connection& connection, bool hideTemplate, QObject* parent = nullptr);

    // Opens the record set (throws RuntimeError); Refresh reads the list again after additions
    // and deletions; Close lets go of it (the grid is then empty).
    void Open();
    void Refresh();
    void Close();
    bool IsOpen() const { return records_.IsOpen(); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The cell's text as the grid shows it (row and column 0-based).
    QString Text(int row, int column) const;
    // The field's value as the row was read (null when it could not be read).
    const Variant& Value(int row, int column) const;
    // MATINDEX of a row; 0 when it cannot be read.
    int MaterialIndexAt(int row) const;
    // The row showing a material as the library lists it now (right after Open or Refresh),
    // found with one statement without reading the rows.
    std::optional<int> RowOfMaterial(int matIndex) const;
    // How many rows have been read from the library so far.
    int LoadedRowCount() const { return static_cast<int>(rows_.size()); }

    // The grid column showing a field column, and the field column a grid column shows (-1
    // for none). The material list shows them one to one; the archive list puts its selection
    // column first.
    virtual int ViewColumn(int fieldColumn) const { return fieldColumn; }
    virtual int FieldColumn(int viewColumn) const { return viewColumn; }

    // The class name shown for a class index (language text), or the index itself when it lies
    // outside the seven classes.
    static QString ClassName(int classIndex);
    // Whether a typed text is a number ("," or "." as decimal point).
    static bool IsNumberText(const QString& text);

protected:
    // The record set the list is read from.
    virtual Recordset OpenRecords();
    // Whether NAME1 of a row may become `text`; a refusal is reported here. The library keeps
    // the template's name and one material per name.
    virtual bool AcceptName1(int row, const QString& before, const QString& text);
    Recordset& Records() const { return records_; }
    // Where the error trap reports a failed read, a failed write and a value the list refuses.
    struct Locations {
        const char* dataFill;
        const char* change;
        const char* dataError;
    };
    Locations locations_{"ZELBRIN-MatGrid_DataFill", "ZELBRIN-MatGrid_Change", "ZELBRIN-MatData_Error"};
    Connection& ListConnection() const { return connection_; }
    bool HideTemplate() const { return hideTemplate_; }

private:
    struct Row {
        std::array<Variant, ColumnCount> values; // MetricDensity stays empty
        bool failed = false;
    };
    const Row& RowAt(int row) const;
    // Moves the record set to the row and copies it.
    void ReadRow(int row, Row& into) const;
    // The record set's current row, as it was last read, into a row of the grid.
    void CopyCurrent(Row& into) const;
    void ReportReadFailure(int row) const;
    bool WriteField(int row, int column, const Variant& value);
    void RowChanged(int row);

    Connection& connection_;
    bool hideTemplate_;
    mutable Recordset records_;
    std::array<bool, ColumnCount> present_{}; // the record set has the column's field
    mutable std::unordered_map<int, Row> rows_;
    mutable std::set<int> pendingReports_;
};

} // namespace zb
