// The benchmark suite's main: the console output of Google Benchmark, then the
// ratios registered by the benchmark files, computed from this run's times;
// or, with --figures or --worst-poses, the renderer's instruction counts.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "bench/bench_ratios.h"
#include "bench/render_figures.h"
#include "bench/render_scenes.h"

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

// Takes --pack FILE out of the arguments: the texture pack every benchmark
// scene draws with (the level folder's assets/textures/texturepack.bin draws
// what the game draws), instead of the generated textures.
std::string TakePackArgument(int& argc, char** argv) {
  std::string pack;
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--pack") == 0 && i + 1 < argc) {
      pack = argv[++i];
    } else {
      argv[kept++] = argv[i];
    }
  }
  argc = kept;
  argv[argc] = nullptr;
  return pack;
}

int main(int argc, char** argv) {
  const std::string pack = TakePackArgument(argc, argv);
  if (!pack.empty() && !SetRenderScenePack(pack.c_str())) {
    std::fprintf(stderr, "murok-bench: %s: not a texture pack the game takes\n", pack.c_str());
    return 1;
  }
  if (IsRenderFiguresCall(argc, argv)) return RunRenderFigures(argc, argv, pack);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}
