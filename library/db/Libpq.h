// The PostgreSQL client library, loaded when a connection string first needs it. A program that
// only ever reads library files (the server in most hosts) never maps it: with the libraries it
// depends on, loading it costs several times what opening a file and reading a table does.
// Only library/db/ includes this.
#pragma once

#include <libpq-fe.h>

namespace zb::db {

#define ZB_LIBPQ_FUNCTIONS(X)                                                                                          \
    X(PQclear)                                                                                                         \
    X(PQcmdStatus)                                                                                                     \
    X(PQcmdTuples)                                                                                                     \
    X(PQconnectdbParams)                                                                                               \
    X(PQconninfoFree)                                                                                                  \
    X(PQconninfoParse)                                                                                                 \
    X(PQenterPipelineMode)                                                                                             \
    X(PQerrorMessage)                                                                                                  \
    X(PQexec)                                                                                                          \
    X(PQexecPrepared)                                                                                                  \
    X(PQexitPipelineMode)                                                                                              \
    X(PQfinish)                                                                                                        \
    X(PQfname)                                                                                                         \
    X(PQfreemem)                                                                                                       \
    X(PQftype)                                                                                                         \
    X(PQgetResult)                                                                                                     \
    X(PQgetisnull)                                                                                                     \
    X(PQgetlength)                                                                                                     \
    X(PQgetvalue)                                                                                                      \
    X(PQmakeEmptyPGresult)                                                                                             \
    X(PQnfields)                                                                                                       \
    X(PQntuples)                                                                                                       \
    X(PQpipelineSync)                                                                                                  \
    X(PQprepare)                                                                                                       \
    X(PQreset)                                                                                                         \
    X(PQresultErrorField)                                                                                              \
    X(PQresultStatus)                                                                                                  \
    X(PQsendPrepare)                                                                                                   \
    X(PQsendQueryParams)                                                                                               \
    X(PQsendQueryPrepared)                                                                                             \
    X(PQsetNoticeProcessor)                                                                                            \
    X(PQstatus)                                                                                                        \
    X(PQtransactionStatus)

// The client library's functions under their own names.
struct Libpq {
#define ZB_LIBPQ_MEMBER(name) decltype(&::name) name = nullptr;
    ZB_LIBPQ_FUNCTIONS(ZB_LIBPQ_MEMBER)
#undef ZB_LIBPQ_MEMBER
};

// Loads the client library on the first call (safe from any thread) and answers its functions;
// throws 3151 saying so when it is not installed.
const Libpq& Pq();

} // namespace zb::db
