/*
 * Copies a speed and feed library between an SQLite file and a PostgreSQL database, in either
 * direction, converting each SFTABLE table between the text and binary encodings when the target's
 * format differs from the source's. CopyLibrary parses both locations, refuses a copy onto itself,
 * reads the source under one read snapshot and counts its rows. A file target is built under a
 * temporary name and renamed into place. A server target has its old tables dropped and rebuilt
 * inside one transaction. Copier walks each table in row-id pages and inserts every row, reporting
 * progress.
 */
#include "library/db/LibraryCopy.h"

#include "library/db/LibraryQueries.h"
#include "library/db/LibraryRecords.h"
#include "library/db/LibrarySchema.h"
#include "library/numbers/NumberFormat.h"
#include "library/table/SpeedFeedTable.h"
#include "platform/AsciiText.h"
#include "platform/Error.h"
#include "platform/Paths.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>

namespace zb {

namespace {

constexpr int kPageRows = 500;

// count must equal the number of names in columns: it sets both the insert's placeholders and the
// columns read after rowid.
struct TableColumns {
    const char* table;
    const char* columns;
    int count;
};

// The copied tables in the order they are written; HEADERTABLE is written on its own.
constexpr TableColumns kTables[] = {
    {"CLASSTABLE", "CLASSINDEX, CLASSNAME", 2},
    {"MATTABLE", "MATINDEX, NAME1, NAME2, NAME3, NAME4, DESCRIPTION, CLASS, DENSITY, HPTURN, HPDRILL, HPMILL", 11},
    {"SFTABLE", "MATINDEX, CLASSINDEX, OPINDEX, TOOLNAME, ROWDATA, COLDATA, SFDATA, EMILLRATIOS", 8},
};
// Positions in the row Copier reads with rowid left out; KeyText relies on 0 to 3 being MATINDEX,
// CLASSINDEX, OPINDEX and TOOLNAME.
constexpr int kRowData = 4, kColData = 5, kSFData = 6;  // SFTABLE columns (from 0)

// Every format other than binary counts as text; CopyLibrary narrows both sides to SFFormatText or
// SFFormatBinary before copying.
bool IsText(int format) { return format != SFFormatBinary; }

// Bits rather than ==, so a value that reads back as 0.0 where -0.0 was stored counts as a
// mismatch.
bool SameBits(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// One value in the text encoding that reads back as exactly this single.
std::string ExactText(float v) {
    // ValueText's form is kept when it reads back bit for bit. Otherwise to_chars' shortest
    // round-trip fixed notation is tried, and if even that misses, ErrOverflow is thrown.
    std::string text = ValueText(v);
    if (SameBits(TextPartValue(text), v)) return text;
    char buffer[64];
    auto r = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed);
    text.assign(buffer, r.ptr);
    if (!SameBits(TextPartValue(text), v)) throw RuntimeError(ErrOverflow);
    return text;
}

// Binary output concatenates each value's chars with no separator; text output joins them with
// tabs. A non-finite value throws before either is written.
std::string Encode(const std::vector<float>& values, int format) {
    std::string out;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (!std::isfinite(values[i])) throw RuntimeError(ErrOverflow);
        if (!IsText(format)) {
            out += SingleToChars(values[i]);
            continue;
        }
        if (i) out += '\t';
        out += ExactText(values[i]);
    }
    return out;
}

std::string KeyText(const std::vector<Variant>& row) {
    return "material " + FieldText(row[0]) + ", class " + FieldText(row[1]) + ", operation " + FieldText(row[2]) +
           ", tool '" + FieldText(row[3]) + "'";
}

// ROWDATA, COLDATA and SFDATA of one SFTABLE row from one encoding into the other.
void ConvertTable(std::vector<Variant>& row, int from, int to) {
    // Tables within one family are copied unchanged, and null cells stay null.
    if (IsText(from) == IsText(to)) return;
    std::vector<float> values[3];
    for (int k = 0; k < 3; ++k)
        if (!row[static_cast<std::size_t>(kRowData + k)].IsNull())
            values[k] = StoredValues(FieldText(row[static_cast<std::size_t>(kRowData + k)]), from);
    // Without column headers the text encoding reads one column and the binary one none: such
    // a table's cells would read differently after the copy.
    if (values[1].empty() && !values[2].empty())
        throw RuntimeError(ErrSubscriptOutOfRange, "The table of " + KeyText(row) +
                                                       " has cells but no column headers; the other table encoding "
                                                       "would read it differently. Correct it in the editor first.");
    // Nothing is rewritten until all three cells have decoded and passed the header check.
    for (int k = 0; k < 3; ++k) {
        Variant& cell = row[static_cast<std::size_t>(kRowData + k)];
        if (cell.IsNull()) continue;
        try {
            cell = Variant(Encode(values[k], to));
        } catch (const RuntimeError&) {
            throw RuntimeError(ErrOverflow, "The table of " + KeyText(row) +
                                                " holds a value that is not a finite number, which the text encoding "
                                                "cannot store. Correct it in the editor first.");
        }
    }
}

// Runs the query without stepping it: only a missing-table error answers false, and any other
// failure propagates.
bool HasTable(Connection& c, const char* table) {
    try {
        Statement st = c.Query(std::string("SELECT count(*) FROM ") + table);
        return true;
    } catch (const RuntimeError& e) {
        if (e.Number() == ErrDbCannotFindTable) return false;
        throw;
    }
}

// A count that returns no row reads as 0.
long long RowCount(Connection& c, const char* table) {
    Statement st = c.Query(std::string("SELECT count(*) FROM ") + table);
    return st.Next() ? st.ColumnInt64(0) : 0;
}

// Both formats are already narrowed; progress may be empty and is tested before each call.
struct Copier {
    Connection& in;
    Connection& out;
    int sourceFormat;
    int targetFormat;
    const LibraryCopyProgress& progress;

    // total comes from the snapshot count and is used only for progress; the answer is the number
    // of rows inserted.
    long long Copy(const TableColumns& t, long long total) {
        std::string marks;
        // Three columns give "?,?,?".
        for (int i = 0; i < t.count; ++i) marks += i ? ",?" : "?";
        const std::string insert = std::string("INSERT INTO ") + t.table + " (" + t.columns + ") VALUES (" + marks + ")";
        // Pages by row id after the last one seen, so each page starts where the previous one
        // ended without rereading earlier rows.
        const std::string page = std::string("SELECT rowid, ") + t.columns + " FROM " + t.table +
                                 " WHERE rowid>? ORDER BY rowid LIMIT " + std::to_string(kPageRows);
        const bool tables = std::strcmp(t.table, "SFTABLE") == 0;
        long long done = 0;
        // -1 lets the first page include any row id of 0 or more; it is bound as a double.
        double last = -1;
        for (bool more = true; more;) {
            std::vector<std::vector<Variant>> rows;
            {
                Statement st = in.Query(page, {last});
                while (st.Next()) {
                    last = static_cast<double>(st.ColumnInt64(0));
                    std::vector<Variant> row;
                    for (int i = 1; i <= t.count; ++i) row.push_back(st.Column(i));
                    rows.push_back(std::move(row));
                }
            }
            // A short page ends the walk. With 1000 rows the pages hold 500, 500 and then 0.
            more = rows.size() == static_cast<std::size_t>(kPageRows);
            for (auto& row : rows) {
                // Only SFTABLE rows hold encoded tables.
                if (tables) ConvertTable(row, sourceFormat, targetFormat);
                out.Execute(insert, row);
                ++done;
                if (progress) progress(t.table, done, total);
            }
        }
        // Still reports an empty table, which gets no per-row call.
        if (progress) progress(t.table, done, total);
        return done;
    }
};

} // namespace

// Decodes one stored text into its singles: the binary form through its column decoder, the text
// form part by part.
std::vector<float> StoredValues(std::string_view stored, int format) {
    std::vector<float> values;
    if (!IsText(format)) {
        const BinaryColumn column = DecodeBinaryColumn(stored);
        for (int i = 0; i < column.Count(); ++i) values.push_back(column.At(static_cast<std::size_t>(i)));
        return values;
    }
    for (std::string_view part : TextParts(stored)) values.push_back(TextPartValue(part));
    return values;
}

ConnectionInfo LibraryLocation(std::string_view text) {
    std::string t = TrimText(text);
    // An '=' or "://" marks a connection string, so "host=h dbname=lib" goes to PostgreSQL.
    // Anything else is a file path with its separators made POSIX.
    if (t.find('=') != std::string::npos || t.find("://") != std::string::npos) return ParseConnectionString(t);
    ConnectionInfo info;
    info.provider = "SQLite";
    info.dataSource = ToPosixSeparators(t);
    info.description = info.dataSource;
    return info;
}

LibraryCopyResult CopyLibrary(std::string_view source, std::string_view target, const LibraryCopyOptions& options,
                              const LibraryCopyProgress& progress) {
    const ConnectionInfo from = LibraryLocation(source);
    const ConnectionInfo to = LibraryLocation(target);
    const bool toFile = to.engine == DatabaseEngine::SQLite;
    if (toFile && from.engine == DatabaseEngine::SQLite) {
        std::error_code ec;
        // The error_code form answers false when the target does not exist yet, instead of
        // throwing.
        if (std::filesystem::equivalent(from.dataSource, to.dataSource, ec))
            throw RuntimeError(ErrInvalidCall, "The source and the target are the same file.");
    }
    // Two PostgreSQL locations count as the same only when their parameters match exactly.
    if (!toFile && from.engine == DatabaseEngine::PostgreSQL && from.parameters == to.parameters)
        throw RuntimeError(ErrInvalidCall, "The source and the target are the same database.");

    Connection in = Connection::Open(from, OpenMode::ReadOnly);
    // The row counts and every page are read from this snapshot, so the totals match the rows
    // copied.
    ReadTransaction snapshot(in);  // one state of the source, whatever is committed meanwhile
    LibraryCopyResult result;
    // A source with no DATAFORMAT is read as binary.
    result.sourceFormat = ReadDataFormat(in).value_or(SFFormatBinary);
    result.targetFormat = options.format ? *options.format : result.sourceFormat;
    const int sourceFormat = IsText(result.sourceFormat) ? SFFormatText : SFFormatBinary;
    long long totals[3] = {};
    for (int i = 0; i < 3; ++i) totals[i] = RowCount(in, kTables[i].table);

    auto copyRows = [&](Connection& out) {
        // A target that cannot hold NUL characters refuses binary when it was asked for
        // explicitly; otherwise it falls back to text, and result reports that format.
        if (result.targetFormat == SFFormatBinary && !out.HoldsNulCharacters()) {
            if (options.format)
                throw RuntimeError(ErrInvalidCall, "A PostgreSQL library keeps its tables in the text encoding "
                                                   "(DATAFORMAT 1); it cannot hold the binary one.");
            result.targetFormat = SFFormatText;
        }
        // The target's DATAFORMAT is written in the same transaction as its rows.
        WriteDataFormat(out, result.targetFormat);
        Copier copier{in, out, sourceFormat, IsText(result.targetFormat) ? SFFormatText : SFFormatBinary, progress};
        result.classes = copier.Copy(kTables[0], totals[0]);
        result.materials = copier.Copy(kTables[1], totals[1]);
        result.tables = copier.Copy(kTables[2], totals[2]);
    };

    if (toFile) {
        const std::string& file = to.dataSource;
        // An existing target is replaced only when options.replace is set.
        if (PathExists(file) && !options.replace)
            throw RuntimeError(ErrFileExists, "'" + file + "' exists already; give --replace to replace it.");
        // Written beside the target and renamed into place only when complete.
        const std::string building = file + ".copying";
        // Any failure deletes the partial building file and leaves the old target in place. The
        // connection is closed and the old target's files removed before the rename.
        try {
            Connection out = CreateDatabaseFile(building, LibrarySchemaScript(), "library");
            Transaction t(out);
            copyRows(out);
            t.Commit();
            out.Close();
            KillDatabaseFiles(file);
            std::filesystem::rename(building, file);
        } catch (...) {
            KillDatabaseFiles(building);
            throw;
        }
        return result;
    }

    Connection out = Connection::Open(to, OpenMode::ReadWrite);
    {
        Transaction t(out);
        const char* existing = nullptr;
        // The first of these tables found names the existing library in the message.
        for (const char* table : {"MATTABLE", "SFTABLE", "CLASSTABLE", "HEADERTABLE"})
            if (!existing && HasTable(out, table)) existing = table;
        if (existing && !options.replace)
            throw RuntimeError(ErrFileExists, "The target (" + to.description + ") holds a library already (" +
                                                  existing + "); give --replace to replace it.");
        // The drops, the new schema and the rows all share one transaction, so a failed copy rolls
        // back to the old library.
        if (existing)
            for (const char* table : {"MATTABLE", "SFTABLE", "CLASSTABLE", "HEADERTABLE"})
                out.Execute(std::string("DROP TABLE IF EXISTS ") + table);
        out.ExecuteScript(SchemaSection(LibrarySchemaScript(), "library"));
        copyRows(out);
        t.Commit();
    }
    // Statistics for the lookups' plans at once, not when the server next gets round to it;
    // the copy is committed whatever this answers.
    try {
        // A failure here is ignored, since the copy has already been committed.
        out.Execute("ANALYZE MATTABLE, SFTABLE, CLASSTABLE, HEADERTABLE");
    } catch (const RuntimeError&) {
    }
    return result;
}

} // namespace zb
