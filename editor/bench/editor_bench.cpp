// Speed of the editor's core: an edit to the engine's new picture through the
// preview session (median and 99th percentile over 1,000 edits of a busy lit
// level), and opening and saving a level in both formats.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "editor/core/document.h"
#include "editor/core/edits.h"
#include "editor/core/level_files.h"
#include "editor/core/preview_session.h"

namespace {
using namespace editor;
namespace fs = std::filesystem;

const char kBusyLevel[] = MUROK_SOURCE_DIR "/editor/tests/data/busy.lvl";

fs::path ScratchDir() {
  fs::path dir = fs::temp_directory_path() / ("murok-edit-bench-" + std::to_string(getpid()));
  fs::create_directories(dir);
  return dir;
}

void EditToPicture(benchmark::State& state) {
  Document doc;
  std::string error;
  if (!doc.Open(kBusyLevel, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  PreviewSession::Options options;
  options.enginePath = MUROK_GAME_EXE;
  PreviewSession session(options);
  if (!session.Start(error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  ViewSettings view = ViewFromStart(doc.level());
  view.lightingMode = 2;  // dynamic: the most work a frame
  std::vector<uint32_t> frame;
  std::string message;
  session.Render(doc.level(), view, frame, message);  // the engine's start-up is not an edit
  std::vector<double> ms;
  for (auto _ : state) {
    ms.clear();
    for (int i = 0; i < 1000; ++i) {
      const auto t0 = std::chrono::steady_clock::now();
      // Paint a cell in sight of the camera, then back.
      PaintCells(doc, {{8 + (i % 8), 15}}, (i / 8) % 2 ? 0 : 8);
      if (session.Render(doc.level(), view, frame, message) != PreviewSession::Result::kFrame) {
        state.SkipWithError(message.c_str());
        return;
      }
      ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
  }
  std::sort(ms.begin(), ms.end());
  state.counters["median_ms"] = ms[ms.size() / 2];
  state.counters["p99_ms"] = ms[ms.size() * 99 / 100];
  state.counters["max_ms"] = ms.back();
}
BENCHMARK(EditToPicture)->Iterations(1)->Unit(benchmark::kMillisecond);

// The check before each request alone (the engine's handling, in this process).
void CheckRequest(benchmark::State& state) {
  Document doc;
  std::string error;
  doc.Open(kBusyLevel, error);
  ViewSettings view = ViewFromStart(doc.level());
  view.lightingMode = 2;
  const murok_preview::Request request = BuildPreviewRequest(doc.level(), view);
  for (auto _ : state) benchmark::DoNotOptimize(CheckPreviewRequest(request, error));
}
BENCHMARK(CheckRequest)->Unit(benchmark::kMicrosecond);

void Open(benchmark::State& state, const char* extension) {
  const fs::path dir = ScratchDir();
  Document doc;
  std::string error;
  doc.Open(kBusyLevel, error);
  const std::string path = (dir / (std::string("level") + extension)).string();
  doc.SaveAs(path, error);
  for (auto _ : state) {
    Document d;
    if (!d.Open(path, error)) state.SkipWithError(error.c_str());
  }
  fs::remove_all(dir);
}
BENCHMARK_CAPTURE(Open, lvl, ".lvl")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Open, dat, ".dat")->Unit(benchmark::kMillisecond);

void Save(benchmark::State& state, const char* extension) {
  const fs::path dir = ScratchDir();
  Document doc;
  std::string error;
  doc.Open(kBusyLevel, error);
  const std::string path = (dir / (std::string("level") + extension)).string();
  for (auto _ : state) {
    if (!doc.SaveAs(path, error)) state.SkipWithError(error.c_str());
  }
  fs::remove_all(dir);
}
BENCHMARK_CAPTURE(Save, lvl, ".lvl")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Save, dat, ".dat")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
