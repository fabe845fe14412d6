#pragma once
// A benchmark main that also prints, for each named pair, the first's time per iteration as a
// multiple of the second's (the plain baseline measured in the same run).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace lumivale::bench {

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& r : runs)
      if (r.run_type == Run::RT_Iteration && !r.error_occurred) perIteration_[r.benchmark_name()] = r.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  void printRatios(const std::vector<std::pair<std::string, std::string>>& pairs) const {
    for (const auto& [subject, baseline] : pairs) {
      auto s = perIteration_.find(subject);
      auto b = perIteration_.find(baseline);
      if (s == perIteration_.end() || b == perIteration_.end() || b->second <= 0) continue;
      std::printf("ratio %s / %s = %.2f\n", subject.c_str(), baseline.c_str(), s->second / b->second);
    }
  }

 private:
  std::map<std::string, double> perIteration_;
};

inline int runWithRatios(int argc, char** argv, const std::vector<std::pair<std::string, std::string>>& pairs) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.printRatios(pairs);
  benchmark::Shutdown();
  return 0;
}

}  // namespace lumivale::bench
