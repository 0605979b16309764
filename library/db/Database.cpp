#include "library/db/Database.h"
#include "platform/AsciiText.h"

#include "library/numbers/NumberFormat.h"
#include "platform/Error.h"
#include "platform/Paths.h"
#include "platform/VbNumbers.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

namespace zb {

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
    if (storage == SQLITE_INTEGER) {
        auto v = sqlite3_column_int64(stmt, i);
        if (v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max())
            return Variant(static_cast<std::int32_t>(v));
        return Variant(static_cast<double>(v));
    }
    return Variant(sqlite3_column_double(stmt, i));
}

sqlite3_stmt* Prepare(sqlite3* db, std::string_view sql) {
    if (!db) throw RuntimeError(ErrObjectNotSet);
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v3(db, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
    if (rc != SQLITE_OK) Fail(db, rc, false, sql);
    if (!stmt) throw RuntimeError(ErrDbSyntax, "Empty statement");
    return stmt;
}

} // namespace

// ---------------------------------------------------------------- connection strings

ConnectionInfo ParseConnectionString(std::string_view cs) {
    ConnectionInfo info;
    std::size_t start = 0;
    while (start <= cs.size()) {
        auto end = cs.find(';', start);
        std::string_view part = cs.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        auto eq = part.find('=');
        if (eq != std::string_view::npos) {
            std::string key = TrimText(part.substr(0, eq));
            std::string value = TrimText(part.substr(eq + 1));
            if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
                value = value.substr(1, value.size() - 2);
            if (EqualsNoCase(key, "Provider")) info.provider = value;
            else if (EqualsNoCase(key, "Data Source")) info.dataSource = value;
        }
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    if (!EqualsNoCase(info.provider, "Microsoft.Jet.OLEDB.4.0") && !EqualsNoCase(info.provider, "SQLite"))
        throw RuntimeError(ErrDbProviderNotFound);
    if (info.dataSource.empty()) throw RuntimeError(ErrDbCouldNotFindFile, "Could not find file ''.");
    info.dataSource = FindNoCase(ToPosixSeparators(info.dataSource));
    return info;
}

std::string LibraryConnectionString(const std::string& file) {
    return "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + file + ";Persist Security Info=False";
}

// ---------------------------------------------------------------- connection

struct Connection::Cache {
    std::unordered_map<std::string, std::shared_ptr<CachedStatement>> statements;
};

Connection::Connection() = default;
Connection::~Connection() { Close(); }

Connection::Connection(Connection&& other) noexcept
    : db_(other.db_), path_(std::move(other.path_)), mode_(other.mode_), cache_(std::move(other.cache_)) {
    other.db_ = nullptr;
}

Connection& Connection::operator=(Connection&& other) noexcept {
    if (this != &other) {
        Close();
        db_ = other.db_;
        path_ = std::move(other.path_);
        mode_ = other.mode_;
        cache_ = std::move(other.cache_);
        other.db_ = nullptr;
    }
    return *this;
}

Connection Connection::Open(std::string_view connectionString, OpenMode mode) {
    ConnectionInfo info = ParseConnectionString(connectionString);
    return OpenFile(info.dataSource, mode, false);
}

Connection Connection::OpenFile(const std::string& path, OpenMode mode, bool create) {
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
    Connection c;
    c.db_ = db;
    c.path_ = path;
    c.mode_ = mode;
    c.cache_ = std::make_unique<Cache>();
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    sqlite3_extended_result_codes(db, 1);
    // Touching the schema proves the file is a library at all (a text file is not).
    rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) Fail(db, rc, false);
    if (mode == OpenMode::ReadWrite) {
        // Readers (servers in other processes) never block the writer nor see half a commit.
        sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    }
    return c;
}

void Connection::Close() noexcept {
    if (!db_) return;
    if (cache_) {
        // A statement still being read is finalised by its Statement; close_v2 waits for it.
        for (auto& [sql, entry] : cache_->statements) {
            if (entry->inUse) entry->orphaned = true;
            else sqlite3_finalize(entry->stmt);
        }
        cache_->statements.clear();
    }
    sqlite3_close_v2(db_);
    db_ = nullptr;
}

int Connection::Execute(std::string_view sql, const std::vector<Variant>& params) {
    Statement st = Query(sql, params);
    while (st.Next()) {
    }
    return sqlite3_changes(db_);
}

void Connection::ExecuteScript(std::string_view sql) {
    if (!db_) throw RuntimeError(ErrObjectNotSet);
    std::string text(sql);
    char* err = nullptr;
    int rc = sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &err);
    sqlite3_free(err);
    if (rc != SQLITE_OK) Fail(db_, rc, true, sql);
}

Statement Connection::Query(std::string_view sql, const std::vector<Variant>& params) {
    if (!db_) throw RuntimeError(ErrObjectNotSet);
    std::string key(sql);
    auto it = cache_->statements.find(key);
    std::shared_ptr<CachedStatement> entry;
    sqlite3_stmt* stmt = nullptr;
    if (it != cache_->statements.end() && !it->second->inUse) {
        entry = it->second;
        stmt = entry->stmt;
    } else {
        stmt = Prepare(db_, sql);
        if (it == cache_->statements.end()) {
            entry = std::make_shared<CachedStatement>();
            entry->stmt = stmt;
            cache_->statements.emplace(std::move(key), entry);
        }
    }
    if (entry) entry->inUse = true;
    Statement st(stmt, std::move(entry));
    Bind(db_, stmt, params, sql);
    return st;
}

std::int64_t Connection::LastInsertRowId() const noexcept { return db_ ? sqlite3_last_insert_rowid(db_) : 0; }

bool Connection::InTransaction() const noexcept { return db_ && sqlite3_get_autocommit(db_) == 0; }

// ---------------------------------------------------------------- statement

Statement::Statement(sqlite3_stmt* stmt, std::shared_ptr<CachedStatement> cached)
    : stmt_(stmt), cached_(std::move(cached)) {}

Statement::~Statement() {
    if (!stmt_) return;
    if (cached_ && !cached_->orphaned) {
        // Back to the connection's cache for the next run of the same text.
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
        cached_->inUse = false;
    } else {
        sqlite3_finalize(stmt_);
    }
}

Statement::Statement(Statement&& other) noexcept : stmt_(other.stmt_), cached_(std::move(other.cached_)) {
    other.stmt_ = nullptr;
}

Statement& Statement::operator=(Statement&& other) noexcept {
    if (this != &other) {
        this->~Statement();
        stmt_ = other.stmt_;
        cached_ = std::move(other.cached_);
        other.stmt_ = nullptr;
    }
    return *this;
}

bool Statement::Next() {
    if (!stmt_) return false;
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    sqlite3* db = sqlite3_db_handle(stmt_);
    bool writing = !sqlite3_stmt_readonly(stmt_);
    sqlite3_reset(stmt_);
    Fail(db, rc, writing, sqlite3_sql(stmt_) ? sqlite3_sql(stmt_) : "");
}

int Statement::ColumnCount() const { return stmt_ ? sqlite3_column_count(stmt_) : 0; }

std::string Statement::ColumnName(int index) const {
    const char* n = stmt_ ? sqlite3_column_name(stmt_, index) : nullptr;
    return n ? n : "";
}

int Statement::ColumnIndex(std::string_view name) const {
    int n = ColumnCount();
    for (int i = 0; i < n; ++i) {
        const char* c = sqlite3_column_name(stmt_, i);
        if (c && EqualsNoCase(c, name)) return i;
    }
    return -1;
}

Variant Statement::Column(int index) const {
    if (!stmt_ || index < 0 || index >= ColumnCount()) throw RuntimeError(ErrDbItemNotFound);
    return ColumnValue(stmt_, index);
}

Variant Statement::Column(std::string_view name) const {
    int i = ColumnIndex(name);
    if (i < 0)
        throw RuntimeError(ErrDbItemNotFound, "Item cannot be found in the collection corresponding to the requested "
                                              "name or ordinal ('" + std::string(name) + "').");
    return ColumnValue(stmt_, i);
}

std::string Statement::ColumnText(int index) const {
    if (!stmt_ || index < 0 || index >= ColumnCount()) throw RuntimeError(ErrDbItemNotFound);
    return RawText(stmt_, index);
}

std::int64_t Statement::ColumnInt64(int index) const {
    if (!stmt_ || index < 0 || index >= ColumnCount()) throw RuntimeError(ErrDbItemNotFound);
    return sqlite3_column_int64(stmt_, index);
}

double Statement::ColumnDouble(int index) const {
    if (!stmt_ || index < 0 || index >= ColumnCount()) throw RuntimeError(ErrDbItemNotFound);
    return sqlite3_column_double(stmt_, index);
}

bool Statement::ColumnIsNull(int index) const {
    if (!stmt_ || index < 0 || index >= ColumnCount()) throw RuntimeError(ErrDbItemNotFound);
    return sqlite3_column_type(stmt_, index) == SQLITE_NULL;
}

int Statement::ColumnWhole(int index) const {
    if (ColumnIsNull(index)) return 0;
    double v = RoundHalfEven(sqlite3_column_double(stmt_, index));
    return static_cast<int>(std::clamp(v, -2147483648.0, 2147483647.0));
}

Variant Statement::RawColumn(int index) const {
    if (!stmt_ || index < 0 || index >= ColumnCount()) throw RuntimeError(ErrDbItemNotFound);
    switch (sqlite3_column_type(stmt_, index)) {
    case SQLITE_NULL: return Variant::Null();
    case SQLITE_INTEGER: {
        auto v = sqlite3_column_int64(stmt_, index);
        if (v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max())
            return Variant(static_cast<std::int32_t>(v));
        return Variant(static_cast<double>(v));
    }
    case SQLITE_FLOAT: return Variant(sqlite3_column_double(stmt_, index));
    default: return Variant(RawText(stmt_, index));
    }
}

// ---------------------------------------------------------------- transactions

Transaction::Transaction(Connection& connection) : connection_(connection) {
    connection_.Execute("BEGIN IMMEDIATE");
    active_ = true;
}

Transaction::~Transaction() { Rollback(); }

void Transaction::Commit() {
    if (!active_) return;
    connection_.Execute("COMMIT");
    active_ = false;
}

void Transaction::CommitAndBegin() {
    Commit();
    connection_.Execute("BEGIN IMMEDIATE");
    active_ = true;
}

void Transaction::Rollback() noexcept {
    if (!active_) return;
    active_ = false;
    try {
        connection_.Execute("ROLLBACK");
    } catch (...) {
    }
}

void BatchCommitter::RowDone() {
    if (++count_ % batchSize_ == 0) transaction_.CommitAndBegin();
}

// ---------------------------------------------------------------- record sets

Recordset Recordset::Open(Connection& connection, std::string_view table, std::string_view where,
                          const std::vector<Variant>& params, LockType lock) {
    Recordset rs;
    rs.connection_ = &connection;
    rs.table_ = table;
    rs.where_ = TrimText(where);
    rs.params_ = params;
    rs.lock_ = lock;
    {
        Statement cols = connection.Query("SELECT * FROM " + QuoteIdentifier(table) + " LIMIT 0");
        for (int i = 0; i < cols.ColumnCount(); ++i) rs.names_.push_back(cols.ColumnName(i));
    }
    rs.Requery();
    return rs;
}

void Recordset::Requery() {
    if (!connection_) throw RuntimeError(ErrObjectNotSet);
    std::string sql = "SELECT rowid FROM " + QuoteIdentifier(table_);
    if (!where_.empty()) {
        bool orderOnly = where_.size() >= 8 && EqualsNoCase(std::string_view(where_).substr(0, 8), "ORDER BY");
        sql += orderOnly ? " " : " WHERE ";
        sql += where_;
    }
    rowIds_.clear();
    {
        Statement st = connection_->Query(sql, params_);
        while (st.Next()) rowIds_.push_back(st.ColumnInt64(0));
    }
    adding_ = editing_ = false;
    position_ = 0;
    Load();
}

std::optional<int> Recordset::FindPosition(std::string_view condition, const std::vector<Variant>& params) const {
    if (!connection_) throw RuntimeError(ErrObjectNotSet);
    std::optional<int> best;
    Statement st = connection_->Query("SELECT rowid FROM " + QuoteIdentifier(table_) + " WHERE " +
                                          std::string(condition),
                                      params);
    while (st.Next()) {
        auto it = std::find(rowIds_.begin(), rowIds_.end(), st.ColumnInt64(0));
        if (it == rowIds_.end()) continue;
        int position = static_cast<int>(it - rowIds_.begin());
        if (!best || position < *best) best = position;
    }
    return best;
}

void Recordset::Load() {
    current_.assign(names_.size(), Variant::Null());
    dirty_.assign(names_.size(), false);
    loaded_ = false;
    if (position_ < 0 || position_ >= RecordCount()) return;
    Statement st = connection_->Query("SELECT * FROM " + QuoteIdentifier(table_) + " WHERE rowid=?",
                                      {Variant(static_cast<double>(rowIds_[static_cast<std::size_t>(position_)]))});
    if (!st.Next()) return;  // deleted by someone else: no current record
    stored_.assign(names_.size(), Variant::Null());
    for (int i = 0; i < st.ColumnCount() && i < static_cast<int>(names_.size()); ++i) {
        current_[static_cast<std::size_t>(i)] = st.Column(i);
        stored_[static_cast<std::size_t>(i)] = st.RawColumn(i);
    }
    original_ = current_;
    loaded_ = true;
}

void Recordset::Move(int position) {
    if (adding_ || editing_) CancelUpdate();
    position_ = std::clamp(position, -1, RecordCount());
    Load();
}

void Recordset::MoveFirst() { Move(0); }
void Recordset::MoveNext() { Move(position_ + 1); }

int Recordset::Index(std::string_view name) const {
    for (std::size_t i = 0; i < names_.size(); ++i)
        if (EqualsNoCase(names_[i], name)) return static_cast<int>(i);
    throw RuntimeError(ErrDbItemNotFound, "Item cannot be found in the collection corresponding to the requested "
                                          "name or ordinal ('" + std::string(name) + "').");
}

const Variant& Recordset::Field(std::string_view name) const {
    int i = Index(name);
    if (!adding_ && !loaded_) throw RuntimeError(ErrDbNoCurrentRecord);
    return current_[static_cast<std::size_t>(i)];
}

void Recordset::AddNew() {
    if (lock_ != LockType::Optimistic) throw RuntimeError(ErrDbNotUpdatable);
    current_.assign(names_.size(), Variant::Null());
    dirty_.assign(names_.size(), false);
    adding_ = true;
    editing_ = false;
}

void Recordset::SetField(std::string_view name, const Variant& value) {
    if (lock_ != LockType::Optimistic) throw RuntimeError(ErrDbNotUpdatable);
    int i = Index(name);
    if (!adding_) {
        if (!loaded_) throw RuntimeError(ErrDbNoCurrentRecord);
        editing_ = true;
    }
    current_[static_cast<std::size_t>(i)] = value;
    dirty_[static_cast<std::size_t>(i)] = true;
}

void Recordset::Update() {
    if (lock_ != LockType::Optimistic) throw RuntimeError(ErrDbNotUpdatable);
    if (adding_) {
        std::string cols, marks;
        std::vector<Variant> values;
        for (std::size_t i = 0; i < names_.size(); ++i) {
            if (!dirty_[i]) continue;
            cols += (cols.empty() ? "" : ",") + QuoteIdentifier(names_[i]);
            marks += marks.empty() ? "?" : ",?";
            values.push_back(current_[i]);
        }
        std::string sql = "INSERT INTO " + QuoteIdentifier(table_) +
                          (cols.empty() ? " DEFAULT VALUES" : " (" + cols + ") VALUES (" + marks + ")");
        connection_->Execute(sql, values);
        rowIds_.push_back(connection_->LastInsertRowId());
        adding_ = false;
        position_ = RecordCount() - 1;  // the new row becomes the current one
        Load();
        return;
    }
    if (!editing_) return;
    std::string set, check;
    std::vector<Variant> values, originals;
    for (std::size_t i = 0; i < names_.size(); ++i) {
        if (!dirty_[i]) continue;
        set += (set.empty() ? "" : ",") + QuoteIdentifier(names_[i]) + "=?";
        values.push_back(current_[i]);
        // Optimistic lock: the row must still hold what this set read.
        check += " AND " + QuoteIdentifier(names_[i]) + " IS ?";
        originals.push_back(stored_[i]);
    }
    values.emplace_back(static_cast<double>(rowIds_[static_cast<std::size_t>(position_)]));
    values.insert(values.end(), originals.begin(), originals.end());
    int changed = connection_->Execute("UPDATE " + QuoteIdentifier(table_) + " SET " + set + " WHERE rowid=?" + check, values);
    if (changed == 0) {
        editing_ = false;
        Load();
        throw RuntimeError(ErrDbUpdateConflict);
    }
    editing_ = false;
    Load();
}

void Recordset::CancelUpdate() noexcept {
    if (adding_) {
        adding_ = false;
    } else if (editing_) {
        editing_ = false;
        current_ = original_;
    }
    dirty_.assign(names_.size(), false);
}

void Recordset::Delete() {
    if (lock_ != LockType::Optimistic) throw RuntimeError(ErrDbNotUpdatable);
    if (position_ < 0 || position_ >= RecordCount()) throw RuntimeError(ErrDbNoCurrentRecord);
    connection_->Execute("DELETE FROM " + QuoteIdentifier(table_) + " WHERE rowid=?",
                         {Variant(static_cast<double>(rowIds_[static_cast<std::size_t>(position_)]))});
    rowIds_.erase(rowIds_.begin() + position_);
    Load();  // the next row becomes the current one
}

void Recordset::Close() noexcept {
    connection_ = nullptr;
    rowIds_.clear();
    current_.clear();
    loaded_ = adding_ = editing_ = false;
}

// ---------------------------------------------------------------- helpers

std::string QuoteIdentifier(std::string_view name) {
    std::string out = "\"";
    for (char c : name) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

std::string FieldText(const Variant& value) noexcept {
    try {
        return value.IsNull() ? std::string() : value.ToText();
    } catch (...) {
        return {};
    }
}

float FieldNumber(const Variant& value) noexcept {
    try {
        if (value.IsNull()) return 0;
        double v = TextValue(value.ToText());
        if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max()) return 0;
        return static_cast<float>(v);
    } catch (...) {
        return 0;
    }
}

std::string SqlQuote(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '\'') out += '\'';
        out += c;
    }
    return out;
}

} // namespace zb
