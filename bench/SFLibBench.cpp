// Loading and saving a speed/feed table in both encodings, against what no decoder can beat:
//
//   baseline  copying the same values from a plain array of singles into the record
//   binary    LoadSFData / SaveSFData with the binary encoding (4 code-page characters a value)
//   text      the same with the text encoding (decimal texts joined by TAB)
//
// for a typical drill table (19 rows x 3 columns) and the largest table (30 x 20). The run ends
// with the ratios to the baseline.
//
// Usage: bench_sflib [google benchmark options]
#include "library/table/SFLib.h"
#include "library/table/SpeedFeedTable.h"

#include "bench/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <vector>

using namespace zb;

namespace {

SpeedFeedTable Sample(int rows, int cols) {
    SpeedFeedTable t;
    t.Rows = static_cast<std::int16_t>(rows);
    t.Cols = static_cast<std::int16_t>(cols);
    for (int i = 1; i <= rows; ++i)
        t.Cell[i][0] = 0.0625f * static_cast<float>(i);
    for (int k = 1; k <= cols; ++k)
        t.Cell[0][k] = 0.125f * static_cast<float>(k);
    for (int i = 1; i <= rows; ++i)
        for (int j = 1; j <= cols; ++j)
            t.Cell[i][j] = j % 2 ? 125.0f + static_cast<float>(i) : 0.001f * static_cast<float>(i);
    return t;
}

SFTexts Encoded(const SpeedFeedTable& t, int format) {
    SFDataFormat = format;
    SFTexts texts;
    SaveSFData(texts, t);
    return texts;
}

void Baseline(benchmark::State& state, int rows, int cols) {
    SpeedFeedTable source = Sample(rows, cols);
    std::vector<float> flat;
    for (int i = 0; i <= rows; ++i)
        for (int j = 0; j <= cols; ++j)
            flat.push_back(source.Cell[i][j]);
    for (auto _ : state) {
        SpeedFeedTable t;
        t.Rows = static_cast<std::int16_t>(rows);
        t.Cols = static_cast<std::int16_t>(cols);
        std::size_t n = 0;
        for (int i = 0; i <= rows; ++i)
            for (int j = 0; j <= cols; ++j)
                t.Cell[i][j] = flat[n++];
        benchmark::DoNotOptimize(t);
    }
}

void Load(benchmark::State& state, int rows, int cols, int format) {
    SFTexts texts = Encoded(Sample(rows, cols), format);
    SFDataFormat = format;
    for (auto _ : state) {
        SpeedFeedTable t;
        LoadSFData(texts, t);
        benchmark::DoNotOptimize(t);
    }
}

void Save(benchmark::State& state, int rows, int cols, int format) {
    SpeedFeedTable t = Sample(rows, cols);
    SFDataFormat = format;
    for (auto _ : state) {
        SFTexts texts;
        SaveSFData(texts, t);
        benchmark::DoNotOptimize(texts);
    }
}

} // namespace

int main(int argc, char** argv) {
    const std::pair<const char*, std::pair<int, int>> shapes[] = {{"drill19x3", {19, 3}},
                                                                  {"largest30x20", {30, 20}}};
    for (const auto& [name, shape] : shapes) {
        auto [rows, cols] = shape;
        std::string n = name;
        benchmark::RegisterBenchmark(("baseline/" + n).c_str(), Baseline, rows, cols);
        benchmark::RegisterBenchmark(("load_binary/" + n).c_str(), Load, rows, cols, SFFormatBinary);
        benchmark::RegisterBenchmark(("load_text/" + n).c_str(), Load, rows, cols, SFFormatText);
        benchmark::RegisterBenchmark(("save_binary/" + n).c_str(), Save, rows, cols, SFFormatBinary);
        benchmark::RegisterBenchmark(("save_text/" + n).c_str(), Save, rows, cols, SFFormatText);
    }
    benchmark::Initialize(&argc, argv);
    zbbench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nRatios to the baseline copy:\n");
    for (const auto& [name, shape] : shapes) {
        double base = reporter.times["baseline/" + std::string(name)];
        if (base <= 0) continue;
        for (const char* what : {"load_binary", "load_text", "save_binary", "save_text"}) {
            auto it = reporter.times.find(std::string(what) + "/" + name);
            if (it != reporter.times.end())
                std::printf("  %-12s %-13s %8.1f x\n", what, name, it->second / base);
        }
    }
    benchmark::Shutdown();
    return 0;
}
