// Prints the runs as usual and keeps each benchmark's mean time per iteration, so that a
// benchmark can print its ratios against the baseline measured in the same run.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace zbbench {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
                times[run.benchmark_name()] = run.GetAdjustedRealTime();
                cpuTimes[run.benchmark_name()] = run.GetAdjustedCPUTime();
            }
    }
    std::map<std::string, double> times;
    // The same in processor time, steadier than wall time on a machine that is busy otherwise.
    std::map<std::string, double> cpuTimes;
};

} // namespace zbbench
