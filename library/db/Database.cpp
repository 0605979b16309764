/*
 * Implements the connection, statement and transaction wrappers by forwarding to an engine object
 * (db::ConnectionImpl, from db::OpenSqlite or db::OpenPostgres), which the Connection owns alone.
 * Members that may throw reach it through Impl(), which throws 91 once the connection is closed;
 * the noexcept accessors answer defaults instead. Transactions track an active flag, so only a
 * begun, uncommitted transaction is rolled back, and never twice. A Recordset keeps its row ids,
 * loads one row at a time by rowid and writes single rows back, guarding edits with the values as
 * stored. It also holds ConnectionImpl's fallbacks for engines without kept statements, data
 * versions or exclusive holds.
 */
#include "library/db/Database.h"
#include "platform/AsciiText.h"

#include "library/numbers/NumberFormat.h"
#include "platform/Error.h"
#include "platform/Paths.h"
#include "platform/VbNumbers.h"

#include "library/db/Engine.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <unordered_map>

namespace zb {

// ---------------------------------------------------------------- connection

Connection::Connection() = default;
Connection::~Connection() { Close(); }
Connection::Connection(Connection&&) noexcept = default;

// The connection's own engine is closed before it takes the other's; a self-move is guarded so it
// does not close itself.
Connection& Connection::operator=(Connection&& other) noexcept {
    if (this != &other) {
        Close();
        impl_ = std::move(other.impl_);
        mode_ = other.mode_;
    }
    return *this;
}

Connection Connection::Open(std::string_view connectionString, OpenMode mode) {
    return Open(ParseConnectionString(connectionString), mode);
}

Connection Connection::Open(const ConnectionInfo& info, OpenMode mode) {
    // OpenFile is passed create=false here, so opening by connection string never creates a file.
    if (info.engine == DatabaseEngine::SQLite) return OpenFile(info.dataSource, mode, false);
    Connection c;
    c.impl_ = db::OpenPostgres(info, mode);
    c.mode_ = mode;
    return c;
}

Connection Connection::OpenFile(const std::string& path, OpenMode mode, bool create) {
    Connection c;
    c.impl_ = db::OpenSqlite(path, mode, create);
    c.mode_ = mode;
    return c;
}

db::ConnectionImpl& Connection::Impl() const {
    if (!impl_) throw RuntimeError(ErrObjectNotSet);
    return *impl_;
}

// A static empty string, so the returned reference stays valid even when no connection is open.
const std::string& Connection::Path() const noexcept {
    static const std::string none;
    return impl_ ? impl_->Path() : none;
}

std::string Connection::Description() const { return impl_ ? impl_->Description() : std::string(); }

// A closed connection answers as SQLite would (true), matching Engine()'s default.
bool Connection::HoldsNulCharacters() const noexcept {
    return !impl_ || impl_->Engine() == DatabaseEngine::SQLite;
}

DatabaseEngine Connection::Engine() const noexcept {
    return impl_ ? impl_->Engine() : DatabaseEngine::SQLite;
}

void Connection::Close() noexcept { impl_.reset(); }

// Drains every row so the statement has run to its end before Changes is read. Query has already
// thrown if the connection is closed, so impl_ is set here.
int Connection::Execute(std::string_view sql, const std::vector<Variant>& params) {
    Statement st = Query(sql, params);
    while (st.Next()) {
    }
    return impl_->Changes();
}

void Connection::ExecuteScript(std::string_view sql) { Impl().ExecuteScript(sql); }

Statement Connection::Query(std::string_view sql, const std::vector<Variant>& params) {
    return Statement(Impl().Query(sql, params));
}

std::int64_t Connection::LastInsertRowId() const { return Impl().LastInsertRowId(); }

std::uint32_t Connection::DataVersion() const noexcept { return impl_ ? impl_->DataVersion() : 0; }

CommitMark Connection::ReadCommitMark() const noexcept { return impl_ ? impl_->ReadCommitMark() : CommitMark(); }

void Connection::HoldExclusively() { Impl().HoldExclusively(); }

bool Connection::EmptyLog() { return Impl().EmptyLog(); }

bool Connection::InTransaction() const noexcept { return impl_ && impl_->InTransaction(); }

// ---------------------------------------------------------------- statement

Statement::Statement() = default;
Statement::Statement(std::unique_ptr<db::StatementImpl> impl) : impl_(std::move(impl)) {}
Statement::~Statement() = default;
Statement::Statement(Statement&&) noexcept = default;
Statement& Statement::operator=(Statement&&) noexcept = default;

// One check covers a missing statement and an out-of-range column: both throw 3265.
const db::StatementImpl& Statement::Impl(int index) const {
    if (!impl_ || index < 0 || index >= impl_->ColumnCount()) throw RuntimeError(ErrDbItemNotFound);
    return *impl_;
}

bool Statement::Next() { return impl_ && impl_->Next(); }

int Statement::ColumnCount() const { return impl_ ? impl_->ColumnCount() : 0; }

std::string Statement::ColumnName(int index) const {
    return impl_ && index >= 0 && index < impl_->ColumnCount() ? impl_->ColumnName(index) : std::string();
}

// Linear, case-insensitive, first match wins; on an empty statement ColumnCount is 0, so the
// answer is -1.
int Statement::ColumnIndex(std::string_view name) const {
    int n = ColumnCount();
    for (int i = 0; i < n; ++i)
        if (EqualsNoCase(impl_->ColumnName(i), name)) return i;
    return -1;
}

Variant Statement::Column(int index) const { return Impl(index).Column(index); }

Variant Statement::Column(std::string_view name) const {
    int i = ColumnIndex(name);
    if (i < 0)
        throw RuntimeError(ErrDbItemNotFound, "Item cannot be found in the collection corresponding to the requested "
                                              "name or ordinal ('" + std::string(name) + "').");
    return impl_->Column(i);
}

std::string Statement::ColumnText(int index) const { return Impl(index).ColumnText(index); }
std::int64_t Statement::ColumnInt64(int index) const { return Impl(index).ColumnInt64(index); }
double Statement::ColumnDouble(int index) const { return Impl(index).ColumnDouble(index); }
bool Statement::ColumnIsNull(int index) const { return Impl(index).ColumnIsNull(index); }

// Null is tested first through the checked Impl path, so impl_ is known to be set below. Examples:
// 2.5 gives 2, 3.5 gives 4, and 3e9 is clamped to 2147483647.
int Statement::ColumnWhole(int index) const {
    if (ColumnIsNull(index)) return 0;
    double v = RoundHalfEven(impl_->ColumnDouble(index));
    return static_cast<int>(std::clamp(v, -2147483648.0, 2147483647.0));
}

Variant Statement::RawColumn(int index) const { return Impl(index).RawColumn(index); }

// ---------------------------------------------------------------- prepared statements

PreparedStatement::PreparedStatement(Connection& connection, std::string_view sql)
    : impl_(connection.Impl().Prepare(sql)) {}

PreparedStatement::PreparedStatement() = default;
PreparedStatement::~PreparedStatement() = default;
PreparedStatement::PreparedStatement(PreparedStatement&&) noexcept = default;
PreparedStatement& PreparedStatement::operator=(PreparedStatement&&) noexcept = default;

void PreparedStatement::Bind(int index, double value) { impl_->Bind(index, value); }
void PreparedStatement::Bind(int index, std::string_view text) { impl_->Bind(index, text); }
bool PreparedStatement::Step() { return impl_->Step(); }
std::string_view PreparedStatement::ColumnView(int index) const noexcept { return impl_->ColumnView(index); }
bool PreparedStatement::ColumnIsNull(int index) const noexcept { return impl_->ColumnIsNull(index); }
double PreparedStatement::ColumnDouble(int index) const noexcept { return impl_->ColumnDouble(index); }
// The only forwarding member that tolerates a statement that was never prepared.
void PreparedStatement::Reset() noexcept {
    if (impl_) impl_->Reset();
}

namespace db {

namespace {

// A kept statement on an engine without one of its own: each run executes the statement with
// the values bound since the last reset, and keeps the texts of the row being read.
class QueriedPrepared final : public PreparedImpl {
public:
    QueriedPrepared(ConnectionImpl& connection, std::string_view sql) : connection_(connection), sql_(sql) {}

    // Binding grows the parameter list as needed. Values take effect at the first Step after a
    // Reset.
    void Bind(int index, double value) override { Slot(index) = Variant(value); }
    void Bind(int index, std::string_view text) override { Slot(index) = Variant(std::string(text)); }
    bool Step() override {
        // The query runs once per reset: the first Step executes it with the values bound so far,
        // and later Steps only read on.
        if (!rows_) rows_ = connection_.Query(sql_, params_);
        // Each row's texts are copied so the views handed out stay valid until the next Step or
        // Reset; a null column is kept as an empty optional.
        texts_.clear();
        if (!rows_->Next()) return false;
        for (int i = 0; i < rows_->ColumnCount(); ++i)
            texts_.push_back(rows_->ColumnIsNull(i) ? std::optional<std::string>() : rows_->ColumnText(i));
        return true;
    }
    std::string_view ColumnView(int index) const noexcept override {
        const auto* text = Text(index);
        return text && *text ? std::string_view(**text) : std::string_view();
    }
    bool ColumnIsNull(int index) const noexcept override {
        const auto* text = Text(index);
        return !text || !*text;
    }
    double ColumnDouble(int index) const noexcept override {
        // Null reads 0, as does text that strtod cannot convert.
        return ColumnIsNull(index) ? 0.0 : std::strtod((*Text(index))->c_str(), nullptr);
    }
    // Bound values are kept, so the next run reuses them unless they are bound again.
    void Reset() noexcept override {
        rows_.reset();
        texts_.clear();
    }

private:
    // Indexes count from 1. Example: Bind(3, …) on an empty list resizes it to 3; slots 1 and 2
    // keep default-constructed Variants.
    Variant& Slot(int index) {
        if (index < 1) throw RuntimeError(ErrInvalidCall, "Parameter " + std::to_string(index) + " does not exist.");
        if (params_.size() < static_cast<std::size_t>(index)) params_.resize(static_cast<std::size_t>(index));
        return params_[static_cast<std::size_t>(index - 1)];
    }
    // An index outside the current row answers nullptr, which the column readers treat as null.
    const std::optional<std::string>* Text(int index) const noexcept {
        if (index < 0 || static_cast<std::size_t>(index) >= texts_.size()) return nullptr;
        return &texts_[static_cast<std::size_t>(index)];
    }

    ConnectionImpl& connection_;
    std::string sql_;
    std::vector<Variant> params_;
    std::unique_ptr<StatementImpl> rows_;
    std::vector<std::optional<std::string>> texts_;
};

} // namespace

std::unique_ptr<PreparedImpl> ConnectionImpl::Prepare(std::string_view sql) {
    return std::make_unique<QueriedPrepared>(*this, sql);
}

// Answers a new number on every call, so two readings never compare equal.
std::uint32_t ConnectionImpl::DataVersion() noexcept { return ++versionCalls_; }

void ConnectionImpl::HoldExclusively() {
    throw RuntimeError(ErrInvalidCall, "Only a library file can be held exclusively: " + Description());
}

bool ConnectionImpl::EmptyLog() { return true; }

} // namespace db

// ---------------------------------------------------------------- transactions

Transaction::Transaction(Connection& connection) : connection_(connection) {
    // active_ is set only once Begin has succeeded.
    connection_.Impl().Begin();
    active_ = true;
}

Transaction::~Transaction() { Rollback(); }

// If the engine's Commit throws, active_ stays true, so the destructor still rolls back.
void Transaction::Commit() {
    if (!active_) return;
    connection_.Impl().Commit();
    active_ = false;
}

// If Begin fails after the commit, active_ is already false and nothing is rolled back; the
// committed rows stay.
void Transaction::CommitAndBegin() {
    Commit();
    connection_.Impl().Begin();
    active_ = true;
}

// active_ is cleared first, so a second call does nothing. Nothing is attempted on a connection
// already closed.
void Transaction::Rollback() noexcept {
    if (!active_) return;
    active_ = false;
    if (connection_.IsOpen()) connection_.impl_->Rollback();
}

ReadTransaction::ReadTransaction(Connection& connection) : connection_(connection) {
    connection_.Impl().BeginRead();
    active_ = true;
}

ReadTransaction::~ReadTransaction() { End(); }

void ReadTransaction::End() noexcept {
    if (!active_) return;
    active_ = false;
    // A read transaction changes nothing, so it ends by rolling back.
    if (connection_.IsOpen()) connection_.impl_->Rollback();
}

void BatchCommitter::RowDone() {
    // With a batch size of 100, commits follow rows 100, 200, and so on. Rows after the last full
    // batch wait for Finish.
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
        // "LIMIT 0" reads only the column names, in table order, without fetching any row.
        Statement cols = connection.Query("SELECT * FROM " + QuoteIdentifier(table) + " LIMIT 0");
        for (int i = 0; i < cols.ColumnCount(); ++i) rs.names_.push_back(cols.ColumnName(i));
    }
    rs.Requery();
    return rs;
}

void Recordset::Requery() {
    if (!connection_) throw RuntimeError(ErrObjectNotSet);
    // Example: where "ORDER BY NAME" gives SELECT rowid FROM "T" ORDER BY NAME, while "ID=? ORDER
    // BY X" is put after WHERE.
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
    // Pending additions and edits are dropped without restoring fields, and the set returns to its
    // first row.
    adding_ = editing_ = false;
    position_ = 0;
    Load();
}

// Runs the condition over the whole table and maps each hit to its place in the key set, keeping
// the smallest. Hits outside the set are skipped. The condition is pasted into the statement text,
// with values only through params.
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

// Every move starts from nulls and clean flags. A position outside the set (-1 or RecordCount)
// leaves loaded_ false, which Field reports as no current record.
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
        // Two copies are kept: converted values for reading, and values as stored for the
        // optimistic check in Update.
        stored_[static_cast<std::size_t>(i)] = st.RawColumn(i);
    }
    original_ = current_;
    loaded_ = true;
}

void Recordset::Move(int position) {
    if (adding_ || editing_) CancelUpdate();
    // -1 is before the first row, RecordCount after the last. Example: Move(10) on 3 rows lands on
    // 3 (EOF).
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
    // While adding, the new row's fields are readable even though no stored row is loaded.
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
    // Editing starts at the first SetField on a loaded row; Update and Move depend on this flag.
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
            // Only fields that were set go into the INSERT; with none set, the row gets its
            // defaults.
            if (!dirty_[i]) continue;
            cols += (cols.empty() ? "" : ",") + QuoteIdentifier(names_[i]);
            marks += marks.empty() ? "?" : ",?";
            values.push_back(current_[i]);
        }
        std::string sql = "INSERT INTO " + QuoteIdentifier(table_) +
                          (cols.empty() ? " DEFAULT VALUES" : " (" + cols + ") VALUES (" + marks + ")");
        connection_->Execute(sql, values);
        // The new row id is appended to the end of the key set, whatever the set's order.
        rowIds_.push_back(connection_->LastInsertRowId());
        adding_ = false;
        position_ = RecordCount() - 1;  // the new row becomes the current one
        Load();
        return;
    }
    // Update without any SetField writes nothing.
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
    // The parameter order follows the placeholders: the new values, the rowid, then the originals.
    // Example: UPDATE "T" SET "NAME"=? WHERE rowid=? AND "NAME" IS ? binds b, the rowid, then a.
    values.emplace_back(static_cast<double>(rowIds_[static_cast<std::size_t>(position_)]));
    values.insert(values.end(), originals.begin(), originals.end());
    int changed = connection_->Execute("UPDATE " + QuoteIdentifier(table_) + " SET " + set + " WHERE rowid=?" + check, values);
    // Zero rows changed means the row changed or vanished since it was read; reloading shows its
    // present state before 3197 is thrown.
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
    // Dirty flags are cleared in both cases, so a following Update writes nothing.
    dirty_.assign(names_.size(), false);
}

void Recordset::Delete() {
    if (lock_ != LockType::Optimistic) throw RuntimeError(ErrDbNotUpdatable);
    if (position_ < 0 || position_ >= RecordCount()) throw RuntimeError(ErrDbNoCurrentRecord);
    connection_->Execute("DELETE FROM " + QuoteIdentifier(table_) + " WHERE rowid=?",
                         {Variant(static_cast<double>(rowIds_[static_cast<std::size_t>(position_)]))});
    // The position stays put, so the next row moves into it; deleting the last row leaves the set
    // at EOF.
    rowIds_.erase(rowIds_.begin() + position_);
    Load();  // the next row becomes the current one
}

// Only the set's references are dropped; the connection itself stays open.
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
        // Embedded double quotes are doubled: a"b becomes "a""b".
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

// The value goes through its text, so either decimal separator is read. Anything outside float
// range reads 0: 1e39 gives 0.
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
        // Each single quote is doubled: it's becomes it''s.
        if (c == '\'') out += '\'';
        out += c;
    }
    return out;
}

} // namespace zb
