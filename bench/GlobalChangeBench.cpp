// The global change of speeds and feeds over every table of a generated library of 100,000
// tables (drill tables of 19 rows x 2 columns and end-mill tables of 10 rows x 8 columns,
// binary encoding), speeds +10 % and feeds -10 %, against a bare loop on the same file:
//
//   bare    a program written here with the engine's own calls: the row ids of the selection,
//           then for each row one prepared read of its operation and three texts, a decoder
//           and encoder of its own (bench/BareCodec.h), the speed and feed columns multiplied,
//           one prepared update, a commit every 100 rows
//   change  GlobalChangeRun over the same selection: the same reads and updates through the
//           project's connection, LoadSFData / ChangeSpeedFeed / SaveSFData under guarded
//           steps, the journal written with every batch, progress reported (to no window)
//
// Each iteration starts from a copy of the generated file (not timed). The run ends with the
// ratio change / bare (target 1.3) and whether both produced the same library.
//
// Usage: bench_globalchange [google benchmark options]; ZELBRIN_BENCH_DIR names the folder for
// the generated library (default <build>/bench-data); ZELBRIN_BENCH_TABLES another table count.
#include "library/db/Database.h"
#include "library/db/LibrarySchema.h"
#include "library/steps/Status.h"
#include "library/table/GlobalChange.h"
#include "library/table/OperationTable.h"
#include "library/table/SFLib.h"

#include "bench/BareCodec.h"
#include "bench/RatioReporter.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

using namespace zb;

namespace {

constexpr float kSpeedFactor = 1.1f, kFeedFactor = 0.9f;
constexpr int kBatch = 100;

int TableCount() {
    const char* env = std::getenv("ZELBRIN_BENCH_TABLES");
    return env && std::atoi(env) > 0 ? std::atoi(env) : 100000;
}

std::string Folder() {
    const char* env = std::getenv("ZELBRIN_BENCH_DIR");
    std::string folder =
        env && *env ? std::string(env) + "/" : std::string(ZELBRIN_BINARY_DIR) + "/bench-data/";
    std::filesystem::create_directories(folder);
    return folder;
}

std::string Pristine() {
    return Folder() + "globalchange-" + std::to_string(TableCount()) + ".mdb";
}

void Remove(const std::string& path) {
    for (const char* suffix : {"", "-wal", "-shm"})
        std::filesystem::remove(path + suffix);
}

void CopyPristine(const std::string& to) {
    Remove(to);
    std::filesystem::copy_file(Pristine(), to);
}

// Operation 1 (drill) and 9 (end mill, speed and feed columns in pairs).
void WriteLibrary(const std::string& path) {
    if (std::filesystem::exists(path)) return;
    std::ifstream in(ZELBRIN_SOURCE_DIR "/data/schema.sql", std::ios::binary);
    std::stringstream script;
    script << in.rdbuf();
    const std::string building = path + ".building";
    Remove(building);
    {
        Connection c = CreateDatabaseFile(building, script.str(), "library");
        c.Execute("INSERT INTO HEADERTABLE (DATAFORMAT) VALUES (0)");
        Transaction t(c);
        for (int n = 0; n < TableCount(); ++n) {
            const bool endMill = n % 2 == 1;
            SpeedFeedTable table{};
            table.Rows = endMill ? 10 : 19;
            table.Cols = endMill ? 8 : 2;
            for (int i = 1; i <= table.Rows; ++i) {
                table.Cell[i][0] = 0.0625f * static_cast<float>(i);
                for (int j = 1; j <= table.Cols; ++j)
                    table.Cell[i][j] = j % 2 ? 80.0f + static_cast<float>((n + 7 * i + j) % 400)
                                             : 0.0005f * static_cast<float>(1 + (n + i + j) % 40);
            }
            for (int k = 1; k <= table.Cols / 2; ++k)
                table.Cell[0][k] = 0.125f * static_cast<float>(k);
            SFTexts texts;
            SaveSFData(texts, table);
            c.Execute("INSERT INTO SFTABLE VALUES (?, ?, ?, ?, ?, ?, ?, '')",
                      {1 + n / 200, 1 + n / 50 % 4, endMill ? 9 : 1, "T" + std::to_string(n % 50), texts.rowData,
                       texts.colData, texts.sfData});
        }
        t.Commit();
    }
    std::filesystem::rename(building, path);
}

// The bare loop's own knowledge of the two operations' columns: 1 speed, 2 feed.
int ColumnType(int op, int j) {
    if (op == 9) return j % 2 ? 1 : 2;
    return j == 1 ? 1 : j == 2 ? 2 : 3;
}

void Bare(benchmark::State& state) {
    const std::string work = Folder() + "globalchange-bare.mdb";
    for (auto _ : state) {
        state.PauseTiming();
        CopyPristine(work);
        state.ResumeTiming();
        sqlite3* db = nullptr;
        sqlite3_open_v2(work.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
        std::vector<sqlite3_int64> ids;
        sqlite3_stmt* keys = nullptr;
        sqlite3_prepare_v2(db, "SELECT rowid FROM SFTABLE WHERE MATINDEX>0 ORDER BY rowid", -1, &keys, nullptr);
        while (sqlite3_step(keys) == SQLITE_ROW)
            ids.push_back(sqlite3_column_int64(keys, 0));
        sqlite3_finalize(keys);
        sqlite3_stmt *read = nullptr, *write = nullptr;
        sqlite3_prepare_v2(db, "SELECT OPINDEX, ROWDATA, COLDATA, SFDATA FROM SFTABLE WHERE rowid=?", -1, &read,
                           nullptr);
        sqlite3_prepare_v2(db, "UPDATE SFTABLE SET ROWDATA=?, COLDATA=?, SFDATA=? WHERE rowid=?", -1, &write, nullptr);
        float rowHeaders[32], colHeaders[32], cells[30 * 20];
        std::string texts[3];
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        for (std::size_t n = 0; n < ids.size(); ++n) {
            sqlite3_bind_int64(read, 1, ids[n]);
            if (sqlite3_step(read) != SQLITE_ROW) state.SkipWithError("row gone");
            const int op = sqlite3_column_int(read, 0);
            const int rows = zbbench::DecodeBinary(sqlite3_column_text(read, 1), sqlite3_column_bytes(read, 1),
                                                   rowHeaders, 30);
            const int cols = zbbench::DecodeBinary(sqlite3_column_text(read, 2), sqlite3_column_bytes(read, 2),
                                                   colHeaders, 20);
            const int count = zbbench::DecodeBinary(sqlite3_column_text(read, 3), sqlite3_column_bytes(read, 3),
                                                    cells, rows * cols);
            sqlite3_reset(read);
            for (int c = 0; c < count; ++c) {
                const int type = ColumnType(op, c % cols + 1);
                if (cells[c] > 0 && type == 1) cells[c] = static_cast<float>(cells[c] * double(kSpeedFactor));
                else if (cells[c] > 0 && type == 2) cells[c] = static_cast<float>(cells[c] * double(kFeedFactor));
            }
            for (std::string& t : texts)
                t.clear();
            zbbench::EncodeBinary(rowHeaders, rows, texts[0]);
            zbbench::EncodeBinary(colHeaders, cols, texts[1]);
            zbbench::EncodeBinary(cells, count, texts[2]);
            for (int t = 0; t < 3; ++t)
                sqlite3_bind_text(write, t + 1, texts[t].data(), static_cast<int>(texts[t].size()), SQLITE_STATIC);
            sqlite3_bind_int64(write, 4, ids[n]);
            if (sqlite3_step(write) != SQLITE_DONE) state.SkipWithError("update failed");
            sqlite3_reset(write);
            if ((n + 1) % kBatch == 0) {
                sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
                sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
            }
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_finalize(read);
        sqlite3_finalize(write);
        sqlite3_close(db);
    }
}

// Counts what a status window would be told.
class CountingStatus : public StatusReporter {
public:
    void Update(int) override { ++updates; }
    void LetEventsRun() override { ++eventRuns; }
    long updates = 0, eventRuns = 0;
};

void Change(benchmark::State& state) {
    const std::string work = Folder() + "globalchange-change.mdb";
    static const sf::OperationTable ops = LoadSFOps(0, false, [](int n) { return "T" + std::to_string(n); });
    CountingStatus status;
    for (auto _ : state) {
        state.PauseTiming();
        CopyPristine(work);
        state.ResumeTiming();
        Connection c = Connection::OpenFile(work, OpenMode::ReadWrite);
        GlobalChangeRun run = GlobalChangeRun::Start(c, {}, kSpeedFactor, kFeedFactor);
        if (!run.Run(ops, status, "ZELBRIN-GlobalChange").complete) state.SkipWithError("change left");
    }
    state.counters["status updates"] = static_cast<double>(status.updates) / static_cast<double>(state.iterations());
}

// Whether the two loops left the same tables.
bool SameResults() {
    Connection bare = Connection::OpenFile(Folder() + "globalchange-bare.mdb", OpenMode::ReadOnly);
    Connection change = Connection::OpenFile(Folder() + "globalchange-change.mdb", OpenMode::ReadOnly);
    const char* sql = "SELECT ROWDATA, COLDATA, SFDATA FROM SFTABLE ORDER BY rowid";
    Statement a = bare.Query(sql), b = change.Query(sql);
    long rows = 0;
    for (;;) {
        const bool more = a.Next();
        if (more != b.Next()) return false;
        if (!more) break;
        for (int i = 0; i < 3; ++i)
            if (a.ColumnText(i) != b.ColumnText(i)) return false;
        ++rows;
    }
    return rows == TableCount();
}

} // namespace

int main(int argc, char** argv) {
    SFDataFormat = SFFormatBinary;
    WriteLibrary(Pristine());
    benchmark::RegisterBenchmark("bare/all-tables", Bare)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("change/all-tables", Change)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::Initialize(&argc, argv);
    zbbench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The runs are named with their settings ("bare/all-tables/iterations:3/real_time").
    auto time = [&](const std::map<std::string, double>& times, const std::string& prefix) {
        for (const auto& [name, t] : times)
            if (name.rfind(prefix, 0) == 0) return t;
        return 0.0;
    };
    const double base = time(reporter.times, "bare/"), baseCpu = time(reporter.cpuTimes, "bare/");
    const double change = time(reporter.times, "change/"), changeCpu = time(reporter.cpuTimes, "change/");
    if (base > 0 && change > 0) {
        std::printf("\nGlobal change of %d tables against the bare loop (target 1.3 x): wall %.2f x, processor %.2f x\n",
                    TableCount(), change / base, baseCpu > 0 ? changeCpu / baseCpu : 0.0);
        std::printf("Both loops left the same tables: %s\n", SameResults() ? "yes" : "NO");
    }
    benchmark::Shutdown();
    return 0;
}
