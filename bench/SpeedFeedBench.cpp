// Showing another speed/feed table on the speed/feed tab, against reading and decoding the same
// row with nothing in between, for the largest end-mill table (30 rows x 20 columns, binary
// encoding), alternating between two tools so that every iteration shows another table:
//
//   baseline  a bare engine program written here: one prepared statement selecting the row's
//             three texts by its keys, and a decoder of the 4-character groups of its own
//   show      what a selection change does before the grid paints: the current table's row
//             opened for update, loaded and decoded (CurrentSFTable), the record trimmed to
//             its rows and columns, and the grid's model reset under a shown view
//   tab       the whole selection change on a shown speed/feed tab ("set tool"), busy state,
//             pending events and painting of the grid included (for information)
//
// The run ends with the ratios to the baseline; the target for "show" is 2 x.
//
// Usage: bench_speedfeed [google benchmark options]; ZELBRIN_BENCH_DIR names the folder for
// the generated library (default <build>/bench-data).
#include "editor/shell/LanguageTexts.h"
#include "editor/shell/ProgramSettings.h"
#include "editor/shell/Startup.h"
#include "editor/speedfeed/SFGridModel.h"
#include "editor/speedfeed/SpeedFeedFrame.h"
#include "library/db/LibrarySchema.h"
#include "library/steps/Messages.h"
#include "library/table/CurrentSFTable.h"
#include "library/table/OperationTable.h"
#include "library/table/SFLib.h"

#include "bench/BareCodec.h"
#include "bench/RatioReporter.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QTableView>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace zb;

namespace {

constexpr int kRows = 30, kCols = 20;
const char* const kTools[2] = {"CARBIDE", "HSS"};

std::string LibraryPath() {
    const char* env = std::getenv("ZELBRIN_BENCH_DIR");
    std::string folder =
        env && *env ? std::string(env) + "/" : std::string(ZELBRIN_BINARY_DIR) + "/bench-data/";
    std::filesystem::create_directories(folder);
    return folder + "speedfeed.mdb";
}

// A library with the template material, one class and two 30 x 20 end-mill tables.
void WriteLibrary(const std::string& path) {
    std::ifstream in(ZELBRIN_SOURCE_DIR "/data/schema.sql", std::ios::binary);
    std::stringstream script;
    script << in.rdbuf();
    Connection c = CreateDatabaseFile(path, script.str(), "library");
    c.Execute("INSERT INTO HEADERTABLE (DATAFORMAT) VALUES (0)");
    c.Execute("INSERT INTO MATTABLE (MATINDEX, NAME1, CLASS) VALUES (1, '1212', 0)");
    c.Execute("INSERT INTO CLASSTABLE (CLASSINDEX, CLASSNAME) VALUES (1, 'Standard')");
    SFDataFormat = SFFormatBinary;
    for (int tool = 0; tool < 2; ++tool) {
        SpeedFeedTable t{};
        t.Rows = kRows;
        t.Cols = kCols;
        for (int i = 1; i <= kRows; ++i)
            t.Cell[i][0] = 0.005f * static_cast<float>(i);
        for (int k = 1; k <= kCols / 2; ++k)
            t.Cell[0][k] = 0.125f * static_cast<float>(k);
        for (int i = 1; i <= kRows; ++i)
            for (int j = 1; j <= kCols; ++j)
                t.Cell[i][j] =
                    j % 2 ? 100.0f + static_cast<float>(i + tool) : 0.0005f * static_cast<float>(j + i);
        SFTexts texts;
        SaveSFData(texts, t);
        c.Execute("INSERT INTO SFTABLE VALUES (1, 1, 9, ?, ?, ?, ?, '')",
                  {std::string(kTools[tool]), texts.rowData, texts.colData, texts.sfData});
    }
}

void Baseline(benchmark::State& state) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(LibraryPath().c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT ROWDATA, COLDATA, SFDATA FROM SFTABLE WHERE MATINDEX=? AND CLASSINDEX=? AND "
                       "OPINDEX=? AND TOOLNAME=?",
                       -1, &st, nullptr);
    float rows[32], cols[32], cells[kRows * kCols];
    int iteration = 0;
    for (auto _ : state) {
        sqlite3_bind_int(st, 1, 1);
        sqlite3_bind_int(st, 2, 1);
        sqlite3_bind_int(st, 3, 9);
        sqlite3_bind_text(st, 4, kTools[iteration++ % 2], -1, SQLITE_STATIC);
        if (sqlite3_step(st) != SQLITE_ROW) state.SkipWithError("no row");
        int n = zbbench::DecodeBinary(sqlite3_column_text(st, 0), sqlite3_column_bytes(st, 0), rows, 32);
        n += zbbench::DecodeBinary(sqlite3_column_text(st, 1), sqlite3_column_bytes(st, 1), cols, 32);
        n += zbbench::DecodeBinary(sqlite3_column_text(st, 2), sqlite3_column_bytes(st, 2), cells, kRows * kCols);
        if (n != kRows + kCols + kRows * kCols) state.SkipWithError("short table");
        benchmark::DoNotOptimize(cells);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
}

void Show(benchmark::State& state) {
    Connection connection = Connection::OpenFile(LibraryPath(), OpenMode::ReadWrite);
    CurrentSFTable current;
    SFGridModel model;
    QTableView view;
    view.setModel(&model);
    model.SetLayout(SFGridLayout(SFOp[9], 9));
    view.resize(900, 600);
    view.show();
    QCoreApplication::processEvents();
    int iteration = 0;
    for (auto _ : state) {
        if (!current.Open(connection, {1, 1, 9, kTools[iteration++ % 2]})) state.SkipWithError("no row");
        current.Load();
        SpeedFeedTable& t = current.Table();
        // The tab's ShowData trims the record to its rows and columns before the reset.
        for (int i = t.Rows + 1; i <= kMaxTableRows; ++i)
            for (int j = 0; j <= kMaxTableCols; ++j)
                t.Cell[i][j] = 0;
        model.SetTable(&t);
        benchmark::DoNotOptimize(t);
    }
}

void Tab(benchmark::State& state) {
    LibraryConnectionText = QString::fromStdString(LibraryConnectionString(LibraryPath()));
    OpenLibraryConnection();
    SpeedFeedFrame frame;
    frame.resize(1400, 800);
    frame.show();
    frame.Activate();
    frame.Select(SpeedFeedFrame::SelectionList::Operation, QStringLiteral("9"));
    int iteration = 0;
    for (auto _ : state) {
        frame.Select(SpeedFeedFrame::SelectionList::Tool, QLatin1String(kTools[iteration++ % 2]));
        if (!frame.Current().IsOpen()) state.SkipWithError("no table");
    }
    CloseLibraryConnection();
}

} // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    WriteLibrary(LibraryPath());
    LoadLanguageFile(ZELBRIN_SOURCE_DIR "/data/LANG/ENGLISH/zelbrin.txt", LanguageTexts);
    SetLanguageTextProvider([](int n) { return LanguageTexts.Text(n); });
    EnsureSFOps(0, false);

    benchmark::RegisterBenchmark("baseline/endmill30x20", Baseline);
    benchmark::RegisterBenchmark("show/endmill30x20", Show);
    benchmark::RegisterBenchmark("tab/endmill30x20", Tab);
    benchmark::Initialize(&argc, argv);
    zbbench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double base = reporter.times["baseline/endmill30x20"];
    const double baseCpu = reporter.cpuTimes["baseline/endmill30x20"];
    if (base > 0 && baseCpu > 0) {
        std::printf("\nRatios to the bare read and decode of the same row (wall time, processor time):\n");
        for (const char* what : {"show", "tab"}) {
            const std::string name = std::string(what) + "/endmill30x20";
            if (reporter.times.count(name))
                std::printf("  %-5s %8.2f x %8.2f x\n", what, reporter.times[name] / base,
                            reporter.cpuTimes[name] / baseCpu);
        }
    }
    benchmark::Shutdown();
    return 0;
}
