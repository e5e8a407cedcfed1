// murok-level dump of a level whose 32 texts are full of bytes from 0x80 up
// (0x98 has no character at all), beside the same level with plain texts.
// A dump once searched thousands of code points per such byte and took
// seconds; the ratio shows whether high bytes cost more than plain ones.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tools/levelsrc/level_source.h"

namespace {

// The level's bytes: 32 texts of 95 bytes, built from a source of \xHH escapes.
std::vector<uint8_t> LevelWithTexts(bool highBytes) {
  std::string source = "version 4\n";
  for (int t = 0; t < 32; ++t) {
    source += "text t" + std::to_string(t) + " \"";
    for (int i = 0; i < 95; ++i) {
      if (!highBytes) {
        source += 'a';
        continue;
      }
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02X", i % 2 ? 0x98 : 0x80 + (t * 47 + i) % 128);
      source += escape;
    }
    source += "\"\n";
  }
  std::vector<uint8_t> bytes;
  LevelSourceError error;
  if (!ParseLevelSource(source, bytes, error)) bytes.clear();
  return bytes;
}

void DumpTexts(benchmark::State& state, bool highBytes) {
  const std::vector<uint8_t> bytes = LevelWithTexts(highBytes);
  if (bytes.empty()) {
    state.SkipWithError("the level source did not build");
    return;
  }
  std::string text, error;
  for (auto _ : state) {
    if (!DumpLevelFile(bytes, text, error)) state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(text.data());
  }
}

void BM_DumpPlainTexts(benchmark::State& state) { DumpTexts(state, false); }
void BM_DumpHighByteTexts(benchmark::State& state) { DumpTexts(state, true); }
BENCHMARK(BM_DumpPlainTexts)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DumpHighByteTexts)->Unit(benchmark::kMicrosecond);

}  // namespace
