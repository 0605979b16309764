// Database access: one small layer over SQLite, with one RAII type per resource. All SQL of
// the system goes through it. Values are always bound as parameters ("?"); identifiers that
// must stand inside a statement's text go through QuoteIdentifier. Failures throw
// RuntimeError with the database engine's numbers, because the error trap's silent retries
// (lock conflicts) and the callers' "cannot find" handling depend on them:
//   3024 file not found, 3078 table not found, 3061 unknown column in a statement,
//   3265 unknown field name, 3260 / 3187 locked (busy) while writing / reading,
//   3022 duplicate key, 3027 read-only, 3343 not a library file, 3706 unknown provider,
//   3021 no current record, 3197 optimistic update conflict.
//
// Thread affinity: a Connection and everything opened on it belong to the thread that uses
// them; nothing here is shared between threads. Several connections (in one or several
// processes) may use the same file: files use write-ahead logging, so readers never block
// the writer and never see a half-committed transaction.
#pragma once

#include "platform/Variant.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace zb {

// The parts of a connection string that matter: "Provider=Microsoft.Jet.OLEDB.4.0;Data
// Source=<folder>MATERIAL.MDB;Persist Security Info=False". Keys are matched without regard
// to case; the data source is found regardless of the letter case of its file name.
struct ConnectionInfo {
    std::string provider;
    std::string dataSource;  // resolved POSIX path
};
ConnectionInfo ParseConnectionString(std::string_view connectionString);

// "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" & file & ";Persist Security Info=False"
std::string LibraryConnectionString(const std::string& file);

enum class OpenMode { ReadOnly, ReadWrite };

class Statement;
class Recordset;

// One prepared statement kept by a connection for reuse.
struct CachedStatement {
    sqlite3_stmt* stmt = nullptr;
    bool inUse = false;
    bool orphaned = false;  // its connection closed while it was read: finalised by its Statement
};

class Connection {
public:
    Connection();
    ~Connection();
    Connection(Connection&&) noexcept;
    Connection& operator=(Connection&&) noexcept;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Opens the file named by a connection string. A missing file throws 3024; the file is
    // never created by opening.
    static Connection Open(std::string_view connectionString, OpenMode mode);
    // Opens (and with create, creates) a file by path; for the builder and tests.
    static Connection OpenFile(const std::string& path, OpenMode mode, bool create = false);

    bool IsOpen() const noexcept { return db_ != nullptr; }
    const std::string& Path() const noexcept { return path_; }
    OpenMode Mode() const noexcept { return mode_; }
    void Close() noexcept;

    // Runs a statement with bound values; answers the number of rows changed.
    int Execute(std::string_view sql, const std::vector<Variant>& params = {});
    // Runs a script of several statements without parameters (schema creation).
    void ExecuteScript(std::string_view sql);

    // A prepared statement, reused from this connection's cache when the same text was
    // prepared before (lookups run the same two statements many times).
    Statement Query(std::string_view sql, const std::vector<Variant>& params = {});

    std::int64_t LastInsertRowId() const noexcept;
    // Whether a transaction is open on the connection. The engine itself rolls an open
    // transaction back after some failures (disk full, I/O errors), which this shows.
    bool InTransaction() const noexcept;

private:
    struct Cache;
    sqlite3* db_ = nullptr;
    std::string path_;
    OpenMode mode_ = OpenMode::ReadOnly;
    std::unique_ptr<Cache> cache_;
};

// A forward-only read over a prepared statement. Column values are typed by the declared
// column type: SMALLINT -> 16-bit integer, INTEGER -> 32-bit, SINGLE/REAL -> single,
// DOUBLE -> double, TEXT/MEMO -> text (every character kept, U+0000 included), NULL -> null.
class Statement {
public:
    Statement() = default;
    ~Statement();
    Statement(Statement&&) noexcept;
    Statement& operator=(Statement&&) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Advances to the next row; false at the end.
    bool Next();

    int ColumnCount() const;
    std::string ColumnName(int index) const;
    int ColumnIndex(std::string_view name) const;  // -1 when absent; names without regard to case
    Variant Column(int index) const;
    Variant Column(std::string_view name) const;   // unknown name throws 3265
    // Raw values without building a Variant (hot paths): null reads "" / 0.
    std::string ColumnText(int index) const;
    std::int64_t ColumnInt64(int index) const;
    double ColumnDouble(int index) const;
    bool ColumnIsNull(int index) const;
    // A key column as a whole number: rounded halves to even, clamped to 32 bits, null reads 0.
    int ColumnWhole(int index) const;
    // The value as stored, without the declared type's conversion (optimistic checks).
    Variant RawColumn(int index) const;

private:
    friend class Connection;
    Statement(sqlite3_stmt* stmt, std::shared_ptr<CachedStatement> cached);
    sqlite3_stmt* stmt_ = nullptr;
    std::shared_ptr<CachedStatement> cached_;  // null for a statement prepared for this use only
};

// A transaction that rolls back unless committed. CommitAndBegin commits and opens the
// next batch (long runs of changes commit every N rows).
class Transaction {
public:
    explicit Transaction(Connection& connection);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void Commit();
    void CommitAndBegin();
    void Rollback() noexcept;

private:
    Connection& connection_;
    bool active_ = false;
};

// Commits every `batchSize` rows of a long run of changes.
class BatchCommitter {
public:
    BatchCommitter(Connection& connection, int batchSize) : transaction_(connection), batchSize_(batchSize) {}
    // Counts one changed row; commits and begins again when the batch is full.
    void RowDone();
    void Finish() { transaction_.Commit(); }

private:
    Transaction transaction_;
    int batchSize_;
    int count_ = 0;
};

enum class LockType { ReadOnly, Optimistic };

// A static record set over one table: the rows matching a condition, in order, walked from
// first to last; with optimistic locking it adds rows and edits the current row. The set is
// a key set (row ids) read when it opens; each row's values are read when the set moves to
// it. An update fails with 3197 when someone else changed the row since it was read.
class Recordset {
public:
    Recordset() = default;
    // table: the table's name; where: the condition and order after "WHERE" (may be empty;
    // may be "ORDER BY ..." alone); params: its bound values.
    static Recordset Open(Connection& connection, std::string_view table, std::string_view where,
                          const std::vector<Variant>& params = {}, LockType lock = LockType::ReadOnly);

    bool IsOpen() const noexcept { return connection_ != nullptr; }
    int RecordCount() const noexcept { return static_cast<int>(rowIds_.size()); }
    bool IsEOF() const noexcept { return position_ >= RecordCount() && !adding_; }
    bool IsBOF() const noexcept { return position_ < 0 || rowIds_.empty(); }

    void MoveFirst();
    void MoveNext();
    void Move(int position);

    // Value of a field of the current row; unknown names throw 3265, no current row 3021.
    const Variant& Field(std::string_view name) const;
    const Variant& operator[](std::string_view name) const { return Field(name); }
    const std::vector<std::string>& FieldNames() const noexcept { return names_; }

    // Editing (optimistic sets only; a read-only set throws 3027).
    void AddNew();
    void SetField(std::string_view name, const Variant& value);
    void Update();
    void CancelUpdate() noexcept;
    void Delete();
    // The position (from 0) of the first row of the set that meets a condition on the table;
    // nothing when no row of the set does.
    std::optional<int> FindPosition(std::string_view condition, const std::vector<Variant>& params) const;
    // Reads the key set again (after other changes to the table).
    void Requery();
    void Close() noexcept;

private:
    void Load();
    int Index(std::string_view name) const;
    Connection* connection_ = nullptr;
    std::string table_;
    std::string where_;
    std::vector<Variant> params_;
    LockType lock_ = LockType::ReadOnly;
    std::vector<std::string> names_;
    std::vector<std::int64_t> rowIds_;
    int position_ = 0;
    std::vector<Variant> current_;
    std::vector<Variant> original_;
    std::vector<Variant> stored_;  // as stored, for the optimistic check
    std::vector<bool> dirty_;
    bool loaded_ = false;
    bool adding_ = false;
    bool editing_ = false;
};

// Double-quoted identifier for table and column names that must stand in a statement's text.
std::string QuoteIdentifier(std::string_view name);

// The documented field helpers.
std::string FieldText(const Variant& value) noexcept;  // null or failure -> ""
float FieldNumber(const Variant& value) noexcept;      // null or failure -> 0; "," or "." as decimal
std::string SqlQuote(std::string_view text);           // every "'" doubled (for texts shown, never for SQL)

} // namespace zb
