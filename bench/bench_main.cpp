// The benchmark suite's main: the console output of Google Benchmark, then the
// ratios registered by the benchmark files, computed from this run's times;
// or, with --figures or --worst-poses, the renderer's instruction counts.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "bench/bench_ratios.h"
#include "bench/render_figures.h"

namespace {

std::vector<BenchRatio>& Ratios() {
  static std::vector<BenchRatio> ratios;
  return ratios;
}

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred || run.iterations == 0) continue;
      // With repetitions the median stands for the benchmark (a busy machine
      // skews the mean); without, the single run does.
      const std::string name = run.run_name.str();
      if (run.run_type == Run::RT_Aggregate) {
        if (run.aggregate_name != "median") continue;
        medians_.insert(name);
      } else if (medians_.count(name)) {
        continue;
      }
      times_[name] = run.GetAdjustedRealTime();
    }
  }
  void PrintRatios() const {
    bool header = false;
    for (const BenchRatio& r : Ratios()) {
      auto n = times_.find(r.numerator);
      auto d = times_.find(r.denominator);
      if (n == times_.end() || d == times_.end() || d->second <= 0) continue;
      if (!header) {
        std::printf("\nRatios of this run:\n");
        header = true;
      }
      std::printf("  %-40s %7.2f\n", r.label, n->second / d->second);
    }
  }

 private:
  std::map<std::string, double> times_;
  std::set<std::string> medians_;
};

}  // namespace

int RegisterBenchRatios(const BenchRatio* ratios, int count) {
  for (int i = 0; i < count; ++i) Ratios().push_back(ratios[i]);
  return count;
}

int main(int argc, char** argv) {
  if (IsRenderFiguresCall(argc, argv)) return RunRenderFigures(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}
