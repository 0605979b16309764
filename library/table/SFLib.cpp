/*
 * Reads and writes a speed/feed table as three texts: the row headers, the column headers, and the
 * cells in row-major order. Each text is either a binary encoding or a list of numbers, depending
 * on SFDataFormat. Every part runs as a step of a Procedure named by its load or save location,
 * and later work checks whether the procedure was left. The Recordset overloads use the ROWDATA,
 * COLDATA and SFDATA fields, and the SFTexts overloads use the same texts held in memory. Loading
 * clamps Rows and Cols to the record's size but indexes cells by the stored column count; saving
 * writes nothing unless all three texts were encoded.
 */
#include "library/table/SFLib.h"

#include "library/steps/GuardedSteps.h"
#include "library/steps/Messages.h"
#include "library/numbers/NumberFormat.h"
#include "platform/Error.h"
#include "platform/VbNumbers.h"

#include <algorithm>
#include <cmath>

namespace zb {

// Binary is the default; any other value makes loading and saving use number text.
int SFDataFormat = SFFormatBinary;

namespace {

constexpr const char* kLoadLocation = "SFLIB-LoadSFData";
constexpr const char* kSaveLocation = "SFLIB-SaveSFData";

// Trace values in the locale's general number text.
std::string TraceNumber(float v) {
    // GeneralTextSingle writes '.', and swapping it for the locale's separator makes the trace
    // match the locale's number text.
    std::string text = GeneralTextSingle(v);
    char separator = LocaleDecimalSeparator();
    if (separator != '.')
        for (char& c : text)
            if (c == '.') c = separator;
    return text;
}

float CheckedPartValue(std::string_view part) {
    float v = TextPartValue(part);
    // A stored number beyond the single range parses to infinity; it is refused, with the
    // offending text in the message, instead of entering the table.
    if (std::isinf(v))
        throw RuntimeError(ErrOverflow,
                           StandardDescription(ErrOverflow) + " (stored value '" + std::string(part) + "')");
    return v;
}

[[noreturn]] void BeyondRecord(const char* what, int n, int count, int limit) {
    throw RuntimeError(ErrSubscriptOutOfRange, StandardDescription(ErrSubscriptOutOfRange) + " (" + what +
                                                   " " + std::to_string(n) + " of " + std::to_string(count) +
                                                   "; a table holds at most " + std::to_string(limit) + ")");
}

void LoadTexts(Procedure& proc, const std::string& rowText, const std::string& colText,
               const std::string& sfText, SpeedFeedTable& table) {
    // The format is read once, so all three texts of one load are decoded the same way.
    const bool text = SFDataFormat != SFFormatBinary;
    const bool trace = DebugTraceEnabled();

    proc.step([&] {
        if (!trace) return;
        DebugTrace("LoadSFData");
        DebugTrace(std::string("    SFDataFormat=") + (text ? "Text" : "Binary"));
        if (text) {
            DebugTrace("    RowData='" + rowText + "'");
            DebugTrace("    ColData='" + colText + "'");
            DebugTrace("    SFData='" + sfText + "'");
        }
    });

    // Counts as stored; the record takes at most kMaxTableRows x kMaxTableCols of them.
    int rows = 0, cols = 0;
    std::vector<std::string_view> rowParts, colParts, cellParts;
    BinaryColumn rowValues, colValues, cellValues;
    proc.step([&] {
        if (text) {
            rowParts = TextParts(rowText);
            colParts = TextParts(colText);
            cellParts = TextParts(sfText);
            // Text counts are capped at 32767, the largest int16 value; the table itself is then
            // clamped to kMaxTableRows by kMaxTableCols below.
            rows = static_cast<int>(std::min<std::size_t>(rowParts.size(), 32767));
            cols = static_cast<int>(std::min<std::size_t>(colParts.size(), 32767));
        } else {
            rowValues = DecodeBinaryColumn(rowText);
            colValues = DecodeBinaryColumn(colText);
            cellValues = DecodeBinaryColumn(sfText);
            rows = rowValues.Count();
            cols = colValues.Count();
        }
        // Rows and Cols hold the clamped size, while rows and cols keep the stored counts for the
        // header checks and the cell index.
        table.Rows = static_cast<std::int16_t>(std::min(rows, kMaxTableRows));
        table.Cols = static_cast<std::int16_t>(std::min(cols, kMaxTableCols));
        if (trace) {
            DebugTrace("    SFData.Rows=" + std::to_string(rows));
            DebugTrace("    SFData.Cols=" + std::to_string(cols));
        }
    });
    // Stops here once the procedure has been left, so no header or cell is read after a failed
    // decode.
    if (proc.left()) return;

    auto header = [&](const char* name, int n, std::string_view part, float v) {
        if (!trace) return;
        std::string line = std::string("    ") + name + std::to_string(n) + "=";
        line += text ? std::string(part) + " (" + TraceNumber(v) + ")" : TraceNumber(v);
        DebugTrace(line);
    };

    proc.step([&] {
        for (int i = 1; i <= rows; ++i) {
            // A record storing more than kMaxTableRows headers fills the first kMaxTableRows and
            // then fails this step at the next header; columns behave the same way below.
            if (i > kMaxTableRows) BeyondRecord("row", i, rows, kMaxTableRows);
            std::string_view part = text ? rowParts[static_cast<std::size_t>(i - 1)] : std::string_view();
            float v =
                text ? CheckedPartValue(part) : rowValues.At(static_cast<std::size_t>(i - 1));
            table.Cell[i][0] = v;
            header("RowHeader", i, part, v);
        }
    });
    proc.step([&] {
        for (int k = 1; k <= cols; ++k) {
            if (k > kMaxTableCols) BeyondRecord("column", k, cols, kMaxTableCols);
            std::string_view part = text ? colParts[static_cast<std::size_t>(k - 1)] : std::string_view();
            float v =
                text ? CheckedPartValue(part) : colValues.At(static_cast<std::size_t>(k - 1));
            table.Cell[0][k] = v;
            header("ColHeader", k, part, v);
        }
    });

    // A text table stored without COLDATA is read as one column; a binary one has no cells.
    proc.step([&] {
        // With cols 1, the cell index below becomes i - 1, so row i takes the i-th SFDATA value.
        if (text && cols == 0) {
            cols = 1;
            table.Cols = 1;
        }
    });

    // Cells of the rows and columns the record holds, found by their stored position, so a
    // table wider than the record keeps its first columns in the right rows.
    proc.step([&] {
        // The loops use the clamped size, but the index uses the stored column count. Example:
        // rows of 25 stored columns read into 20 put row 2, column 1 at index 25 (the 26th value),
        // which skips columns 21 to 25 of row 1.
        const int readRows = table.Rows, readCols = table.Cols;
        for (int i = 1; i <= readRows; ++i) {
            std::string line;
            for (int j = 1; j <= readCols; ++j) {
                std::size_t n = static_cast<std::size_t>(i - 1) * static_cast<std::size_t>(cols) +
                                static_cast<std::size_t>(j - 1);
                float v = 0;
                if (text) {
                    // Too few SFDATA values for the stored shape fail this step, with the number
                    // of values held and the position needed.
                    if (n >= cellParts.size())
                        throw RuntimeError(ErrSubscriptOutOfRange,
                                           StandardDescription(ErrSubscriptOutOfRange) + " (SFDATA holds " +
                                               std::to_string(cellParts.size()) + " values; row " +
                                               std::to_string(i) + ", column " + std::to_string(j) +
                                               " needs value " + std::to_string(n + 1) + ")");
                    v = CheckedPartValue(cellParts[n]);
                    if (trace) line += std::string(cellParts[n]) + " (" + TraceNumber(v) + ")\t";
                } else {
                    v = cellValues.At(n);
                    if (trace) line += TraceNumber(v) + "\t";
                }
                table.Cell[i][j] = v;
            }
            if (trace) DebugTrace("    DataRow" + std::to_string(i) + "=" + line);
        }
    });
}

struct EncodedTexts {
    std::string row, col, cells;
    bool complete = false;
};

EncodedTexts EncodeTable(Procedure& proc, const SpeedFeedTable& table) {
    EncodedTexts out;
    // Read once, so the three texts are encoded alike.
    const int format = SFDataFormat;
    bool valid = proc.step([&] {
        // Negative or oversized Rows or Cols would index outside Cell, so such a table fails this
        // step.
        if (table.Rows < 0 || table.Rows > kMaxTableRows || table.Cols < 0 || table.Cols > kMaxTableCols)
            throw RuntimeError(ErrSubscriptOutOfRange, StandardDescription(ErrSubscriptOutOfRange) +
                                                           " (a table of " + std::to_string(table.Rows) +
                                                           " rows and " + std::to_string(table.Cols) +
                                                           " columns)");
    });
    // A record that cannot be stored leaves the row untouched whatever the answer.
    if (!valid) {
        // Returns with complete false, so neither SaveSFData overload writes anything.
        proc.leave();
        return out;
    }
    // Row headers are Cell[1..Rows][0], in the same order LoadTexts reads them.
    bool rowDone = proc.step([&] {
        std::vector<float> v;
        for (int i = 1; i <= table.Rows; ++i)
            v.push_back(table.Cell[i][0]);
        out.row = EncodeValues(v, format);
    });
    bool colDone = proc.step([&] {
        std::vector<float> v;
        for (int k = 1; k <= table.Cols; ++k)
            v.push_back(table.Cell[0][k]);
        out.col = EncodeValues(v, format);
    });
    // Cells go row by row with Cols values per row, matching the index (i - 1) x cols + (j - 1)
    // used when loading.
    bool cellsDone = proc.step([&] {
        std::vector<float> v;
        v.reserve(static_cast<std::size_t>(table.Rows * table.Cols));
        for (int i = 1; i <= table.Rows; ++i)
            for (int j = 1; j <= table.Cols; ++j)
                v.push_back(table.Cell[i][j]);
        out.cells = EncodeValues(v, format);
    });
    // Half a table (say new row headers over old cells) would be a wrong table in the file.
    out.complete = rowDone && colDone && cellsDone;
    if (!out.complete) proc.leave();
    return out;
}

} // namespace

void LoadSFData(const Recordset& row, SpeedFeedTable& table) {
    // Each field read is its own step; if any of them fails, the check below stops before the
    // texts are decoded.
    Procedure proc{kLoadLocation, "RI"};
    std::string rowText, colText, sfText;
    proc.step([&] { rowText = FieldText(row["ROWDATA"]); });
    proc.step([&] { colText = FieldText(row["COLDATA"]); });
    proc.step([&] { sfText = FieldText(row["SFDATA"]); });
    if (proc.left()) return;
    LoadTexts(proc, rowText, colText, sfText, table);
}

void LoadSFData(const SFTexts& texts, SpeedFeedTable& table) {
    Procedure proc{kLoadLocation, "RI"};
    // Same decoding as the recordset form, for texts already held in memory.
    LoadTexts(proc, texts.rowData, texts.colData, texts.sfData, table);
}

void SaveSFData(Recordset& row, const SpeedFeedTable& table) {
    Procedure proc{kSaveLocation, "RI"};
    EncodedTexts encoded = EncodeTable(proc, table);
    // An encoding failure leaves all three fields as they were.
    if (!encoded.complete) return;
    proc.step([&] { row.SetField("ROWDATA", encoded.row); });
    proc.step([&] { row.SetField("COLDATA", encoded.col); });
    proc.step([&] { row.SetField("SFDATA", encoded.cells); });
}

void SaveSFData(SFTexts& texts, const SpeedFeedTable& table) {
    Procedure proc{kSaveLocation, "RI"};
    EncodedTexts encoded = EncodeTable(proc, table);
    if (!encoded.complete) return;
    texts.rowData = std::move(encoded.row);
    texts.colData = std::move(encoded.col);
    texts.sfData = std::move(encoded.cells);
}

} // namespace zb
