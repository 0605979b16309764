// Reading stored tables: the raw members (any cell or header of a table, their own connection
// per call) and LoadSFData, which decodes a lookup's record into a SpeedFeedTable. Both read
// the encodings through the shared primitives of SpeedFeedTable.h.
#include "server/FeedSpeedClass.h"

#include "server/Diagnostics.h"
#include "server/ServerInternal.h"

#include "library/db/LibraryQueries.h"
#include "platform/CodePage.h"
#include "platform/VbNumbers.h"

#include <cmath>
#include <optional>

namespace zb {

namespace {

constexpr int kRawLimit = 50;

// The rounded whole number of a count that may keep a fraction (binary lengths / 4).
int WholeOf(double count) {
    return static_cast<int>(RoundHalfEven(count));
}

} // namespace

void ReadDataFormatFlag(Connection& connection) {
    SetDataFormatFlag(SFFormatBinary);
    try {
        SetDataFormatFlag(ReadDataFormat(connection).value_or(SFFormatBinary));
    } catch (...) {
        // No HEADERTABLE or DATAFORMAT: binary, as the flag stays.
    }
}

// One record as the raw members read it.
struct FeedSpeedClass::RawTable {
    bool binary = true;
    SFRecord record;
    double rows = 0, cols = 0; // binary counts keep their fraction
};

bool FeedSpeedClass::ReadRawTable(const Variant& classIndex, const Variant& matIndex, const Variant& opIndex,
                                  const std::string& tool, RawTable& raw) const {
    if (tool.empty()) return false;
    double c = KeyNumber(classIndex), m = KeyNumber(matIndex), o = KeyNumber(opIndex);
    if (c < 1 || m < 1 || o < 1) return false;
    Connection connection = OpenLibrary();
    ReadDataFormatFlag(connection);
    std::optional<SFRecord> record = FindSFRecord(connection, m, c, o, tool);
    if (!record) return false;
    raw.record = std::move(*record);
    raw.binary = DataFormatFlag() == SFFormatBinary;
    if (raw.binary) {
        // Only the counts here: the values are decoded by the member that reads them.
        raw.rows = static_cast<double>(Utf8Length(raw.record.texts.rowData)) / 4;
        raw.cols = static_cast<double>(Utf8Length(raw.record.texts.colData)) / 4;
    } else {
        raw.rows = static_cast<double>(TextParts(raw.record.texts.rowData).size());
        raw.cols = static_cast<double>(TextParts(raw.record.texts.colData).size());
    }
    return true;
}

double FeedSpeedClass::SFData(const Variant& ClassIndex, const Variant& MatIndex, const Variant& OpIndex,
                              const std::string& Tool, const Variant& Row, const Variant& Column) {
    ClearLastError();
    Trace([&] {
        return "Subroutine SFData(" + ClassIndex.DisplayText() + ", " + MatIndex.DisplayText() + ", " +
               OpIndex.DisplayText() + ", " + Tool + ", " + Row.DisplayText() + ", " + Column.DisplayText() +
               ")";
    });
    double answer = 0;
    PassOverNoting([&] {
        RawTable raw;
        if (!ReadRawTable(ClassIndex, MatIndex, OpIndex, Tool, raw)) return;
        if (raw.rows > kRawLimit || raw.cols > kRawLimit) return;
        int rows = WholeOf(raw.rows), cols = WholeOf(raw.cols);
        // Values keep the precision they were decoded in: single from binary, double from text.
        double grid[kRawLimit + 1][kRawLimit + 1] = {};
        if (raw.binary) {
            const BinaryColumn rowValues = DecodeBinaryColumn(raw.record.texts.rowData);
            const BinaryColumn colValues = DecodeBinaryColumn(raw.record.texts.colData);
            const BinaryColumn cellValues = DecodeBinaryColumn(raw.record.texts.sfData);
            for (int i = 1; i <= rows; ++i)
                grid[i][0] = rowValues.At(static_cast<std::size_t>(i - 1));
            for (int j = 1; j <= cols; ++j)
                grid[0][j] = colValues.At(static_cast<std::size_t>(j - 1));
            std::size_t k = 0;
            for (int i = 1; i <= rows; ++i)
                for (int j = 1; j <= cols; ++j)
                    grid[i][j] = cellValues.At(k++);
        } else {
            auto rowParts = TextParts(raw.record.texts.rowData);
            auto colParts = TextParts(raw.record.texts.colData);
            auto cellParts = TextParts(raw.record.texts.sfData);
            for (int i = 1; i <= rows; ++i)
                grid[i][0] = Val(rowParts[static_cast<std::size_t>(i - 1)]);
            for (int j = 1; j <= cols; ++j)
                grid[0][j] = Val(colParts[static_cast<std::size_t>(j - 1)]);
            for (int i = 1; i <= rows; ++i)
                for (int j = 1; j <= cols; ++j) {
                    std::size_t part = static_cast<std::size_t>((i - 1) * cols + (j - 1));
                    // Fewer cells than rows x columns: an unreadable table answers 0.
                    if (part >= cellParts.size()) throw RuntimeError(ErrSubscriptOutOfRange);
                    grid[i][j] = Val(cellParts[part]);
                }
        }
        double row = RoundHalfEven(CompareNumber(Row)), column = RoundHalfEven(CompareNumber(Column));
        if (!(row >= 0 && row <= kRawLimit && column >= 0 && column <= kRawLimit)) return;
        answer = grid[static_cast<int>(row)][static_cast<int>(column)];
    });
    return answer;
}

std::int16_t FeedSpeedClass::SFDataMaxRow(const Variant& ClassIndex, const Variant& MatIndex,
                                          const Variant& OpIndex, const std::string& Tool) {
    ClearLastError();
    Trace([&] {
        return "Subroutine SFDataMaxRow(" + ClassIndex.DisplayText() + ", " + MatIndex.DisplayText() + ", " +
               OpIndex.DisplayText() + ", " + Tool + ")";
    });
    std::int16_t answer = 0;
    PassOverNoting([&] {
        RawTable raw;
        if (ReadRawTable(ClassIndex, MatIndex, OpIndex, Tool, raw)) answer = ToInt16(raw.rows);
    });
    return answer;
}

std::int16_t FeedSpeedClass::SFDataMaxCol(const Variant& ClassIndex, const Variant& MatIndex,
                                          const Variant& OpIndex, const std::string& Tool) {
    ClearLastError();
    Trace([&] {
        return "Subroutine SFDataMaxCol(" + ClassIndex.DisplayText() + ", " + MatIndex.DisplayText() + ", " +
               OpIndex.DisplayText() + ", " + Tool + ")";
    });
    std::int16_t answer = 0;
    PassOverNoting([&] {
        RawTable raw;
        if (ReadRawTable(ClassIndex, MatIndex, OpIndex, Tool, raw)) answer = ToInt16(raw.cols);
    });
    return answer;
}

bool FeedSpeedClass::LoadSFData(const SFRecord& record, SpeedFeedTable& table) {
    Routine routine(*this, "LoadSFData");
    const bool binary = DataFormatFlag() == SFFormatBinary;
    // Values are decoded in order straight from the stored UTF-8 texts. Each step starts from a
    // copy of its readers, so a step repeated after a failure reads from the start again.
    std::optional<BinaryValueReader> rowValues, colValues, cellValues;
    std::optional<TextPartReader> rowParts, colParts, cellParts;

    auto checkCell = [](int i, int j) {
        if (i > kMaxTableRows || j > kMaxTableCols) throw RuntimeError(ErrSubscriptOutOfRange);
    };
    auto textValue = [](TextPartReader& parts) {
        std::string_view part;
        // Fewer parts than the counts promise: an unreadable table.
        if (!parts.Next(part)) throw RuntimeError(ErrSubscriptOutOfRange);
        float v = TextPartValue(part);
        if (std::isinf(v)) throw RuntimeError(ErrOverflow);
        return v;
    };

    routine.step([&] {
        if (binary) {
            rowValues.emplace(record.texts.rowData);
            colValues.emplace(record.texts.colData);
            cellValues.emplace(record.texts.sfData);
            table.Rows = ToInt16(rowValues->Count());
            table.Cols = ToInt16(colValues->Count());
        } else {
            rowParts.emplace(record.texts.rowData);
            colParts.emplace(record.texts.colData);
            cellParts.emplace(record.texts.sfData);
            table.Rows = ToInt16(static_cast<double>(rowParts->Count()));
            table.Cols = ToInt16(static_cast<double>(colParts->Count()));
        }
    });
    routine.step([&] {
        if (binary) {
            BinaryValueReader rows = *rowValues, cols = *colValues;
            for (int i = 1; i <= table.Rows; ++i) {
                checkCell(i, 0);
                table.Cell[i][0] = rows.Next();
            }
            for (int j = 1; j <= table.Cols; ++j) {
                checkCell(0, j);
                table.Cell[0][j] = cols.Next();
            }
        } else {
            TextPartReader rows = *rowParts, cols = *colParts;
            for (int i = 1; i <= table.Rows; ++i) {
                checkCell(i, 0);
                table.Cell[i][0] = textValue(rows);
            }
            for (int j = 1; j <= table.Cols; ++j) {
                checkCell(0, j);
                table.Cell[0][j] = textValue(cols);
            }
        }
    });
    routine.step([&] {
        // A text table stored without COLDATA reads as one column; a binary one reads no cells.
        if (!binary && table.Cols == 0) table.Cols = 1;
        if (binary) {
            BinaryValueReader cells = *cellValues;
            for (int i = 1; i <= table.Rows; ++i)
                for (int j = 1; j <= table.Cols; ++j) {
                    checkCell(i, j);
                    table.Cell[i][j] = cells.Next();
                }
        } else {
            TextPartReader cells = *cellParts;
            for (int i = 1; i <= table.Rows; ++i)
                for (int j = 1; j <= table.Cols; ++j) {
                    checkCell(i, j);
                    table.Cell[i][j] = textValue(cells);
                }
        }
    });
    const bool complete = !routine.left();
    routine.Finish();
    return complete;
}

} // namespace zb
