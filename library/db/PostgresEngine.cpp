// The PostgreSQL engine: a shared library on a database server, through libpq under the RAII
// types of this layer.
//
// Statements are translated once (PostgresSql.h) and prepared once per connection and kind of
// values bound; results are read whole. Inside a transaction every statement runs under a
// savepoint (sent in one round trip with the statement), so a failing statement leaves the
// transaction as it was, as a failing statement on the file does, and the trap's Retry or
// Ignore can go on with the batch.
#include "library/db/Engine.h"
#include "library/db/PostgresSql.h"

#include "platform/AsciiText.h"
#include "platform/Error.h"

#include "library/db/Libpq.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <unordered_map>

namespace zb::db {

namespace {

// Type numbers of PostgreSQL's built-in types (fixed by the server's catalogue).
constexpr Oid kBoolOid = 16, kInt8Oid = 20, kInt2Oid = 21, kInt4Oid = 23, kFloat4Oid = 700, kFloat8Oid = 701,
              kNumericOid = 1700;

// How long a statement waits for a row another session has locked before it fails with the
// lock number the trap retries (as the file's busy timeout).
constexpr const char* kSessionSetup = "SET lock_timeout = '3s'; SET standard_conforming_strings = on";

using ResultPtr = std::unique_ptr<PGresult, decltype(&::PQclear)>;

// Ties the result to PQclear, which runs when the holder goes out of scope. A null result gives an
// empty holder, and PQclear is not called.
ResultPtr Hold(PGresult* r) { return ResultPtr(r, Pq().PQclear); }

// Prefers the result's primary message, then the connection's last error, then an empty text.
// Trailing newlines and spaces, which libpq messages end with, are cut off.
std::string ErrorText(const PGresult* r, PGconn* conn) {
    const char* primary = r ? Pq().PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    std::string text = primary ? primary : (conn ? Pq().PQerrorMessage(conn) : "");
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
}

// Returns the first double-quoted text after `after`. For example, `relation "mattable" does not
// exist` with "relation" gives "mattable". It returns empty when the word or either quote is
// missing.
std::string Quoted(std::string_view message, std::string_view after) {
    auto start = message.find(after);
    if (start == std::string_view::npos) return {};
    start = message.find('"', start);
    auto end = start == std::string_view::npos ? start : message.find('"', start + 1);
    if (end == std::string_view::npos) return {};
    return std::string(message.substr(start + 1, end - start - 1));
}

// SQLSTATE class 08 is the connection exception class. The 57P01, 57P02 and 57P03 codes are server
// shutdowns, crashes and refused start-up connections, all treated as a lost connection.
bool IsLost(const char* state) {
    return state && (std::strncmp(state, "08", 2) == 0 || std::strcmp(state, "57P01") == 0 ||
                     std::strcmp(state, "57P02") == 0 || std::strcmp(state, "57P03") == 0);
}

// A bigint inside the 32-bit range comes back as a 32-bit whole number. A larger one, such as
// 3000000000, comes back as a double.
Variant WholeValue(std::int64_t v) {
    if (v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max())
        return Variant(static_cast<std::int32_t>(v));
    return Variant(static_cast<double>(v));
}

// Only a leading number is read, so "1.5x" reads 1.5. Text that cannot be read, other than the two
// Infinity spellings, gives 0.
double ParseDouble(std::string_view text) {
    double v = 0;
    auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    if (r.ec == std::errc()) return v;
    if (EqualsNoCase(text, "Infinity")) return std::numeric_limits<double>::infinity();
    if (EqualsNoCase(text, "-Infinity")) return -std::numeric_limits<double>::infinity();
    return 0;
}

// The whole text must be an integer for the first branch. Otherwise the double is truncated toward
// zero, so numeric "12.7" gives 12. NaN, and magnitudes of 9.2e18 or more, give 0.
std::int64_t ParseInt(std::string_view text) {
    std::int64_t v = 0;
    auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    if (r.ec == std::errc() && r.ptr == text.data() + text.size()) return v;
    double d = ParseDouble(text);
    if (!(std::fabs(d) < 9.2e18)) return 0;
    return static_cast<std::int64_t>(d);
}

// NaN and the infinities are spelled as PostgreSQL's float input reads them. Other values use the
// shortest round-trip text, which fits in 32 characters.
std::string DoubleText(double v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    char buffer[32];
    auto r = std::to_chars(buffer, buffer + sizeof buffer, v);
    return std::string(buffer, r.ptr);
}

// The values of one statement as libpq takes them. Whole numbers go as bigint and other
// numbers as double precision, so a key compares with a smallint column through its index
// and a fractional key matches nothing; texts and nulls go untyped, so the server takes the
// column's type (a name compares without regard to case as its column does).
struct BoundValues {
    // The texts own the bound strings. `values` points into them, so texts must not grow once
    // `values` is filled.
    std::vector<std::string> texts;
    std::vector<const char*> values;
    std::vector<Oid> types;
    // Example: an integer key followed by a null gives "iu". The same SQL bound with two integers
    // gives "ii" and a second prepared statement.
    std::string signature;  // one letter per value: the statement is prepared once per signature

    explicit BoundValues(const std::vector<Variant>& params) {
        texts.reserve(params.size());
        for (const Variant& v : params) {
            switch (v.Type()) {
            // A null goes as a null pointer with type 0, so the server infers the type from where
            // the parameter is used.
            case VarType::Empty:
            case VarType::Null:
                texts.emplace_back();
                types.push_back(0);
                signature += 'u';
                break;
            case VarType::Integer:
            case VarType::Long:
                texts.push_back(std::to_string(v.ToLong()));
                types.push_back(kInt8Oid);
                signature += 'i';
                break;
            case VarType::Boolean:
                // True goes as -1 and false as 0, as whole numbers.
                texts.push_back(v.ToBool() ? "-1" : "0");
                types.push_back(kInt8Oid);
                signature += 'i';
                break;
            case VarType::Single:
            case VarType::Double: {
                double d = v.ToDouble();
                // A whole-valued double goes as bigint: 5.0 becomes "5" with signature 'i', while
                // 5.5 becomes float8 with 'f'. The 9.0e18 bound keeps the cast inside the 64-bit
                // range.
                if (std::trunc(d) == d && std::fabs(d) < 9.0e18) {
                    texts.push_back(std::to_string(static_cast<std::int64_t>(d)));
                    types.push_back(kInt8Oid);
                    signature += 'i';
                } else {
                    texts.push_back(DoubleText(d));
                    types.push_back(kFloat8Oid);
                    signature += 'f';
                }
                break;
            }
            case VarType::String: {
                std::string text = v.ToText();
                if (text.find('\0') != std::string::npos)
                    throw RuntimeError(ErrDbGeneric,
                                       "A text holding the character U+0000 cannot be stored in a PostgreSQL library "
                                       "(the binary table encoding uses it); a library there keeps its tables in the "
                                       "text encoding (DATAFORMAT 1).");
                texts.push_back(std::move(text));
                types.push_back(0);
                signature += 'u';
                break;
            }
            }
        }
        // Built after every text is pushed, so the c_str pointers no longer move. Null and Empty
        // values get a null pointer rather than the empty text.
        for (std::size_t i = 0; i < params.size(); ++i) {
            VarType t = params[i].Type();
            values.push_back(t == VarType::Null || t == VarType::Empty ? nullptr : texts[i].c_str());
        }
    }
};

// A cursor over a result read whole. row_ starts before the first row, and columns_ maps each
// visible column to its field in the result.
class PostgresStatementRows final : public StatementImpl {
public:
    PostgresStatementRows(ResultPtr result, std::shared_ptr<const std::vector<int>> columns)
        : result_(std::move(result)), columns_(std::move(columns)), rows_(Pq().PQntuples(result_.get())) {}

    // The first call moves to row 0. A result with no rows answers false at once.
    bool Next() override { return ++row_ < rows_; }
    int ColumnCount() const override { return static_cast<int>(columns_->size()); }
    std::string ColumnName(int index) const override { return UpperAscii(Pq().PQfname(result_.get(), Field(index))); }
    Variant Column(int index) const override {
        int f = Field(index);
        if (IsNull(f)) return Variant::Null();
        switch (Pq().PQftype(result_.get(), f)) {
        // The text is parsed as a 64-bit integer and narrowed to the column's width.
        case kInt2Oid: return Variant(static_cast<std::int16_t>(ParseInt(Text(f))));
        case kInt4Oid: return Variant(static_cast<std::int32_t>(ParseInt(Text(f))));
        case kInt8Oid: return WholeValue(ParseInt(Text(f)));
        case kFloat4Oid: return Variant(static_cast<float>(ParseDouble(Text(f))));
        case kFloat8Oid:
        case kNumericOid: return Variant(ParseDouble(Text(f)));
        // PostgreSQL writes booleans as "t" or "f".
        case kBoolOid: return Variant(Text(f) == "t");
        default: return Variant(std::string(Text(f)));
        }
    }
    std::string ColumnText(int index) const override { return std::string(Text(Field(index))); }
    std::int64_t ColumnInt64(int index) const override { return ParseInt(Text(Field(index))); }
    // A float4 is narrowed to float first, so the double equals the single the column holds.
    double ColumnDouble(int index) const override {
        int f = Field(index);
        double v = ParseDouble(Text(f));
        return Pq().PQftype(result_.get(), f) == kFloat4Oid ? static_cast<float>(v) : v;
    }
    bool ColumnIsNull(int index) const override { return IsNull(Field(index)); }
    // Unlike Column, all integer widths come back through WholeValue, and booleans come back as
    // their text.
    Variant RawColumn(int index) const override {
        int f = Field(index);
        if (IsNull(f)) return Variant::Null();
        switch (Pq().PQftype(result_.get(), f)) {
        case kInt2Oid:
        case kInt4Oid:
        case kInt8Oid: return WholeValue(ParseInt(Text(f)));
        // The single's own value: its shortest text read as a double would differ from it.
        case kFloat4Oid: return Variant(static_cast<double>(static_cast<float>(ParseDouble(Text(f)))));
        case kFloat8Oid:
        case kNumericOid: return Variant(ParseDouble(Text(f)));
        default: return Variant(std::string(Text(f)));
        }
    }

private:
    int Field(int index) const { return (*columns_)[static_cast<std::size_t>(index)]; }
    // Before the first Next or past the last row, every column reads as null, so Column answers
    // Null there.
    bool IsNull(int field) const { return row_ < 0 || row_ >= rows_ || Pq().PQgetisnull(result_.get(), row_, field); }
    // The view points into the result's memory and is valid only while result_ lives.
    std::string_view Text(int field) const {
        if (IsNull(field)) return {};
        return {Pq().PQgetvalue(result_.get(), row_, field),
                static_cast<std::size_t>(Pq().PQgetlength(result_.get(), row_, field))};
    }

    ResultPtr result_;
    std::shared_ptr<const std::vector<int>> columns_;
    int rows_;
    int row_ = -1;
};

// Owns the PGconn and finishes it on destruction. Copying is deleted so the handle is finished
// exactly once.
class PostgresConnection final : public ConnectionImpl {
public:
    PostgresConnection(PGconn* conn, ConnectionInfo info) : conn_(conn), info_(std::move(info)) {}
    ~PostgresConnection() override { Pq().PQfinish(conn_); }
    PostgresConnection(const PostgresConnection&) = delete;
    PostgresConnection& operator=(const PostgresConnection&) = delete;

    DatabaseEngine Engine() const noexcept override { return DatabaseEngine::PostgreSQL; }
    // A server connection has no file path, so an empty string that lives for the whole run is
    // returned by reference.
    const std::string& Path() const noexcept override {
        static const std::string none;
        return none;
    }
    std::string Description() const override { return info_.description; }

    // The settings belong to the session. This runs after the first connect and again after every
    // reset.
    void Setup() {
        Run(kSessionSetup);
    }

    // Each SQL text and signature pair is translated and named once, for example "zb1", "zb2".
    // Later calls with the same pair reuse the entry, and the parameter count is checked only on
    // that first translation.
    std::unique_ptr<StatementImpl> Query(std::string_view sql, const std::vector<Variant>& params) override {
        Reconnect();
        BoundValues bound(params);
        std::string key(sql);
        key += '\x01';
        key += bound.signature;
        auto it = prepared_.find(key);
        if (it == prepared_.end()) {
            Prepared p;
            p.statement = TranslateStatement(sql);
            if (p.statement.parameterCount != static_cast<int>(params.size()))
                throw RuntimeError(ErrInvalidCall, "Statement expects " + std::to_string(p.statement.parameterCount) +
                                                       " values, " + std::to_string(params.size()) +
                                                       " given: " + std::string(sql));
            p.name = "zb" + std::to_string(++named_);
            it = prepared_.emplace(std::move(key), std::move(p)).first;
        }
        Prepared& p = it->second;
        // Transaction statements run as plain text, not prepared. The caller still gets a
        // statement, empty, with zero changes.
        if (p.statement.transactionControl) {
            Run(p.statement.text);
            changes_ = 0;
            return Rows(Hold(Pq().PQmakeEmptyPGresult(conn_, PGRES_COMMAND_OK)), p);
        }
        // Anything not starting with SELECT counts as writing. A lock failure is then reported
        // with the table-locked number instead of the read one.
        const bool writing = !StartsWithSelect(p.statement.text);
        ResultPtr result = InTransaction() ? RunGuarded(p, bound, writing) : RunPlain(p, bound, writing);
        const char* tuples = Pq().PQcmdTuples(result.get());
        // Commands that report no row count leave PQcmdTuples empty, which gives 0.
        changes_ = tuples && *tuples ? std::atoi(tuples) : 0;
        return Rows(std::move(result), p);
    }

    int Changes() const override { return changes_; }

    void ExecuteScript(std::string_view sql) override {
        Reconnect();
        Run(TranslateScript(sql));
    }

    // lastval() is the session's last sequence value. No row answers 0.
    std::int64_t LastInsertRowId() override {
        auto st = Query("SELECT lastval()", {});
        return st->Next() ? st->ColumnInt64(0) : 0;
    }

    // A new transaction starts clean. A loss recorded for the previous transaction no longer
    // blocks statements.
    void Begin() override {
        Reconnect();
        Run("BEGIN");
        lostInTransaction_ = false;
    }

    void BeginRead() override {
        Reconnect();
        Run("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
        lostInTransaction_ = false;
    }

    // A transaction that lost its connection is reported as unsaved, and the flag is cleared so
    // the next transaction can start.
    void Commit() override {
        if (lostInTransaction_) {
            lostInTransaction_ = false;
            throw Lost("the changes since the last commit were not saved");
        }
        ResultPtr r = Hold(Pq().PQexec(conn_, "COMMIT"));
        Check(r.get(), true);
        // A transaction that failed as a whole ends with ROLLBACK whatever was asked.
        if (std::strcmp(Pq().PQcmdStatus(r.get()), "ROLLBACK") == 0)
            throw RuntimeError(ErrDbGeneric, "The library database rolled the transaction back; nothing of it was saved.");
    }

    // Does nothing when the connection is down or no transaction is open. The ROLLBACK result is
    // discarded at once, and nothing is thrown.
    void Rollback() noexcept override {
        lostInTransaction_ = false;
        if (Pq().PQstatus(conn_) != CONNECTION_OK || !InTransaction()) return;
        Pq().PQclear(Pq().PQexec(conn_, "ROLLBACK"));
    }

private:
    // `ready` says whether the current session has the statement prepared. `columns` is filled
    // from the statement's first result and shared by every later one.
    struct Prepared {
        PostgresStatement statement;
        std::string name;
        bool ready = false;  // prepared on this session
        std::shared_ptr<const std::vector<int>> columns;
    };

    // Leading blanks and parentheses are skipped, so "(SELECT ..." counts as reading, while "WITH
    // ..." counts as writing.
    static bool StartsWithSelect(std::string_view text) {
        std::size_t i = text.find_first_not_of(" \t\r\n(");
        return i != std::string_view::npos && text.size() - i >= 6 && EqualsNoCase(text.substr(i, 6), "SELECT");
    }

    // A transaction already in error still counts. Its statements then take the guarded path, and
    // Rollback still sends ROLLBACK.
    bool InTransaction() const noexcept override {
        auto s = Pq().PQtransactionStatus(conn_);
        return s == PQTRANS_INTRANS || s == PQTRANS_INERROR;
    }

    // For statements that select every column, the server's "rowid" field is left out of the
    // visible columns. For example, fields id, rowid, name become columns 0 and 2.
    std::unique_ptr<StatementImpl> Rows(ResultPtr result, Prepared& p) {
        if (!p.columns) {
            auto columns = std::make_shared<std::vector<int>>();
            for (int i = 0; i < Pq().PQnfields(result.get()); ++i)
                if (!p.statement.selectsAll || std::strcmp(Pq().PQfname(result.get(), i), "rowid") != 0)
                    columns->push_back(i);
            p.columns = std::move(columns);
        }
        return std::make_unique<PostgresStatementRows>(std::move(result), p.columns);
    }

    // A connection lost outside a transaction is opened again for the next statement (a
    // server restarted meanwhile is used again). One lost inside a transaction stays failed
    // until the transaction ends, so a batch never goes on as separate statements.
    void Reconnect() {
        if (Pq().PQstatus(conn_) == CONNECTION_OK) return;
        if (lostInTransaction_) throw Lost("the changes since the last commit were not saved");
        Pq().PQreset(conn_);
        // Prepared statements die with the old session. Each is prepared again on first use.
        for (auto& [key, p] : prepared_) p.ready = false;
        if (Pq().PQstatus(conn_) != CONNECTION_OK)
            throw RuntimeError(ErrDbConnectionFailed, "Could not connect to the library (" + info_.description +
                                                          "): " + ErrorText(nullptr, conn_));
        // Session settings are lost with the old session, so they are set again.
        Setup();
    }

    RuntimeError Lost(const std::string& what) const {
        return RuntimeError(ErrDbConnectionFailed, "The connection to the library (" + info_.description +
                                                       ") was lost; " + what +
                                                       ". Everything committed before is kept.");
    }

    // A failure here is always reported as a writing one.
    void Run(const std::string& sql) {
        ResultPtr r = Hold(Pq().PQexec(conn_, sql.c_str()));
        Check(r.get(), true, sql);
    }

    // The parameter types come from the signature in the key, so one prepared statement always
    // sees the same types.
    ResultPtr RunPlain(Prepared& p, const BoundValues& bound, bool writing) {
        const int n = static_cast<int>(bound.values.size());
        if (!p.ready) {
            ResultPtr r = Hold(Pq().PQprepare(conn_, p.name.c_str(), p.statement.text.c_str(), n, bound.types.data()));
            Check(r.get(), writing, p.statement.text);
            p.ready = true;
        }
        ResultPtr r = Hold(Pq().PQexecPrepared(conn_, p.name.c_str(), n, bound.values.data(), nullptr, nullptr, 0));
        Check(r.get(), writing, p.statement.text);
        return r;
    }

    // SAVEPOINT, [PREPARE], EXECUTE, RELEASE in one round trip; on failure the transaction is
    // taken back to the savepoint, so it goes on as if the statement had not run.
    ResultPtr RunGuarded(Prepared& p, const BoundValues& bound, bool writing) {
        const int n = static_cast<int>(bound.values.size());
        const bool wasInTransaction = InTransaction();
        // When pipeline mode cannot be entered, the null result makes Check throw the connection's
        // error.
        if (!Pq().PQenterPipelineMode(conn_)) Check(nullptr, writing);
        Pq().PQsendQueryParams(conn_, "SAVEPOINT zb_statement", 0, nullptr, nullptr, nullptr, nullptr, 0);
        const bool preparing = !p.ready;
        if (preparing) Pq().PQsendPrepare(conn_, p.name.c_str(), p.statement.text.c_str(), n, bound.types.data());
        Pq().PQsendQueryPrepared(conn_, p.name.c_str(), n, bound.values.data(), nullptr, nullptr, 0);
        Pq().PQsendQueryParams(conn_, "RELEASE SAVEPOINT zb_statement", 0, nullptr, nullptr, nullptr, nullptr, 0);
        Pq().PQpipelineSync(conn_);

        std::vector<ResultPtr> results;
        // Results are collected up to the sync marker. A null from PQgetResult only separates one
        // statement's results from the next. A dropped connection ends the loop early.
        while (Pq().PQstatus(conn_) == CONNECTION_OK) {
            PGresult* r = Pq().PQgetResult(conn_);
            if (!r) continue;  // the end of one statement's results
            if (Pq().PQresultStatus(r) == PGRES_PIPELINE_SYNC) {
                Pq().PQclear(r);
                break;
            }
            results.push_back(Hold(r));
        }
        Pq().PQexitPipelineMode(conn_);
        // A loss inside a transaction is remembered. Later statements and Commit then fail until
        // the transaction ends, instead of running as separate statements.
        if (Pq().PQstatus(conn_) != CONNECTION_OK) {
            lostInTransaction_ = wasInTransaction;
            throw Lost("the changes since the last commit were not saved");
        }
        // Results: savepoint, [prepare], statement, release.
        const std::size_t statementAt = preparing ? 2 : 1;
        // A prepared statement outlives the savepoint's rollback: once the server has it, it is
        // never prepared again on this session (that would fail with "already exists").
        if (preparing && results.size() > 1 && Pq().PQresultStatus(results[1].get()) == PGRES_COMMAND_OK) p.ready = true;
        const PGresult* failed = nullptr;
        // After an error, libpq marks the rest of the pipeline as aborted rather than fatal, so
        // the first fatal result is the real cause.
        for (std::size_t i = 0; i < results.size() && !failed; ++i)
            if (Pq().PQresultStatus(results[i].get()) == PGRES_FATAL_ERROR) failed = results[i].get();
        // Fewer results than expected also count as a failure. With no failed result, the
        // connection's own error text is used.
        if (failed || results.size() <= statementAt) {
            RuntimeError error = Failure(failed, writing, p.statement.text);
            // Taking the transaction back to the savepoint and releasing it leaves it usable. The
            // statement behaves as if it had never run, and the error is thrown after that.
            Pq().PQclear(Pq().PQexec(conn_, "ROLLBACK TO SAVEPOINT zb_statement; RELEASE SAVEPOINT zb_statement"));
            throw error;
        }
        return std::move(results[statementAt]);
    }

    // A missing result is treated as a fatal error.
    void Check(const PGresult* r, bool writing, std::string_view sql = {}) {
        ExecStatusType status = r ? Pq().PQresultStatus(r) : PGRES_FATAL_ERROR;
        if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK || status == PGRES_EMPTY_QUERY) return;
        throw Failure(r, writing, sql);
    }

    // The server's failure as the run-time error the callers and the error trap expect.
    RuntimeError Failure(const PGresult* r, bool writing, std::string_view sql) {
        const char* state = r ? Pq().PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
        std::string message = ErrorText(r, conn_);
        // A lost connection becomes one error number, whatever the SQLSTATE. Inside a transaction
        // it also marks the transaction as lost.
        if (Pq().PQstatus(conn_) != CONNECTION_OK || IsLost(state)) {
            if (InTransaction() || lostInTransaction_) lostInTransaction_ = true;
            return Lost("the change in progress was not saved (" + message + ")");
        }
        std::string code = state ? state : "";
        // 40001 is a serialization failure, 40P01 a deadlock and 55P03 a lock not available, which
        // the session's lock_timeout produces. Each maps to the lock number for writing or for
        // reading.
        if (code == "40001" || code == "40P01" || code == "55P03")
            return RuntimeError(writing ? ErrDbTableLocked : ErrDbCouldNotReadLocked);
        // 42P01, an undefined table, is checked before the generic class 42 below, so it gets its
        // own number.
        if (code == "42P01") {
            std::string table = Quoted(message, "relation");
            return RuntimeError(ErrDbCannotFindTable, "The database engine cannot find the input table or query '" +
                                                          UpperAscii(table) +
                                                          "'. Make sure it exists and that its name is spelled correctly.");
        }
        // 42703 is an undefined column. The column name is taken from the server's quoted text.
        if (code == "42703")
            return RuntimeError(ErrDbTooFewParameters,
                                "Too few parameters. Unknown field '" + UpperAscii(Quoted(message, "column")) + "'.");
        // 23502, a not-null violation, is checked before the rest of class 23. That rest,
        // including unique and foreign-key violations, is all reported as a duplicate key.
        if (code == "23502") return RuntimeError(ErrDbNullInIndex, StandardDescription(ErrDbNullInIndex) + " (" + message + ")");
        if (code.starts_with("23")) return RuntimeError(ErrDbDuplicateKey);
        // 25006 is a write in a read-only transaction, as the read-only session option causes.
        // 42501 is insufficient privilege. Both are checked before the generic class 42.
        if (code == "25006" || code == "42501")
            return RuntimeError(ErrDbNotUpdatable, StandardDescription(ErrDbNotUpdatable) + " (" + message + ")");
        // 22003 is a numeric value out of range. 22P02 is text the column's type cannot read.
        if (code == "22003") return RuntimeError(ErrOverflow, StandardDescription(ErrOverflow) + " (" + message + ")");
        if (code == "22P02") return RuntimeError(ErrTypeMismatch, StandardDescription(ErrTypeMismatch) + " (" + message + ")");
        // 53100 is a full disk. 53200 is the server running out of memory.
        if (code == "53100") return RuntimeError(ErrDbDiskIO, StandardDescription(ErrDbDiskIO) + " (" + message + ")");
        if (code == "53200") return RuntimeError(ErrOutOfMemory);
        // The remaining class 42 codes are syntax or access errors. Only the first 200 characters
        // of the statement are quoted in the message.
        if (code.starts_with("42"))
            return RuntimeError(ErrDbSyntax, StandardDescription(ErrDbSyntax) + " (" + message + ") in '" +
                                                 std::string(sql.substr(0, 200)) + "'");
        return RuntimeError(ErrDbGeneric, message.empty() ? StandardDescription(ErrDbGeneric) : message);
    }

    PGconn* conn_;
    ConnectionInfo info_;
    std::unordered_map<std::string, Prepared> prepared_;
    // Counter for statement names, unique within this connection's lifetime.
    int named_ = 0;
    int changes_ = 0;
    // Set when the connection was lost inside a transaction. Cleared by Begin, BeginRead, Commit
    // and Rollback.
    bool lostInTransaction_ = false;
};

} // namespace

// Builds libpq's parallel keyword and value arrays from the connection info, adds its own keys and
// ends both arrays with nulls. When the session settings fail, the unique_ptr finishes the
// connection.
std::unique_ptr<ConnectionImpl> OpenPostgres(const ConnectionInfo& info, OpenMode mode) {
    std::vector<const char*> keys, values;
    std::string readOnlyOptions;
    bool timeout = false;
    for (const auto& [k, v] : info.parameters) {
        keys.push_back(k.c_str());
        values.push_back(v.c_str());
        // A connect_timeout the user gives is kept, and the 10-second default is then not added.
        timeout = timeout || k == "connect_timeout";
    }
    // A server that does not answer is reported after a while instead of hanging the editor.
    if (!timeout) {
        keys.push_back("connect_timeout");
        values.push_back("10");
    }
    // Fixes the exchanged text to UTF-8 whatever the server or environment default is.
    keys.push_back("client_encoding");
    values.push_back("UTF8");
    // Used by libpq only when the parameters name no application_name.
    keys.push_back("fallback_application_name");
    values.push_back("zelbrin");
    if (mode == OpenMode::ReadOnly) {
        // Every transaction of the session is read-only: a reader can never change the library.
        // (The last "options" given wins, so the user's own options are kept in front.)
        for (const auto& [k, v] : info.parameters)
            if (k == "options") readOnlyOptions = v + " ";
        readOnlyOptions += "-c default_transaction_read_only=on";
        keys.push_back("options");
        values.push_back(readOnlyOptions.c_str());
    }
    keys.push_back(nullptr);
    values.push_back(nullptr);
    // With expand_dbname 0, a dbname value is taken as a plain name, not parsed as a connection
    // string.
    PGconn* conn = Pq().PQconnectdbParams(keys.data(), values.data(), 0);
    if (!conn) throw RuntimeError(ErrOutOfMemory);
    if (Pq().PQstatus(conn) != CONNECTION_OK) {
        std::string message = ErrorText(nullptr, conn);
        // The failed handle is finished before throwing, so it is not leaked.
        Pq().PQfinish(conn);
        std::string text = "Could not connect to the library (" + info.description + "): " + message;
        if (message.find("password") != std::string::npos)
            text += " The password is read from the PostgreSQL password file (~/.pgpass, or the file the environment "
                    "variable PGPASSFILE names) or from the environment variable PGPASSWORD, never from settings.ini.";
        throw RuntimeError(ErrDbConnectionFailed, text);
    }
    // The server's notices ("extension already exists, skipping") are no concern of the user.
    Pq().PQsetNoticeProcessor(conn, [](void*, const char*) {}, nullptr);
    auto c = std::make_unique<PostgresConnection>(conn, info);
    c->Setup();
    return c;
}

} // namespace zb::db
