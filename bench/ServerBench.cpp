// The server's lookups against what they cannot beat, measured in the same run:
//
//   server    the FeedSpeedClass member, as a host calls it (object and connection kept)
//   baseline  the same two library queries the server runs (ReadDataFormat, FindSFRecord) on
//             one open connection, plus the decode and the row choice
//   map       the same answer from an in-memory map of decoded tables (the limit)
//
// on the staged starter library and on a generated large library of 100,000 tables made of the
// starter data's shapes. SFData (its own connection per call) is measured against a bare
// open + the same queries + close. The run ends with the ratios; the target is server within
// 1.5 x baseline.
//
// Usage: bench_server [google benchmark options]; ZELBRIN_BENCH_DIR names the folder for the
// generated libraries (default <build>/bench-data).
#include "server/FeedSpeedClass.h"

#include "library/db/Database.h"
#include "library/db/LibraryQueries.h"
#include "library/db/LibraryRecords.h"
#include "library/table/SFLib.h"
#include "library/table/SpeedFeedTable.h"
#include "platform/Registry.h"

#include "bench/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <unordered_map>

namespace fs = std::filesystem;
using namespace zb;

namespace {

constexpr int kLargeTables = 100000;

std::string BenchFolder() {
    const char* env = std::getenv("ZELBRIN_BENCH_DIR");
    return env && *env ? std::string(env) + "/" : std::string(ZELBRIN_BINARY_DIR) + "/bench-data/";
}

// A working folder with settings.ini naming the library's folder.
std::string PrepareWorkingFolder(const std::string& name, const std::string& dataFolder) {
    std::string work = BenchFolder() + name + "-work/";
    fs::create_directories(work);
    std::ofstream(work + "settings.ini") << "[settings]\ndata path=" << dataFolder << "\n";
    return work;
}

std::string StarterFolder() {
    std::string folder = BenchFolder() + "starter/";
    fs::create_directories(folder);
    fs::copy_file(std::string(ZELBRIN_STAGE_DIR) + "/data/material.mdb", folder + "material.mdb",
                  fs::copy_options::overwrite_existing);
    return folder;
}

// 100,000 tables: the starter library, its materials' tables copied to new materials until the
// count is reached (the starter's shapes and sizes, spread over some 400 materials).
std::string LargeFolder() {
    std::string folder = BenchFolder() + "large/";
    std::string file = folder + "material.mdb";
    if (fs::exists(file)) {
        Connection c = Connection::OpenFile(file, OpenMode::ReadOnly);
        if (TableRowCount(c, "SFTABLE") >= kLargeTables) return folder;
    }
    fs::create_directories(folder);
    fs::copy_file(std::string(ZELBRIN_STAGE_DIR) + "/data/material.mdb", file,
                  fs::copy_options::overwrite_existing);
    Connection c = Connection::OpenFile(file, OpenMode::ReadWrite);
    // The starter's tables, read once and grouped by material in material order (a material
    // without tables stays in the round and adds none).
    std::map<int, std::vector<SFTableRow>> tablesOf;
    ForEachSFRow(c, {}, [&](const SFTableRow& row) { tablesOf[row.matIndex].push_back(row); });
    std::vector<const std::vector<SFTableRow>*> sources;
    for (const LibraryMaterial& m : LibraryMaterials(c))
        sources.push_back(&tablesOf[m.matIndex]);
    int count = TableRowCount(c, "SFTABLE");
    int next = 1000;
    Transaction t(c);
    for (std::size_t k = 0; count < kLargeTables; ++k, ++next) {
        LibraryMaterial generated;
        generated.matIndex = next;
        generated.identity.name1 = "Generated " + std::to_string(next);
        InsertMaterial(c, generated);
        for (SFTableRow row : *sources[k % sources.size()]) {
            row.matIndex = next;
            InsertSFRow(c, row);
            ++count;
        }
    }
    t.Commit();
    return folder;
}

struct Library {
    std::string name;
    std::string dataFolder;
    std::string workFolder;
    std::vector<int> materials;
};

Library& Starter() {
    static Library lib = [] {
        Library l{"starter", StarterFolder(), {}, {}};
        l.workFolder = PrepareWorkingFolder("starter", l.dataFolder);
        return l;
    }();
    return lib;
}

Library& Large() {
    static Library lib = [] {
        Library l{"large", LargeFolder(), {}, {}};
        l.workFolder = PrepareWorkingFolder("large", l.dataFolder);
        return l;
    }();
    return lib;
}

void LoadMaterials(Library& lib) {
    if (!lib.materials.empty()) return;
    Connection c = Connection::OpenFile(lib.dataFolder + "material.mdb", OpenMode::ReadOnly);
    // The materials that have tables, in order (rows come ordered by material).
    ForEachSFRow(c, {}, [&](const SFTableRow& row) {
        if (lib.materials.empty() || lib.materials.back() != row.matIndex)
            lib.materials.push_back(row.matIndex);
    });
}

// A server object on the library, found as a host finds it: through the editor's entry.
std::unique_ptr<FeedSpeedClass> ServerOn(Library& lib) {
    RegSetText(Hive::CurrentUser, kWorkingDirectoriesKey, "ZELBRIN.EXE", lib.workFolder);
    auto object = std::make_unique<FeedSpeedClass>();
    if (object->LastErrorValue() != 0) {
        std::cerr << "bench_server: " << object->LastErrorMessage() << "\n";
        std::exit(1);
    }
    return object;
}

// The lookups measured: a 1/2" drill (first tool) and a 0.5" peripheral end mill at 0.25" radial
// and axial depth (ratio table applied), over the materials of the library in turn.
enum class Op { Drill, EMill };

struct Key {
    int mat;
    int cls;
};

std::vector<Key> Keys(Library& lib) {
    LoadMaterials(lib);
    std::vector<Key> keys;
    std::mt19937 rng(7);
    for (int i = 0; i < 4096; ++i)
        keys.push_back({lib.materials[rng() % lib.materials.size()], static_cast<int>(1 + rng() % 3)});
    return keys;
}

// The baseline's answer: the same queries, LoadSFData, the row (and column pair) choice.
struct Baseline {
    explicit Baseline(Library& lib)
        : c(Connection::Open(LibraryConnectionString(lib.dataFolder + "material.mdb"), OpenMode::ReadOnly)) {}
    Connection c;

    double Lookup(const Key& k, Op op, double& d2) {
        SFDataFormat = ReadDataFormat(c).value_or(SFFormatBinary);
        std::optional<SFRecord> record = FindSFRecord(c, k.mat, k.cls, OpIndex(op), "");
        if (!record) return 0;
        SpeedFeedTable t;
        LoadSFData(record->texts, t);
        return Answer(t, op, record->emillRatios, d2);
    }

    static int OpIndex(Op op) { return op == Op::Drill ? 11 : 9; }

    static double Answer(const SpeedFeedTable& t, Op op, const std::string& ratios, double& d2) {
        int r = 0;
        const double row = op == Op::Drill ? 0.5 : 0.25;
        for (int i = 1; i <= t.Rows && t.Cell[i][0] != 0; ++i) {
            r = i;
            if (row <= t.Cell[i][0]) break;
        }
        if (op == Op::Drill) {
            d2 = t.Cell[r][2];
            return t.Cell[r][1];
        }
        int p = 0;
        for (int j = 1; j <= t.Cols && t.Cell[0][j] != 0; ++j) {
            p = j;
            if (0.5 <= t.Cell[0][j]) break;
        }
        d2 = t.Cell[r][2 * p] * (ratios.empty() ? 1.0 : 1.15);
        return t.Cell[r][2 * p - 1];
    }
};

void ServerLookup(benchmark::State& state, Library* lib, Op op) {
    auto object = ServerOn(*lib);
    std::vector<Key> keys = Keys(*lib);
    std::size_t n = 0;
    for (auto _ : state) {
        const Key& k = keys[n++ & 4095];
        double speed = 0, feed = 0, peck = 0;
        if (op == Op::Drill)
            object->GetSFData_Drill(Variant(k.mat), Variant(k.cls), Variant(11), "", Variant(0.5), speed,
                                    feed, peck);
        else
            object->GetSFData_EMill(Variant(k.mat), Variant(k.cls), Variant(9), "", Variant(0.25),
                                    Variant(0.5), Variant(0.25), speed, feed);
        benchmark::DoNotOptimize(speed);
        benchmark::DoNotOptimize(feed);
    }
}

void BaselineLookup(benchmark::State& state, Library* lib, Op op) {
    Baseline base(*lib);
    std::vector<Key> keys = Keys(*lib);
    std::size_t n = 0;
    for (auto _ : state) {
        double feed = 0;
        double speed = base.Lookup(keys[n++ & 4095], op, feed);
        benchmark::DoNotOptimize(speed);
        benchmark::DoNotOptimize(feed);
    }
}

void MapLookup(benchmark::State& state, Library* lib, Op op) {
    std::vector<Key> keys = Keys(*lib);
    struct Entry {
        SpeedFeedTable table;
        std::string ratios;
    };
    std::unordered_map<std::uint64_t, Entry> map;
    Baseline base(*lib);
    for (const Key& k : keys) {
        std::uint64_t id = (std::uint64_t(k.mat) << 16) | std::uint64_t(k.cls);
        if (map.count(id)) continue;
        Entry e;
        if (std::optional<SFRecord> record = FindSFRecord(base.c, k.mat, k.cls, Baseline::OpIndex(op), "")) {
            LoadSFData(record->texts, e.table);
            e.ratios = record->emillRatios;
        }
        map.emplace(id, std::move(e));
    }
    std::size_t n = 0;
    for (auto _ : state) {
        const Key& k = keys[n++ & 4095];
        const Entry& e = map.find((std::uint64_t(k.mat) << 16) | std::uint64_t(k.cls))->second;
        double feed = 0;
        double speed = Baseline::Answer(e.table, op, e.ratios, feed);
        benchmark::DoNotOptimize(speed);
        benchmark::DoNotOptimize(feed);
    }
}

// SFData: its own connection per call, against a bare open + the two queries + close.
void ServerSFData(benchmark::State& state, Library* lib) {
    auto object = ServerOn(*lib);
    std::vector<Key> keys = Keys(*lib);
    std::size_t n = 0;
    for (auto _ : state) {
        const Key& k = keys[n++ & 4095];
        double v = object->SFData(Variant(k.cls), Variant(k.mat), Variant(11), "HSS", Variant(5), Variant(1));
        benchmark::DoNotOptimize(v);
    }
}

void BareSFData(benchmark::State& state, Library* lib) {
    // As in the server's run, another connection (the object's own) holds the file open: the
    // last connection to close a file pays for cleaning up its write-ahead log.
    Baseline objectConnection(*lib);
    std::vector<Key> keys = Keys(*lib);
    std::string cs = LibraryConnectionString(lib->dataFolder + "material.mdb");
    std::size_t n = 0;
    for (auto _ : state) {
        const Key& k = keys[n++ & 4095];
        Connection c = Connection::Open(cs, OpenMode::ReadOnly);
        std::optional<int> format = ReadDataFormat(c);
        benchmark::DoNotOptimize(format);
        std::optional<SFRecord> record = FindSFRecord(c, k.mat, k.cls, 11, "HSS");
        benchmark::DoNotOptimize(record);
    }
}

void Register() {
    for (Library* lib : {&Starter(), &Large()}) {
        for (auto [op, opName] : {std::pair{Op::Drill, "Drill"}, std::pair{Op::EMill, "EMill"}}) {
            std::string base = std::string(opName) + "/" + lib->name + "/";
            benchmark::RegisterBenchmark((base + "server").c_str(), ServerLookup, lib, op);
            benchmark::RegisterBenchmark((base + "baseline").c_str(), BaselineLookup, lib, op);
            benchmark::RegisterBenchmark((base + "map").c_str(), MapLookup, lib, op);
        }
        benchmark::RegisterBenchmark(("SFData/" + lib->name + "/server").c_str(), ServerSFData, lib);
        benchmark::RegisterBenchmark(("SFData/" + lib->name + "/baseline").c_str(), BareSFData, lib);
    }
}

} // namespace

int main(int argc, char** argv) {
    // Registry and settings of the run stay inside the bench folder.
    std::string root = BenchFolder() + "root/";
    fs::create_directories(root);
    ::setenv("ZELBRIN_ROOT", root.c_str(), 1);
    benchmark::Initialize(&argc, argv);
    Register();
    zbbench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::cout << "\nRatios (server / baseline: target <= 1.5; server / map: the distance to the limit)\n";
    bool met = true;
    for (const char* op : {"Drill", "EMill", "SFData"})
        for (const char* lib : {"starter", "large"}) {
            std::string base = std::string(op) + "/" + lib + "/";
            auto server = reporter.times.find(base + "server");
            auto baseline = reporter.times.find(base + "baseline");
            if (server == reporter.times.end() || baseline == reporter.times.end()) continue;
            double ratio = server->second / baseline->second;
            std::printf("  %-16s server %9.2f us  baseline %9.2f us  ratio %.2f", base.c_str(),
                        server->second / 1000, baseline->second / 1000, ratio);
            auto map = reporter.times.find(base + "map");
            if (map != reporter.times.end())
                std::printf("  map %7.3f us  server/map %.1f", map->second / 1000,
                            server->second / map->second);
            std::printf("%s\n", ratio <= 1.5 ? "" : "  ABOVE TARGET");
            met = met && ratio <= 1.5;
        }
    std::cout << (met ? "All lookups within 1.5 x their baseline.\n"
                      : "Some lookups above 1.5 x their baseline.\n");
    benchmark::Shutdown();
    return 0;
}
