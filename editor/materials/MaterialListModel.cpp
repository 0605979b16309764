/*
 * Backs the material grid with a table model that reads rows only when asked for them. Open resets
 * the model, opens the record set and notes which of the twelve fields it carries. RowAt moves the
 * record set to a row on first request and keeps a copy in rows_, so painting a large list reads
 * only the rows on screen. data and headerData turn the kept values into text, mapping the class
 * index to its name and deriving the metric density from the inch density. setData checks an edit,
 * then WriteField moves to the row, compares the stored field with the kept value and updates only
 * when they still match.
 */
#include "editor/materials/MaterialListModel.h"

#include "editor/errors/ErrorMessage.h"
#include "editor/errors/ErrorTrap.h"
#include "editor/materials/MaterialChecks.h"
#include "editor/shell/LanguageTexts.h"
#include "library/steps/GuardedSteps.h"
#include "library/db/LibraryQueries.h"
#include "library/db/MaterialListPosition.h"
#include "library/db/MaterialRecords.h"
#include "library/numbers/NumberFormat.h"
#include "platform/AsciiText.h"
#include "platform/VbNumbers.h"

#include <QTimer>

#include <cmath>
#include <limits>

namespace zb {

namespace {

// The record set's field behind each grid column ("" for the computed metric density).
constexpr const char* kFields[MaterialListModel::ColumnCount] = {
    "NAME1",   "NAME2", "NAME3",  "NAME4",   "DESCRIPTION", "CLASS",
    "DENSITY", "",      "HPTURN", "HPDRILL", "HPMILL",      "MATINDEX"};

// English design captions, used while the language texts leave a header empty.
constexpr const char* kDesignHeaders[MaterialListModel::ColumnCount] = {
    "Common Name", "Unified Number", "ASTM",        "SAE",          "Description", "Type",
    "Lbs/ Cu.In.", "Grams/ Cu.Cm.",  "Turn HP/I/M", "Drill HP/I/M", "Mill HP/I/M", "Index"};

// Number columns are right-aligned by data and formatted through NumberText in Text; MatIndex is
// listed for its alignment, though Text formats it as plain field text.
bool IsNumberColumn(int column) {
    return column == MaterialListModel::Density || column == MaterialListModel::MetricDensity ||
           column == MaterialListModel::HpTurn || column == MaterialListModel::HpDrill ||
           column == MaterialListModel::HpMill || column == MaterialListModel::MatIndex;
}

// Null and empty values both return an empty text before FieldNumber is reached, so a missing
// number shows as a blank cell.
QString NumberText(const Variant& value) {
    if (value.IsNull() || value.IsEmpty()) return {};
    return QString::fromStdString(GeneralTextSingle(FieldNumber(value)));
}

// The metric density is never stored: it is derived from the inch density each time and fixed to
// six decimals, so an empty inch density leaves the metric cell empty too.
QString MetricDensityText(const Variant& density) {
    if (density.IsNull() || density.IsEmpty()) return {};
    double metric = static_cast<double>(FieldNumber(density)) * kDensityMetricFactor;
    return QString::fromStdString(FMT(Variant(metric), "#0.000000"));
}

// A typed number as the library stores it.
double TypedNumber(const QString& text) {
    // setData calls this only after IsNumberText has accepted the same text.
    return TextValue(text.trimmed().toStdString());
}

} // namespace

// Only the connection reference and the template flag are kept; nothing is opened until Open, so
// rowCount stays 0 until then.
MaterialListModel::MaterialListModel(Connection& connection, bool hideTemplate, QObject* parent)
    : QAbstractTableModel(parent), connection_(connection), hideTemplate_(hideTemplate) {}

Recordset MaterialListModel::OpenRecords() {
    return OpenMaterialList(connection_, hideTemplate_);
}

// beginResetModel and endResetModel must pair even when opening throws, hence the catch that ends
// the reset before rethrowing, so attached views are never left inside a reset.
void MaterialListModel::Open() {
    beginResetModel();
    rows_.clear();
    try {
        records_ = OpenRecords();
        // present_ is rebuilt from the record set's field names, matched without regard to case;
        // the metric column has an empty field name, which the *kFields[c] test skips, so it stays
        // absent and CopyCurrent never reads a field for it.
        for (int c = 0; c < ColumnCount; ++c) {
            present_[static_cast<std::size_t>(c)] = false;
            for (const auto& name : records_.FieldNames())
                if (*kFields[c] && EqualsNoCase(name, kFields[c])) present_[static_cast<std::size_t>(c)] = true;
        }
    } catch (...) {
        endResetModel();
        throw;
    }
    endResetModel();
}

// The same statement is run again and the row cache dropped, so every row is read afresh when next
// shown; a closed record set stays closed and the model stays empty.
void MaterialListModel::Refresh() {
    beginResetModel();
    rows_.clear();
    try {
        if (records_.IsOpen()) records_.Requery();
    } catch (...) {
        endResetModel();
        throw;
    }
    endResetModel();
}

// Once the record set reports closed, rowCount is 0, so views see an empty list after this reset.
void MaterialListModel::Close() {
    beginResetModel();
    rows_.clear();
    records_.Close();
    endResetModel();
}

// The count comes from the record set, not the cache, so rows not yet read still count; a table
// has no child rows, hence 0 for a valid parent.
int MaterialListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() || !records_.IsOpen() ? 0 : records_.RecordCount();
}

int MaterialListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

// Reading moves the one shared record set, so any read changes its current row; WriteField
// therefore moves back to its own row before comparing and writing.
void MaterialListModel::ReadRow(int row, Row& into) const {
    records_.Move(row);
    CopyCurrent(into);
}

// Only fields the record set has are copied; the others keep what into held, an empty Variant for
// a fresh Row. Clearing failed marks the row as read.
void MaterialListModel::CopyCurrent(Row& into) const {
    for (int c = 0; c < ColumnCount; ++c)
        if (present_[static_cast<std::size_t>(c)]) into.values[static_cast<std::size_t>(c)] = records_.Field(kFields[c]);
    into.failed = false;
}

// The returned reference points into rows_; an unordered_map keeps references to its elements
// valid across later inserts, so a caller holding one row while others are read still sees it
// until RowChanged or a reset erases it.
const MaterialListModel::Row& MaterialListModel::RowAt(int row) const {
    auto it = rows_.find(row);
    if (it != rows_.end()) return it->second;
    Row fresh;
    try {
        ReadRow(row, fresh);
    } catch (...) {
        // Never open a window from inside painting: the failure is reported right after.
        fresh = Row{};
        // A failed row is kept as well, so repainting does not retry the read each time; its
        // values are empty, so its cells show blank and setData refuses edits to it.
        fresh.failed = true;
        ReportReadFailure(row);
    }
    return rows_.emplace(row, std::move(fresh)).first->second;
}

void MaterialListModel::ReportReadFailure(int row) const {
    // pendingReports_ gives one report per row however often the row is painted before the timer
    // fires: a second insert of the same row returns false.
    if (!pendingReports_.insert(row).second) return;
    auto* self = const_cast<MaterialListModel*>(this);
    // The zero-delay timer runs after the current paint has returned. The lambda retries the read
    // inside a Procedure step at the DataFill location; on success it replaces the kept failed row
    // and repaints it. A row no longer in the list by then, closed or shorter, is skipped.
    QTimer::singleShot(0, self, [self, row] {
        self->pendingReports_.erase(row);
        if (!self->records_.IsOpen() || row >= self->records_.RecordCount()) return;
        Row fresh;
        Procedure proc{self->locations_.dataFill, "RI"};
        bool read = proc.step([&] { self->ReadRow(row, fresh); });
        if (!read) return;
        self->rows_[row] = fresh;
        emit self->dataChanged(self->index(row, 0), self->index(row, ColumnCount - 1));
    });
}

// Indexes outside the class range show as their number, for example -1 shows as "-1"; an index
// inside it uses the language text, falling back to the English name when that text is empty.
QString MaterialListModel::ClassName(int classIndex) {
    if (classIndex < 0 || classIndex >= kMaterialClassCount) return QString::number(classIndex);
    QString name = LangText(kMaterialClasses[classIndex].gridText);
    return name.isEmpty() ? QString::fromLatin1(kMaterialClasses[classIndex].englishName) : name;
}

// Either decimal sign is accepted by turning ',' into '.' before IsNumericText, so " 2,5 " passes
// as 2.5; a text starting with '&' is refused whatever IsNumericText says.
bool MaterialListModel::IsNumberText(const QString& text) {
    QString t = text.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    return !t.isEmpty() && IsNumericText(t.toStdString()) && !t.startsWith(QLatin1Char('&'));
}

// Out-of-range rows and columns give "" without reading anything; the metric column reads the same
// row's Density value, since its own slot stays empty.
QString MaterialListModel::Text(int row, int column) const {
    if (row < 0 || row >= rowCount() || column < 0 || column >= ColumnCount) return {};
    const Row& r = RowAt(row);
    const Variant& v = r.values[static_cast<std::size_t>(column)];
    switch (column) {
    case Class:
        return v.IsNull() || v.IsEmpty() ? QString() : ClassName(static_cast<int>(FieldNumber(v)));
    case MetricDensity:
        return MetricDensityText(r.values[Density]);
    case MatIndex:
        return QString::fromStdString(FieldText(v));
    default:
        return IsNumberColumn(column) ? NumberText(v) : QString::fromStdString(FieldText(v));
    }
}

// kNone is static so the returned reference stays valid after the call for an out-of-range cell.
const Variant& MaterialListModel::Value(int row, int column) const {
    static const Variant kNone;
    if (row < 0 || row >= rowCount() || column < 0 || column >= ColumnCount) return kNone;
    return RowAt(row).values[static_cast<std::size_t>(column)];
}

int MaterialListModel::MaterialIndexAt(int row) const {
    if (row < 0 || row >= rowCount()) return 0;
    return static_cast<int>(FieldNumber(RowAt(row).values[MatIndex]));
}

// The position comes from a separate library query instead of a scan of the cache; a position at
// or past rowCount means the list has changed since it was read, and counts as not shown.
std::optional<int> MaterialListModel::RowOfMaterial(int matIndex) const {
    if (!records_.IsOpen()) return std::nullopt;
    std::optional<int> row = MaterialListPosition(connection_, hideTemplate_, matIndex);
    if (row && *row >= rowCount()) return std::nullopt;
    return row;
}

// index.column() is a view column and goes through FieldColumn first, so a view column with no
// field (-1) gets no data. EditRole gives the class as its index for the combo delegate and the
// display text for every other column.
QVariant MaterialListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const int column = FieldColumn(index.column());
    if (column < 0) return {};
    switch (role) {
    case Qt::DisplayRole:
        return Text(index.row(), column);
    case Qt::EditRole:
        if (column == Class) return static_cast<int>(FieldNumber(RowAt(index.row()).values[Class]));
        return Text(index.row(), column);
    case Qt::TextAlignmentRole:
        return IsNumberColumn(column) ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter))
                                      : QVariant(int(Qt::AlignLeft | Qt::AlignVCenter));
    default:
        return {};
    }
}

Qt::ItemFlags MaterialListModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    // The key joins the material to its tables: shown in debug mode, never edited.
    const int column = FieldColumn(index.column());
    // View columns with no field column are selectable but never editable.
    if (column >= 0 && column != MatIndex) f |= Qt::ItemIsEditable;
    return f;
}

// Rows are numbered from 1 in the vertical header. A column header is the language text numbered
// from 543 by field column, or the English design caption when that text is empty.
QVariant MaterialListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, orientation, role);
    if (orientation == Qt::Vertical) return section + 1;
    const int column = FieldColumn(section);
    if (column < 0 || column >= ColumnCount) return {};
    QString text = LangText(543 + column);
    return text.isEmpty() ? QString::fromLatin1(kDesignHeaders[column]) : text;
}

// Each refusal returns false and, where RowChanged is called, re-reads the row so the grid goes
// back to the stored value; an unchanged value returns true without a write. A row whose read
// failed is never edited.
bool MaterialListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !index.isValid() || !(flags(index) & Qt::ItemIsEditable)) return false;
    const int row = index.row();
    const int column = FieldColumn(index.column());
    if (column < 0) return false;
    const Row& shown = RowAt(row);
    if (shown.failed) return false;
    Variant stored;
    switch (column) {
    case Name1:
    case Name2:
    case Name3:
    case Name4:
    case Description: {
        QString text = value.toString();
        QString before = QString::fromStdString(FieldText(shown.values[static_cast<std::size_t>(column)]));
        if (text == before) return true;
        if (column != Description) {
            // A material keeps at least one name, as the add dialog demands.
            QStringList names;
            // The four names are checked as they would stand after the edit: the edited column
            // takes the new text, the others keep their shown values.
            for (int n = Name1; n <= Name4; ++n)
                names << (n == column ? text : QString::fromStdString(FieldText(shown.values[n])));
            if (int refusal = MaterialNamesRefusal(names)) {
                ErrorMessage(LangText(refusal));
                RowChanged(row);
                return false;
            }
        }
        // NAME1's own checks run only after the check that at least one name is left has passed.
        if (column == Name1 && !AcceptName1(row, before, text)) return false;
        stored = Variant(text.toStdString());
        break;
    }
    case Class: {
        bool ok = false;
        int classIndex = value.toInt(&ok);
        // An out-of-range class is reported through the error trap and refused without re-reading
        // the row.
        if (!ok || classIndex < 0 || classIndex >= kMaterialClassCount) {
            ErrorTrap(QLatin1String(locations_.dataError), RuntimeError(ErrInvalidPropertyValue),
                      QStringLiteral("A"));
            return false;
        }
        // The null test means a choice made on an empty class cell is always written, even when
        // its index compares equal to the empty value's number.
        if (FieldNumber(shown.values[Class]) == classIndex && !shown.values[Class].IsNull()) return true;
        stored = Variant(static_cast<std::int16_t>(classIndex));
        break;
    }
    case Density:
    case MetricDensity:
    case HpTurn:
    case HpDrill:
    case HpMill: {
        QString text = value.toString();
        if (!IsNumberText(text)) {
            ErrorTrap(QLatin1String(locations_.dataError), RuntimeError(ErrTypeMismatch),
                      QStringLiteral("A"));
            RowChanged(row);
            return false;
        }
        double number = TypedNumber(text);
        // The typed metric value is divided by kDensityMetricFactor, formatted to six decimals and
        // read back, so the inch value stored is the six-decimal number the inch column then
        // shows.
        if (column == MetricDensity) {
            // Stored as the inch value the metric one stands for, rounded as the grid shows it.
            number = TextValue(FMT(Variant(number / kDensityMetricFactor), "#0.000000"));
        }
        // The value is written as a float, so infinity, NaN and anything beyond float range are
        // refused before that cast.
        if (!std::isfinite(number) || std::fabs(number) > std::numeric_limits<float>::max()) {
            ErrorTrap(QLatin1String(locations_.dataError), RuntimeError(ErrOverflow),
                      QStringLiteral("A"));
            RowChanged(row);
            return false;
        }
        // The add dialog's checks: a density and unit powers above 0.
        if (int refusal = column == Density || column == MetricDensity ? DensityRefusal(number)
                                                                       : UnitPowerRefusal(number)) {
            ErrorMessage(LangText(refusal));
            RowChanged(row);
            return false;
        }
        // Both density columns write the one DENSITY field. The comparison with the shown value is
        // made at float precision, the precision the value is written at.
        const int target = column == MetricDensity ? Density : column;
        const Variant& before = shown.values[static_cast<std::size_t>(target)];
        if (!before.IsNull() && FieldNumber(before) == static_cast<float>(number)) return true;
        return WriteField(row, target, Variant(static_cast<float>(number)));
    }
    default:
        return false;
    }
    return WriteField(row, column, stored);
}

// Called by setData only after the check that at least one name is left has passed; it is virtual
// so a derived list can apply its own rule.
bool MaterialListModel::AcceptName1(int row, const QString& before, const QString& text) {
    // The shown name is trimmed before the comparison, so the template's name with spaces around
    // it still counts as the template.
    if (before.trimmed() == QLatin1String(kTemplateMaterial.data())) {
        ErrorMessage(LangText(533));
        RowChanged(row);
        return false;
    }
    // NAME1 names one material: a second of the same name would make lookups by name
    // ambiguous, so a rename is refused as an addition would be.
    QString name = QString::fromStdString(TrimText(text.toStdString()));
    std::optional<int> other;
    // A failed lookup refuses the edit without re-reading the row. The lookup takes the text as
    // typed, while the message below shows the trimmed name.
    bool checked = Procedure{locations_.change, "RI"}.step(
        [&] { other = FindMaterialIndex(connection_, text.toStdString()); });
    if (!checked) return false;
    // A match that is this row's own material is no clash.
    if (other && *other != MaterialIndexAt(row)) {
        ErrorMessage(LangText(462) + name + LangText(75));
        RowChanged(row);
        return false;
    }
    return true;
}

// One Procedure step moves to the row, compares the stored field with the shown value, then sets
// and updates. On a mismatch the kept row is refreshed from the record set and repainted, then the
// conflict error is thrown, so the step fails and nothing is written.
bool MaterialListModel::WriteField(int row, int column, const Variant& value) {
    const char* field = kFields[column];
    bool written = false;
    Procedure proc{locations_.change, "RI"};
    proc.step([&] {
        records_.Move(row);
        // Optimistic: the row must still hold what the grid showed when the edit began.
        const Variant& current = records_.Field(field);
        Row& shown = const_cast<Row&>(RowAt(row));
        if (!shown.failed && !(current == shown.values[static_cast<std::size_t>(column)])) {
            // The move has just read the stored row: the grid shows it from there.
            CopyCurrent(shown);
            emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
            throw RuntimeError(ErrDbUpdateConflict);
        }
        records_.SetField(field, value);
        records_.Update();
        written = true;
    });
    // The update has read the row back as stored; only a failed write leaves it to be read again.
    if (written && IgnoreFailure([&] { CopyCurrent(rows_[row]); })) {
        emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
        return true;
    }
    RowChanged(row);
    return written;
}

// Dropping the kept row makes the next paint read it afresh from the record set.
void MaterialListModel::RowChanged(int row) {
    rows_.erase(row);
    emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
}

} // namespace zb
