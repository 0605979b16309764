// A lookup of the server reading the shared library from PostgreSQL ("Server Connection
// String"), against what it cannot beat: a bare libpq program running a prepared point query
// for the same table over its own connection (the baseline is written here, with libpq alone,
// not with the project's routines). Both on the staged starter library, copied to the server
// once, over a Unix socket of the same machine.
//
//   server    GetSFData_Drill, as a host calls it (object and connection kept)
//   baseline  PQexecPrepared of "SELECT ... FROM sftable WHERE matindex=$1 AND classindex=$2
//             AND opindex=$3 AND toolname=$4", the row's texts taken out
//
// Usage: scripts/with-postgres.sh build/bin/bench_postgres [google benchmark options]. Without
// a server (ZELBRIN_TEST_POSTGRES unset) it says so and measures nothing.
#include "server/FeedSpeedClass.h"

#include "library/db/Database.h"
#include "library/db/LibraryCopy.h"
#include "library/db/LibraryRecords.h"
#include "platform/Registry.h"

#include "bench/RatioReporter.h"

#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace zb;

namespace {

constexpr const char* kSchema = "zelbrin_bench";

struct Key {
    int mat;
    int cls;
};

struct Setup {
    std::string server;            // the cluster's parameters
    std::string library;           // ... reaching the bench schema
    std::string workFolder;
    std::vector<Key> keys;         // 4096 tables that exist, in a fixed random order
};

Setup& Bench() {
    static Setup s;
    return s;
}

void Prepare(Setup& s) {
    s.library = s.server + " options='-csearch_path=" + kSchema + ",public'";
    {
        Connection admin = Connection::Open(s.server, OpenMode::ReadWrite);
        admin.Execute(std::string("DROP SCHEMA IF EXISTS ") + kSchema + " CASCADE");
        admin.Execute(std::string("CREATE SCHEMA ") + kSchema);
        admin.Execute("CREATE EXTENSION IF NOT EXISTS citext");
    }
    CopyLibrary(std::string(ZELBRIN_STAGE_DIR) + "/data/material.mdb", s.library, {});
    std::string root = std::string(ZELBRIN_BINARY_DIR) + "/bench-data/postgres/";
    fs::create_directories(root + "work");
    ::setenv("ZELBRIN_ROOT", root.c_str(), 1);
    s.workFolder = root + "work/";
    std::ofstream(s.workFolder + "settings.ini")
        << "[settings]\ndata path=" << root << "\nServer Connection String=" << s.library << "\n";
    // Tables of the drill operation with an HSS tool.
    Connection c = Connection::Open(s.library, OpenMode::ReadOnly);
    std::vector<Key> all;
    SFTableFilter filter;
    filter.opIndex = 11;
    filter.toolName = "HSS";
    ForEachSFRow(c, filter, [&](const SFTableRow& row) { all.push_back({row.matIndex, row.classIndex}); });
    if (all.empty()) {
        std::cerr << "bench_postgres: the starter library has no HSS drill tables\n";
        std::exit(1);
    }
    std::mt19937 rng(7);
    for (int i = 0; i < 4096; ++i) s.keys.push_back(all[rng() % all.size()]);
}

void ServerLookup(benchmark::State& state) {
    Setup& s = Bench();
    RegSetText(Hive::CurrentUser, kWorkingDirectoriesKey, "ZELBRIN.EXE", s.workFolder);
    FeedSpeedClass object;
    if (object.LastErrorValue() != 0) {
        state.SkipWithError(object.LastErrorMessage().c_str());
        return;
    }
    std::size_t n = 0;
    for (auto _ : state) {
        const Key& k = s.keys[n++ & 4095];
        double speed = 0, feed = 0, peck = 0;
        object.GetSFData_Drill(Variant(k.mat), Variant(k.cls), Variant(11), "HSS", Variant(0.5), speed, feed, peck);
        benchmark::DoNotOptimize(speed);
        benchmark::DoNotOptimize(feed);
    }
}

void BareLookup(benchmark::State& state) {
    Setup& s = Bench();
    PGconn* conn = PQconnectdb(s.library.c_str());
    if (PQstatus(conn) != CONNECTION_OK) {
        state.SkipWithError(PQerrorMessage(conn));
        PQfinish(conn);
        return;
    }
    PGresult* prepared = PQprepare(conn, "point",
                                   "SELECT rowdata, coldata, sfdata, emillratios FROM sftable WHERE matindex = $1 AND "
                                   "classindex = $2 AND opindex = $3 AND toolname = $4 LIMIT 1",
                                   4, nullptr);
    PQclear(prepared);
    std::size_t n = 0;
    char mat[16], cls[16];
    const char* values[4] = {mat, cls, "11", "HSS"};
    for (auto _ : state) {
        const Key& k = s.keys[n++ & 4095];
        std::snprintf(mat, sizeof mat, "%d", k.mat);
        std::snprintf(cls, sizeof cls, "%d", k.cls);
        PGresult* r = PQexecPrepared(conn, "point", 4, values, nullptr, nullptr, 0);
        std::string texts[4];
        if (PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1)
            for (int i = 0; i < 4; ++i) texts[i].assign(PQgetvalue(r, 0, i), static_cast<std::size_t>(PQgetlength(r, 0, i)));
        PQclear(r);
        benchmark::DoNotOptimize(texts);
    }
    PQfinish(conn);
}

} // namespace

int main(int argc, char** argv) {
    const char* server = std::getenv("ZELBRIN_TEST_POSTGRES");
    if (!server || !*server) {
        std::cout << "PostgreSQL lookup ratio: not measured, no server (run scripts/with-postgres.sh "
                     "build/bin/bench_postgres)\n";
        return 0;
    }
    Bench().server = server;
    Prepare(Bench());
    benchmark::Initialize(&argc, argv);
    benchmark::RegisterBenchmark("Drill/postgres/server", ServerLookup);
    benchmark::RegisterBenchmark("Drill/postgres/baseline", BareLookup);
    zbbench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto s = reporter.times.find("Drill/postgres/server");
    auto b = reporter.times.find("Drill/postgres/baseline");
    if (s == reporter.times.end() || b == reporter.times.end()) return 1;
    std::printf("\nPostgreSQL lookup ratio (server / bare libpq prepared point query): server %.2f us, "
                "baseline %.2f us, ratio %.2f\n",
                s->second / 1000, b->second / 1000, s->second / b->second);
    return 0;
}
