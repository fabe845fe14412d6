#pragma once
// A benchmark main that also prints, for each named pair, the first's time per iteration as a
// multiple of the second's (the plain baseline measured in the same run).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace lumivale::bench {

struct ScaledPair {
  std::string subject, baseline;
  double scale = 1;
};

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& r : runs)
      if (r.run_type == Run::RT_Iteration && !r.error_occurred) perIteration_[r.benchmark_name()] = r.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  void printRatios(const std::vector<std::pair<std::string, std::string>>& pairs) const {
    for (const auto& [subject, baseline] : pairs)
      if (auto r = ratio(subject, baseline)) std::printf("ratio %s / %s = %.2f\n", subject.c_str(), baseline.c_str(), *r);
  }
  // Ratios of work per unit: the time ratio times `scale` (the baseline's units over the subject's).
  void printScaledRatios(const std::vector<ScaledPair>& pairs) const {
    for (const auto& p : pairs)
      if (auto r = ratio(p.subject, p.baseline))
        std::printf("ratio per unit %s / %s = %.2f\n", p.subject.c_str(), p.baseline.c_str(), *r * p.scale);
  }

 private:
  std::optional<double> ratio(const std::string& subject, const std::string& baseline) const {
    auto s = perIteration_.find(subject);
    auto b = perIteration_.find(baseline);
    if (s == perIteration_.end() || b == perIteration_.end() || b->second <= 0) return std::nullopt;
    return s->second / b->second;
  }
  std::map<std::string, double> perIteration_;
};

inline int runWithRatios(int argc, char** argv, const std::vector<std::pair<std::string, std::string>>& pairs,
                         const std::vector<ScaledPair>& perUnit = {}) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.printRatios(pairs);
  reporter.printScaledRatios(perUnit);
  benchmark::Shutdown();
  return 0;
}

}  // namespace lumivale::bench
