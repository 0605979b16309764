// The two database engines behind Connection and Statement (Database.h): an SQLite file or a
// PostgreSQL database. Only library/db/ includes this; everything above it sees Connection,
// Statement, Transaction and Recordset and never learns which engine answers.
//
// Each engine maps its failures onto the numbers Database.h documents, so the error trap's
// silent retries and the callers' "cannot find" handling work the same on both.
#pragma once

#include "library/db/Database.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zb::db {

// The rows of one executed statement, walked forward.
class StatementImpl {
public:
    virtual ~StatementImpl() = default;
    virtual bool Next() = 0;
    virtual int ColumnCount() const = 0;
    virtual std::string ColumnName(int index) const = 0;
    // The value typed by the column's type (Database.h: Statement).
    virtual Variant Column(int index) const = 0;
    virtual std::string ColumnText(int index) const = 0;
    virtual std::int64_t ColumnInt64(int index) const = 0;
    virtual double ColumnDouble(int index) const = 0;
    virtual bool ColumnIsNull(int index) const = 0;
    virtual Variant RawColumn(int index) const = 0;
};

// A statement kept for many runs (Database.h: PreparedStatement).
class PreparedImpl {
public:
    virtual ~PreparedImpl() = default;
    virtual void Bind(int index, double value) = 0;
    virtual void Bind(int index, std::string_view text) = 0;
    virtual bool Step() = 0;
    virtual std::string_view ColumnView(int index) const noexcept = 0;
    virtual bool ColumnIsNull(int index) const noexcept = 0;
    virtual double ColumnDouble(int index) const noexcept = 0;
    virtual void Reset() noexcept = 0;
};

class ConnectionImpl {
public:
    virtual ~ConnectionImpl() = default;
    virtual DatabaseEngine Engine() const noexcept = 0;
    // The file's path; empty for a server database.
    virtual const std::string& Path() const noexcept = 0;
    // What the connection reaches, for messages (a path, or database, host and port).
    virtual std::string Description() const = 0;
    virtual std::unique_ptr<StatementImpl> Query(std::string_view sql, const std::vector<Variant>& params) = 0;
    // Rows changed by the last statement run through Query.
    virtual int Changes() const = 0;
    virtual void ExecuteScript(std::string_view sql) = 0;
    virtual std::int64_t LastInsertRowId() = 0;
    virtual void Begin() = 0;
    // A transaction that only reads, with one snapshot for all its statements.
    virtual void BeginRead() = 0;
    virtual void Commit() = 0;
    virtual void Rollback() noexcept = 0;
    virtual bool InTransaction() const noexcept = 0;

    // A statement kept by its caller; by default one that runs Query with its bound values.
    virtual std::unique_ptr<PreparedImpl> Prepare(std::string_view sql);
    // Connection::DataVersion; by default a new number on every call (always "changed").
    virtual std::uint32_t DataVersion() noexcept;
    // Connection::ReadCommitMark; by default unknown.
    virtual CommitMark ReadCommitMark() noexcept { return {}; }
    // Connection::HoldExclusively and EmptyLog: a file's; elsewhere refused / nothing to do.
    virtual void HoldExclusively();
    virtual bool EmptyLog();

private:
    std::uint32_t versionCalls_ = 0;
};

// An SQLite file (SqliteEngine.cpp).
std::unique_ptr<ConnectionImpl> OpenSqlite(const std::string& path, OpenMode mode, bool create);
// A PostgreSQL database named by libpq connection parameters (PostgresEngine.cpp).
std::unique_ptr<ConnectionImpl> OpenPostgres(const ConnectionInfo& info, OpenMode mode);

} // namespace zb::db
