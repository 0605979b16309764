// Database access: one small layer over the library's database engine, with one RAII type per
// resource. All SQL of the system goes through it. The engine is a property of the connection:
// an SQLite file (the library file, the archive) or, in SQL mode, a PostgreSQL database named by
// the connection string; nothing above library/db/ knows which one it talks to. Statements are
// written once, in the SQLite dialect the schema (data/schema.sql) uses; the PostgreSQL engine
// translates the few differences (placeholders, bracketed and quoted identifiers, "IS ?", the
// row id, the case-insensitive text type) itself.
//
// Values are always bound as parameters ("?"); identifiers that must stand inside a statement's
// text go through QuoteIdentifier. Failures throw RuntimeError with the database engine's
// numbers, because the error trap's silent retries (lock conflicts) and the callers' "cannot
// find" handling depend on them:
//   3024 file not found, 3078 table not found, 3061 unknown column in a statement,
//   3265 unknown field name, 3260 / 3187 locked (busy) while writing / reading,
//   3022 duplicate key, 3027 read-only, 3343 not a library file, 3706 unknown provider,
//   3021 no current record, 3197 optimistic update conflict, 3151 the database server cannot
//   be reached or the connection to it was lost.
//
// Thread affinity: a Connection and everything opened on it belong to the thread that uses
// them; nothing here is shared between threads. Several connections (in one or several
// processes) may use the same library: files use write-ahead logging and the server database
// its own snapshots, so readers never block the writer and never see a half-committed
// transaction.
#pragma once

#include "platform/Variant.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zb {

namespace db {
class ConnectionImpl;
class PreparedImpl;
class StatementImpl;
} // namespace db

enum class DatabaseEngine { SQLite, PostgreSQL };

// What a connection string names. A file: "Provider=Microsoft.Jet.OLEDB.4.0;Data
// Source=<folder>MATERIAL.MDB;Persist Security Info=False" (keys without regard to case; the
// file found regardless of the letter case of its name). A PostgreSQL database: a URI
// ("postgresql://user@host:port/database"), a key/value string ("host=... dbname=..."), or the
// provider form "Provider=PostgreSQL;Server=...;Port=...;Database=...;User ID=...". A password
// in the text is refused (3151, saying where it belongs: ~/.pgpass, PGPASSFILE or PGPASSWORD);
// an unknown provider throws 3706, an unknown key of the provider form 3151 naming it.
struct ConnectionInfo {
    DatabaseEngine engine = DatabaseEngine::SQLite;
    std::string provider;
    std::string dataSource;   // SQLite: the resolved POSIX path
    std::vector<std::pair<std::string, std::string>> parameters;  // PostgreSQL: libpq keywords and values
    std::string description;  // for messages and the status line: the path, or database and server
};
ConnectionInfo ParseConnectionString(std::string_view connectionString);

// "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" & file & ";Persist Security Info=False"
std::string LibraryConnectionString(const std::string& file);

enum class OpenMode { ReadOnly, ReadWrite };

// How the committed state of a library looked at one moment, read without a lock
// (Connection::ReadCommitMark). Two marks that are both known and equal mean that nothing was
// committed between the two readings.
struct CommitMark {
    std::array<std::uint32_t, 12> words{};
    bool known = false;
    bool SameAs(const CommitMark& other) const noexcept { return known && other.known && words == other.words; }
};

class Statement;
class Recordset;

class Connection {
public:
    Connection();
    ~Connection();
    Connection(Connection&&) noexcept;
    Connection& operator=(Connection&&) noexcept;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Opens what a connection string names. A missing file throws 3024; the file is never
    // created by opening. A server that cannot be reached throws 3151. ReadOnly on a server
    // database makes every transaction of the session read-only (a write throws 3027).
    static Connection Open(std::string_view connectionString, OpenMode mode);
    static Connection Open(const ConnectionInfo& info, OpenMode mode);
    // Opens (and with create, creates) a file by path; for the builder and tests.
    static Connection OpenFile(const std::string& path, OpenMode mode, bool create = false);

    bool IsOpen() const noexcept { return impl_ != nullptr; }
    // The file's path; empty for a server database.
    const std::string& Path() const noexcept;
    // The path, or the database and its server, for messages.
    std::string Description() const;
    OpenMode Mode() const noexcept { return mode_; }
    // Whether its texts can hold U+0000, which the binary table encoding uses; a library on a
    // database that cannot uses the text encoding (DATAFORMAT 1).
    bool HoldsNulCharacters() const noexcept;
    DatabaseEngine Engine() const noexcept;
    void Close() noexcept;

    // Runs a statement with bound values; answers the number of rows changed.
    int Execute(std::string_view sql, const std::vector<Variant>& params = {});
    // Runs a script of several statements without parameters (schema creation).
    void ExecuteScript(std::string_view sql);

    // A prepared statement, reused from this connection's cache when the same text was
    // prepared before (lookups run the same two statements many times).
    Statement Query(std::string_view sql, const std::vector<Variant>& params = {});

    // The row id of the row the last INSERT added.
    std::int64_t LastInsertRowId() const;

    // The file's data version as of the read transaction open now on this connection (a
    // statement between its first row and its reset): it changes whenever anything was
    // committed to the file since the last read transaction. 0 when none is open.
    // An engine that cannot tell (a database server) answers a new number on every call.
    std::uint32_t DataVersion() const noexcept;
    // A mark that changes whenever anything is committed to the file, read outside any
    // transaction without a lock or a statement: the header of the write-ahead log's index,
    // which every reader consults when it starts reading. Read it before a read transaction:
    // while a later mark is the same, that transaction's state is still the latest. Unknown
    // when the engine cannot tell so cheaply (a server database, a file not in write-ahead
    // mode, a writer caught halfway through publishing a commit).
    CommitMark ReadCommitMark() const noexcept;

    // Takes the file for this connection alone until it closes: nobody else reads or writes it
    // meanwhile. A file another connection holds open is refused with 3045, without waiting.
    void HoldExclusively();
    // Copies the write-ahead log into the file and empties it; false when a reader kept part of
    // it (the log then stays as it was).
    bool EmptyLog();
    // Whether a transaction is open on the connection. The engine itself rolls an open
    // transaction back after some failures (disk full, I/O errors, a lost server), which this shows.
    bool InTransaction() const noexcept;

private:
    friend class Transaction;
    friend class ReadTransaction;
    friend class PreparedStatement;
    db::ConnectionImpl& Impl() const;
    std::unique_ptr<db::ConnectionImpl> impl_;
    OpenMode mode_ = OpenMode::ReadOnly;
};

// A forward-only read over a prepared statement. Column values are typed by the declared
// column type: SMALLINT -> 16-bit integer, INTEGER -> 32-bit, SINGLE/REAL -> single,
// DOUBLE -> double, TEXT/MEMO -> text (every character kept, U+0000 included where the engine
// holds it), NULL -> null. Column names are those of the schema (upper case on both engines).
class Statement {
public:
    Statement();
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
    explicit Statement(std::unique_ptr<db::StatementImpl> impl);
    const db::StatementImpl& Impl(int index) const;
    std::unique_ptr<db::StatementImpl> impl_;
};

// A statement prepared once and kept by its owner for many runs (the lookups): bind, step, read
// the columns as views of the engine's own bytes, reset. A view stays valid until the next step
// or reset. Reading a row keeps one read transaction open on the connection until the reset,
// so every statement run meanwhile on the connection reads the same committed state.
// Finalised by its destructor; the connection must outlive it.
class PreparedStatement {
public:
    PreparedStatement();
    PreparedStatement(Connection& connection, std::string_view sql);
    ~PreparedStatement();
    PreparedStatement(PreparedStatement&& other) noexcept;
    PreparedStatement& operator=(PreparedStatement&& other) noexcept;
    PreparedStatement(const PreparedStatement&) = delete;
    PreparedStatement& operator=(const PreparedStatement&) = delete;

    bool IsPrepared() const noexcept { return impl_ != nullptr; }
    void Bind(int index, double value);            // index from 1
    void Bind(int index, std::string_view text);   // the text is copied
    // The next row; false at the end. A failure resets the statement and throws the engine's number.
    bool Step();
    std::string_view ColumnView(int index) const noexcept; // text of a column; null reads ""
    bool ColumnIsNull(int index) const noexcept;
    double ColumnDouble(int index) const noexcept;
    void Reset() noexcept;

private:
    std::unique_ptr<db::PreparedImpl> impl_;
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

// Several reads that see one state of the library: every statement inside sees it as it was at
// the first read, whatever other connections commit meanwhile. Changes nothing; ends when it
// goes out of scope (or with End).
class ReadTransaction {
public:
    explicit ReadTransaction(Connection& connection);
    ~ReadTransaction();
    ReadTransaction(const ReadTransaction&) = delete;
    ReadTransaction& operator=(const ReadTransaction&) = delete;
    void End() noexcept;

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
