#pragma once
// Keeps each benchmark's time per iteration so that a program can print ratios
// against a baseline measured in the same run.

#include <benchmark/benchmark.h>
#include <map>
#include <string>

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) seconds_[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    double seconds(const std::string& name) const {
        auto it = seconds_.find(name);
        return it == seconds_.end() ? 0.0 : it->second;
    }
    // baseline / measured: 1.0 is as fast as the baseline.
    double ratio(const std::string& baseline, const std::string& measured) const {
        const double m = seconds(measured);
        return m > 0 ? seconds(baseline) / m : 0.0;
    }

private:
    std::map<std::string, double> seconds_;
};
