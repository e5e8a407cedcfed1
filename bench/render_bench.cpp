// RenderWorld per frame on three levels beside the cost of filling the
// 320x240 frame once in the same run (the ratios are printed at the end):
//   - the built-in level from its start position,
//   - an open 32x32 level (border walls only) from its centre,
//   - a stress level: lighting mode 2, 13 point lights that need line of
//     sight and flicker or pulse, the flashlight, 32 sprites spread through
//     the view, a wall of glass across it and long sight lines; modes 0, 1, 2.
// Each benchmark turns the view one angle unit per frame, so it averages over
// every direction.
#include <benchmark/benchmark.h>

#include <cstring>

#include "app/engine_state.h"
#include "bench/bench_ratios.h"
#include "lighting/light_state.h"
#include "platform/headless/headless.h"

namespace {

void BootEngine() {
  ResetEngineState();
  HeadlessReset();
  BuildAngleTables();
  GenerateTextures();
  ResetLighting();
  BuildDefaultLevel();
  ResetEntityState();
}

void OpenLevel() {
  BootEngine();
  for (int cy = 0; cy < 32; ++cy) {
    for (int cx = 0; cx < 32; ++cx) {
      SetTile(cx, cy, (cx == 0 || cy == 0 || cx == 31 || cy == 31) ? 1 : 0);
    }
  }
  gEngine.player.x = 1024;
  gEngine.player.y = 1024;
}

// The player stands near the west wall looking east down the whole level;
// glass fills column 7 from top to bottom.
void StressLevel(int32_t mode) {
  OpenLevel();
  for (int cy = 1; cy < 31; ++cy) SetTile(7, cy, kTileGlass);
  // A few pillars far away, so the far wall is not one plain texture.
  for (int cy = 3; cy < 31; cy += 6) SetTile(24, cy, static_cast<int32_t>(1 + cy % 9));
  LightState& l = gEngine.light;
  l.LightingMode = mode;
  l.flashlightOn = 1;
  for (int i = 0; i < 1024; ++i) l.Lightmap[i] = 0x202020 + static_cast<uint32_t>(i % 7) * 0x030201;
  for (uint32_t s = 1; s <= 13; ++s) {
    LightRecord& r = l.lightSlots[s];
    r = LightRecord{};
    r.x = 200 + (s * 139) % 1800;
    r.y = 100 + (s * 397) % 1850;
    r.radius = 900;
    r.baseIntensity = 200;
    r.currentIntensity = 200;
    r.type = (s % 2) ? kLightPulse : kLightSteady;
    r.flags = kLightActive | kLightNeedsSight | ((s % 2) ? 0 : kLightFlicker);
    r.colour = 0xFF8040 + s * 0x000F10;
  }
  AnimateLights();
  // 32 sprites in a fan ahead of the player, half before the glass, half behind.
  EntityTable& e = gEngine.entities;
  e.count = 32;
  for (int i = 0; i < 32; ++i) {
    const int32_t ahead = i < 16 ? 120 + (i % 4) * 60 : 500 + (i - 16) * 90;
    const int32_t side = ((i * 37) % 17 - 8) * (ahead / 12);
    e.records[i] = EntityRecord{120 + ahead, 1024 + side, static_cast<uint32_t>(10 + i % 3),
                                (i % 5 == 0) ? 0x8000u : 0u, 0, 0};
  }
  gEngine.player.x = 120;
  gEngine.player.y = 1024;
}

void RunFrames(benchmark::State& state, int32_t turnRange) {
  const int32_t start = gEngine.player.angle;
  int32_t turn = 0;
  for (auto _ : state) {
    // Within the range the stress level keeps its content in view.
    gEngine.player.angle = (start + turn - turnRange / 2) & 511;
    turn = (turn + 1) % turnRange;
    RenderWorld();
    benchmark::DoNotOptimize(gEngine.frame.pixels[160 * 320 + 160]);
    benchmark::ClobberMemory();
  }
}

void BM_FrameFill(benchmark::State& state) {
  BootEngine();
  uint32_t colour = 0x383838;
  for (auto _ : state) {
    uint32_t* p = gEngine.frame.pixels;
    for (int i = 0; i < 320 * 240; ++i) p[i] = colour;
    benchmark::ClobberMemory();
    ++colour;
  }
}
BENCHMARK(BM_FrameFill)->Unit(benchmark::kMicrosecond);

void BM_RenderWorld_BuiltIn(benchmark::State& state) {
  BootEngine();
  RunFrames(state, 512);
}
BENCHMARK(BM_RenderWorld_BuiltIn)->Unit(benchmark::kMicrosecond);

void BM_RenderWorld_Open(benchmark::State& state) {
  OpenLevel();
  RunFrames(state, 512);
}
BENCHMARK(BM_RenderWorld_Open)->Unit(benchmark::kMicrosecond);

void BM_RenderWorld_Stress(benchmark::State& state) {
  StressLevel(static_cast<int32_t>(state.range(0)));
  RunFrames(state, 48);
}
BENCHMARK(BM_RenderWorld_Stress)->ArgName("mode")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace

// Printed after the run: each against the frame fill, mode 2 against mode 0.
const BenchRatio kRenderRatios[] = {
    {"BM_RenderWorld_BuiltIn", "BM_FrameFill", "built-in level / fill"},
    {"BM_RenderWorld_Open", "BM_FrameFill", "open level / fill"},
    {"BM_RenderWorld_Stress/mode:0", "BM_FrameFill", "stress mode 0 / fill (target 8)"},
    {"BM_RenderWorld_Stress/mode:1", "BM_FrameFill", "stress mode 1 / fill"},
    {"BM_RenderWorld_Stress/mode:2", "BM_FrameFill", "stress mode 2 / fill"},
    {"BM_RenderWorld_Stress/mode:2", "BM_RenderWorld_Stress/mode:0", "stress mode 2 / mode 0 (target 4)"},
};
REGISTER_BENCH_RATIOS(kRenderRatios);
