// The SQLite engine: library and archive files.
#include "library/db/Engine.h"

#include "platform/AsciiText.h"
#include "platform/Error.h"
#include "platform/Paths.h"

#include <sqlite3.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <unordered_map>

namespace zb::db {

namespace {

constexpr int kBusyTimeoutMs = 3000;

// The engine's failure as the run-time error the callers and the error trap expect.
[[noreturn]] void Fail(sqlite3* db, int rc, bool writing, std::string_view sql = {}) {
    std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    switch (rc & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        throw RuntimeError(writing ? ErrDbTableLocked : ErrDbCouldNotReadLocked);
    case SQLITE_CANTOPEN:
        throw RuntimeError(ErrDbCouldNotFindFile);
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        throw RuntimeError(ErrDbUnrecognizedFormat);
    case SQLITE_READONLY:
        throw RuntimeError(ErrDbNotUpdatable);
    case SQLITE_CONSTRAINT:
        throw RuntimeError(ErrDbDuplicateKey);
    case SQLITE_IOERR:
    case SQLITE_FULL:
        throw RuntimeError(ErrDbDiskIO);
    case SQLITE_NOMEM:
        throw RuntimeError(ErrOutOfMemory);
    case SQLITE_ERROR:
        if (message.starts_with("no such table: "))
            throw RuntimeError(ErrDbCannotFindTable,
                               "The database engine cannot find the input table or query '" + message.substr(15) +
                                   "'. Make sure it exists and that its name is spelled correctly.");
        if (message.starts_with("no such column: "))
            throw RuntimeError(ErrDbTooFewParameters, "Too few parameters. Unknown field '" + message.substr(16) + "'.");
        throw RuntimeError(ErrDbSyntax, StandardDescription(ErrDbSyntax) + " (" + message + ") in '" +
                                            std::string(sql.substr(0, 200)) + "'");
    default:
        throw RuntimeError(ErrDbGeneric, message);
    }
}

void Bind(sqlite3* db, sqlite3_stmt* stmt, const std::vector<Variant>& params, std::string_view sql) {
    int expected = sqlite3_bind_parameter_count(stmt);
    if (expected != static_cast<int>(params.size()))
        throw RuntimeError(ErrInvalidCall, "Statement expects " + std::to_string(expected) + " values, " +
                                               std::to_string(params.size()) + " given: " + std::string(sql));
    for (int i = 0; i < expected; ++i) {
        const Variant& v = params[static_cast<std::size_t>(i)];
        int rc = SQLITE_OK;
        switch (v.Type()) {
        case VarType::Empty:
        case VarType::Null: rc = sqlite3_bind_null(stmt, i + 1); break;
        case VarType::Integer:
        case VarType::Long: rc = sqlite3_bind_int64(stmt, i + 1, v.ToLong()); break;
        case VarType::Boolean: rc = sqlite3_bind_int(stmt, i + 1, v.ToBool() ? -1 : 0); break;
        case VarType::Single:
        case VarType::Double: rc = sqlite3_bind_double(stmt, i + 1, v.ToDouble()); break;
        case VarType::String: {
            std::string text = v.ToText();
            rc = sqlite3_bind_text64(stmt, i + 1, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
            break;
        }
        }
        if (rc != SQLITE_OK) Fail(db, rc, false, sql);
    }
}

enum class Declared { Unknown, Short, Long, Single, Double, Text };

Declared DeclaredType(const char* decl) {
    if (!decl) return Declared::Unknown;
    std::string_view d(decl);
    if (ContainsNoCase(d, "SMALLINT") || ContainsNoCase(d, "SHORT")) return Declared::Short;
    if (ContainsNoCase(d, "INT")) return Declared::Long;
    if (ContainsNoCase(d, "DOUBLE")) return Declared::Double;
    if (ContainsNoCase(d, "SINGLE") || ContainsNoCase(d, "REAL") || ContainsNoCase(d, "FLOAT")) return Declared::Single;
    if (ContainsNoCase(d, "TEXT") || ContainsNoCase(d, "CHAR") || ContainsNoCase(d, "MEMO") || ContainsNoCase(d, "CLOB"))
        return Declared::Text;
    return Declared::Unknown;
}

std::string RawText(sqlite3_stmt* stmt, int i) {
    auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
    int n = sqlite3_column_bytes(stmt, i);
    return p ? std::string(p, static_cast<std::size_t>(n)) : std::string();
}

Variant WholeValue(std::int64_t v) {
    if (v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max())
        return Variant(static_cast<std::int32_t>(v));
    return Variant(static_cast<double>(v));
}

Variant ColumnValue(sqlite3_stmt* stmt, int i) {
    int storage = sqlite3_column_type(stmt, i);
    if (storage == SQLITE_NULL) return Variant::Null();
    Declared decl = DeclaredType(sqlite3_column_decltype(stmt, i));
    if (storage == SQLITE_TEXT || storage == SQLITE_BLOB) return Variant(RawText(stmt, i));
    switch (decl) {
    case Declared::Short: {
        auto v = sqlite3_column_int64(stmt, i);
        if (storage == SQLITE_INTEGER && v >= -32768 && v <= 32767) return Variant(static_cast<std::int16_t>(v));
        break;
    }
    case Declared::Single: return Variant(static_cast<float>(sqlite3_column_double(stmt, i)));
    case Declared::Double: return Variant(sqlite3_column_double(stmt, i));
    case Declared::Text: return Variant(RawText(stmt, i));
    default: break;
    }
    if (storage == SQLITE_INTEGER) return WholeValue(sqlite3_column_int64(stmt, i));
    return Variant(sqlite3_column_double(stmt, i));
}

sqlite3_stmt* PrepareStatement(sqlite3* db, std::string_view sql) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v3(db, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
    if (rc != SQLITE_OK) Fail(db, rc, false, sql);
    if (!stmt) throw RuntimeError(ErrDbSyntax, "Empty statement");
    return stmt;
}

// One prepared statement kept by a connection for reuse.
struct CachedStatement {
    sqlite3_stmt* stmt = nullptr;
    bool inUse = false;
    bool orphaned = false;  // its connection closed while it was read: finalised by its Statement
};

class SqliteStatement final : public StatementImpl {
public:
    SqliteStatement(sqlite3_stmt* stmt, std::shared_ptr<CachedStatement> cached)
        : stmt_(stmt), cached_(std::move(cached)) {}
    ~SqliteStatement() override {
        if (cached_ && !cached_->orphaned) {
            // Back to the connection's cache for the next run of the same text.
            sqlite3_reset(stmt_);
            sqlite3_clear_bindings(stmt_);
            cached_->inUse = false;
        } else {
            sqlite3_finalize(stmt_);
        }
    }
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    bool Next() override {
        int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        sqlite3* db = sqlite3_db_handle(stmt_);
        bool writing = !sqlite3_stmt_readonly(stmt_);
        sqlite3_reset(stmt_);
        Fail(db, rc, writing, sqlite3_sql(stmt_) ? sqlite3_sql(stmt_) : "");
    }
    int ColumnCount() const override { return sqlite3_column_count(stmt_); }
    std::string ColumnName(int index) const override {
        const char* n = sqlite3_column_name(stmt_, index);
        return n ? n : "";
    }
    Variant Column(int index) const override { return ColumnValue(stmt_, index); }
    std::string ColumnText(int index) const override { return RawText(stmt_, index); }
    std::int64_t ColumnInt64(int index) const override { return sqlite3_column_int64(stmt_, index); }
    double ColumnDouble(int index) const override { return sqlite3_column_double(stmt_, index); }
    bool ColumnIsNull(int index) const override { return sqlite3_column_type(stmt_, index) == SQLITE_NULL; }
    Variant RawColumn(int index) const override {
        switch (sqlite3_column_type(stmt_, index)) {
        case SQLITE_NULL: return Variant::Null();
        case SQLITE_INTEGER: return WholeValue(sqlite3_column_int64(stmt_, index));
        case SQLITE_FLOAT: return Variant(sqlite3_column_double(stmt_, index));
        default: return Variant(RawText(stmt_, index));
        }
    }

private:
    sqlite3_stmt* stmt_;
    std::shared_ptr<CachedStatement> cached_;  // null for a statement prepared for this use only
};

// A statement kept by its owner: bound, stepped and reset directly on the engine (the lookups).
class SqlitePrepared final : public PreparedImpl {
public:
    explicit SqlitePrepared(sqlite3_stmt* stmt) : stmt_(stmt) {}
    ~SqlitePrepared() override { sqlite3_finalize(stmt_); }
    SqlitePrepared(const SqlitePrepared&) = delete;
    SqlitePrepared& operator=(const SqlitePrepared&) = delete;

    void Bind(int index, double value) override {
        // A whole number is bound as one: it matches the same rows, and compares faster.
        int rc = value == std::trunc(value) && std::fabs(value) < 9e15
                     ? sqlite3_bind_int64(stmt_, index, static_cast<sqlite3_int64>(value))
                     : sqlite3_bind_double(stmt_, index, value);
        if (rc != SQLITE_OK) Fail(sqlite3_db_handle(stmt_), rc, false, sqlite3_sql(stmt_));
    }
    void Bind(int index, std::string_view text) override {
        int rc = sqlite3_bind_text64(stmt_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
        if (rc != SQLITE_OK) Fail(sqlite3_db_handle(stmt_), rc, false, sqlite3_sql(stmt_));
    }
    bool Step() override {
        int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        sqlite3_reset(stmt_);
        Fail(sqlite3_db_handle(stmt_), rc, !sqlite3_stmt_readonly(stmt_), sqlite3_sql(stmt_));
    }
    std::string_view ColumnView(int index) const noexcept override {
        auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, index));
        if (p == nullptr) return {};
        return {p, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, index))};
    }
    bool ColumnIsNull(int index) const noexcept override { return sqlite3_column_type(stmt_, index) == SQLITE_NULL; }
    double ColumnDouble(int index) const noexcept override { return sqlite3_column_double(stmt_, index); }
    void Reset() noexcept override { sqlite3_reset(stmt_); }

private:
    sqlite3_stmt* stmt_;
};

class SqliteConnection final : public ConnectionImpl {
public:
    SqliteConnection(sqlite3* db, std::string path, OpenMode mode) : db_(db), path_(std::move(path)), mode_(mode) {}
    ~SqliteConnection() override {
        if (mode_ == OpenMode::ReadWrite) {
            // The log left in place is emptied, so a reader that opens it read-only has nothing
            // to replay. Readers busy with it only keep it as it is; they are not waited for long.
            sqlite3_busy_timeout(db_, 50);
            sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
        }
        // A statement still being read is finalised by its Statement; close_v2 waits for it.
        for (auto& [sql, entry] : statements_) {
            if (entry->inUse) entry->orphaned = true;
            else sqlite3_finalize(entry->stmt);
        }
        statements_.clear();
        sqlite3_close_v2(db_);
    }
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    DatabaseEngine Engine() const noexcept override { return DatabaseEngine::SQLite; }
    const std::string& Path() const noexcept override { return path_; }
    std::string Description() const override { return path_; }

    std::unique_ptr<StatementImpl> Query(std::string_view sql, const std::vector<Variant>& params) override {
        std::string key(sql);
        auto it = statements_.find(key);
        std::shared_ptr<CachedStatement> entry;
        sqlite3_stmt* stmt = nullptr;
        if (it != statements_.end() && !it->second->inUse) {
            entry = it->second;
            stmt = entry->stmt;
        } else {
            stmt = PrepareStatement(db_, sql);
            if (it == statements_.end()) {
                entry = std::make_shared<CachedStatement>();
                entry->stmt = stmt;
                statements_.emplace(std::move(key), entry);
            }
        }
        if (entry) entry->inUse = true;
        auto st = std::make_unique<SqliteStatement>(stmt, std::move(entry));
        Bind(db_, stmt, params, sql);
        return st;
    }

    int Changes() const override { return sqlite3_changes(db_); }

    void ExecuteScript(std::string_view sql) override {
        std::string text(sql);
        char* err = nullptr;
        int rc = sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &err);
        sqlite3_free(err);
        if (rc != SQLITE_OK) Fail(db_, rc, true, sql);
    }

    std::int64_t LastInsertRowId() override { return sqlite3_last_insert_rowid(db_); }

    // The write lock is taken at once, so a second writer waits (and then fails with the lock
    // number the trap retries) before it has changed anything.
    void Begin() override { Run("BEGIN IMMEDIATE"); }
    // Deferred: the snapshot is taken by the first read and no write lock is asked for.
    void BeginRead() override { Run("BEGIN"); }
    void Commit() override { Run("COMMIT"); }
    void Rollback() noexcept override {
        try {
            Run("ROLLBACK");
        } catch (...) {
        }
    }

    bool InTransaction() const noexcept override { return sqlite3_get_autocommit(db_) == 0; }

    std::unique_ptr<PreparedImpl> Prepare(std::string_view sql) override {
        return std::make_unique<SqlitePrepared>(PrepareStatement(db_, sql));
    }

    std::uint32_t DataVersion() noexcept override {
        unsigned int version = 0;
        sqlite3_file_control(db_, "main", SQLITE_FCNTL_DATA_VERSION, &version);
        return version;
    }

    CommitMark ReadCommitMark() noexcept override {
        CommitMark mark;
        if (!WriteAheadLogged()) return mark;
        sqlite3_file* file = nullptr;
        if (sqlite3_file_control(db_, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || file == nullptr ||
            file->pMethods == nullptr || file->pMethods->iVersion < 2 || file->pMethods->xShmMap == nullptr)
            return mark;
        // The index's first region, as the engine itself has it mapped (never created here).
        volatile void* region = nullptr;
        if (file->pMethods->xShmMap(file, 0, 32 * 1024, 0, &region) != SQLITE_OK || region == nullptr) return mark;
        // Two copies of the 48-byte header: a writer publishes a commit by writing the second,
        // then the first; read in the other order, equal copies are one whole header.
        const volatile std::uint32_t* header = static_cast<const volatile std::uint32_t*>(region);
        std::array<std::uint32_t, 12> second{};
        for (std::size_t i = 0; i < 12; ++i)
            mark.words[i] = header[i];
        std::atomic_thread_fence(std::memory_order_acquire);
        for (std::size_t i = 0; i < 12; ++i)
            second[i] = header[12 + i];
        const bool initialised = static_cast<const volatile std::uint8_t*>(region)[12] != 0;
        mark.known = initialised && mark.words == second;
        return mark;
    }

    void HoldExclusively() override {
        // No waiting: a file that another connection holds open is refused at once.
        sqlite3_busy_timeout(db_, 0);
        try {
            Run("PRAGMA locking_mode=EXCLUSIVE");
            // The first write takes the file's exclusive lock, kept until the connection closes.
            Run("BEGIN IMMEDIATE");
            Run("COMMIT");
        } catch (const RuntimeError& e) {
            sqlite3_busy_timeout(db_, kBusyTimeoutMs);
            if (!IsLockConflict(e.Number())) throw;
            throw RuntimeError(ErrDbFileLocked, "Could not use '" + path_ + "'; file already in use.");
        }
        sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    }

    bool EmptyLog() override {
        int logged = -1, copied = -1;
        int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, &logged, &copied);
        if (rc != SQLITE_OK && (rc & 0xFF) != SQLITE_BUSY) Fail(db_, rc, true);
        return rc == SQLITE_OK && logged == 0;
    }

private:
    // Whether the file uses the write-ahead log, asked once. While this connection has it open
    // in that mode nobody can take the file out of it (that needs the file alone), and a file
    // that comes into it later only goes without the mark.
    bool WriteAheadLogged() noexcept {
        if (!walKnown_) {
            walKnown_ = true;
            try {
                auto st = Query("PRAGMA journal_mode", {});
                wal_ = st->Next() && EqualsNoCase(st->ColumnText(0), "wal");
            } catch (...) {
                wal_ = false;
            }
        }
        return wal_;
    }

    void Run(std::string_view sql) {
        auto st = Query(sql, {});
        while (st->Next()) {
        }
    }

    sqlite3* db_;
    std::string path_;
    OpenMode mode_;
    std::unordered_map<std::string, std::shared_ptr<CachedStatement>> statements_;
    bool walKnown_ = false;
    bool wal_ = false;
};

} // namespace

std::unique_ptr<ConnectionImpl> OpenSqlite(const std::string& path, OpenMode mode, bool create) {
    if (!create && !IsRegularFile(path))
        throw RuntimeError(ErrDbCouldNotFindFile, "Could not find file '" + path + "'.");
    int flags = SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE;
    flags |= mode == OpenMode::ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
    if (create && mode == OpenMode::ReadWrite) flags |= SQLITE_OPEN_CREATE;
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        RuntimeError error(ErrDbCouldNotFindFile, "Could not find file '" + path + "'.");
        if ((rc & 0xFF) != SQLITE_CANTOPEN) {
            try {
                Fail(db, rc, false);
            } catch (const RuntimeError& e) {
                error = e;
            }
        }
        sqlite3_close_v2(db);
        throw error;
    }
    auto c = std::make_unique<SqliteConnection>(db, path, mode);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    sqlite3_extended_result_codes(db, 1);
    // The write-ahead log's two files stay beside the library when the last connection closes:
    // a reader that cannot write the folder (a library installed read-only) needs them there.
    int persist = 1;
    sqlite3_file_control(db, "main", SQLITE_FCNTL_PERSIST_WAL, &persist);
    // Touching the schema proves the file is a library at all (a text file is not).
    rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) Fail(db, rc, false);
    if (mode == OpenMode::ReadWrite) {
        // Readers (servers in other processes) never block the writer nor see half a commit.
        sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    }
    return c;
}

} // namespace zb::db
